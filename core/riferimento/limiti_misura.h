#pragma once
// Measuring the files that number limits name, exactly and without any AI, and the texts
// made of limits and measurements: unit names, numbers, rules, finding lines, and the
// block of facts handed to an agent.

#include "base/elenco.h"
#include "base/ricordate.h"
#include "riferimento/limiti.h"

#include <cstdint>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One measurement of a limit.
struct Misurato {
    Limite limite;
    std::string file;            // the measured file, relative; for the unit "file", the limit's pattern
    int64_t misura = 0;          // the count in the limit's unit
    bool fuori = false;          // above the maximum or below the minimum
    std::optional<double> quota; // the count over the maximum (over 1 when it is below 2); absent without one

    bool operator==(const Misurato&) const = default;
};

// "quota" is left out when absent; "limite", "file", "misura" and "fuori" are required on
// reading, and a missing or mistyped key throws nlohmann::json::exception.
void to_json(nlohmann::json& j, const Misurato& m);
void from_json(const nlohmann::json& j, Misurato& m);

} // namespace velmora

namespace velmora::Limiti {

// Every file of the project that each limit names, in the limits' order and the listing's
// order: one measurement per file, or one count of files for the unit "file". Secret files
// are neither read nor reported (they still count as files); an unreadable file, and one
// larger than Massimo::documento, counts as empty. A never-open project gives none. Never
// throws.
// `elenco`, when given, is the folder's listing (Base::elencaConAttributi of its resolved
// path) that the caller already has: the folder is then not walked again. With it,
// `ricordo` names a file where the counts are remembered (MisureRicordate): a file
// unchanged since is then not read again.
std::vector<Misurato> misura(const std::string& cartella, const std::vector<Limite>& limiti,
                             const std::vector<Base::FileElencato>* elenco = nullptr,
                             const std::optional<std::string>& ricordo = std::nullopt);

// The counts made at the last measuring of a project: for each file and unit, the file's
// identity and its count in that unit. A count is taken again only for the same unit and
// while the file keeps an identity that vouched for its contents (Base::Ricordate).
class MisureRicordate {
  public:
    // The record in the file for the project at `radice` (resolved); empty when the file is
    // missing, damaged, or about another project.
    static MisureRicordate leggi(const std::string& file, const std::string& radice);
    // The count recorded for the file in the unit, when it still vouches.
    std::optional<int64_t> conteggio(std::string_view relativo, std::string_view unita,
                                     const Base::Identita& identita) const;
    void registra(std::string_view relativo, std::string_view unita, const Base::Identita& identita, int64_t n);
    // Replaces the file with the counts noted, as seen from `istante`, taken before the
    // first file was read. Failures are ignored.
    void scrivi(const std::string& file, const std::string& radice, int64_t istante) const;

  private:
    Base::Ricordate<1, int64_t> conteggi_; // keyed by the path, a NUL, the unit
    std::deque<std::string> chiavi_;       // the keys noted
};

// The text counted in a unit: "parole", "righe", "sezioni"; any other key counts characters.
int64_t conta(std::string_view testo, std::string_view unita);

// The unit's name for the count, singular only for exactly 1, in the interface language.
std::string nomeUnita(std::string_view unita, int64_t quanti);
// The limit in words, in the interface language: "al massimo 12.000 battute".
std::string regola(const Limite& l);

// The Italian finding line, numbers in plain digits, whether or not the measurement is
// outside its limit.
std::string segnalazione(const Misurato& m);
// The measurements as facts for a question to an agent, in Italian; empty for none.
std::string perAI(const std::vector<Misurato>& misure);

} // namespace velmora::Limiti
