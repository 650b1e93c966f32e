#pragma once
// A project's end-of-work files under "<data folder>/fine-lavoro", named by its key: the
// end-of-work record "<K>.json" (what the next check compares with), the last-work record
// "<K>-ultimo.json" (what the application shows), the vanished-files list
// "<K>-spariti.txt" (so the same vanished files are announced once) and the empty mark
// "<K>-senza-inizio" (the start copy of a session could not be made).
//
// Every write replaces the whole file atomically: two hooks may finish a session on the
// same project at once, and a reader must see a whole file, old or new. A write that fails
// throws Base::ErroreScrittura and leaves the earlier file; every reading is bounded
// (Record), and a file that is missing, damaged or cannot be read reads as absent.

#include "agenti/trevalco.h"
#include "base/copia_record.h"
#include "base/record.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora::FineLavoro {

// The last end-of-work record of one project.
struct Ricordo {
    std::string derivato;                 // the project's resolved path
    std::optional<std::string> impronta;  // the project's fingerprint at that check
    std::vector<std::string> segnalazioni; // every finding, one Italian line each
    std::string data;                     // last compared, local "yyyy-MM-dd HH:mm:ss"
    std::string ai;                       // the agent id of that session
    std::optional<std::string> visto;     // start of the latest check, ISO 8601 UTC, no fraction

    bool operator==(const Ricordo&) const = default;
};

// The last agent session on one project, as the application shows it.
struct UltimoLavoro {
    std::string ai;                                // the agent id as the hook received it
    std::string data;                              // start of that check, ISO 8601 UTC, no fraction
    std::vector<Collegamenti::Fermato> fermati;    // commands the guard stopped meanwhile
    std::optional<StatoCopia> copia;               // changes since the newest file copy

    bool operator==(const UltimoLavoro&) const = default;
};

// Optional fields ("impronta", "visto", "copia") are left out when absent and may be
// missing or null on reading; every other field is required with its type, and a missing
// or mistyped one (or a mistyped optional one) throws nlohmann::json::exception.
void to_json(nlohmann::json& j, const Ricordo& r);
void from_json(const nlohmann::json& j, Ricordo& r);
void to_json(nlohmann::json& j, const UltimoLavoro& u);
void from_json(const nlohmann::json& j, UltimoLavoro& u);

// The files, named by the key of the path as given (callers pass the resolved path; only
// ultimoLavoro resolves it itself). The end-of-work record's path is fileRicordo.
std::string fileUltimo(const std::string& progetto);
std::string fileSpariti(const std::string& progetto);

// The end-of-work record of the (resolved) project path, as read.
Record::Lettura<Ricordo> letturaRicordo(const std::string& progetto);
// The same, absent when missing or broken.
std::optional<Ricordo> leggiRicordo(const std::string& progetto);
// The last-work record: the path is resolved first, so a link finds the project's file.
std::optional<UltimoLavoro> ultimoLavoro(const std::string& progetto);

// Compact JSON through the atomic write.
void scriviRicordo(const std::string& progetto, const Ricordo& r);
void scriviUltimo(const std::string& progetto, const UltimoLavoro& u);

// The vanished files joined by U+0000, nothing after the last, as valid UTF-8: the form
// the list is stored in and compared in.
std::string unisciSpariti(const std::vector<std::string>& spariti);
// The stored list as text (bad bytes replaced); absent when missing, damaged or unreadable.
std::optional<std::string> leggiSpariti(const std::string& progetto);
// Stores the joined list atomically.
void scriviSpariti(const std::string& progetto, const std::vector<std::string>& spariti);

// The mark that a session's start copy of the project could not be made, so that its end
// says so. An empty file: it can still be made on a disk with no room for any byte.
// Setting it never fails towards the caller.
void segnaSenzaInizio(const std::string& progetto, bool senza);
bool senzaInizio(const std::string& progetto);

} // namespace velmora::FineLavoro
