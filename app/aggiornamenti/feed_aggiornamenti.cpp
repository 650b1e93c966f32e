/*
 * Fetches the update feed, verifies it and decides whether it announces a newer version.
 * controlla() downloads the text and hands it to leggi(), which checks the signature over the raw
 * body before parsing any of it, then validates each required field. Esito carries either the
 * accepted release or the reason there is none, and nuova() compares that release with the running
 * version. Version strings must pass versioneValida() before confronta() sees them, because the
 * number parsing does no checks of its own.
 */
#include "aggiornamenti/feed_aggiornamenti.h"

#include "base/firma.h"
#include "base/json.h"
#include "base/lingua.h"
#include "base/scarica.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#ifndef VELMORA_VERSIONE
// "0" is itself a valid version, so a build without the macro sees any release above zero as
// newer.
#define VELMORA_VERSIONE "0"
#endif

namespace velmora::FeedAggiornamenti {

namespace {

constexpr std::string_view https = "https://";

// The numbers of a valid version.
std::vector<uint32_t> numeri(std::string_view v) {
    // "1.10.2" gives 1, 10, 2; the last number has no dot after it and is added after the loop.
    // Valid numbers have at most nine digits, and 999999999 fits in 32 bits.
    std::vector<uint32_t> r;
    uint32_t n = 0;
    for (char c : v) {
        if (c == '.') {
            r.push_back(n);
            n = 0;
        } else {
            n = n * 10 + static_cast<uint32_t>(c - '0');
        }
    }
    r.push_back(n);
    return r;
}

// An https address with a host and nothing a browser would read otherwise: no blanks,
// no control characters.
bool paginaValida(std::string_view p) {
    if (p.substr(0, https.size()) != https || p.size() == https.size() || p[https.size()] == '/') return false;
    return std::none_of(p.begin(), p.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets UTF-8 bytes through.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

} // namespace

std::string dominio() {
    std::string_view a = indirizzo;
    a.remove_prefix(https.size());
    return std::string(a.substr(0, a.find('/')));
}

std::string chiave() {
    // The public half of the maker's release key: only feeds it signed are accepted.
    static const std::string k = Firma::daBase64("srZRFSHQQJLmzBSg9bCd1eakZdewda71/fc5s3gh/dk=").value_or("");
    return k;
}

std::string versioneAttuale() { return VELMORA_VERSIONE; }

std::string Rilascio::note() const {
    const bool it = Lingua::italiano();
    const std::string& prima = it ? noteIt : noteEn;
    return !prima.empty() ? prima : it ? noteEn : noteIt;
}

std::optional<Rilascio> leggi(std::string_view feed, std::string_view chiave) {
    const size_t a = feed.find('\n');
    if (a == std::string_view::npos) return std::nullopt;
    std::string_view riga = feed.substr(0, a);
    // Only the signature line may lose a carriage return. The body is verified byte for byte, so
    // converting its line endings would break the signature.
    if (!riga.empty() && riga.back() == '\r') riga.remove_suffix(1);
    const std::string_view corpo = feed.substr(a + 1);
    const auto firma = Firma::daBase64(riga);
    if (!firma || !Firma::valida(chiave, corpo, *firma)) return std::nullopt;

    // Signed by the maker, and still read as carefully as any outside input.
    const auto j = Json::analizza(corpo);
    if (!j || !j->is_object() || Json::testo(*j, "programma") != "Velmora") return std::nullopt;
    Rilascio r;
    r.versione = Json::testo(*j, "versione").value_or("");
    r.pagina = Json::testo(*j, "pagina").value_or("");
    // Version and page are required and a bad one rejects the whole feed, whereas missing notes
    // just stay empty.
    if (!versioneValida(r.versione) || !paginaValida(r.pagina)) return std::nullopt;
    if (auto n = j->find("note"); n != j->end() && n->is_object()) {
        r.noteIt = Json::testo(*n, "it").value_or("");
        r.noteEn = Json::testo(*n, "en").value_or("");
    }
    return r;
}

bool versioneValida(std::string_view v) {
    size_t parti = 0;
    while (true) {
        // Without another dot the rest of the string is the last number. Empty numbers fail, so
        // "", "1..2" and "1." are all refused, the last because the loop goes round once more on
        // an empty rest.
        const size_t punto = std::min(v.find('.'), v.size());
        const std::string_view numero = v.substr(0, punto);
        if (numero.empty() || numero.size() > 9 || ++parti > 9 ||
            !std::all_of(numero.begin(), numero.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        if (punto == v.size()) return true;
        v.remove_prefix(punto + 1);
    }
}

int confronta(std::string_view a, std::string_view b) {
    const auto x = numeri(a), y = numeri(b);
    for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        // "1.2" against "1.10" compares 1 with 1, then 2 with 10, and gives -1; comparing as text
        // would put them the other way round.
        const uint32_t p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

bool Esito::nuova(std::string_view versione) const {
    // If the running version is not valid, no release counts as newer.
    return rilascio && versioneValida(versione) && confronta(rilascio->versione, versione) > 0;
}

Esito controlla(const Fonte& fonte) {
    const auto s = Base::scarica(fonte.indirizzo, {.massimo = 1 << 20, .attesa = 30, .certificati = fonte.certificati});
    if (!s) return {.problema = Esito::Problema::senzaRisposta};
    if (s->stato != 200) return {.problema = Esito::Problema::stato, .stato = s->stato};
    auto r = leggi(s->corpo, fonte.chiave);
    if (!r) return {.problema = Esito::Problema::nonValido};
    // An accepted release no newer than the running version is still a success; the caller tells
    // the two apart with nuova().
    return {.rilascio = std::move(r)};
}

} // namespace velmora::FeedAggiornamenti
