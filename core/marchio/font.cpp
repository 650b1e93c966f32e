#include "marchio/font.h"

#include "base/testo.h"
#include "marchio/lettura.h"

#include <algorithm>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace velmora::Marchio {

namespace {

// The text without the given code points at both ends.
std::string togliAiLati(std::string_view s, std::u32string_view via) {
    return std::string(Testo::rifila(
        s, [via](UChar32 c) { return via.find(static_cast<char32_t>(c)) != std::u32string_view::npos; }));
}

// A PDF embeds a subset of a font under six capital letters and "+" (ABCDEF+Inter-Bold).
std::string_view senzaSottoinsieme(std::string_view s) {
    if (s.size() < 7 || s[6] != '+') return s;
    for (size_t i = 0; i < 6; ++i)
        if (s[i] < 'A' || s[i] > 'Z') return s;
    return s.substr(7);
}

bool letteraONumero(std::string_view carattere) {
    const auto* p = reinterpret_cast<const uint8_t*>(carattere.data());
    int32_t i = 0, n = static_cast<int32_t>(carattere.size());
    UChar32 c;
    U8_NEXT(p, i, n, c);
    return c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

} // namespace

std::string primoCarattere(std::string_view valore) {
    std::string t = Testo::senzaBlank(Testo::sostituisci(std::string(valore), "!important", ""));
    if (Testo::iniziaCon(t, "var(")) {
        size_t fine = t.find(')');
        return fine == std::string::npos ? t : t.substr(0, fine + 1);
    }
    return togliAiLati(std::string_view(t).substr(0, t.find(',')), U" \"'");
}

std::string nomeCarattere(std::string_view nome) {
    std::string t = togliAiLati(nome, U" \"'\u2019\u2018`");
    t = Testo::sostituisci(std::move(t), "&apos;", "");
    t = Testo::sostituisci(std::move(t), "&quot;", "");
    t = Testo::sostituisci(std::move(t), "&amp;", "&");
    t = std::string(senzaSottoinsieme(t));
    // OpenSans-Bold is OpenSans; MS-Mincho (too short before "-") and Open Sans-Bold
    // (a name with a space) stay whole.
    size_t trattino = t.find('-');
    if (trattino != std::string::npos && t.find(' ') == std::string::npos &&
        Testo::grafemi(std::string_view(t).substr(0, trattino)) > 2)
        t.resize(trattino);
    return Testo::senzaBlank(t);
}

std::string chiave(std::string_view nome) {
    std::string_view s = senzaSottoinsieme(nome);
    size_t taglio = s.find_first_of("-,");
    if (taglio != std::string_view::npos && Testo::grafemi(s.substr(0, taglio)) > 2) s = s.substr(0, taglio);

    // Canonically equivalent spellings must give one key, so compose first.
    std::string minuscolo = Testo::minuscole(Testo::nfc(s));
    std::string k;
    for (auto c : grafemi(minuscolo))
        if (letteraONumero(c)) k += c;

    for (bool tolto = true; tolto;) {
        tolto = false;
        for (auto parola : stili) {
            if (Testo::finisceCon(k, parola) &&
                Testo::grafemi(std::string_view(k).substr(0, k.size() - parola.size())) > 2) {
                k.resize(k.size() - parola.size());
                tolto = true;
                break;
            }
        }
    }
    return k;
}

bool valido(std::string_view nome) {
    if (nome.empty()) return false;
    std::string minuscolo = Testo::minuscole(nome);
    if (std::find(generici.begin(), generici.end(), minuscolo) != generici.end()) return false;
    if (Testo::iniziaCon(nome, "+") || Testo::iniziaCon(nome, "var(")) return false;
    if (Testo::grafemi(chiave(nome)) < 2) return false;
    return Testo::grafemi(nome) <= 60;
}

std::optional<std::string> carattere(std::string_view nome) {
    std::string minuscolo = Testo::minuscole(Testo::senzaSpazi(nome));
    if (std::find(generici.begin(), generici.end(), minuscolo) != generici.end()) return std::nullopt;
    std::string n = nomeCarattere(nome);
    if (!valido(n)) return std::nullopt;
    return n;
}

} // namespace velmora::Marchio
