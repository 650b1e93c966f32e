#include "marchio/colori.h"

#include "base/regex.h"
#include "base/testo.h"
#include "marchio/lettori_interno.h"
#include "marchio/lettura.h"

#include <algorithm>
#include <cmath>

namespace velmora::Marchio {

namespace {

int cifra(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A channel rounded half away from zero; nothing when it is not finite or does not fit a
// 64-bit integer (a percentage of 1e30, say), which would otherwise be undefined.
std::optional<int64_t> arrotonda(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    double r = std::round(v);
    if (r < -9.2e18 || r > 9.2e18) return std::nullopt;
    return static_cast<int64_t>(r);
}

std::array<double, 3> lineari(std::string_view colore, double soglia) {
    auto c = rgb(colore);
    for (auto& v : c) {
        v /= 255;
        v = v <= soglia ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return c;
}

// What the first alternative of the colour pattern, #([0-9a-f]{8}|[0-9a-f]{6}|[0-9a-f]{3,4})
// (?![0-9a-z_-]) matched case-insensitively, takes at the "#" at `k`: the number of digits,
// 0 for no match. The alternatives are tried in order (8, 6, then 4 before 3); the
// look-ahead refuses a following letter, digit, "_" or "-", and the two characters outside
// ASCII that fold to letters: U+017F (to "s") and U+212A (to "k").
size_t cifreEsadecimali(std::string_view t, size_t k) {
    auto esa = [](unsigned char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); };
    size_t n = 0;
    while (n < 8 && k + 1 + n < t.size() && esa(static_cast<unsigned char>(t[k + 1 + n]))) ++n;
    auto libera = [&](size_t dopo) {
        if (dopo >= t.size()) return true;
        auto c = static_cast<unsigned char>(t[dopo]);
        if (c < 0x80) return !((c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '_' || c == '-');
        // U+017F is C5 BF, U+212A is E2 84 AA in UTF-8.
        std::string_view resto = t.substr(dopo);
        return resto.substr(0, 2) != "\xC5\xBF" && resto.substr(0, 3) != "\xE2\x84\xAA";
    };
    for (size_t m : {8u, 6u, 4u, 3u})
        if (n >= m && libera(k + 1 + m)) return m;
    return 0;
}

std::array<double, 3> canaliHsl(double tinta, double saturazione, double luminosita) {
    double h = std::fmod(std::fmod(tinta, 360.0) + 360.0, 360.0) / 60.0;
    double c = (1 - std::fabs(2 * luminosita - 1)) * saturazione;
    double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double m = luminosita - c / 2;
    std::array<double, 3> v;
    if (h < 1)
        v = {c, x, 0};
    else if (h < 2)
        v = {x, c, 0};
    else if (h < 3)
        v = {0, c, x};
    else if (h < 4)
        v = {0, x, c};
    else if (h < 5)
        v = {x, 0, c};
    else
        v = {c, 0, x};
    for (auto& k : v) k = (k + m) * 255;
    return v;
}

std::optional<std::string> hslControllato(double tinta, double saturazione, double luminosita) {
    auto v = canaliHsl(tinta, saturazione, luminosita);
    auto r = arrotonda(v[0]), g = arrotonda(v[1]), b = arrotonda(v[2]);
    if (!r || !g || !b) return std::nullopt;
    return esa(*r, *g, *b);
}

// One piece of a functional notation: a percentage of the scale, or a plain number
// (degrees allowed, unscaled).
std::optional<double> pezzo(std::string_view p, double scala) {
    if (!p.empty() && p.back() == '%') {
        auto v = decimale(p.substr(0, p.size() - 1));
        if (!v) return std::nullopt;
        return *v / 100 * scala;
    }
    return decimale(Testo::sostituisci(std::string(p), "deg", ""));
}

} // namespace

bool neutro(std::string_view colore) { return std::find(neutri.begin(), neutri.end(), colore) != neutri.end(); }

std::string esa(int64_t rosso, int64_t verde, int64_t blu) {
    static constexpr char cifre[] = "0123456789abcdef";
    std::string r = "#";
    for (int64_t v : {rosso, verde, blu}) {
        v = std::clamp<int64_t>(v, 0, 255);
        r += cifre[v / 16];
        r += cifre[v % 16];
    }
    return r;
}

std::optional<std::string> normalizza(std::string_view testo) {
    std::string t = Testo::minuscole(Testo::senzaBlank(testo));
    std::string_view s = t;
    if (!s.empty() && s.front() == '#') s.remove_prefix(1);
    for (char c : s)
        if (cifra(c) < 0) return std::nullopt;
    switch (s.size()) {
    case 3:
    case 4:
        return std::string{'#', s[0], s[0], s[1], s[1], s[2], s[2]};
    case 6:
    case 8:
        return std::string{'#', s[0], s[1], s[2], s[3], s[4], s[5]};
    default:
        return std::nullopt;
    }
}

std::array<double, 3> rgb(std::string_view colore) {
    auto c = grafemi(colore);
    if (c.size() < 7) return {0, 0, 0};
    std::array<double, 3> r{};
    for (size_t i = 0; i < 3; ++i) {
        auto a = c[1 + 2 * i], b = c[2 + 2 * i];
        int x = a.size() == 1 ? cifra(a[0]) : -1, y = b.size() == 1 ? cifra(b[0]) : -1;
        r[i] = x < 0 || y < 0 ? 0 : x * 16 + y;
    }
    return r;
}

double luminanza(std::string_view colore) {
    auto c = lineari(colore, 0.03928);
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

double contrasto(std::string_view a, std::string_view b) {
    double la = luminanza(a), lb = luminanza(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::array<double, 3> lab(std::string_view colore) {
    auto [r, g, b] = lineari(colore, 0.04045);
    double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::pow(t, 1.0 / 3.0) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double distanza(std::string_view a, std::string_view b) {
    auto p = lab(a), q = lab(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

std::optional<std::string> vicino(std::string_view colore, const std::vector<std::string>& marchio) {
    std::optional<std::string> migliore;
    double minima = 0;
    for (const auto& m : marchio) {
        if (m == colore) continue;
        double d = distanza(colore, m);
        if (d < sogliaVicino && (!migliore || d < minima)) {
            migliore = m;
            minima = d;
        }
    }
    return migliore;
}

std::string hsl(double tinta, double saturazione, double luminosita) {
    auto v = canaliHsl(tinta, saturazione, luminosita);
    // Every channel ends up in 0...255, so clamping first changes nothing for real values
    // and keeps the conversion defined for absurd ones.
    std::array<int64_t, 3> k{};
    for (size_t i = 0; i < 3; ++i) k[i] = std::isnan(v[i]) ? 0 : static_cast<int64_t>(std::round(std::clamp(v[i], -1.0, 256.0)));
    return esa(k[0], k[1], k[2]);
}

std::optional<std::pair<std::string, bool>> coloreDa(const std::vector<std::string>& m) {
    if (m.size() < 4) return std::nullopt;
    const std::string& cifre = m[1];
    if (!cifre.empty()) {
        // The pattern's digits (3, 4, 6 or 8, in either case), by far the most common
        // notation, read in place: what normalizza and the lower-case digits give.
        const size_t n = cifre.size();
        if ((n == 3 || n == 4 || n == 6 || n == 8) &&
            std::all_of(cifre.begin(), cifre.end(), [](char c) { return cifra(c) >= 0; })) {
            auto basso = [&](size_t i) { return static_cast<char>(cifre[i] | 0x20); }; // digits keep their bit
            const std::string colore = n <= 4 ? std::string{'#', basso(0), basso(0), basso(1), basso(1), basso(2), basso(2)}
                                              : std::string{'#', basso(0), basso(1), basso(2), basso(3), basso(4), basso(5)};
            const bool trasparente = (n == 4 && basso(3) != 'f') || (n == 8 && (basso(6) != 'f' || basso(7) != 'f'));
            return std::pair{colore, !trasparente};
        }
        auto c = normalizza(cifre);
        if (!c) return std::nullopt;
        std::string t = Testo::minuscole(cifre);
        bool trasparente = (t.size() == 4 && t[3] != 'f') || (t.size() == 8 && t.substr(6) != "ff");
        return std::pair{*c, !trasparente};
    }

    std::string dentro = m[3];
    std::replace(dentro.begin(), dentro.end(), '/', ' ');
    std::replace(dentro.begin(), dentro.end(), ',', ' ');
    auto pezzi = Testo::dividi(dentro, ' ', false);
    if (pezzi.size() < 3) return std::nullopt;

    std::optional<std::string> colore;
    if (Testo::iniziaCon(Testo::minuscole(m[2]), "rgb")) {
        std::array<int64_t, 3> k{};
        for (size_t i = 0; i < 3; ++i) {
            auto v = pezzo(pezzi[i], 255);
            auto r = v ? arrotonda(*v) : std::nullopt;
            if (!r) return std::nullopt;
            k[i] = *r;
        }
        colore = esa(k[0], k[1], k[2]);
    } else {
        auto h = pezzo(pezzi[0], 360), s = pezzo(pezzi[1], 1), l = pezzo(pezzi[2], 1);
        if (!h || !s || !l) return std::nullopt;
        colore = hslControllato(*h, std::min(*s, 1.0), std::min(*l, 1.0));
        if (!colore) return std::nullopt;
    }

    bool solido = true;
    if (pezzi.size() >= 4) {
        auto alfa = pezzo(pezzi[3], 1);
        if (alfa && *alfa < 1) solido = false;
    }
    return std::pair{*colore, solido};
}

void notazioni(std::string_view t, const Notazione& trovata) {
    // A match starts at "#" or at the "r" or "h" of a function name (in either case; no
    // other character folds to them). The functions are tried only at those places, and
    // only before the last ")": a function's match ends at one, and a try past the last
    // would read the rest of the text in vain. The hexadecimal form, by far the most common,
    // is read here exactly as the pattern's first alternative reads it; the functions are
    // read by hand as the engine reads them, or by the engine where its rules outside ASCII
    // come in. A "#" inside a function's match is part of that match, and a hexadecimal
    // match holds no "r" or "h", so the two merge in order.
    interno::Riuso<std::vector<size_t>> riusoFunzioni, riusoCancelletti;
    std::vector<size_t>& funzioni = *riusoFunzioni;
    std::vector<size_t>& cancelletti = *riusoCancelletti;
    const size_t chiusa = t.rfind(')');
    for (size_t k = 0; k < t.size(); ++k) {
        const char c = t[k];
        if (c == '#')
            cancelletti.push_back(k);
        else if (chiusa != std::string_view::npos && k < chiusa &&
                 (((c | 0x20) == 'r' && interno::forseParola(t, k, "rgb")) ||
                  ((c | 0x20) == 'h' && interno::forseParola(t, k, "hsl"))))
            funzioni.push_back(k);
    }
    std::vector<Testo::Tratti> f;
    if (!funzioni.empty()) {
        if (auto aMano = interno::funzioniColore(t, funzioni))
            f = std::move(*aMano);
        else
            f = Testo::Regex(schemaColore, Testo::Regex::senzaMaiuscole).trattiDove(t, funzioni);
    }
    std::vector<std::string> testi(4);
    auto funzione = [&](const Testo::Tratti& m) {
        for (size_t i = 0; i < testi.size(); ++i) testi[i] = m[i];
        trovata(m.inizio, m.fine, testi);
    };
    size_t j = 0;
    for (size_t k : cancelletti) {
        for (; j < f.size() && f[j].inizio < k; ++j) {
            if (f[j].fine > k) break; // this "#" lies inside the function's match
            funzione(f[j]);
        }
        if (j < f.size() && f[j].inizio < k) continue;
        if (size_t n = cifreEsadecimali(t, k)) {
            testi[0] = t.substr(k, n + 1);
            testi[1] = t.substr(k + 1, n);
            testi[2].clear();
            testi[3].clear();
            trovata(k, k + 1 + n, testi);
        }
    }
    for (; j < f.size(); ++j) funzione(f[j]);
}

std::vector<std::string> coloriIn(std::string_view testo) {
    std::vector<std::string> r;
    notazioni(testo, [&](size_t, size_t, const std::vector<std::string>& m) {
        if (auto c = coloreDa(m)) r.push_back(std::move(c->first));
    });
    return r;
}

std::optional<std::string> coloreSolido(std::string_view valore) {
    std::string t = Testo::minuscole(Testo::senzaBlank(Testo::sostituisci(std::string(valore), "!important", "")));
    for (const auto& [nome, colore] : nomi)
        if (t == nome) return std::string(colore);
    std::vector<std::string> unica;
    int n = 0;
    notazioni(t, [&](size_t, size_t, const std::vector<std::string>& m) {
        if (++n == 1) unica = m;
    });
    if (n != 1 || unica[0] != t) return std::nullopt;
    auto c = coloreDa(unica);
    if (!c || !c->second) return std::nullopt;
    return c->first;
}

} // namespace velmora::Marchio
