#pragma once
// The takeover review: the question that asks an agent to take over a project and say what
// is fragile, what lags behind the reference, what was done well and what to do next. It
// hands over, in one text, the project's folders and working files, its recent history,
// the file-state report, the number limits, the comparison with the reference with the
// differences of the problem files, and the project's documents and own code, each within
// a fixed budget and with secrets masked in every file text. Nothing in the project changes.

#include "base/regole.h"
#include "base/scelta.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Presa {

// Sizes in Unicode scalars.
inline constexpr int64_t limiteDocumenti = 60000; // all documents together
inline constexpr int64_t limiteDocumento = 25000; // one document
inline constexpr int64_t limiteCodice = 50000;    // all own code together
inline constexpr int64_t limiteFileCodice = 6000; // one code file
inline constexpr int64_t limiteDiff = 2500;       // one difference
inline constexpr int64_t massimoDiff = 12;        // reference files considered for differences
inline constexpr int64_t limiteStoria = 80;       // commits asked of Git
inline constexpr int64_t massimoFileDiLavoro = 600; // working files listed with their size

// Code files, by the path's ending as written (letter case counts).
inline constexpr std::array<std::string_view, 9> codice = {".php", ".js", ".py", ".swift", ".ts",
                                                           ".css", ".sh",  ".rb", ".go"};
// Pictures, fonts, media and archives, by the lower-case path's ending.
inline constexpr std::array<std::string_view, 18> asset = {
    ".jpg",  ".jpeg", ".png", ".webp", ".avif", ".gif", ".svg", ".ico", ".woff",
    ".woff2", ".ttf", ".otf", ".mp4",  ".webm", ".pdf", ".zip", ".mp3", ".wav"};
// Searched in a code file's name, letter case ignored: such files are read first.
inline constexpr std::string_view nomiImportanti =
    "config|api|provider|auth|login|pay|webhook|mail|form|upload|admin|assistant";

// The takeover question for the project folder, with its reference folder when it has
// one, the reference's approved map, the project's intended choices and exclusions as the
// listing takes them. Throws what the listing, the file state and the comparison throw
// (Base::Errore::cartellaVietata for a never-open folder); nothing else fails.
std::string domanda(const std::string& progetto, const std::optional<std::string>& riferimento,
                    const std::optional<Regole>& regole, const std::vector<Scelta>& scelte,
                    const std::vector<std::string>& esclusioni = {});

} // namespace velmora::Presa
