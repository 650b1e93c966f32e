#pragma once
// Strict reading of stored records. A required key that is missing or a value of the wrong
// type throws a nlohmann exception, which the record's reader turns into "no record": a
// damaged file is never half read.

#include "base/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::Json {

// type_error 302 "wrong type for <chiave>", raised on the object that holds the key.
[[noreturn]] void tipoSbagliato(const json& j, const char* chiave);
// type_error 302 unless j is an object.
void richiediOggetto(const json& j);

// The value at the key of an object: type_error when j is not an object, out_of_range
// when the key is missing. Null is a value here.
const json& richiesto(const json& j, const char* chiave);
// The value at the key, or null when the key is missing or holds null.
const json* facoltativo(const json& j, const char* chiave);

// Missing or null resets `dove`; any other value goes through nlohmann's own conversion
// to T, which throws for a value it cannot convert.
template <typename T> void facoltativo(const json& j, const char* chiave, std::optional<T>& dove) {
    if (const json* v = facoltativo(j, chiave))
        dove = v->template get<T>();
    else
        dove.reset();
}

// Checked by hand, without nlohmann's conversions (a number is never a text, a boolean
// never a number). Required: missing throws. Optional: missing or null is absent, any
// other type throws.
std::string testoRichiesto(const json& j, const char* chiave);
std::optional<std::string> testoFacoltativo(const json& j, const char* chiave);
bool booleanoRichiesto(const json& j, const char* chiave);
// Integers only (no 1.0), within int64_t.
int64_t interoRichiesto(const json& j, const char* chiave);
std::optional<int64_t> interoFacoltativo(const json& j, const char* chiave);
// A list of texts at a required key.
std::vector<std::string> testiRichiesti(const json& j, const char* chiave);
// The value v, found at `chiave` of j, as a list of texts.
std::vector<std::string> testiDi(const json& v, const json& j, const char* chiave);

} // namespace velmora::Json
