#pragma once
// What the application knows about one project after a refresh: its check without AI, the
// probable decisions for its problem files, its number limits and its brand check, with
// the counts the panel and the project window show. A plain value, held in memory only.

#include "base/tempo.h"
#include "marchio/record.h"
#include "riferimento/archivio.h"
#include "riferimento/coerenza_record.h"
#include "riferimento/decisioni.h"
#include "riferimento/limiti_misura.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

struct SchedaProgetto {
    ProgettoVelmora progetto;
    std::optional<EsitoCoerenza> esito{};      // absent before the first check ends, and when it failed
    std::optional<std::string> errore{};       // the failure text of the check
    std::optional<Tempo::Istante> controllato{}; // when the check last ended, with or without success
    std::map<std::string, Decisione> probabili{}; // problem file -> the decision that likely explains it
    std::vector<Misurato> limiti{};            // in the order measured
    std::optional<EsitoMarchio> marchio{};

    bool operator==(const SchedaProgetto&) const = default;

    // The project's folder path: cards of the same project have equal ids.
    const std::string& id() const { return progetto.id(); }

    // Read from the judgement, which only a map with a file table gives: empty without it.
    std::vector<std::string> problemi() const;
    std::vector<std::map<std::string, std::string>> regoleContenuto() const;
    std::vector<Scelta> volute() const;
    std::vector<Scelta> daRivedere() const;
    // Missed reference updates; they need no judgement.
    std::vector<Aggiornamento> persi() const;
    // Every notebook change paired with each of its commit checks found missing ("assente")
    // or partial ("in_parte"), in notebook and check order.
    std::vector<std::pair<Novita, Verifica>> allarmi() const;
    std::vector<Misurato> limitiFuori() const;
    int64_t vociMarchio() const;
    // The one number of things to look at: problems, broken content rules, alarms, limits
    // exceeded and brand findings. Missed updates, choices, proposals and a failed check do
    // not count.
    int64_t daControllare() const;

    // The card shown while a refresh runs: the project's previous results (from the first
    // card of `attuali` with its id) without the old error text; nothing for a new project.
    static SchedaProgetto provvisoria(const ProgettoVelmora& progetto, const std::vector<SchedaProgetto>& attuali);
    // The checks of one project, for the background part of a refresh: the project check,
    // then its probable decisions, number limits and brand check. A check that fails gives a
    // card with its description as `errore` and nothing else. Never throws.
    static SchedaProgetto controlla(const ProgettoVelmora& progetto);
};

} // namespace velmora
