#include "agenti/ai.h"

#include "agenti/ai_interno.h"
#include "base/json.h"
#include "base/massimi.h"

#include <cstdint>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <vector>

// The answer object is the best of the "{" regions that parse. Trying each "{" on its own,
// as the definition reads, rescans the text behind it: a run of "{" that never closes, or
// objects nested in one that fails late, cost time in the square of the answer's length.
// Here one reading of nlohmann's parser from a "{" also settles every "{" it meets as the
// start of a value: an object it finished is JSON on its own, one it was still inside when
// it failed is not. Only a "{" that no reading met is read again, and two readings can only
// cover the same bytes while each takes the other's strings for text, so every byte is read
// at most twice.

namespace velmora::AI {

namespace {

using json = nlohmann::json;

// Tells the bytes of quoted strings from the rest, one byte after the other: a backslash
// in a string takes the next byte with it.
struct Stringhe {
    bool dentro = false, escape = false;

    // True when `c` stands outside every string; the quotes count as inside.
    bool fuori(char c) {
        if (dentro) {
            if (escape)
                escape = false;
            else if (c == '\\')
                escape = true;
            else if (c == '"')
                dentro = false;
            return false;
        }
        if (c == '"') dentro = true;
        return !dentro;
    }
};

// Where the brace-balanced region that opens at `inizio` closes (quotes and escapes
// respected), or npos when the text ends first. `letti` counts the bytes passed.
size_t chiusura(std::string_view t, size_t inizio, size_t& letti) {
    int64_t profondita = 0;
    Stringhe stringhe;
    for (size_t i = inizio; i < t.size(); ++i) {
        ++letti;
        if (!stringhe.fuori(t[i])) continue;
        if (t[i] == '{')
            ++profondita;
        else if (t[i] == '}' && --profondita == 0)
            return i;
    }
    return std::string_view::npos;
}

// The text's bytes handed to the parser one by one, counting those it takes.
class Contati {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    Contati(const char* p, size_t* letti) : p_(p), letti_(letti) {}
    reference operator*() const { return *p_; }
    Contati& operator++() {
        ++p_;
        ++*letti_;
        return *this;
    }
    Contati operator++(int) {
        Contati prima = *this;
        ++*this;
        return prima;
    }
    bool operator==(const Contati& altro) const { return p_ == altro.p_; }

  private:
    const char* p_;
    size_t* letti_;
};

// What is known of the region a "{" opens: nothing yet, it parses as an object (by itself,
// within the nesting limit), or it does not.
enum class Noto : uint8_t { ignoto, oggetto, no };

// One reading of the parser from a "{" to the end of the text, stopping after the first
// whole value. It follows the parser's "{" tokens through the text with the rule for
// strings of `chiusura`, which agrees with the parser's up to its first error.
class Esplorazione : public nlohmann::json_sax<json> {
  public:
    Esplorazione(std::string_view testo, std::vector<Noto>& noto, size_t& letti)
        : t_(testo), noto_(noto), letti_(letti) {}

    void leggi(size_t inizio) {
        cursore_ = inizio;
        stringhe_ = {};
        aperti_.clear();
        profondita_ = 0;
        profondi_ = 0;
        try {
            json::sax_parse(Contati(t_.data() + inizio, &letti_), Contati(t_.data() + t_.size(), &letti_), this,
                            json::input_format_t::json, false);
        } catch (const std::exception&) {
            // Nothing more is learnt: what is still open stays unknown.
        }
    }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool key(string_t&) override { return true; }

    bool start_object(std::size_t) override {
        aperti_.push_back({prossimaGraffa(), ++profondita_});
        segnaProfondi();
        return true;
    }
    bool end_object() override {
        const bool profondo = aperti_.size() <= profondi_;
        noto_[aperti_.back().inizio] = profondo ? Noto::no : Noto::oggetto;
        aperti_.pop_back();
        profondi_ = std::min(profondi_, aperti_.size());
        --profondita_;
        return true;
    }
    bool start_array(std::size_t) override {
        ++profondita_;
        segnaProfondi();
        return true;
    }
    bool end_array() override {
        --profondita_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // The parser failed inside each object still open: read by itself, its region fails
        // at the same place.
        for (const auto& a : aperti_) noto_[a.inizio] = Noto::no;
        aperti_.clear();
        return false;
    }

  private:
    struct Aperto {
        size_t inizio;
        int64_t profondita; // its own level, the first being 1
    };

    // The "{" that the parser has just read: the next one outside a string.
    size_t prossimaGraffa() {
        for (; cursore_ < t_.size(); ++cursore_)
            if (stringhe_.fuori(t_[cursore_]) && t_[cursore_] == '{') return cursore_++;
        throw std::logic_error("graffa non trovata");
    }

    // Objects open since more than the nesting limit: by themselves they nest too deep
    // (the limit counts arrays and objects, the object itself included).
    void segnaProfondi() {
        while (profondi_ < aperti_.size() && profondita_ - aperti_[profondi_].profondita + 1 > Massimo::profonditaJson)
            ++profondi_;
    }

    std::string_view t_;
    std::vector<Noto>& noto_;
    size_t& letti_;
    size_t cursore_ = 0;
    Stringhe stringhe_;
    std::vector<Aperto> aperti_;
    int64_t profondita_ = 0;
    size_t profondi_ = 0; // the first this many open objects nest too deep
};

// False when what follows the "{" cannot begin an object: "}", or a key and ":", with only
// JSON's blanks between them. Most stray braces end here without a reading. The key is
// passed over as the parser would pass over a valid one; a key that stretched over another
// "{" of this kind would end at its quote, so no byte is passed over twice.
bool apreUnOggetto(std::string_view t, size_t graffa, size_t& letti) {
    size_t i = graffa + 1;
    auto passaGliSpazi = [&] {
        while (i < t.size() && Json::spazio(t[i])) ++i;
    };
    auto esito = [&](bool si) {
        letti += i - graffa;
        return si;
    };
    passaGliSpazi();
    if (i < t.size() && t[i] == '}') return esito(true);
    if (i >= t.size() || t[i] != '"') return esito(false);
    for (++i; i < t.size() && t[i] != '"'; ++i)
        if (t[i] == '\\') ++i;
    if (i >= t.size()) return esito(false); // the key never ends
    ++i;
    passaGliSpazi();
    return esito(i < t.size() && t[i] == ':');
}

} // namespace

namespace interno {

void oggetti(std::string_view testo, const std::function<void(nlohmann::json&&)>& trovato, size_t* conto) {
    size_t letti = 0;
    std::vector<Noto> noto;
    Esplorazione esplora(testo, noto, letti);
    size_t i = testo.find('{');
    while (i != std::string_view::npos) {
        if (noto.empty()) noto.assign(testo.size(), Noto::ignoto);
        if (noto[i] == Noto::ignoto) {
            if (apreUnOggetto(testo, i, letti))
                esplora.leggi(i);
            else
                noto[i] = Noto::no;
        }
        // What the reading could not settle is tried as the definition reads.
        if (noto[i] != Noto::no) {
            const size_t fine = chiusura(testo, i, letti);
            if (fine != std::string_view::npos) {
                letti += fine - i + 1;
                auto j = Json::analizza(testo.substr(i, fine - i + 1));
                if (j && j->is_object()) {
                    // Objects nested inside it are not looked at separately.
                    trovato(std::move(*j));
                    i = testo.find('{', fine + 1);
                    continue;
                }
            }
        }
        // Not an object as a whole: objects inside it may still be.
        i = testo.find('{', i + 1);
    }
    if (conto) *conto += letti;
}

std::optional<nlohmann::json> ultimoJSON(std::string_view testo,
                                        const std::function<bool(const nlohmann::json&)>& scelto) {
    std::optional<json> ultimo;
    oggetti(testo, [&](json&& j) {
        if (scelto(j)) ultimo = std::move(j);
    });
    return ultimo;
}

} // namespace interno

std::optional<nlohmann::json> estraiJSON(std::string_view testo) {
    std::optional<json> scelto;
    // Equally large candidates: the later one wins.
    interno::oggetti(testo, [&](json&& j) {
        if (!scelto || j.size() >= scelto->size()) scelto = std::move(j);
    });
    return scelto;
}

} // namespace velmora::AI
