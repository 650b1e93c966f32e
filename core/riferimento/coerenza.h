#pragma once
// Consistency with the decisions notebook that the notebook application keeps beside the
// projects: news marked as rejected or postponed become intended choices for the files
// their reference commits changed, and news marked as applied are looked for in the
// project's files. The notebook and the application's links file are only ever read.

#include "base/elenco.h"
#include "base/regole.h"
#include "base/scelta.h"
#include "riferimento/coerenza_record.h"
#include "riferimento/confronto.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::Coerenza {

// File name of the decisions notebook.
inline constexpr std::string_view quaderno = "SOLVENNA.md";
// The text that opens the news section.
inline constexpr std::string_view sezione = "## Novità dal riferimento";
// The states a news line may carry: exact, case-sensitive.
inline constexpr std::array<std::string_view, 3> stati = {"applicata", "rifiutata", "rimandata"};
// Lowest share of found lines that gives "presente", and the lowest that gives "in_parte".
inline constexpr double sogliaPresente = 0.5;
inline constexpr double sogliaAssente = 0.2;

struct OpzioniCoerenza {
    Regole regole{};              // the reference's approved map; the empty map when not given
    std::vector<Scelta> scelte{}; // the user's own choices for the project
    std::optional<std::string> letture{}; // passed to the comparison (OpzioniConfronto)
    const std::vector<Base::FileElencato>* elencoDerivato = nullptr; // the same
    std::function<const std::vector<Base::FileElencato>*()> attendiElenco{}; // the same
    Confronto::ElencoInAnticipo elencoRiferimento{};                          // the same
};

// The project check: the notebook's choices join the user's (a user's choice for a file
// always wins), the project is compared with its reference, and the applied news are
// verified. Throws only what Confronto::confronta throws (the never-open errors).
EsitoCoerenza controlla(const std::string& progetto, const std::string& riferimento,
                        OpzioniCoerenza opzioni = {});

// The one-line Italian findings of a check, each once.
std::set<std::string> segnalazioni(const EsitoCoerenza& esito);

// The notebook found from the project folder upwards, up to and including the home folder
// (or the root, for a project outside home); a resolved path.
std::optional<std::string> trovaQuaderno(const std::string& progetto);

// The notebook's path and the news lines that concern the project, in line order, each
// with no verifications. Both empty when no notebook is found or it cannot be read.
std::pair<std::optional<std::string>, std::vector<Novita>> novita(const std::string& progetto);

// The commits of the reference's repository (Git root `radice`) that a news text cites as
// 7 to 12 lower-case hexadecimal digits, in order of first appearance, each once.
std::vector<std::string> commitCitati(const std::string& testo, const std::string& radice);

// How much of the lines that the reference commit added the project's files hold. With
// `tipi` (the map's file table), only files of kind "fissa" or "opzionale" count.
Verifica verificaApplicata(const std::string& progetto, const std::string& riferimento,
                           const std::string& commit,
                           const std::optional<std::map<std::string, std::string>>& tipi = std::nullopt);

// The choices that the notebook's rejected and postponed news give: one per file that each
// cited commit changed under the reference folder.
std::vector<Scelta> scelteDaSolvenna(const std::string& progetto, const std::string& riferimento);

// The choices in the project's choices file (Archivio::fileScelte). Empty without a folder.
std::vector<Scelta> scelteDelSito(const std::optional<std::string>& cartella, const std::string& progetto);

// The notebook application's links file.
std::string fileCollegati();
// Its text as project folder -> reference; absent unless it is a JSON object of texts only.
std::optional<std::map<std::string, std::string>> analizzaCollegati(std::string_view testo);

// The projects that the notebook application links to the reference, as written in its
// links file, in code-point order; only those that still exist.
std::vector<std::string> derivatiDaSolvenna(const std::string& riferimento);

} // namespace velmora::Coerenza
