#pragma once
// The result of comparing a project with its reference, and the judgement of its
// differences by the reference's approved map. Kept in memory only; the JSON form is for
// the records that carry it.

#include "base/scelta.h"
#include "riferimento/nascita.h"

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct Giudizio {
    std::vector<std::string> problemi;          // kinds that call for attention, minus chosen files
    std::vector<std::string> libere_cambiate;   // different or missing "libera" files
    std::vector<std::string> opzionali_assenti; // missing "opzionale" files
    std::vector<std::map<std::string, std::string>> regole_contenuto; // failed content rules, whole
    std::vector<std::string> senza_tipo;        // different or missing files the map does not name
    std::vector<Scelta> volute;                 // choices not marked for review, recomputed
    std::vector<Scelta> da_rivedere;            // choices marked for review, recomputed

    bool operator==(const Giudizio&) const = default;
};

struct EsitoConfronto {
    std::string derivato;    // the project folder, absolute, links not resolved
    std::string riferimento; // the reference folder, same form
    std::string regole;      // the map's name, "" for the empty map
    std::optional<std::string> profilo; // "mono" or "multi", from the project's config.php
    std::optional<std::string> lingua;  // two-letter site language, from config.php
    std::optional<Nascita> nascita;
    std::vector<std::string> identici; // reference-relative paths, code-point order
    std::vector<std::string> diversi;
    std::vector<std::string> mancanti;
    std::vector<Aggiornamento> aggiornamenti_persi;    // oldest first
    std::vector<Aggiornamento> aggiornamenti_ricevuti; // oldest first
    std::optional<Giudizio> giudizio; // present exactly when the map has a file table

    bool operator==(const EsitoConfronto&) const = default;
};

// Keys are the field names; absent optional fields are left out.
void to_json(nlohmann::json& j, const Giudizio& g);
void to_json(nlohmann::json& j, const EsitoConfronto& e);
// Strict: a missing or mistyped required key throws a nlohmann::json exception and the
// whole record is unreadable. Optional keys may be missing or null.
void from_json(const nlohmann::json& j, Giudizio& g);
void from_json(const nlohmann::json& j, EsitoConfronto& e);

} // namespace velmora
