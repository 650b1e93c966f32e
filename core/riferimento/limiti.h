#pragma once
// Number limits of a project: length rules read from sentences of its instruction
// documents and of the decisions notebook, from the canon opinion (the saved limits
// file), and from the approved map's content rules.

#include "base/regole.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// One number limit.
struct Limite {
    std::string cosa;               // what is limited: the sentence, description or reason
    std::string file;               // path or shell pattern, relative to the project
    std::optional<int64_t> minimo;  // inclusive
    std::optional<int64_t> massimo; // inclusive
    std::string unita;              // "battute", "parole", "righe", "sezioni" or "file"
    std::string fonte;              // a document's name, or the canon's or map's label

    // Every field equal, texts under canonical equivalence.
    bool operator==(const Limite& altro) const;
};

// Absent bounds are left out and may be missing or null on reading; "cosa", "file",
// "unita" and "fonte" are required, and a missing or mistyped key throws
// nlohmann::json::exception.
void to_json(nlohmann::json& j, const Limite& l);
void from_json(const nlohmann::json& j, Limite& l);

} // namespace velmora

namespace velmora::Limiti {

// Unit words, in lower case, and the unit key each stands for, in lookup order.
const std::vector<std::pair<std::string, std::string>>& unita();
// The unit key of a word (compared in lower case); absent when the table lacks it.
std::optional<std::string> chiaveUnita(std::string_view parola);
// The limit documents' names, in search order.
const std::vector<std::string>& documenti();
// A number with "." or "," between groups of three digits, or a plain run of digits.
inline constexpr std::string_view cifre = R"((\d{1,3}(?:[.,]\d{3})+|\d+))";
// The group of the unit words, in table order.
const std::string& parolaUnita();

// Every source together, later duplicates dropped: the documents, the saved limits, then
// the map's when `regole` is given. Never throws.
std::vector<Limite> tutti(const std::string& cartella, const std::optional<Regole>& regole = std::nullopt);
// The limit sentences of the limit documents in the project folder and in the folder that
// holds the decisions notebook. A project in a never-open folder gives none.
std::vector<Limite> dalProgetto(const std::string& cartella);
// One line read as a limit sentence; absent when it names no file or no bound.
std::optional<Limite> leggi(std::string_view riga, const std::string& fonte);
// The "limiti" entries of a canon opinion's answer (a JSON object).
std::vector<Limite> dalCanone(const nlohmann::json& risposta);
// The content rules of the approved map that carry a bound.
std::vector<Limite> dallaMappa(const Regole& regole);

// Replaces the project's saved limits; errors are ignored.
void salva(const std::string& cartella, const std::vector<Limite>& limiti) noexcept;
// The saved limits; empty when the file is missing or does not decode.
std::vector<Limite> salvati(const std::string& cartella);
// "<data folder>/limiti/<key of the project's resolved path>.json".
std::string fileSalvati(const std::string& cartella);
// The folder of those files, "<data folder>/limiti".
std::string cartellaSalvati();

// The file path or pattern a line names.
std::optional<std::string> fileCitato(std::string_view riga);
// The first match of the pattern (case-insensitive) in the text: every group, the whole
// match first, a group that took no part as ""; absent without a match or when the
// pattern does not compile.
std::optional<std::vector<std::string>> cerca(std::string_view schema, std::string_view testo);
// "12.000", "12,000" and "12000" all give 12000; absent for anything but a whole
// decimal number within 64 bits.
std::optional<int64_t> intero(std::string_view numero);

} // namespace velmora::Limiti
