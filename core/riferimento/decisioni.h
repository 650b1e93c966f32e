#pragma once
// Probable decisions: the line of the decisions notebook or of the project's instructions
// for agents ("AGENTS.md", "CLAUDE.md") that likely explains why a fixed part differs from
// the reference. A proposal the user rejects is remembered per project and never made
// again for that file.

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One decision line.
struct Decisione {
    std::string testo; // the bullet's text, trimmed
    std::string fonte; // "SOLVENNA.md", "AGENTS.md" or "CLAUDE.md"

    bool operator==(const Decisione&) const = default;
};

// Both keys required: a missing or mistyped one throws a nlohmann::json exception.
void to_json(nlohmann::json& j, const Decisione& d);
void from_json(const nlohmann::json& j, Decisione& d);

} // namespace velmora

template <>
struct std::hash<velmora::Decisione> {
    size_t operator()(const velmora::Decisione& d) const noexcept {
        return std::hash<std::string>{}(d.testo) * 31 + std::hash<std::string>{}(d.fonte);
    }
};

namespace velmora::Decisioni {

// Heading texts (lower case) that open a decisions section.
inline constexpr std::array<std::string_view, 4> titoli = {"decisioni", "decisions", "decisioni prese", "scelte"};
// The project's instruction files read for decisions, in reading order.
inline constexpr std::array<std::string_view, 2> documenti = {"AGENTS.md", "CLAUDE.md"};
// File-name stems too common to tell one file from another.
const std::set<std::string>& comuni();
// A file name in a decision's text (matched case-insensitively). It is tried only where a
// run of name characters starts: from inside one it finds what it finds from the run's
// start, and tried from every character of a long run it took time growing with the
// square of the run's length. The class holds both letter cases already; outside the
// case-insensitive part it compiles far faster.
inline constexpr std::string_view nomeFile =
    R"((?-i:(?<![\w-])(?>[\w-]+))\.(?:php|html?|css|js|ts|md|txt|json|swift|py|rb|go|sh|xml|yml|yaml)\b)";

// For each path (relative to the reference folder), the decision that likely explains it:
// the last one read that speaks of the file and was not rejected for it.
std::map<std::string, Decisione> probabili(const std::string& progetto, const std::vector<std::string>& file);
// Remembers that the decision does not explain this file. Failures are ignored.
void rifiuta(const std::string& progetto, const std::string& file, const Decisione& decisione);
// The decisions of the notebook, then of "AGENTS.md", then of "CLAUDE.md", each in line
// order. None for a project in a never-open folder.
std::vector<Decisione> delProgetto(const std::string& progetto);
// The decision bullets of one Markdown text: those under a decisions heading.
std::vector<Decisione> righe(std::string_view testo, const std::string& fonte);
// The decision speaks of the file: its path, its name, or its name's telling words.
bool corrisponde(const std::string& file, const Decisione& decisione);
// The word occurs in the text as a whole word, any letter case.
bool parola(std::string_view testo, std::string_view parola);
// The text names some file.
bool citaFile(std::string_view testo);
// The file path, a NUL character and the decision's text.
std::string chiaveRifiuto(const std::string& file, const Decisione& decisione);
// "<data folder>/decisioni-rifiutate/<project key>.json".
std::string fileRifiutate(const std::string& progetto);
// The folder of those files, "<data folder>/decisioni-rifiutate".
std::string cartellaRifiutate();
// The rejection keys in the order they were made; empty when the file is missing or damaged.
std::vector<std::string> rifiutate(const std::string& progetto);
// The same from the file's text: a JSON list of texts, else empty.
std::vector<std::string> analizzaRifiutate(std::string_view testo);

} // namespace velmora::Decisioni
