#include "riferimento/vietate.h"

#include "base/elenco.h"
#include "base/percorsi.h"

namespace velmora::Confronto {

Vietate::Vietate() {
    for (const auto& [padre, nomi] : Base::leggiMaiAprire()) {
        std::string p = Base::reale(Percorso::espandiTilde(padre));
        for (const auto& n : nomi) cartelle_.push_back(Percorso::unisci(p, n));
    }
}

bool Vietate::contieneReale(const std::string& reale) const {
    for (const auto& c : cartelle_)
        if (Percorso::dentro(reale, c)) return true;
    return false;
}

bool Vietate::contiene(const std::string& percorso) const {
    return !cartelle_.empty() && contieneReale(Base::reale(percorso));
}

} // namespace velmora::Confronto
