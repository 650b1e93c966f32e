#include "riferimento/letture_confronto.h"

#include "base/file.h"

#include <algorithm>
#include <cstring>

namespace velmora::Confronto {

namespace {

// "VLMCNF01", the moment, the project, the reference, the number of pairs, then each pair:
// its path, both identities, and whether the bytes were equal. Numbers little-endian as the
// machine keeps them: the file never leaves it.
constexpr std::string_view firma = "VLMCNF01";

class Lettore {
  public:
    explicit Lettore(std::string_view t) : t_(t) {}
    template <class T> bool numero(T& v) {
        if (t_.size() - p_ < sizeof(T)) return false;
        std::memcpy(&v, t_.data() + p_, sizeof(T));
        p_ += sizeof(T);
        return true;
    }
    bool testo(std::string_view& s) {
        uint32_t n = 0;
        if (!numero(n) || t_.size() - p_ < n) return false;
        s = t_.substr(p_, n);
        p_ += n;
        return true;
    }
    bool identita(Base::Identita& i) {
        return numero(i.dispositivo) && numero(i.inode) && numero(i.dimensione) && numero(i.modificato) &&
               numero(i.cambiato);
    }
    bool finito() const { return p_ == t_.size(); }

  private:
    std::string_view t_;
    size_t p_ = 0;
};

template <class T> void numero(std::string& o, T v) { o.append(reinterpret_cast<const char*>(&v), sizeof(T)); }
void testo(std::string& o, std::string_view s) {
    numero(o, static_cast<uint32_t>(s.size()));
    o.append(s);
}
void identita(std::string& o, const Base::Identita& i) {
    for (int64_t v : {i.dispositivo, i.inode, i.dimensione, i.modificato, i.cambiato}) numero(o, v);
}

} // namespace

LettureConfronto LettureConfronto::leggi(const std::string& file, const std::string& derivato,
                                         const std::string& riferimento) {
    LettureConfronto r;
    auto t = File::leggi(file);
    if (!t || !t->starts_with(firma)) return r;
    r.testo_ = std::move(*t);
    Lettore l(std::string_view(r.testo_).substr(firma.size()));
    std::string_view p, rif;
    uint64_t n = 0;
    bool buono = l.numero(r.istante_) && l.testo(p) && l.testo(rif) && p == derivato && rif == riferimento &&
                 l.numero(n) && n <= r.testo_.size();
    if (buono) r.coppie_.reserve(n);
    for (uint64_t i = 0; buono && i < n; ++i) {
        Coppia c;
        uint8_t uguali = 0;
        buono = l.testo(c.relativo) && l.identita(c.r) && l.identita(c.p) && l.numero(uguali) && uguali <= 1 &&
                (r.coppie_.empty() || r.coppie_.back().relativo < c.relativo);
        c.uguali = uguali == 1;
        r.coppie_.push_back(c);
    }
    if (!buono || !l.finito()) return LettureConfronto();
    return r;
}

std::optional<bool> LettureConfronto::uguali(std::string_view relativo, const Base::Identita& r,
                                             const Base::Identita& p) const {
    auto it = std::lower_bound(coppie_.begin(), coppie_.end(), relativo,
                               [](const Coppia& c, std::string_view k) { return c.relativo < k; });
    if (it == coppie_.end() || it->relativo != relativo || !(it->r == r) || !(it->p == p)) return std::nullopt;
    if (!r.anteriore(istante_) || !p.anteriore(istante_)) return std::nullopt;
    return it->uguali;
}

void LettureConfronto::registra(std::string_view relativo, const Base::Identita& r, const Base::Identita& p,
                                bool uguali) {
    coppie_.push_back({relativo, r, p, uguali});
}

void LettureConfronto::scrivi(const std::string& file, const std::string& derivato, const std::string& riferimento,
                              int64_t istante) const {
    std::vector<const Coppia*> ordinate;
    ordinate.reserve(coppie_.size());
    for (const auto& c : coppie_) ordinate.push_back(&c);
    std::sort(ordinate.begin(), ordinate.end(), [](const Coppia* a, const Coppia* b) { return a->relativo < b->relativo; });
    // A path met twice (an index in the middle of a merge) is kept once.
    ordinate.erase(std::unique(ordinate.begin(), ordinate.end(),
                               [](const Coppia* a, const Coppia* b) { return a->relativo == b->relativo; }),
                   ordinate.end());
    std::string o(firma);
    o.reserve(firma.size() + 64 + derivato.size() + riferimento.size() + ordinate.size() * 120);
    numero(o, istante);
    testo(o, derivato);
    testo(o, riferimento);
    numero(o, static_cast<uint64_t>(ordinate.size()));
    for (const Coppia* c : ordinate) {
        testo(o, c->relativo);
        identita(o, c->r);
        identita(o, c->p);
        numero(o, static_cast<uint8_t>(c->uguali ? 1 : 0));
    }
    File::scriviAtomicoSilenzioso(file, o);
}

} // namespace velmora::Confronto
