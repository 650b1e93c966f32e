// Declarations and blocks of style sheets, and the whole style-sheet reader.
#include "marchio/lettori_css.h"

#include "base/testo.h"
#include "marchio/lettori_interno.h"

#include <unicode/uchar.h>

namespace velmora::Marchio {

namespace interno {

namespace {

bool bianco(UChar32 c) {
    if (c < 0x80) return c == ' ' || (c >= '\t' && c <= '\r'); // the ASCII White_Space characters
    return u_isUWhiteSpace(c);
}

// ^-{0,2}[a-z][a-z0-9_-]*$ on a lower-case name, checked by hand: it runs for every
// declaration of every file.
bool nomeCss(std::string_view s) {
    size_t i = 0;
    while (i < 2 && i < s.size() && s[i] == '-') ++i;
    if (i >= s.size() || s[i] < 'a' || s[i] > 'z') return false;
    for (++i; i < s.size(); ++i) {
        char c = s[i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return false;
    }
    return true;
}

// The name in lower case: a view of the text when it already is, else kept in `nomi`.
std::string_view minuscolo(std::string_view s, std::deque<std::string>& nomi) {
    bool ascii = true, maiuscole = false;
    for (unsigned char c : s) {
        ascii &= c < 0x80;
        maiuscole |= c >= 'A' && c <= 'Z';
    }
    if (ascii && !maiuscole) return s;
    if (!ascii) return nomi.emplace_back(Testo::minuscole(s));
    std::string& n = nomi.emplace_back(s);
    for (char& c : n)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return n;
}

} // namespace

// A lambda, not the function's address, so the test is inlined: this runs twice for every
// declaration.
std::string_view rifilato(std::string_view s) {
    return Testo::rifila(s, [](UChar32 c) { return bianco(c); });
}

void voci(std::string_view testo, std::vector<Voce>& r, std::deque<std::string>& nomi) {
    size_t da = 0;
    while (da <= testo.size()) {
        size_t fine = testo.find(';', da);
        if (fine == std::string_view::npos) fine = testo.size();
        std::string_view pezzo = testo.substr(da, fine - da);
        size_t duePunti = pezzo.find(':');
        if (duePunti != std::string_view::npos) {
            // Most names are CSS names as written, so already in lower case.
            std::string_view nome = rifilato(pezzo.substr(0, duePunti));
            if (nomeCss(nome) || nomeCss(nome = minuscolo(nome, nomi))) {
                std::string_view valore = rifilato(pezzo.substr(duePunti + 1));
                r.push_back({nome, valore});
            }
        }
        da = fine + 1;
    }
}

std::string_view senzaCommenti(std::string_view foglio, std::string& spazio) {
    size_t p = foglio.find("/*");
    if (p == std::string_view::npos) return foglio;
    spazio.clear();
    spazio.reserve(foglio.size());
    size_t da = 0;
    while (p != std::string_view::npos) {
        // Shortest match: the first "*/" after the opening; an unclosed comment stays text.
        size_t f = foglio.find("*/", p + 2);
        if (f == std::string_view::npos) break;
        spazio.append(foglio.substr(da, p - da));
        spazio += ' ';
        da = f + 2;
        p = foglio.find("/*", da);
    }
    spazio.append(foglio.substr(da));
    return spazio;
}

} // namespace interno

std::vector<Dichiarazione> dichiarazioni(std::string_view testo) {
    std::vector<interno::Voce> v;
    std::deque<std::string> nomi;
    interno::voci(testo, v, nomi);
    std::vector<Dichiarazione> r;
    r.reserve(v.size());
    for (const auto& d : v) r.emplace_back(std::string(d.proprieta), std::string(d.valore));
    return r;
}

std::vector<Blocco> blocchi(std::string_view foglio) {
    std::string spazio;
    std::string_view t = interno::senzaCommenti(foglio, spazio);
    std::vector<Blocco> r;
    std::vector<interno::Voce> v;
    std::deque<std::string> nomi;
    interno::perBlocco(t, [&](size_t da, size_t a) {
        v.clear();
        nomi.clear();
        interno::voci(t.substr(da, a - da), v, nomi);
        if (v.empty()) return;
        Blocco& b = r.emplace_back();
        b.reserve(v.size());
        for (const auto& d : v) b.emplace_back(std::string(d.proprieta), std::string(d.valore));
    });
    return r;
}

void leggiCSS(std::string_view foglio, LettoMarchio& letto) {
    std::string spazio;
    std::string_view t = interno::senzaCommenti(foglio, spazio);
    // All declarations first, so that their colours are found with one search.
    interno::Riuso<std::vector<interno::Voce>> v;
    interno::Riuso<std::vector<size_t>> fini;
    std::deque<std::string> nomi;
    interno::perBlocco(t, [&](size_t da, size_t a) {
        size_t prima = v->size();
        interno::voci(t.substr(da, a - da), *v, nomi);
        if (v->size() > prima) fini->push_back(v->size());
    });
    interno::Colori colori(*v);
    size_t da = 0;
    for (size_t a : *fini) {
        interno::leggiVoci(std::span(*v).subspan(da, a - da), &colori, letto);
        da = a;
    }
    for (auto& f : googleFonts(foglio)) letto.caratteri.push_back(std::move(f));
}

} // namespace velmora::Marchio
