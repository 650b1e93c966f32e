#include "marchio/raccolta_salvata.h"

#include "base/binario.h"
#include "base/file.h"
#include "marchio/stato.h"

#include <cstdint>
#include <deque>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace velmora::Marchio {

namespace {

// The format, and what the scan makes of readings: change it whenever either changes, so
// that no collection folded by other rules is ever taken.
constexpr std::string_view formato = "VLMRAC01";

using Base::Binario::numero;
using Lettore = Base::Binario::Lettore;
constexpr auto scriviTesto = Base::Binario::testo;

std::optional<Base::Identita> identitaDi(const std::string& percorso) {
    struct stat st {};
    if (::stat(percorso.c_str(), &st) != 0) return std::nullopt;
    return Base::Identita::di(st);
}

} // namespace

RaccoltaSalvata RaccoltaSalvata::leggi(const std::string& progetto) {
    RaccoltaSalvata s;
    auto t = File::leggi(fileRaccolta(progetto));
    if (!t || !Base::Binario::controllato(*t, formato)) return s;
    s.testo_ = std::move(*t);
    Lettore l(std::string_view(s.testo_).substr(0, s.testo_.size() - sizeof(uint64_t)), formato.size());
    Base::Identita id;
    uint32_t n = 0;
    if (!l.numero(id.dispositivo) || !l.numero(id.inode) || !l.numero(id.dimensione) || !l.numero(id.modificato) ||
        !l.numero(id.cambiato) || !l.quanti(n, 8))
        return RaccoltaSalvata();
    // The cache file must be the one the collection was made from.
    if (identitaDi(fileCache(progetto)) != id) return RaccoltaSalvata();
    s.firme_.resize(n);
    for (auto& [percorso, firma] : s.firme_)
        if (!l.testo(percorso) || !l.testo(firma)) return RaccoltaSalvata();
    s.corpo_ = l.dove();
    s.valida_ = true;
    return s;
}

bool RaccoltaSalvata::dai(Raccolta& r) const {
    if (!valida_) return false;
    Lettore l(std::string_view(testo_).substr(0, testo_.size() - sizeof(uint64_t)), corpo_);
    auto percorsi = std::make_shared<std::deque<std::string>>();
    std::vector<std::string_view> viste;
    viste.reserve(firme_.size());
    for (const auto& f : firme_) viste.push_back(percorsi->emplace_back(f.first));
    auto file = [&](std::vector<std::string_view>& v) {
        uint32_t n = 0;
        if (!l.quanti(n, 4)) return false;
        v.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t k = 0;
            if (!l.numero(k) || k >= viste.size()) return false;
            v.push_back(viste[k]);
        }
        return true;
    };
    auto testi = [&](std::vector<std::string>& v) {
        uint32_t n = 0;
        if (!l.quanti(n, 4)) return false;
        v.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            std::string_view s;
            if (!l.testo(s)) return false;
            v.emplace_back(s);
        }
        return true;
    };
    // Each key once, as in the maps of a fold: a key given twice is damage.
    auto decodifica = [&] {
        uint32_t n = 0;
        std::string_view k, a, b;
        if (!l.quanti(n, 8)) return false;
        for (uint32_t i = 0; i < n; ++i)
            if (!l.testo(k) || !file(r.colori.emplace_hint(r.colori.end(), k, std::vector<std::string_view>{})->second))
                return false;
        if (r.colori.size() != n || !l.quanti(n, 12)) return false;
        for (uint32_t i = 0; i < n; ++i) {
            if (!l.testo(k) || !l.testo(a)) return false;
            auto& c = r.caratteri.emplace_hint(r.caratteri.end(), k, std::make_pair(std::string(a), std::vector<std::string_view>{}))->second;
            if (!file(c.second)) return false;
        }
        if (r.caratteri.size() != n || !l.quanti(n, 32)) return false;
        for (uint32_t i = 0; i < n; ++i) {
            CoppiaRaccolta c;
            if (!l.testo(k) || !l.testo(a) || !l.testo(b) || !l.numero(c.rapporto) || !l.numero(c.serve) || !file(c.file))
                return false;
            c.testo = a;
            c.sfondo = b;
            r.coppie.emplace_hint(r.coppie.end(), k, std::move(c));
        }
        return r.coppie.size() == n && testi(r.principali.colori) && testi(r.principali.caratteri) && l.finito();
    };
    const bool buona = decodifica();
    if (!buona) {
        r.colori.clear();
        r.caratteri.clear();
        r.coppie.clear();
        r.principali = {};
        return false;
    }
    r.percorsi = std::move(percorsi);
    r.letti = static_cast<int64_t>(firme_.size());
    return true;
}

void RaccoltaSalvata::salva(const std::string& progetto, const Base::Identita& cache, const Raccolta& r,
                            std::span<const std::pair<std::string_view, std::string_view>> firme) {
    // A file is named by its place among the paths.
    std::unordered_map<const char*, uint32_t> indice;
    if (r.percorsi) {
        indice.reserve(r.percorsi->size());
        for (const std::string& p : *r.percorsi) indice.emplace(p.data(), static_cast<uint32_t>(indice.size()));
    }
    std::string o(formato);
    o.reserve(1 << 20);
    for (int64_t x : {cache.dispositivo, cache.inode, cache.dimensione, cache.modificato, cache.cambiato}) numero(o, x);
    numero(o, static_cast<uint32_t>(firme.size()));
    for (const auto& [percorso, firma] : firme) {
        scriviTesto(o, percorso);
        scriviTesto(o, firma);
    }
    bool buona = true;
    auto file = [&](const std::vector<std::string_view>& v) {
        numero(o, static_cast<uint32_t>(v.size()));
        for (std::string_view f : v) {
            auto it = indice.find(f.data());
            buona = buona && it != indice.end() && f.size() == (*r.percorsi)[it->second].size();
            numero(o, it == indice.end() ? uint32_t{0} : it->second);
        }
    };
    numero(o, static_cast<uint32_t>(r.colori.size()));
    for (const auto& [k, v] : r.colori) {
        scriviTesto(o, k);
        file(v);
    }
    numero(o, static_cast<uint32_t>(r.caratteri.size()));
    for (const auto& [k, v] : r.caratteri) {
        scriviTesto(o, k);
        scriviTesto(o, v.first);
        file(v.second);
    }
    numero(o, static_cast<uint32_t>(r.coppie.size()));
    for (const auto& [k, c] : r.coppie) {
        scriviTesto(o, k);
        scriviTesto(o, c.testo);
        scriviTesto(o, c.sfondo);
        numero(o, c.rapporto);
        numero(o, c.serve);
        file(c.file);
    }
    for (const auto* v : {&r.principali.colori, &r.principali.caratteri}) {
        numero(o, static_cast<uint32_t>(v->size()));
        for (const auto& s : *v) scriviTesto(o, s);
    }
    // The paths must be those of the readings, one each, for the file to name them back.
    buona = buona && r.percorsi && r.percorsi->size() == firme.size();
    for (size_t i = 0; buona && i < firme.size(); ++i) buona = (*r.percorsi)[i] == firme[i].first;
    if (!buona) {
        togli(progetto);
        return;
    }
    Base::Binario::chiudi(o);
    File::scriviAtomicoSilenzioso(fileRaccolta(progetto), o);
}

void RaccoltaSalvata::togli(const std::string& progetto) { ::unlink(fileRaccolta(progetto).c_str()); }

} // namespace velmora::Marchio
