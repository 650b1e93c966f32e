#pragma once
// A record of what was learnt from reading files, so that the next run reads only what
// changed since: for each key (a path, or a path with what was asked of it), the identity
// of each file read and the answer found. An answer is given back only while every file
// keeps its recorded identity and those identities vouched when recorded (both times at
// least the margin before the moment the run began). The file is binary and private to
// this program: any doubt about it (another signature or subject, damage, keys out of
// order) makes the record empty, so everything is read again. A change of what the file
// holds changes its signature.

#include "base/binario.h"
#include "base/file.h"
#include "base/identita.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Base {

// `N` identities per key; `V` a plain number (the answer).
template <size_t N, class V> class Ricordate {
  public:
    using Identita_ = std::array<Identita, N>;

    // The keys read are views into the record's own text: a copy would view another's.
    Ricordate() = default;
    Ricordate(Ricordate&&) noexcept = default;
    Ricordate& operator=(Ricordate&&) noexcept = default;
    Ricordate(const Ricordate&) = delete;
    Ricordate& operator=(const Ricordate&) = delete;

    // The record in the file, when it has the signature `firma` (8 bytes, changed whenever
    // what an answer means changes) and the same subjects (the folders read, resolved);
    // `valido`, when given, must accept every answer.
    static Ricordate leggi(const std::string& file, std::string_view firma, const std::vector<std::string_view>& soggetti,
                           bool (*valido)(V) = nullptr) {
        Ricordate r;
        auto t = File::leggi(file);
        if (!t || !Binario::controllato(*t, firma)) return r;
        r.testo_ = std::move(*t);
        Lettore l(std::string_view(r.testo_).substr(0, r.testo_.size() - sizeof(uint64_t)), firma.size());
        bool buono = l.numero(r.istante_);
        for (std::string_view s : soggetti) {
            std::string_view letto;
            buono = buono && l.testo(letto) && letto == s;
        }
        uint64_t n = 0;
        buono = buono && l.quanti(n, sizeof(uint32_t) + N * 5 * sizeof(int64_t) + sizeof(V));
        if (buono) r.voci_.reserve(n);
        for (uint64_t i = 0; buono && i < n; ++i) {
            Voce v;
            buono = l.testo(v.chiave);
            for (auto& id : v.identita) buono = buono && leggiIdentita(l, id);
            buono = buono && l.numero(v.valore) && (!valido || valido(v.valore)) &&
                    (r.voci_.empty() || r.voci_.back().chiave < v.chiave);
            r.voci_.push_back(v);
        }
        if (!buono || !l.finito()) return Ricordate();
        return r;
    }

    // The answer recorded for the key, while its files keep the identities recorded and
    // those vouched for their contents.
    std::optional<V> valore(std::string_view chiave, const Identita_& identita) const {
        auto it = std::lower_bound(voci_.begin(), voci_.end(), chiave,
                                   [](const Voce& v, std::string_view k) { return v.chiave < k; });
        if (it == voci_.end() || it->chiave != chiave || it->identita != identita) return std::nullopt;
        for (const auto& id : identita)
            if (!id.anteriore(istante_)) return std::nullopt;
        return it->valore;
    }

    // Notes an answer found now (or taken from the record). The key is kept as a view: it
    // must outlive the writing.
    void registra(std::string_view chiave, const Identita_& identita, V valore) {
        voci_.push_back({chiave, identita, valore});
    }
    void riserva(size_t n) { voci_.reserve(n); }

    // Replaces the file with the answers noted, as seen from `istante` (nanoseconds since
    // 1970), taken before the first file was looked at. A key noted twice is kept once.
    // Failures are ignored.
    void scrivi(const std::string& file, std::string_view firma, const std::vector<std::string_view>& soggetti,
                int64_t istante) const {
        std::vector<const Voce*> ordinate;
        ordinate.reserve(voci_.size());
        for (const auto& v : voci_) ordinate.push_back(&v);
        // Most often noted in order already.
        const auto perChiave = [](const Voce* a, const Voce* b) { return a->chiave < b->chiave; };
        if (!std::is_sorted(ordinate.begin(), ordinate.end(), perChiave))
            std::sort(ordinate.begin(), ordinate.end(), perChiave);
        ordinate.erase(std::unique(ordinate.begin(), ordinate.end(),
                                   [](const Voce* a, const Voce* b) { return a->chiave == b->chiave; }),
                       ordinate.end());
        // Written a megabyte at a time, its check taken as it goes: a large project's record
        // runs to megabytes.
        constexpr size_t pezzo = size_t{1} << 20;
        constexpr size_t perVoce = sizeof(uint32_t) + N * 5 * sizeof(int64_t) + sizeof(V);
        size_t totale = firma.size() + sizeof(int64_t) + sizeof(uint64_t) + ordinate.size() * perVoce;
        for (std::string_view s : soggetti) totale += sizeof(uint32_t) + s.size();
        for (const Voce* v : ordinate) totale += v->chiave.size();
        File::scriviAtomicoSilenzioso(file, [&](const File::Pezzo& scrivi) {
            Binario::Somma somma(totale);
            std::string o(firma);
            o.reserve(pezzo + 4096);
            auto versa = [&] {
                somma.aggiungi(o);
                scrivi(o);
                o.clear();
            };
            numero(o, istante);
            for (std::string_view s : soggetti) testo(o, s);
            numero(o, static_cast<uint64_t>(ordinate.size()));
            for (const Voce* v : ordinate) {
                testo(o, v->chiave);
                for (const auto& id : v->identita)
                    for (int64_t x : {id.dispositivo, id.inode, id.dimensione, id.modificato, id.cambiato}) numero(o, x);
                numero(o, v->valore);
                if (o.size() >= pezzo) versa();
            }
            versa();
            numero(o, somma.fine());
            scrivi(o);
        });
    }

  private:
    using Lettore = Binario::Lettore;
    static bool leggiIdentita(Lettore& l, Identita& i) {
        return l.numero(i.dispositivo) && l.numero(i.inode) && l.numero(i.dimensione) && l.numero(i.modificato) &&
               l.numero(i.cambiato);
    }
    template <class T> static void numero(std::string& o, T v) { Binario::numero(o, v); }
    static void testo(std::string& o, std::string_view s) { Binario::testo(o, s); }

    struct Voce {
        std::string_view chiave;
        Identita_ identita{};
        V valore{};
    };
    std::string testo_;       // the file as read; the keys of its answers point into it
    std::vector<Voce> voci_;  // read: sorted by key; noted: in the order noted
    int64_t istante_ = 0;
};

} // namespace velmora::Base
