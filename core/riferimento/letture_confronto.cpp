#include "riferimento/letture_confronto.h"

namespace velmora::Confronto {

namespace {

// The moment, the project, the reference, then each pair: its path, both identities, and
// whether the bytes were equal.
constexpr std::string_view firma = "VLMCNF02";

bool risposta(uint8_t v) { return v <= 1; }

} // namespace

LettureConfronto LettureConfronto::leggi(const std::string& file, const std::string& derivato,
                                         const std::string& riferimento) {
    LettureConfronto r;
    r.coppie_ = Base::Ricordate<2, uint8_t>::leggi(file, firma, {derivato, riferimento}, risposta);
    return r;
}

std::optional<bool> LettureConfronto::uguali(std::string_view relativo, const Base::Identita& r,
                                             const Base::Identita& p) const {
    if (auto v = coppie_.valore(relativo, {r, p})) return *v == 1;
    return std::nullopt;
}

void LettureConfronto::registra(std::string_view relativo, const Base::Identita& r, const Base::Identita& p,
                                bool uguali) {
    coppie_.registra(relativo, {r, p}, uguali ? 1 : 0);
}

void LettureConfronto::scrivi(const std::string& file, const std::string& derivato, const std::string& riferimento,
                              int64_t istante) const {
    coppie_.scrivi(file, firma, {derivato, riferimento}, istante);
}

} // namespace velmora::Confronto
