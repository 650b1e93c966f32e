#pragma once
// The question of the opinion kind "confronto-ai": how the different AI agents worked on
// the projects made from one reference. For each project it gives the commits each agent
// made and the project's own code files (those that did not come from the reference), each
// with its size, the agent that created it, a line from its first comment and the names
// of the functions it defines. Everything here only reads.

#include "opinioni/autori.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velmora::ConfrontoAI {

// The code files, by suffix (letter case counts).
inline constexpr std::array<std::string_view, 6> codice = {".php", ".js", ".css", ".py", ".swift", ".ts"};
// The most own files listed per project.
inline constexpr size_t limiteFile = 400;

// Agent id -> the name the question shows ("sconosciuta" is "non si sa"); an id without
// one is shown as it is.
const std::map<std::string, std::string>& nomi();

// The text's lines, cut at every line break (LF, VT, FF, CR, NEL, LS, PS), trimmed of
// tabs and Unicode spaces, those of more than 3 scalars.
std::unordered_set<std::string> righe(std::string_view testo);

// The project's own code files, relative to it, in listing order: not at a reference
// file's path, not named like a file of the reference's "packages/", not minified, not
// under "tests/", "_audit…" or "vendor/", no secret file, and not 80 % alike (in lines)
// to a "packages/" file of its kind. A file is read only as every question reads a
// folder's files: one that may not be read (a link to a secret file, out of its folder or
// into a never-open one) counts as unreadable, so as own. Empty when the reference lies in
// no Git work tree. Throws the listing's errors (a never-open folder).
std::vector<std::string> filePropri(const std::string& progetto, const std::string& riferimento);

// A file's description (the first line of its first block comment, else of its first line
// comment) and the names of the first 12 functions it defines, found in its first part
// read and masked as a question reads it; both empty when it cannot be read.
std::pair<std::string, std::vector<std::string>> descrizione(const std::string& percorso);

// The question: the instructions, the reference's name, then one block per project with
// the commits per agent (most first) and one line per own file (at most `limiteFile`).
// Throws what `filePropri` throws.
std::string domanda(const std::string& riferimento, const std::vector<std::string>& derivati,
                    const Autori::Codici& codici);

} // namespace velmora::ConfrontoAI
