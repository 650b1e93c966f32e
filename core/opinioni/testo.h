#pragma once
// The text operations of the question builders: length and first part counted in Unicode
// scalars (the unit of every size limit in a question), a file read into a question cut
// with a notice and masked, the unified difference of two texts, the instruction text of
// an opinion kind, and the text of an optional value. None keeps state, writes or throws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Testo {

// What follows a file's text that was cut: a line feed and "[… tagliato da Velmora …]".
inline constexpr std::string_view avvisoTaglio = "\n[\u2026 tagliato da Velmora \u2026]";
// What follows a difference that was cut: "[… differenza tagliata da Velmora …]".
inline constexpr std::string_view avvisoDifferenza = "\n[\u2026 differenza tagliata da Velmora \u2026]";

// The number of Unicode scalars.
int64_t lunghezza(std::string_view testo);
// The first n scalars; the whole text when it has n or fewer.
std::string primi(std::string_view testo, int64_t n);

// The file's text (UTF-8, invalid bytes replaced; empty when it cannot be read), masked,
// and cut to its first n scalars with the notice behind it when it is longer. Masking
// comes first and reads on past the cut, so a secret that the cut crosses is masked whole
// and never leaves in part.
std::string leggi(const std::string& percorso, int64_t n, std::string_view avviso = avvisoTaglio);
// The same from a file the caller opened (and closes); -1 reads as the empty text.
std::string leggiDa(int fd, int64_t n, std::string_view avviso = avvisoTaglio);

// The unified line difference that turns the first text into the second, with `contesto`
// common lines around each change: "--- " name, "+++ " name, then each hunk's header and
// lines, joined with line feeds, no final one. Lines end at line feeds (a carriage return
// before one is dropped, a final line feed makes no empty line); canonically equivalent
// lines are equal. The empty text when both texts have the same lines. Memory grows with
// the sum of the line counts, never with their product.
std::string differenza(std::string_view primo, std::string_view secondo, std::string_view nomePrimo,
                       std::string_view nomeSecondo, int64_t contesto);

// The instruction text of an opinion kind ("presa", "smista", "mappa", "confronto-ai",
// "canone"), from the first candidate folder whose "<kind>.txt" can be read, even when it
// is empty; the empty text when none can.
std::string istruzioni(const std::string& tipo);
// The same over the given folders, in order.
std::string istruzioni(const std::string& tipo, const std::vector<std::string>& cartelle);
// The candidate folders: the installed resources' "istruzioni", then "../istruzioni" beside
// the running program, then "istruzioni" in the current folder.
std::vector<std::string> cartelleIstruzioni();

// The text, or "None" when absent.
std::string py(const std::optional<std::string>& valore);

} // namespace velmora::Testo
