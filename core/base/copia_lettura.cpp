#include "base/copia_lettura.h"

#include "base/json.h"

#include <cstdint>
#include <set>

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

std::optional<ElencoCopia> analizzaElenco(std::string_view testo) {
    Lettore l;
    if (!Json::leggiSax(testo, l) || !l.valido()) return std::nullopt;
    return l.prendi();
}

} // namespace velmora::Copia
