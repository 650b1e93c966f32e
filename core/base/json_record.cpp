#include "base/json_record.h"

namespace velmora::Json {

namespace {

// An integer that fits int64_t; a float, even 1.0, is not one.
bool interoValido(const json& v) {
    return v.is_number_integer() && !(v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX);
}

} // namespace

void tipoSbagliato(const json& j, const char* chiave) {
    throw json::type_error::create(302, std::string("wrong type for ") + chiave, &j);
}

void richiediOggetto(const json& j) {
    if (!j.is_object())
        throw json::type_error::create(302, std::string("type must be object, but is ") + j.type_name(), &j);
}

const json& richiesto(const json& j, const char* chiave) {
    richiediOggetto(j);
    return j.at(chiave); // out_of_range when missing
}

const json* facoltativo(const json& j, const char* chiave) {
    auto it = j.find(chiave); // end() on anything but an object
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

std::string testoRichiesto(const json& j, const char* chiave) {
    const json& v = richiesto(j, chiave);
    if (!v.is_string()) tipoSbagliato(j, chiave);
    return v.get<std::string>();
}

std::optional<std::string> testoFacoltativo(const json& j, const char* chiave) {
    const json* v = facoltativo(j, chiave);
    if (!v) return std::nullopt;
    if (!v->is_string()) tipoSbagliato(j, chiave);
    return v->get<std::string>();
}

bool booleanoRichiesto(const json& j, const char* chiave) {
    const json& v = richiesto(j, chiave);
    if (!v.is_boolean()) tipoSbagliato(j, chiave);
    return v.get<bool>();
}

int64_t interoRichiesto(const json& j, const char* chiave) {
    const json& v = richiesto(j, chiave);
    if (!interoValido(v)) tipoSbagliato(j, chiave);
    return v.get<int64_t>();
}

std::optional<int64_t> interoFacoltativo(const json& j, const char* chiave) {
    const json* v = facoltativo(j, chiave);
    if (!v) return std::nullopt;
    if (!interoValido(*v)) tipoSbagliato(j, chiave);
    return v->get<int64_t>();
}

std::vector<std::string> testiRichiesti(const json& j, const char* chiave) {
    return testiDi(richiesto(j, chiave), j, chiave);
}

std::vector<std::string> testiDi(const json& v, const json& j, const char* chiave) {
    if (!v.is_array()) tipoSbagliato(j, chiave);
    std::vector<std::string> r;
    r.reserve(v.size());
    for (const auto& e : v) {
        if (!e.is_string()) tipoSbagliato(j, chiave);
        r.push_back(e.get<std::string>());
    }
    return r;
}

} // namespace velmora::Json
