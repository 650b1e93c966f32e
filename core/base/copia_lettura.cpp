#include "base/copia_lettura.h"

#include "base/json.h"

#include <cstdint>
#include <set>
#include <simdjson.h>

namespace velmora::Copia {

namespace {

using Json::json;

// Where the value after the last key goes. radice: the whole text, where only an object
// will do; salta: the value of a key we do not know, skipped whole; voce: one entry, at
// its path; then the fields of the list and of an entry.
enum class Posto : unsigned char {
    radice,
    salta,
    voce,
    cartella,
    quando,
    data,
    ai,
    voci,
    soloElenco,
    dimensione,
    dataVoce,
    copiato,
    sparito,
    quanti
};
enum class Stato : unsigned char { mancante, buono, sbagliato };
enum class Livello : unsigned char { elenco, voci, voce, finito };

// Events of the JSON reader turned into the list. As in a JSON tree, a key given twice
// counts with its last value, so a value of the wrong type is only noted: a later value
// of the same key may still replace it. What holds at the end decides.
class Lettore {
  public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    bool null() {
        if (salta_ > 0) return true;
        if (posto_ == Posto::ai) {
            e_.ai.reset();
            stato(Posto::ai) = Stato::mancante;
            return true;
        }
        if (posto_ == Posto::sparito) {
            voce_.sparito.reset();
            stato(Posto::sparito) = Stato::mancante;
            return true;
        }
        return altro();
    }

    bool boolean(bool b) {
        if (salta_ > 0) return true;
        if (posto_ == Posto::copiato) return buono(voce_.copiato = b);
        if (posto_ == Posto::soloElenco) return buono(e_.soloElenco = b);
        return altro();
    }

    bool number_unsigned(number_unsigned_t n) {
        if (salta_ > 0) return true;
        if (posto_ == Posto::dimensione) {
            // A size beyond int64_t is no size, not a negative one.
            if (n > static_cast<number_unsigned_t>(INT64_MAX)) return altro();
            return buono(voce_.dimensione = static_cast<int64_t>(n));
        }
        if (posto_ == Posto::dataVoce) return buono(voce_.data = static_cast<double>(n));
        return altro();
    }

    bool number_integer(number_integer_t n) {
        if (salta_ > 0) return true;
        if (posto_ == Posto::dimensione) return buono(voce_.dimensione = n);
        if (posto_ == Posto::dataVoce) return buono(voce_.data = static_cast<double>(n));
        return altro();
    }

    bool number_float(number_float_t n, const string_t&) {
        if (salta_ > 0) return true;
        if (posto_ == Posto::dataVoce) return buono(voce_.data = n);
        return altro();
    }

    bool string(string_t& s) {
        if (salta_ > 0) return true;
        switch (posto_) {
        case Posto::cartella:
            return buono(e_.cartella = std::move(s));
        case Posto::quando:
            return buono(e_.quando = std::move(s));
        case Posto::data:
            return buono(e_.data = std::move(s));
        case Posto::ai:
            return buono(e_.ai = std::move(s));
        case Posto::sparito:
            return buono(voce_.sparito = std::move(s));
        default:
            return altro();
        }
    }

    bool binary(binary_t&) { return salta_ > 0 || altro(); }

    bool start_object(std::size_t) {
        if (salta_ > 0) return annida();
        switch (posto_) {
        case Posto::radice:
            livello_ = Livello::elenco;
            return true;
        case Posto::voci:
            // A later "voci" replaces the whole of an earlier one.
            e_.voci.clear();
            difettose_.clear();
            stato(Posto::voci) = Stato::buono;
            livello_ = Livello::voci;
            return true;
        case Posto::voce:
            voce_ = VoceCopia{};
            for (Posto p : {Posto::dimensione, Posto::dataVoce, Posto::copiato, Posto::sparito})
                stato(p) = Stato::mancante;
            livello_ = Livello::voce;
            return true;
        default:
            return altro() && annida();
        }
    }

    bool start_array(std::size_t) {
        if (salta_ > 0) return annida();
        return altro() && annida();
    }

    bool key(string_t& k) {
        if (salta_ > 0) return true;
        switch (livello_) {
        case Livello::elenco:
            posto_ = k == "cartella"     ? Posto::cartella
                     : k == "quando"     ? Posto::quando
                     : k == "data"       ? Posto::data
                     : k == "ai"         ? Posto::ai
                     : k == "voci"       ? Posto::voci
                     : k == "soloElenco" ? Posto::soloElenco
                                         : Posto::salta;
            return true;
        case Livello::voci:
            chiave_ = std::move(k);
            posto_ = Posto::voce;
            return true;
        case Livello::voce:
            posto_ = k == "dimensione" ? Posto::dimensione
                     : k == "data"     ? Posto::dataVoce
                     : k == "copiato"  ? Posto::copiato
                     : k == "sparito"  ? Posto::sparito
                                       : Posto::salta;
            return true;
        default:
            return false;
        }
    }

    bool end_object() {
        if (salta_ > 0) return esci();
        switch (livello_) {
        case Livello::voce:
            chiudiVoce();
            livello_ = Livello::voci;
            return true;
        case Livello::voci:
            livello_ = Livello::elenco;
            return true;
        case Livello::elenco:
            livello_ = Livello::finito;
            return true;
        default:
            return false;
        }
    }

    bool end_array() { return salta_ > 0 && esci(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    // Every required key of the list holds a value of its type, "ai" is absent or a text,
    // and every entry decoded.
    bool valido() const {
        if (livello_ != Livello::finito || !difettose_.empty()) return false;
        for (Posto p : {Posto::cartella, Posto::quando, Posto::data, Posto::voci, Posto::soloElenco})
            if (stati_[static_cast<int>(p)] != Stato::buono) return false;
        return stati_[static_cast<int>(Posto::ai)] != Stato::sbagliato;
    }

    ElencoCopia prendi() { return std::move(e_); }

  private:
    Stato& stato(Posto p) { return stati_[static_cast<int>(p)]; }

    template <typename T> bool buono(const T&) {
        stato(posto_) = Stato::buono;
        return true;
    }

    // A value of a type that the place does not take.
    bool altro() {
        switch (posto_) {
        case Posto::radice:
            return false; // not an object: nothing can make it a list
        case Posto::salta:
            break;
        case Posto::voce:
            voceSbagliata();
            break;
        default:
            stato(posto_) = Stato::sbagliato;
            break;
        }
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

    void chiudiVoce() {
        const bool ok = stato(Posto::dimensione) == Stato::buono && stato(Posto::dataVoce) == Stato::buono &&
                        stato(Posto::copiato) == Stato::buono && stato(Posto::sparito) != Stato::sbagliato;
        if (!ok) return voceSbagliata();
        if (!difettose_.empty()) difettose_.erase(chiave_);
        auto& voci = e_.voci;
        // Lists are written with sorted keys, so an entry almost always goes at the end.
        if (voci.empty() || voci.rbegin()->first < chiave_)
            voci.emplace_hint(voci.end(), std::move(chiave_), std::move(voce_));
        else
            voci.insert_or_assign(std::move(chiave_), std::move(voce_));
    }

    // The entry at chiave_ does not decode; a later one at the same path may still replace it.
    void voceSbagliata() {
        e_.voci.erase(chiave_);
        difettose_.insert(chiave_);
    }

    ElencoCopia e_;
    VoceCopia voce_;
    std::string chiave_;
    std::set<std::string> difettose_; // paths whose last entry did not decode
    Stato stati_[static_cast<int>(Posto::quanti)] = {};
    Posto posto_ = Posto::radice;
    Livello livello_ = Livello::elenco;
    int salta_ = 0; // depth inside a skipped value
};

} // namespace

namespace {

// The same rules on a document parsed by simdjson, which reads a list of megabytes many
// times faster. Absent, with `preso` false, when the text is one that only the reader
// above may judge: any text simdjson refuses, nests deeper than a list does, or escapes a
// UTF-16 surrogate.
constexpr size_t profonditaVeloce = 32;

namespace dom = simdjson::dom;

// A key's last value, as the reader above keeps it: missing, good or bad.
enum class Esito : unsigned char { mancante, buono, sbagliato };

Esito testo(dom::element v, std::string& t) {
    std::string_view s;
    if (v.get_string().get(s)) return Esito::sbagliato;
    t.assign(s);
    return Esito::buono;
}

Esito testoOppureNulla(dom::element v, std::optional<std::string>& t) {
    if (v.is_null()) {
        t.reset();
        return Esito::mancante;
    }
    std::string s;
    const Esito e = testo(v, s);
    if (e == Esito::buono) t = std::move(s);
    return e;
}

Esito booleano(dom::element v, bool& b) { return v.get_bool().get(b) ? Esito::sbagliato : Esito::buono; }

// An entry; false when it does not decode.
bool voce(dom::element e, VoceCopia& v) {
    dom::object o;
    if (e.get_object().get(o)) return false;
    Esito dimensione = Esito::mancante, data = Esito::mancante, copiato = Esito::mancante, sparito = Esito::mancante;
    for (auto [k, x] : o) {
        if (k == "dimensione") {
            // Whole numbers within int64_t only: a larger one is no size, a fraction neither.
            int64_t n = 0;
            dimensione = x.get_int64().get(n) ? Esito::sbagliato : Esito::buono;
            if (dimensione == Esito::buono) v.dimensione = n;
        } else if (k == "data") {
            double d = 0;
            int64_t i = 0;
            uint64_t u = 0;
            bool letta = false;
            switch (x.type()) {
            case dom::element_type::INT64: letta = !x.get_int64().get(i), d = static_cast<double>(i); break;
            case dom::element_type::UINT64: letta = !x.get_uint64().get(u), d = static_cast<double>(u); break;
            case dom::element_type::DOUBLE: letta = !x.get_double().get(d); break;
            default: break;
            }
            if (!letta) {
                data = Esito::sbagliato;
                continue;
            }
            v.data = d;
            data = Esito::buono;
        } else if (k == "copiato") {
            copiato = booleano(x, v.copiato);
        } else if (k == "sparito") {
            sparito = testoOppureNulla(x, v.sparito);
        }
    }
    return dimensione == Esito::buono && data == Esito::buono && copiato == Esito::buono && sparito != Esito::sbagliato;
}

bool voci(dom::element e, std::map<std::string, VoceCopia>& r) {
    dom::object o;
    if (e.get_object().get(o)) return false;
    std::set<std::string_view> difettose; // paths whose last entry did not decode
    for (auto [k, x] : o) {
        VoceCopia v;
        if (!voce(x, v)) {
            r.erase(std::string(k));
            difettose.insert(k);
            continue;
        }
        if (!difettose.empty()) difettose.erase(k);
        // Lists are written with sorted keys, so an entry almost always goes at the end.
        if (r.empty() || r.rbegin()->first < k)
            r.emplace_hint(r.end(), std::string(k), std::move(v));
        else
            r.insert_or_assign(std::string(k), std::move(v));
    }
    return difettose.empty();
}

std::optional<ElencoCopia> veloce(std::string_view t, bool& preso) {
    preso = false;
    if (Json::surrogatoScritto(t)) return std::nullopt;
    dom::parser parser;
    dom::element radice;
    if (parser.allocate(t.size(), profonditaVeloce) || parser.parse(t.data(), t.size(), true).get(radice))
        return std::nullopt;
    preso = true;
    dom::object o;
    if (radice.get_object().get(o)) return std::nullopt;
    ElencoCopia e;
    Esito cartella = Esito::mancante, quando = Esito::mancante, data = Esito::mancante, ai = Esito::mancante,
          lista = Esito::mancante, soloElenco = Esito::mancante;
    for (auto [k, x] : o) {
        if (k == "cartella") {
            cartella = testo(x, e.cartella);
        } else if (k == "quando") {
            quando = testo(x, e.quando);
        } else if (k == "data") {
            data = testo(x, e.data);
        } else if (k == "ai") {
            ai = testoOppureNulla(x, e.ai);
        } else if (k == "soloElenco") {
            soloElenco = booleano(x, e.soloElenco);
        } else if (k == "voci") {
            // A later "voci" replaces the whole of an earlier one.
            if (x.is_object()) e.voci.clear();
            lista = voci(x, e.voci) ? Esito::buono : Esito::sbagliato;
        }
    }
    for (Esito s : {cartella, quando, data, lista, soloElenco})
        if (s != Esito::buono) return std::nullopt;
    if (ai == Esito::sbagliato) return std::nullopt;
    return e;
}

} // namespace

std::optional<ElencoCopia> analizzaElenco(std::string_view testo) {
    bool preso = false;
    auto e = veloce(testo, preso);
    if (preso) return e;
    Lettore l;
    if (!Json::leggiSax(testo, l) || !l.valido()) return std::nullopt;
    return l.prendi();
}

} // namespace velmora::Copia
