#pragma once
// The per-user preferences store: a handful of flags and choices of the application, kept in
// one JSON object file under the platform's configuration root ("Velmora/preferenze.json").
// Read afresh at every access, so the application and the hook program always agree; a
// value of another type than the one asked for counts as absent.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velmora::Preferenze {

// The store's file.
std::string file();

std::optional<bool> booleano(const std::string& chiave);
std::optional<std::string> testo(const std::string& chiave);
std::optional<long long> intero(const std::string& chiave);

// Sets one key and rewrites the whole file atomically (the other keys kept). A file that
// is not a JSON object is first set aside as "<file>.illeggibile-<seconds>". Throws
// Base::ErroreScrittura when the file cannot be written.
void imposta(const std::string& chiave, const nlohmann::json& valore);
// Removes one key, with the same rewrite and errors.
void togli(const std::string& chiave);

} // namespace velmora::Preferenze
