// Value-like runs that look random, hidden wherever they stand: a generated key, token or
// password is a run of characters that does not look like words. A run is what lies
// between blanks, quotes, "=", ":", ",", ";", brackets, "\", "|" and line ends; it is read
// whole when it is made of Base64's characters, else in parts between "/" and "@" (a
// path's or a URL's, an address's), and each part in segments between "." and "%",
// without the marks at their ends. A segment of 12 letters
// and digits or more looks random when a measured property of its characters says so
// (casuale.h). The thresholds and the table of letter pairs were measured on ordinary
// code of several languages (bench/segreti).

#include "segreti/casuale.h"

#include "segreti/coppie.h"
#include "segreti/interno.h"

#include <algorithm>

namespace velmora::Segreti::interno {

namespace {

bool delimitatore(unsigned char c) {
    return c <= ' ' || c >= 0x7F || std::string_view("\"'`=:,;()[]{}<>\\|").find(static_cast<char>(c)) != std::string_view::npos;
}
bool segnoAlBordo(char c) { return std::string_view("!#$%&*+-./?@^_~").find(c) != std::string_view::npos; }
// The stretch [a, b) without the marks at its ends, and at its end also those of `coda`.
Tratto senzaSegni(std::string_view t, size_t a, size_t b, std::string_view coda = "") {
    while (a < b && segnoAlBordo(t[a])) ++a;
    while (b > a && (segnoAlBordo(t[b - 1]) || coda.find(t[b - 1]) != std::string_view::npos)) --b;
    return {a, b};
}
bool alnum(char c) { return lettera(c) || cifra(c); }
// What parts a part in segments: a dotted name's dots, an escape's "%".
bool separaSegmenti(char c) { return c == '.' || c == '%'; }
// Base64's characters, of either alphabet.
bool base64(char c) { return alnum(c) || std::string_view("+/=-_").find(c) != std::string_view::npos; }
bool esadecimale(char c, bool maiuscole) {
    return cifra(c) || (maiuscole ? (c >= 'A' && c <= 'F') : (c >= 'a' && c <= 'f'));
}

enum Classe { maiuscola_, piccola_, cifra_ };
Classe classe(char c) { return maiuscola(c) ? maiuscola_ : piccola(c) ? piccola_ : cifra_; }

// A number: digits with "_" between, and an exponent (10_000, 8105e+4).
bool numero(std::string_view s) {
    size_t i = 0;
    if (s.empty() || !cifra(s[0])) return false;
    while (i < s.size() && (cifra(s[i]) || s[i] == '_')) ++i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        const size_t cifre = i;
        while (i < s.size() && cifra(s[i])) ++i;
        if (i == cifre) return false;
    }
    return i == s.size();
}

// A constant's or a variable's name: words of one letter case joined by "_"
// (PTHREAD_MUTEX_INITIALIZER, v4l2_ctrl_h264_pps).
bool nomeSerpente(std::string_view s) {
    if (s.empty() || !lettera(s[0]) || s.find('_') == std::string_view::npos || s.back() == '_') return false;
    const bool grandi = maiuscola(s[0]);
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '_') {
            if (s[i + 1] == '_') return false;
        } else if (!(cifra(c) || (grandi ? maiuscola(c) : piccola(c)))) {
            return false;
        }
    }
    return true;
}

// Each word of a run of letters and digits, as names are written: a run of capitals that
// gives way to a capitalised word ends before its last capital ("HTTPServer"); a word is a
// capital and small letters, or small letters; digits are a word of their own.
template <typename F> void perPezzi(std::string_view s, F pezzo) {
    size_t i = 0;
    while (i < s.size()) {
        const size_t a = i;
        if (cifra(s[i])) {
            while (i < s.size() && cifra(s[i])) ++i;
        } else if (piccola(s[i])) {
            while (i < s.size() && piccola(s[i])) ++i;
        } else {
            while (i < s.size() && maiuscola(s[i])) ++i;
            if (i < s.size() && piccola(s[i])) {
                if (i - a > 1) {
                    --i;
                } else {
                    while (i < s.size() && piccola(s[i])) ++i;
                }
            }
        }
        pezzo(s.substr(a, i - a));
    }
}

// The cost of a word's letters, each after the one before, from its start to its end.
unsigned costo(std::string_view w) {
    unsigned c = 0;
    int prima = 0; // the start
    for (char x : w) {
        const int l = minuscola(x) - 'a' + 1;
        c += costoCoppia[prima][l - 1];
        prima = l;
    }
    return c + costoCoppia[prima][26];
}

} // namespace

bool casuale(std::string_view s) {
    size_t lettereECifre = 0;
    for (char c : s) lettereECifre += alnum(c);
    if (lettereECifre < minimoCasuale) return false;
    if (numero(s) || s.starts_with("0x") || s.starts_with("0X") || nomeSerpente(s)) return false;

    // Letters or digits in order, or repeated: an alphabet, a ruler, a filler
    // ("abcdefghij", "0123456789ABCDEF", "aaaabbbb").
    size_t ordinate = 0, coppie = 0, alterni = 0;
    char prima = 0;
    bool esaPiccole = true, esaGrandi = true;
    for (char c : s) {
        if (!alnum(c)) continue;
        if (prima) {
            ++coppie;
            ordinate += c == prima || c == prima + 1;
            alterni += cifra(c) != cifra(prima);
        }
        prima = c;
        esaPiccole = esaPiccole && esadecimale(c, false);
        esaGrandi = esaGrandi && esadecimale(c, true);
    }
    if (ordinate * 10 >= coppie * 4) return false;
    // A digest, a key or an identifier in hexadecimal: digits and letters mixed, not a
    // number with a letter at its end (34359738369a).
    if ((esaPiccole || esaGrandi) && alterni >= 4) return true;

    // The runs of six letters and digits or more (the words of a name are shorter): how
    // often their characters change class (a capital starting a word aside), how many of
    // them are digits, and what their letters cost as words.
    size_t n = 0, cambi = 0, cifre = 0, lettere = 0, lettereParole = 0, pezzi = 0;
    unsigned bit10 = 0, bit10Parole = 0;
    for (size_t i = 0; i < s.size();) {
        if (!alnum(s[i])) {
            ++i;
            continue;
        }
        const size_t a = i;
        while (i < s.size() && alnum(s[i])) ++i;
        const std::string_view corsa = s.substr(a, i - a);
        perPezzi(corsa, [&](std::string_view) { ++pezzi; });
        if (corsa.size() < 6) continue;
        n += corsa.size();
        for (size_t k = 0; k < corsa.size(); ++k) {
            cifre += cifra(corsa[k]);
            if (k > 0) {
                const Classe x = classe(corsa[k - 1]), y = classe(corsa[k]);
                cambi += x != y && !(x == maiuscola_ && y == piccola_);
            }
        }
        perPezzi(corsa, [&](std::string_view w) {
            if (!lettera(w[0])) return;
            const unsigned c = costo(w);
            bit10 += c;
            lettere += w.size() + 1;
            if (w.size() < 2) return;
            bit10Parole += c;
            lettereParole += w.size() + 1;
        });
    }
    if (n < minimoCasuale || cifre * 10 > n * 6) return false;
    const double c = static_cast<double>(cambi) / static_cast<double>(n);
    const double bit = lettere ? static_cast<double>(bit10) / 10.0 / static_cast<double>(lettere) : 0.0;
    // Words of two letters or more that cost little are words, whatever joins them.
    const bool parole = lettereParole && static_cast<double>(bit10Parole) / 10.0 / static_cast<double>(lettereParole) < bitParole;
    if (lettereECifre >= lungoCasuale) return (c >= cambiLungo && !parole) || (c >= cambiConBit && bit >= bitCasuali);
    return c >= cambiCorto && !parole &&
           static_cast<double>(pezzi) / static_cast<double>(lettereECifre) >= pezziCorto;
}

std::vector<Tratto> corseCasuali(const Letto& t) {
    std::vector<Tratto> r;
    size_t i = 0;
    while (i < t.size()) {
        if (delimitatore(static_cast<unsigned char>(t[i]))) {
            ++i;
            continue;
        }
        const size_t a = i;
        while (i < t.size() && !delimitatore(static_cast<unsigned char>(t[i]))) ++i;
        const size_t b = i;
        if (b - a < minimoCasuale) continue;
        // A name that is called or declared ("vsuxseg4ei16_v_i32m2_m("): code.
        size_t dopo = b;
        while (dopo < t.size() && bianco(t[dopo])) ++dopo;
        if (dopo < t.size() && t[dopo] == '(') continue;
        // A run of Base64's characters is read whole first: its "/" is no path's.
        if (std::all_of(t.begin() + static_cast<std::ptrdiff_t>(a), t.begin() + static_cast<std::ptrdiff_t>(b), base64)) {
            const Tratto x = senzaSegni(t, a, b, "=");
            if (casuale(pezzo(t, x))) {
                r.push_back(x);
                continue;
            }
        }
        // Parts between "/" and "@" (a path's, an address's), each hidden whole when one of
        // its segments looks random: a value half hidden is a value shown.
        for (size_t p = a; p < b;) {
            size_t q = p;
            while (q < b && t[q] != '/' && t[q] != '@') ++q;
            bool nascosta = false;
            for (size_t s = p; s < q && !nascosta;) {
                size_t e = s;
                while (e < q && !separaSegmenti(t[e])) ++e;
                nascosta = casuale(pezzo(t, senzaSegni(t, s, e)));
                s = e + 1;
            }
            if (nascosta) r.push_back(senzaSegni(t, p, q));
            p = q + 1;
        }
    }
    return r;
}

} // namespace velmora::Segreti::interno
