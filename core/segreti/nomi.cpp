// The names of secrets: their words, which of them say secret, and names written as code
// names are.

#include "segreti/nomi.h"

#include "segreti/caratteri.h"
#include "segreti/tabelle.h"

#include <algorithm>

namespace velmora::Segreti::interno {

namespace {

// Each word of a name in turn: runs of letters, split where a small letter turns capital
// ("dbPassword") and before the last capital of a run followed by a small letter ("APIKey").
template <class F> void perParole(std::string_view n, F f) {
    size_t i = 0;
    while (i < n.size()) {
        while (i < n.size() && !lettera(n[i])) ++i;
        const size_t inizio = i;
        while (i < n.size() && lettera(n[i])) {
            if (i > inizio && maiuscola(n[i]) &&
                (piccola(n[i - 1]) || (i + 1 < n.size() && piccola(n[i + 1]) && maiuscola(n[i - 1]))))
                break;
            ++i;
        }
        if (i > inizio) f(n.substr(inizio, i - inizio));
    }
}

bool parolaSegreta(std::string_view p) {
    if (una(paroleSegrete, [&](std::string_view w) { return uguali(p, w); })) return true;
    // Joined without a mark: dbpassword, authtoken, clientsecret, basicauth.
    if (una(paroleGiunte, [&](std::string_view w) { return finisce(p, w); })) return true;
    // pass and pwd joined to a word that says whose: dbpass, rootpwd, never bypass, compass
    // or oldpwd.
    for (std::string_view w : passCorti)
        if (finisce(p, w) && una(diChiPass, [&](std::string_view chi) { return finisce(p.substr(0, p.size() - w.size()), chi); }))
            return true;
    // A key only after a word that says which: apikey, authkey, never monkey.
    return finisce(p, "key") &&
           una(qualeChiave, [&](std::string_view quale) { return finisce(p.substr(0, p.size() - 3), quale); });
}

} // namespace

bool finisce(std::string_view parola, std::string_view fine) {
    return parola.size() >= fine.size() && uguali(parola.substr(parola.size() - fine.size()), fine);
}

std::string_view ultimaParola(std::string_view n) {
    std::string_view ultima;
    perParole(n, [&](std::string_view p) { ultima = p; });
    return ultima;
}

bool haParolaSegreta(std::string_view nome) {
    bool trovata = false;
    perParole(nome, [&](std::string_view p) { trovata = trovata || parolaSegreta(p); });
    return trovata;
}

bool nomeDiCodice(std::string_view w) {
    if (w.empty() || !std::all_of(w.begin(), w.end(), alfanumerico) || std::none_of(w.begin(), w.end(), lettera))
        return false;
    if (w.find('_') != std::string_view::npos) {
        // Each part in one letter case.
        for (size_t a = 0; a < w.size();) {
            const size_t b = std::min(w.find('_', a), w.size());
            const std::string_view p = w.substr(a, b - a);
            if (std::any_of(p.begin(), p.end(), maiuscola) && std::any_of(p.begin(), p.end(), piccola)) return false;
            a = b + 1;
        }
        return true;
    }
    return std::none_of(w.begin(), w.end(), cifra) && piccola(w.front()) && std::any_of(w.begin(), w.end(), maiuscola);
}

bool parolaSottoChiave(std::string_view nome, std::string_view valore) {
    const auto p = parole(nome);
    if (p.empty() || valore.empty()) return false;
    for (std::string_view w : paroleDiCifre)
        if (finisce(p.back(), w)) return false;
    // A pair of user and password goes under these too (auth=('bottega', '…')).
    for (std::string_view w : paroleDiCredenziali)
        if (finisce(p.back(), w)) return false;
    return std::all_of(valore.begin(), valore.end(), piccola) || nomeDiCodice(valore);
}

bool uguali(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return minuscola(x) == minuscola(y); });
}

std::vector<std::string_view> parole(std::string_view nome) {
    std::vector<std::string_view> r;
    perParole(nome, [&](std::string_view p) { r.push_back(p); });
    return r;
}

bool nomeDiSegreto(std::string_view nome, bool pwdSolo) {
    size_t parole = 0;
    std::string_view ultima;
    perParole(nome, [&](std::string_view p) {
        ++parole;
        ultima = p;
    });
    if (parole == 1 && uguali(ultima, "pwd")) return pwdSolo;
    return !ultima.empty() && parolaSegreta(ultima);
}

} // namespace velmora::Segreti::interno
