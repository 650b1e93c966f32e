#include "riferimento/vietate.h"

#include "base/elenco.h"
#include "base/percorsi.h"

namespace velmora::Confronto {

Vietate::Vietate() : cartelle_(Base::cartelleVietate()) {}

bool Vietate::contieneReale(const std::string& reale) const {
    for (const auto& c : cartelle_)
        if (Percorso::dentro(reale, c)) return true;
    return false;
}

bool Vietate::contiene(const std::string& percorso) const {
    return !cartelle_.empty() && contieneReale(Base::reale(percorso));
}

} // namespace velmora::Confronto
