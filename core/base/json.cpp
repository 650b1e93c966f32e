#include "base/json.h"

#include "base/file.h"
#include "base/massimi.h"
#include "base/record.h"
#include "base/testo.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace velmora::Json {

std::string bello(const json& j) { return j.dump(2, ' ', false, json::error_handler_t::replace); }

std::string compatto(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Quotes, backslashes and control characters escaped, everything else as it is. Text that
// is not valid UTF-8 goes through the library itself, which replaces the bad bytes.
void aggiungiTesto(std::string& o, std::string_view s) {
    if (!Testo::utf8Valido(s)) {
        o += compatto(json(std::string(s)));
        return;
    }
    o += '"';
    size_t da = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        o.append(s.substr(da, i - da));
        da = i + 1;
        switch (c) {
        case '"': o += "\\\""; break;
        case '\\': o += "\\\\"; break;
        case '\b': o += "\\b"; break;
        case '\t': o += "\\t"; break;
        case '\n': o += "\\n"; break;
        case '\f': o += "\\f"; break;
        case '\r': o += "\\r"; break;
        default: {
            static constexpr char cifre[] = "0123456789abcdef";
            o += "\\u00";
            o += cifre[c >> 4];
            o += cifre[c & 15];
        }
        }
    }
    o.append(s.substr(da));
    o += '"';
}

void aggiungiNumero(std::string& o, double n) { o += json(n).dump(); }

namespace {

std::optional<json> analizzaCon(std::string_view testo, const json::parser_callback_t& filtro) {
    // nlohmann stops at a NUL byte as if the text ended there, so "{}\0anything" would read
    // as "{}" and a rewrite would drop the rest. JSON never holds a raw NUL.
    if (testo.find('\0') != std::string_view::npos || troppoAnnidato(testo)) return std::nullopt;
    json j = json::parse(testo.begin(), testo.end(), filtro, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

} // namespace

std::optional<json> analizza(std::string_view testo) { return analizzaCon(testo, nullptr); }

std::optional<json> analizzaSenza(std::string_view testo, std::string_view chiave) {
    return analizzaCon(testo, [chiave](int profondita, json::parse_event_t evento, json& letto) {
        return !(profondita == 1 && evento == json::parse_event_t::key && letto.get_ref<const std::string&>() == chiave);
    });
}

bool troppoAnnidato(std::string_view testo) {
    int livello = 0;
    for (size_t i = 0; i < testo.size();) {
        const char c = testo[i];
        if (c == '"') {
            i = fineTesto(testo, i);
            continue;
        }
        if (c == '[' || c == '{') {
            if (++livello > Massimo::profonditaJson) return true;
        } else if ((c == ']' || c == '}') && livello > 0) {
            --livello;
        }
        ++i;
    }
    return false;
}

size_t fineTesto(std::string_view t, size_t i) {
    for (++i; i < t.size(); ++i) {
        if (t[i] == '\\')
            ++i;
        else if (t[i] == '"')
            return i + 1;
    }
    return t.size();
}

namespace {

size_t dopoGliSpazi(std::string_view t, size_t i) {
    while (i < t.size() && spazio(t[i])) ++i;
    return i;
}

// Where the value that starts at t[i] ends, in text already found to be JSON.
size_t fineDelValore(std::string_view t, size_t i) {
    int livello = 0;
    while (i < t.size()) {
        const char c = t[i];
        if (c == '"') {
            i = fineTesto(t, i);
            if (livello == 0) return i;
            continue;
        }
        if (c == '{' || c == '[') {
            ++livello;
        } else if (c == '}' || c == ']') {
            if (livello == 0) return i;
            if (--livello == 0) return i + 1;
        } else if (livello == 0 && (c == ',' || spazio(c))) {
            return i;
        }
        ++i;
    }
    return i;
}

} // namespace

std::optional<std::pair<size_t, size_t>> valoreDellUltimo(std::string_view t, std::string_view chiave) {
    std::optional<std::pair<size_t, size_t>> r;
    size_t i = dopoGliSpazi(t, 0);
    if (i >= t.size() || t[i] != '{') return std::nullopt;
    for (i = dopoGliSpazi(t, i + 1); i < t.size() && t[i] == '"'; i = dopoGliSpazi(t, i + 1)) {
        const size_t fine = fineTesto(t, i);
        const std::string_view k = t.substr(i + 1, fine - i - 2);
        if (k.find('\\') != std::string_view::npos) return std::nullopt;
        i = dopoGliSpazi(t, fine);
        if (i >= t.size() || t[i] != ':') return std::nullopt;
        const size_t inizio = dopoGliSpazi(t, i + 1);
        i = fineDelValore(t, inizio);
        if (k == chiave) r = std::make_pair(inizio, i);
        i = dopoGliSpazi(t, i);
        if (i >= t.size() || t[i] != ',') break;
    }
    return r;
}

bool surrogatoScritto(std::string_view t) {
    for (size_t p = t.find('\\'); p != std::string_view::npos; p = t.find('\\', p + 2)) {
        if (p + 3 < t.size() && t[p + 1] == 'u' && (t[p + 2] == 'd' || t[p + 2] == 'D')) {
            const char c = t[p + 3];
            if ((c >= '8' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) return true;
        }
    }
    return false;
}

std::optional<json> leggiFile(const std::string& percorso) {
    return Record::json(percorso, {.seguiCollegamento = true}).valore;
}

namespace {
const json* voce(const json& o, const char* chiave) {
    if (!o.is_object()) return nullptr;
    auto it = o.find(chiave);
    return it == o.end() ? nullptr : &*it;
}
} // namespace

std::optional<std::string> testo(const json& o, const char* chiave) {
    const json* v = voce(o, chiave);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<double> numero(const json& o, const char* chiave) {
    const json* v = voce(o, chiave);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::optional<long long> intero(const json& o, const char* chiave) {
    const json* v = voce(o, chiave);
    if (!v || !v->is_number()) return std::nullopt;
    if (v->is_number_unsigned())
        return static_cast<long long>(std::min<uint64_t>(v->get<uint64_t>(), LLONG_MAX));
    if (v->is_number_integer()) return v->get<long long>();
    const double d = v->get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) return std::nullopt;
    // 2^63 is exact as a double; a cast of anything at or beyond it would be undefined.
    constexpr double fine = 9223372036854775808.0;
    if (d >= fine) return LLONG_MAX;
    if (d < -fine) return LLONG_MIN;
    return static_cast<long long>(d);
}

std::optional<bool> booleano(const json& o, const char* chiave) {
    const json* v = voce(o, chiave);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<std::vector<std::string>> testi(const json& o, const char* chiave) {
    const json* v = voce(o, chiave);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<std::string> r;
    for (const auto& e : *v) {
        if (!e.is_string()) return std::nullopt;
        r.push_back(e.get<std::string>());
    }
    return r;
}

} // namespace velmora::Json
