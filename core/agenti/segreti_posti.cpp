#include "agenti/segreti_interno.h"

#include <algorithm>

namespace velmora::Segreti::interno {

Posti::Cammino::Cammino(Posti& p) {
    if (p.taglio_) punti_.push_back({p.taglio_, Punto::taglio});
    for (auto& [inizio, fine] : p.tratti_) {
        punti_.push_back({&inizio, Punto::inizio});
        punti_.push_back({&fine, Punto::fine});
    }
    std::stable_sort(punti_.begin(), punti_.end(), [](const Punto& a, const Punto& b) { return *a.dove < *b.dove; });
}

void Posti::Cammino::prima(size_t da, size_t inizio, size_t scritti) {
    for (; k_ < punti_.size() && *punti_[k_].dove <= inizio; ++k_) *punti_[k_].dove = scritti + (*punti_[k_].dove - da);
}

void Posti::Cammino::dopo(const std::string& t, size_t inizio, size_t fine, const std::string& r, size_t scritti) {
    if (k_ == punti_.size() || *punti_[k_].dove >= fine) return;
    const size_t vecchio = fine - inizio, nuovo = r.size() - scritti;
    const bool uguale = nuovo == vecchio && r.compare(scritti, std::string::npos, t, inizio, vecchio) == 0;
    // What the replacement kept of the stretch at its start and at its end ("password = "
    // of rule 2, the key and quotes of rule 1) keeps its places.
    size_t prefisso = 0, suffisso = 0;
    while (prefisso < std::min(vecchio, nuovo) && t[inizio + prefisso] == r[scritti + prefisso]) ++prefisso;
    while (suffisso < std::min(vecchio, nuovo) - prefisso && t[fine - 1 - suffisso] == r[r.size() - 1 - suffisso])
        ++suffisso;
    for (; k_ < punti_.size() && *punti_[k_].dove < fine; ++k_) {
        size_t& p = *punti_[k_].dove;
        const size_t dentro = p - inizio;
        if (uguale)
            p = scritti + dentro;
        else if (punti_[k_].cosa == Punto::taglio)
            p = r.size();
        else if (dentro <= prefisso)
            p = scritti + dentro;
        else if (dentro >= vecchio - suffisso)
            p = r.size() - (vecchio - dentro);
        else
            p = punti_[k_].cosa == Punto::inizio ? scritti + prefisso : r.size() - suffisso;
    }
}

void Posti::Cammino::fine(size_t da, size_t scritti) {
    for (; k_ < punti_.size(); ++k_) *punti_[k_].dove = scritti + (*punti_[k_].dove - da);
}

} // namespace velmora::Segreti::interno
