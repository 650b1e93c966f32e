#include "base/json_tollerante.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

namespace velmora::Json {

namespace {

// Copies a string token that starts at t[i] (a double quote) and returns the index after
// it; an unclosed string runs to the end and is left for the parser to refuse.
size_t copiaStringa(std::string_view t, size_t i, std::string& r) {
    const size_t fine = fineTesto(t, i);
    r.append(t.substr(i, fine - i));
    return fine;
}

std::optional<std::string> togliCommenti(std::string_view t) {
    std::string r;
    r.reserve(t.size());
    size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {
            i = copiaStringa(t, i, r);
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
            i += 2;
            while (i < t.size() && t[i] != '\n' && t[i] != '\r')
                ++i;
            r += ' ';
        } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
            const size_t fine = t.find("*/", i + 2);
            if (fine == std::string_view::npos) return std::nullopt;
            i = fine + 2;
            r += ' ';
        } else {
            r += c;
            ++i;
        }
    }
    return r;
}

// A comma that closes a list or an object right after a value is dropped; one that
// follows "[", "{" or another comma is kept, so that the parser still refuses it.
std::string togliVirgoleFinali(std::string_view t) {
    std::string r;
    r.reserve(t.size());
    char ultimo = '\0'; // the last significant character copied outside strings
    size_t i = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {
            i = copiaStringa(t, i, r);
            ultimo = '"';
            continue;
        }
        if (c == ',' && ultimo != '[' && ultimo != '{' && ultimo != ',') {
            size_t j = i + 1;
            while (j < t.size() && spazio(t[j]))
                ++j;
            if (j < t.size() && (t[j] == '}' || t[j] == ']')) {
                ++i;
                continue;
            }
        }
        r += c;
        if (!spazio(c)) ultimo = c;
        ++i;
    }
    return r;
}

// A JSON number's text as a sign, its significant digits and a power of ten, so that two
// spellings of one number compare equal. All zeros are one zero, whatever the sign.
struct Decimale {
    bool negativo = false;
    std::string cifre;
    int64_t esponente = 0;
    bool operator==(const Decimale&) const = default;
};

Decimale decimale(std::string_view t) {
    auto cifra = [&](size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    Decimale d;
    size_t i = 0;
    if (i < t.size() && t[i] == '-') d.negativo = true, ++i;
    for (; cifra(i); ++i)
        d.cifre += t[i];
    if (i < t.size() && t[i] == '.')
        for (++i; cifra(i); ++i) {
            d.cifre += t[i];
            --d.esponente;
        }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        const bool meno = i < t.size() && t[i] == '-';
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        int64_t e = 0;
        // Held far beyond any double's exponent, so the sum below cannot overflow.
        for (; cifra(i); ++i)
            e = std::min<int64_t>(e * 10 + (t[i] - '0'), int64_t{1} << 40);
        d.esponente += meno ? -e : e;
    }
    d.cifre.erase(0, std::min(d.cifre.find_first_not_of('0'), d.cifre.size()));
    while (!d.cifre.empty() && d.cifre.back() == '0') {
        d.cifre.pop_back();
        ++d.esponente;
    }
    if (d.cifre.empty()) d = {};
    return d;
}

// Stops at the first key given twice or number that a dump would change.
class Fedele final : public nlohmann::json_sax<json> {
  public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t v, const string_t& testo) override {
        return decimale(testo) == decimale(json(v).dump());
    }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        chiavi_.emplace_back();
        return true;
    }
    bool key(string_t& k) override { return chiavi_.back().insert(k).second; }
    bool end_object() override {
        chiavi_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

  private:
    std::vector<std::set<std::string>> chiavi_; // the keys of each open object
};

} // namespace

bool fedele(std::string_view testo) {
    Fedele f;
    return leggiSax(testo, f);
}

std::optional<std::string> senzaCommenti(std::string_view testo) {
    auto r = togliCommenti(testo);
    if (!r) return std::nullopt;
    return togliVirgoleFinali(*r);
}

std::optional<json> analizzaTollerante(std::string_view testo) {
    auto pulito = senzaCommenti(testo);
    if (!pulito) return std::nullopt;
    return analizza(*pulito);
}

} // namespace velmora::Json
