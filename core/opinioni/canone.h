#pragma once
// The canon of a writing project (a folder of texts with its reference documents): the
// question that asks an agent for it, and the measuring of its length limits on the
// project's texts, without AI. The character count itself, `battute`, lives with the
// number limits (riferimento/canone_battute.h).

#include "riferimento/canone_battute.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Canone {

// The texts of a project, by the lower-case path's ending.
inline constexpr std::array<std::string_view, 2> testi = {".md", ".txt"};
// The most Unicode scalars read from one reference document; there is no total budget.
inline constexpr int64_t limiteDocumento = 180000;

// One limit of the answer measured on one text.
struct Misura {
    std::string file;  // relative to the project folder
    std::string cosa;  // what the limit is about, as the answer named it; empty when it gave none
    int64_t misura = 0; // words, or characters as `battute` counts them
    int64_t massimo = 0; // always above 0
    std::string unita; // as the answer gave it; "battute" when it gave none
    double quota = 0;  // misura / massimo

    bool operator==(const Misura&) const = default;
};

// Keys are the field names; all six are required on reading (a missing or mistyped one
// throws nlohmann::json::exception).
void to_json(nlohmann::json& j, const Misura& m);
void from_json(const nlohmann::json& j, Misura& m);

// The project's texts (relative paths, listing order): files ending in ".md" or ".txt" in
// any letter case, outside hidden files and folders. Throws the listing's errors.
std::vector<std::string> elencoTesti(const std::string& cartella);

// The canon question: the instructions, the project's name and its list of texts, then each
// reference document (a path relative to the project) read up to `limiteDocumento` scalars
// and masked, as every question reads a project's files (a link to a secret file, out of
// the project or into a never-open folder reads as empty). Throws the listing's errors, and Base::Errore::documentoNonValido naming the
// document as passed when it is not a file of the project's listing.
std::string domanda(const std::string& progetto, const std::vector<std::string>& documenti);

// Each limit item of the answer ("file" pattern, "massimo", "unita", "cosa") measured on
// every text it names, items in answer order and texts in listing order. Items without a
// whole positive maximum or a text pattern are skipped; an unreadable text, and one larger
// than Massimo::documento, measures 0. Throws the listing's errors.
std::vector<Misura> controllaLimiti(const std::string& progetto, const std::vector<nlohmann::json>& limiti);

} // namespace velmora::Canone
