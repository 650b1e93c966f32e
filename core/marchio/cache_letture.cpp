#include "marchio/cache_letture.h"

#include "base/blocchi.h"
#include "base/file.h"
#include "base/json.h"
#include "base/testo.h"
#include "marchio/stato.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <set>
#include <simdjson.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace velmora::Marchio {

namespace {

using Json::json;

// Events of the JSON reader turned into records. Each object kind knows its keys; an
// unknown key's value is skipped whole. A value that does not decode (of the wrong type, or
// an object without one of its required keys) is skipped and spoils what holds it: the key
// it was given for, which a later copy of the same key mends (a JSON tree keeps the last),
// or the list it is in. What is still spoiled when its object or list ends spoils the next
// level up; at the top it stops the reading.
class Lettore final : public nlohmann::json_sax<json> {
  public:
    explicit Lettore(std::map<std::string, Cache>& voci) : voci_(voci) {}

    bool null() override { return scalare(); }
    bool boolean(bool) override { return scalare(); }
    bool number_integer(number_integer_t) override { return scalare(); }
    bool number_unsigned(number_unsigned_t) override { return scalare(); }
    bool number_float(number_float_t, const string_t&) override { return scalare(); }
    bool binary(binary_t&) override { return scalare(); }

    bool string(string_t& s) override {
        if (salta_ > 0) return true;
        if (atteso_ == Atteso::salta) return consuma();
        if (!pila_.empty() && pila_.back().tipo == Tipo::testi && atteso_ == Atteso::nessuno) {
            pila_.back().lista->push_back(std::move(s));
            return true;
        }
        if (atteso_ != Atteso::firma) return sbagliato(false);
        voce_->firma = std::move(s);
        return consuma();
    }

    bool start_object(std::size_t) override {
        if (salta_ > 0) return annida();
        if (pila_.empty()) return apri(Tipo::voci, Atteso::nessuno);
        switch (atteso_) {
        case Atteso::voce: {
            Cache& c = voci_[pila_.back().chiave];
            c = Cache{};
            voce_ = &c;
            return apri(Tipo::voce, Atteso::voce);
        }
        // A key given twice counts with its last value, as in a JSON tree.
        case Atteso::letto: voce_->letto = {}; return apri(Tipo::letto, Atteso::letto);
        case Atteso::variabili: voce_->letto.variabili.clear(); return apri(Tipo::variabili, Atteso::variabili);
        case Atteso::principali: voce_->letto.principali = {}; return apri(Tipo::principali, Atteso::principali);
        case Atteso::salta: atteso_ = Atteso::nessuno; salta_ = 1; return true;
        default: return sbagliato(true);
        }
    }

    bool start_array(std::size_t) override {
        if (salta_ > 0) return annida();
        if (atteso_ == Atteso::salta) {
            atteso_ = Atteso::nessuno;
            salta_ = 1;
            return true;
        }
        if (atteso_ == Atteso::testi) {
            lista_->clear();
            Cornice c{Tipo::testi};
            c.lista = lista_;
            return entra(c);
        }
        if (atteso_ == Atteso::coppie) {
            voce_->letto.coppie.clear();
            return entra({Tipo::coppie});
        }
        // One pair inside the list of pairs: a list of texts of its own.
        if (atteso_ == Atteso::nessuno && !pila_.empty() && pila_.back().tipo == Tipo::coppie) {
            Cornice c{Tipo::testi};
            c.lista = &voce_->letto.coppie.emplace_back();
            pila_.push_back(c);
            return true;
        }
        return sbagliato(true);
    }

    bool key(string_t& k) override {
        if (salta_ > 0) return true;
        Cornice& c = pila_.back();
        // A key given again replaces its earlier value, spoiled or not.
        c.guaste.erase(k);
        c.chiave = k;
        LettoMarchio& l = voce_ ? voce_->letto : vuoto_;
        atteso_ = Atteso::salta;
        switch (c.tipo) {
        case Tipo::voci:
            atteso_ = Atteso::voce;
            break;
        case Tipo::voce:
            if (k == "firma") segna(c, 0, Atteso::firma);
            else if (k == "letto") segna(c, 1, Atteso::letto);
            break;
        case Tipo::letto:
            if (k == "colori") segna(c, 0, Atteso::testi, &l.colori);
            else if (k == "caratteri") segna(c, 1, Atteso::testi, &l.caratteri);
            else if (k == "grezzi") segna(c, 2, Atteso::testi, &l.grezzi);
            else if (k == "variabili") segna(c, 3, Atteso::variabili);
            else if (k == "coppie") segna(c, 4, Atteso::coppie);
            else if (k == "principali") segna(c, 5, Atteso::principali);
            break;
        case Tipo::principali:
            if (k == "colori") segna(c, 0, Atteso::testi, &l.principali.colori);
            else if (k == "caratteri") segna(c, 1, Atteso::testi, &l.principali.caratteri);
            break;
        case Tipo::variabili:
            atteso_ = Atteso::testi;
            lista_ = &l.variabili[std::move(k)];
            break;
        default: return false;
        }
        return true;
    }

    bool end_object() override {
        if (salta_ > 0) return esci();
        const Cornice c = std::move(pila_.back());
        pila_.pop_back();
        unsigned tutti = c.tipo == Tipo::voce ? 0b11u : c.tipo == Tipo::letto ? 0b111111u
                                                    : c.tipo == Tipo::principali ? 0b11u : 0u;
        if (c.tipo == Tipo::voce) voce_ = nullptr;
        return chiudi(c, (c.campi & tutti) == tutti);
    }

    bool end_array() override {
        if (salta_ > 0) return esci();
        const Cornice c = std::move(pila_.back());
        pila_.pop_back();
        return chiudi(c, true);
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    enum class Tipo { voci, voce, letto, principali, variabili, testi, coppie };
    // What the value after the last key must be.
    enum class Atteso { nessuno, voce, firma, letto, principali, variabili, testi, coppie, salta };
    struct Cornice {
        Tipo tipo;
        unsigned campi = 0; // required keys seen, one bit each
        std::vector<std::string>* lista = nullptr;
        std::string chiave;           // an object's last key
        std::set<std::string> guaste; // an object's keys whose last value did not decode
        bool guasta = false;          // a list with an element that did not decode
    };

    void guasta(Cornice& c) {
        if (c.tipo == Tipo::testi || c.tipo == Tipo::coppie)
            c.guasta = true;
        else
            c.guaste.insert(c.chiave);
    }
    // The value starting now does not decode: it spoils what holds it and is skipped.
    bool sbagliato(bool contenitore) {
        if (pila_.empty()) return false;
        guasta(pila_.back());
        atteso_ = Atteso::nessuno;
        if (contenitore) salta_ = 1;
        return true;
    }
    // An object or list has ended (and left the stack): spoiled, it spoils its holder.
    bool chiudi(const Cornice& c, bool completa) {
        if (completa && c.guaste.empty() && !c.guasta) return true;
        if (pila_.empty()) return false;
        guasta(pila_.back());
        return true;
    }

    bool annida() {
        ++salta_;
        return true;
    }
    bool esci() {
        --salta_;
        return true;
    }
    bool scalare() {
        if (salta_ > 0) return true;
        return atteso_ == Atteso::salta ? consuma() : sbagliato(false);
    }
    bool consuma() {
        atteso_ = Atteso::nessuno;
        return true;
    }
    bool apri(Tipo t, Atteso voluto) {
        if (atteso_ != voluto) return false;
        return entra({t});
    }
    bool entra(Cornice c) {
        pila_.push_back(c);
        atteso_ = Atteso::nessuno;
        return true;
    }
    void segna(Cornice& c, unsigned bit, Atteso a, std::vector<std::string>* lista = nullptr) {
        c.campi |= 1u << bit;
        atteso_ = a;
        lista_ = lista;
    }

    std::map<std::string, Cache>& voci_;
    std::vector<Cornice> pila_;
    Atteso atteso_ = Atteso::nessuno;
    Cache* voce_ = nullptr;
    std::vector<std::string>* lista_ = nullptr;
    LettoMarchio vuoto_;
    int salta_ = 0; // depth inside a skipped value
};

} // namespace

std::map<std::string, Cache> analizzaCache(std::string_view testo) {
    std::map<std::string, Cache> voci;
    Lettore l(voci);
    if (!Json::leggiSax(testo, l)) return {};
    return voci;
}

std::map<std::string, Cache> leggiCache(const std::string& progetto) {
    auto testo = File::leggi(fileCache(progetto));
    if (!testo) return {};
    return analizzaCache(*testo);
}

LettoVista Magazzino::aggiungi(const LettoMarchio& l) {
    auto run = [&](const std::vector<std::string>& v) {
        Tratto t{static_cast<uint32_t>(testi.size()), static_cast<uint32_t>(v.size())};
        testi.insert(testi.end(), v.begin(), v.end());
        return t;
    };
    LettoVista r;
    r.colori = run(l.colori);
    r.caratteri = run(l.caratteri);
    r.grezzi = run(l.grezzi);
    std::vector<std::pair<std::string_view, Tratto>> nomi;
    nomi.reserve(l.variabili.size());
    for (const auto& [nome, valori] : l.variabili) nomi.emplace_back(nome, run(valori));
    r.variabili = {static_cast<uint32_t>(variabili.size()), static_cast<uint32_t>(nomi.size())};
    variabili.insert(variabili.end(), nomi.begin(), nomi.end());
    std::vector<Tratto> pezzi;
    pezzi.reserve(l.coppie.size());
    for (const auto& c : l.coppie) pezzi.push_back(run(c));
    r.coppie = {static_cast<uint32_t>(coppie.size()), static_cast<uint32_t>(pezzi.size())};
    coppie.insert(coppie.end(), pezzi.begin(), pezzi.end());
    r.principaliColori = run(l.principali.colori);
    r.principaliCaratteri = run(l.principali.caratteri);
    return r;
}

LettoMarchio Magazzino::letto(const LettoVista& v) const {
    auto testiDi = [&](Tratto t) {
        auto s = di(t);
        return std::vector<std::string>(s.begin(), s.end());
    };
    LettoMarchio l;
    l.colori = testiDi(v.colori);
    l.caratteri = testiDi(v.caratteri);
    l.grezzi = testiDi(v.grezzi);
    for (uint32_t i = 0; i < v.variabili.quanti; ++i) {
        const auto& [nome, valori] = variabili[v.variabili.da + i];
        l.variabili[std::string(nome)] = testiDi(valori);
    }
    for (uint32_t i = 0; i < v.coppie.quanti; ++i) l.coppie.push_back(testiDi(coppie[v.coppie.da + i]));
    l.principali.colori = testiDi(v.principaliColori);
    l.principali.caratteri = testiDi(v.principaliCaratteri);
    return l;
}

// The texts of the entries, once the text read is gone: a large project's cache runs to
// tens of megabytes, which need not be held while the scan goes on.
struct CacheLetta::Testo {
    // Paths and signatures, and each distinct text of the readings once.
    Base::Blocchi blocchi;
    // The records of the reader above, when the text had to be read by it.
    std::map<std::string, Cache> riserva;
};

namespace {

namespace od = simdjson::ondemand;

// Nesting that the fast reader takes on; anything deeper is left to the reader above, so
// that the limit on nesting stays exactly its own.
constexpr size_t profonditaVeloce = 32;

// What the fast reader leaves to the reader above: a "\u" escape of a UTF-16 surrogate
// (the reader above rejects one that stands alone) and any control character (which it
// rejects inside a string; the cache is written without any).
bool soloPerIlLettoreGenerale(std::string_view t) {
    for (unsigned char c : t)
        if (c < 0x20) return true;
    for (size_t p = t.find('\\'); p != std::string_view::npos; p = t.find('\\', p + 2)) {
        if (p + 3 < t.size() && t[p + 1] == 'u' && (t[p + 2] == 'd' || t[p + 2] == 'D')) {
            const char c = t[p + 3];
            if ((c >= '8' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) return true;
        }
    }
    return false;
}

// Each distinct text once: the readings of a project repeat a palette, a few fonts and the
// same pairs across thousands of files.
class Distinti {
  public:
    explicit Distinti(Base::Blocchi& blocchi) : blocchi_(blocchi) {}
    std::string_view tieni(std::string_view s) {
        auto it = visti_.find(s);
        if (it == visti_.end()) it = visti_.insert(blocchi_.copia(s)).first;
        return *it;
    }

  private:
    Base::Blocchi& blocchi_;
    std::unordered_set<std::string_view> visti_;
};

// The document read in one pass, with no tree, into the store. It takes only the cache as
// it is written: known keys whose values are of their types. Anything else (an unknown key,
// a value of another type, a syntax error) stops it, and the reader above decides, so that
// a value the pass would skip unseen is never taken on trust. A key given twice counts with
// its last value, as in the reader above. Every text is copied out of the document (a
// reading's texts each distinct one once), so that the document need not outlive the pass.
class Decodifica {
  public:
    explicit Decodifica(Magazzino& m, Base::Blocchi& blocchi) : m_(m), blocchi_(blocchi), distinti_(blocchi) {}

    // A text of a reading, or with `proprio` one of its own (a signature).
    bool testo(od::value v, std::string_view& s, bool proprio = false) {
        const std::string_view t = v.raw_json_token();
        if (t.size() < 2 || t.front() != '"') return false;
        if (t.back() == '"' && t.find('\\') == std::string_view::npos) {
            // Taken as a string all the same, so that the pass goes on checking what follows.
            od::raw_json_string r;
            if (v.get_raw_json_string().get(r)) return false;
            s = t.substr(1, t.size() - 2);
        } else if (v.get_string().get(s)) {
            return false;
        }
        s = proprio ? blocchi_.copia(s) : distinti_.tieni(s);
        return true;
    }

    // A list of texts.
    bool testi(od::value v, Tratto& t) {
        od::array a;
        if (v.get_array().get(a)) return false;
        const size_t prima = m_.testi.size();
        for (auto x : a) {
            od::value e;
            std::string_view s;
            if (x.get(e) || !testo(e, s)) return false;
            m_.testi.push_back(s);
        }
        t = {static_cast<uint32_t>(prima), static_cast<uint32_t>(m_.testi.size() - prima)};
        return true;
    }

    // A key of an object: a custom property's name, or with `proprio` an entry's path.
    bool chiave(od::field& f, std::string_view& k, bool proprio = false) {
        const char* r = f.key().raw();
        const char* q = static_cast<const char*>(std::memchr(r, '"', static_cast<size_t>(fine_ - r)));
        if (!q) return false;
        if (std::memchr(r, '\\', static_cast<size_t>(q - r)) == nullptr)
            k = std::string_view(r, static_cast<size_t>(q - r));
        else if (f.unescaped_key().get(k))
            return false;
        k = proprio ? blocchi_.copia(k) : distinti_.tieni(k);
        return true;
    }

    bool variabili(od::value v, Tratto& t) {
        od::object o;
        if (v.get_object().get(o)) return false;
        std::vector<std::pair<std::string_view, Tratto>> nomi;
        for (auto x : o) {
            od::field f;
            std::string_view k;
            Tratto valori;
            if (std::move(x).get(f) || !chiave(f, k) || !testi(f.value(), valori)) return false;
            auto it = std::find_if(nomi.begin(), nomi.end(), [&](const auto& n) { return n.first == k; });
            if (it != nomi.end())
                it->second = valori;
            else
                nomi.emplace_back(k, valori);
        }
        // Names in the order of a std::map, as the records keep them.
        std::sort(nomi.begin(), nomi.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        t = {static_cast<uint32_t>(m_.variabili.size()), static_cast<uint32_t>(nomi.size())};
        m_.variabili.insert(m_.variabili.end(), nomi.begin(), nomi.end());
        return true;
    }

    bool coppie(od::value v, Tratto& t) {
        od::array a;
        if (v.get_array().get(a)) return false;
        std::vector<Tratto> pezzi;
        for (auto x : a) {
            od::value e;
            Tratto p;
            if (x.get(e) || !testi(e, p)) return false;
            pezzi.push_back(p);
        }
        t = {static_cast<uint32_t>(m_.coppie.size()), static_cast<uint32_t>(pezzi.size())};
        m_.coppie.insert(m_.coppie.end(), pezzi.begin(), pezzi.end());
        return true;
    }

    // An object of these known keys (at most eight), each read by `campo(i, value)`: true
    // when every one of them is there and no other.
    template <size_t N, class Campo>
    bool oggetto(od::value v, const std::array<std::string_view, N>& chiavi, Campo&& campo) {
        od::object o;
        if (v.get_object().get(o)) return false;
        unsigned visti = 0;
        for (auto x : o) {
            od::field f;
            if (std::move(x).get(f)) return false;
            size_t i = 0;
            while (i < N && !(f.key() == chiavi[i])) ++i;
            if (i == N || !campo(i, f.value())) return false;
            visti |= 1u << i;
        }
        return visti == (1u << N) - 1;
    }

    bool letto(od::value v, LettoVista& l) {
        static constexpr std::array<std::string_view, 6> chiavi{"colori",    "caratteri", "grezzi",
                                                                "variabili", "coppie",    "principali"};
        static constexpr std::array<std::string_view, 2> chiaviPrincipali{"colori", "caratteri"};
        return oggetto(v, chiavi, [&](size_t i, od::value x) {
            switch (i) {
            case 0: return testi(x, l.colori);
            case 1: return testi(x, l.caratteri);
            case 2: return testi(x, l.grezzi);
            case 3: return variabili(x, l.variabili);
            case 4: return coppie(x, l.coppie);
            default:
                return oggetto(x, chiaviPrincipali, [&](size_t k, od::value w) {
                    return testi(w, k == 0 ? l.principaliColori : l.principaliCaratteri);
                });
            }
        });
    }

    bool voce(od::value v, CacheLetta::Voce& voce) {
        static constexpr std::array<std::string_view, 2> chiavi{"firma", "letto"};
        return oggetto(v, chiavi, [&](size_t i, od::value x) {
            if (i == 0) return testo(x, voce.firma, true);
            return letto(x, voce.letto);
        });
    }

    void fine(const char* f) { fine_ = f; }

  private:
    Magazzino& m_;
    Base::Blocchi& blocchi_;
    Distinti distinti_;
    const char* fine_ = nullptr; // the end of the text, for keys
};

} // namespace

CacheLetta::CacheLetta() = default;
CacheLetta::~CacheLetta() = default;
CacheLetta::CacheLetta(CacheLetta&&) noexcept = default;
CacheLetta& CacheLetta::operator=(CacheLetta&&) noexcept = default;

// Decodes objects of entries into one cache with the fast reader: the whole text, or each of
// the pieces a large file is read in. Every text is copied out of the object, which can go
// once it is decoded.
struct CacheLetta::Pezzi {
    CacheLetta& c;
    od::parser parser;
    Decodifica d;

    explicit Pezzi(CacheLetta& cache) : c(cache), d(cache.magazzino_, cache.testo_->blocchi) {}

    // The entries of the object in `testo` (given the room the parser reads past its end);
    // false when the fast reader does not take it.
    bool aggiungi(std::string& testo) {
        if (soloPerIlLettoreGenerale(testo)) return false;
        if (testo.capacity() < testo.size() + simdjson::SIMDJSON_PADDING)
            testo.reserve(testo.size() + simdjson::SIMDJSON_PADDING);
        if (testo.size() > parser.capacity() && parser.allocate(testo.size(), profonditaVeloce)) return false;
        od::document doc;
        od::object voci;
        if (parser.iterate(testo.data(), testo.size(), testo.capacity()).get(doc)) return false;
        // A text that is JSON but no object is no cache; the reader above knows which it is.
        if (doc.get_object().get(voci)) return false;
        d.fine(testo.data() + testo.size());
        for (auto x : voci) {
            od::field f;
            std::string_view percorso;
            Voce v;
            if (std::move(x).get(f) || !d.chiave(f, percorso, true) || !d.voce(f.value(), v)) return false;
            c.voci_.insert_or_assign(percorso, v);
        }
        // Nothing may follow the object.
        return doc.current_location().error();
    }

    // The file read from where it stands, a piece at a time, each piece cut between two
    // entries as the scan writes them: after the braces that close an entry's reading and
    // the entry, before the comma and the next path. So neither the text nor the parser's
    // index of it is ever held whole. A cut anywhere else leaves a piece that is no JSON
    // object; that, or anything else the fast reader does not take, gives nothing, and the
    // file is then read whole.
    static std::optional<CacheLetta> leggi(int fd, size_t dimensione) {
        constexpr size_t passo = size_t{1} << 20;
        CacheLetta c;
        c.testo_ = std::make_unique<Testo>();
        // Room for most texts at once (each takes at least three bytes of the file, most far
        // more), so that the list is rarely copied as it grows.
        c.magazzino_.testi.reserve(dimensione / 8);
        Pezzi p(c);
        std::string letto, pezzo;
        for (bool primo = true;; primo = false) {
            size_t taglio = std::string_view::npos;
            bool finito = false;
            while (taglio == std::string_view::npos && !finito) {
                const size_t prima = letto.size();
                letto.resize(prima + passo);
                ssize_t n;
                do n = ::read(fd, letto.data() + prima, passo);
                while (n < 0 && errno == EINTR);
                if (n < 0) return std::nullopt;
                letto.resize(prima + static_cast<size_t>(n));
                finito = n == 0;
                taglio = finito ? letto.size() : letto.rfind("}},\"");
                if (!finito && taglio != std::string_view::npos) taglio += 2;
            }
            const std::string_view t(letto.data(), taglio);
            if (t.empty() || t.front() != (primo ? '{' : ',')) return std::nullopt;
            pezzo.assign(1, '{');
            pezzo.append(t.substr(1));
            if (!finito) pezzo += '}';
            if (!p.aggiungi(pezzo)) return std::nullopt;
            if (finito) return c;
            letto.erase(0, taglio);
        }
    }
};

CacheLetta CacheLetta::analizza(std::string testo) {
    CacheLetta c;
    c.testo_ = std::make_unique<Testo>();
    // Room for most texts at once, as above.
    c.magazzino_.testi.reserve(testo.size() / 8);
    if (Pezzi(c).aggiungi(testo)) return c;
    CacheLetta r;
    r.testo_ = std::make_unique<Testo>();
    r.testo_->riserva = analizzaCache(testo);
    for (const auto& [percorso, voce] : r.testo_->riserva)
        r.voci_.emplace(percorso, Voce{voce.firma, r.magazzino_.aggiungi(voce.letto)});
    return r;
}

CacheLetta CacheLetta::leggi(const std::string& progetto) {
    int64_t dimensione = 0;
    const File::Descrittore file(File::apriRegolare(fileCache(progetto), &dimensione));
    if (!file.aperto()) return CacheLetta();
    const int fd = file.fd();
    struct stat st {};
    const bool conIdentita = ::fstat(fd, &st) == 0;
    std::optional<CacheLetta> c = Pezzi::leggi(fd, static_cast<size_t>(dimensione));
    if (!c) {
        // Read whole, straight into a buffer with the room the parser reads past the end,
        // so that the megabytes are not copied again to make it.
        if (::lseek(fd, 0, SEEK_SET) != 0) return CacheLetta();
        std::string testo;
        testo.reserve(static_cast<size_t>(dimensione) + simdjson::SIMDJSON_PADDING);
        const auto letti = File::leggiTuttoIn(fd, UINT64_MAX, testo, dimensione);
        if (!letti) return CacheLetta();
        testo.resize(*letti);
        c = analizza(std::move(testo));
    }
    if (conIdentita) c->identita_ = Base::Identita::di(st);
    return std::move(*c);
}

const CacheLetta::Voce* CacheLetta::trova(std::string_view percorso) const {
    auto it = voci_.find(percorso);
    return it == voci_.end() ? nullptr : &it->second;
}

std::map<std::string, Cache> CacheLetta::tutte() const {
    std::map<std::string, Cache> r;
    for (const auto& [percorso, v] : voci_) r.emplace(percorso, Cache{std::string(v.firma), magazzino_.letto(v.letto)});
    return r;
}

namespace {

void lista(std::string& o, std::span<const std::string_view> v) {
    o += '[';
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) o += ',';
        Json::aggiungiTesto(o, v[i]);
    }
    o += ']';
}

// The text into `o`; with `pezzo`, handed to it whenever it has grown past `misura`, and
// at the end (what is handed over is taken out of `o`).
void componiCache(std::span<const VoceDaScrivere> voci, std::string& o, const File::Pezzo* pezzo, size_t misura) {
    o += '{';
    for (size_t i = 0; i < voci.size(); ++i) {
        if (pezzo && o.size() >= misura) {
            (*pezzo)(o);
            o.clear();
        }
        const VoceDaScrivere& v = voci[i];
        const Magazzino& m = *v.magazzino;
        const LettoVista& l = v.letto;
        if (i) o += ',';
        Json::aggiungiTesto(o, v.percorso);
        o += ":{\"firma\":";
        Json::aggiungiTesto(o, v.firma);
        // Keys in the order of a std::map, as the records' JSON objects keep them.
        o += ",\"letto\":{\"caratteri\":";
        lista(o, m.di(l.caratteri));
        o += ",\"colori\":";
        lista(o, m.di(l.colori));
        o += ",\"coppie\":[";
        for (uint32_t k = 0; k < l.coppie.quanti; ++k) {
            if (k) o += ',';
            lista(o, m.di(m.coppie[l.coppie.da + k]));
        }
        o += "],\"grezzi\":";
        lista(o, m.di(l.grezzi));
        o += ",\"principali\":{\"caratteri\":";
        lista(o, m.di(l.principaliCaratteri));
        o += ",\"colori\":";
        lista(o, m.di(l.principaliColori));
        o += "},\"variabili\":{";
        for (uint32_t k = 0; k < l.variabili.quanti; ++k) {
            const auto& [nome, valori] = m.variabili[l.variabili.da + k];
            if (k) o += ',';
            Json::aggiungiTesto(o, nome);
            o += ':';
            lista(o, m.di(valori));
        }
        o += "}}}";
    }
    o += '}';
    if (pezzo) {
        (*pezzo)(o);
        o.clear();
    }
}

} // namespace

std::string testoCache(std::span<const VoceDaScrivere> voci, size_t stima) {
    std::string o;
    o.reserve(std::max(stima + stima / 16, voci.size() * 512));
    componiCache(voci, o, nullptr, 0);
    return o;
}

void testoCache(std::span<const VoceDaScrivere> voci, const File::Pezzo& pezzo) {
    constexpr size_t misura = 1 << 20;
    std::string o;
    o.reserve(misura + 64 * 1024);
    componiCache(voci, o, &pezzo, misura);
}

} // namespace velmora::Marchio
