#include "piattaforma/installazione.h"

#include "piattaforma/accesso.h"
#include "piattaforma/piattaforma.h"

#include <algorithm>
#include <dirent.h>
#include <optional>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::Piattaforma {

namespace {

#if !defined(__APPLE__)

std::string sotto(const std::string& cartella, const std::string& relativo) {
    return (cartella == "/" ? "" : cartella) + "/" + relativo;
}

// The folders that are ours alone under the prefix: no other program puts anything there.
constexpr std::string_view nostre[] = {"libexec/velmora", "share/velmora"};

// A path of the install's list: relative, and every step of it a name.
bool relativoSano(std::string_view r) {
    if (r.empty() || r.front() == '/') return false;
    for (size_t i = 0; i <= r.size();) {
        size_t j = std::min(r.find('/', i), r.size());
        const std::string_view passo = r.substr(i, j - i);
        if (passo.empty() || passo == "." || passo == "..") return false;
        i = j + 1;
    }
    return true;
}

// The install's list: the files it put there, and the folders it made (their lines end
// with "/").
struct Elenco {
    std::set<std::string> file, cartelle;
};

std::optional<Elenco> leggiElenco(const std::string& prefisso) {
    // A few dozen short lines; anything far larger is not the install's.
    const auto testo = leggiPiccolo(sotto(prefisso, elencoInstallati), 1 << 20);
    if (!testo) return std::nullopt;
    Elenco e;
    for (size_t i = 0; i < testo->size();) {
        size_t j = std::min(testo->find('\n', i), testo->size());
        const std::string riga = testo->substr(i, j - i);
        if (relativoSano(riga))
            e.file.insert(riga);
        else if (riga.ends_with('/') && relativoSano(riga.substr(0, riga.size() - 1)))
            e.cartelle.insert(riga.substr(0, riga.size() - 1));
        i = j + 1;
    }
    return e;
}

std::optional<mode_t> tipo(const std::string& percorso) {
    struct stat st {};
    if (::lstat(percorso.c_str(), &st) != 0) return std::nullopt;
    return st.st_mode & S_IFMT;
}

// The names in a folder, sorted; absent when it cannot be read.
std::optional<std::vector<std::string>> nomi(const std::string& cartella) {
    DIR* d = ::opendir(cartella.c_str());
    if (!d) return std::nullopt;
    std::vector<std::string> r;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..") r.emplace_back(n);
    }
    ::closedir(d);
    std::sort(r.begin(), r.end());
    return r;
}

struct Installati {
    std::string prefisso;
    std::set<std::string> file;

    // Everything in the folder `relativo` (links not followed) is the install's.
    bool tutto(const std::string& relativo) const {
        const auto n = nomi(sotto(prefisso, relativo));
        if (!n) return false;
        for (const auto& nome : *n) {
            const std::string r = relativo + "/" + nome;
            const auto t = tipo(sotto(prefisso, r));
            if (!t || (*t == S_IFDIR ? !tutto(r) : !file.count(r))) return false;
        }
        return true;
    }

    // The items of our folder `relativo`: itself when everything in it is the install's,
    // else what the list names in it.
    void cartella(const std::string& relativo, std::vector<std::string>& elementi) const {
        if (tutto(relativo)) {
            elementi.push_back(sotto(prefisso, relativo));
            return;
        }
        for (const auto& nome : nomi(sotto(prefisso, relativo)).value_or(std::vector<std::string>{})) {
            const std::string r = relativo + "/" + nome;
            const auto t = tipo(sotto(prefisso, r));
            if (t == S_IFDIR)
                cartella(r, elementi);
            else if (t && file.count(r))
                elementi.push_back(sotto(prefisso, r));
        }
    }

    // The folders that may be left empty once the items are gone: every folder inside our
    // own, and those the install made; a folder's own before the folder.
    std::vector<std::string> cartelle(const std::set<std::string>& fatte) const {
        std::set<std::string> tutte = fatte;
        std::vector<std::string> daVedere(std::begin(nostre), std::end(nostre));
        while (!daVedere.empty()) {
            const std::string c = daVedere.back();
            daVedere.pop_back();
            if (tipo(sotto(prefisso, c)) != S_IFDIR) continue;
            tutte.insert(c);
            for (const auto& nome : nomi(sotto(prefisso, c)).value_or(std::vector<std::string>{}))
                daVedere.push_back(c + "/" + nome);
        }
        // Sorted backwards, a folder comes after everything inside it.
        std::vector<std::string> r;
        for (auto i = tutte.rbegin(); i != tutte.rend(); ++i) r.push_back(sotto(prefisso, *i));
        return r;
    }

    std::vector<std::string> elementi() const {
        std::vector<std::string> r;
        std::vector<std::string_view> radici;
        for (std::string_view n : nostre)
            if (tipo(sotto(prefisso, std::string(n))) == S_IFDIR) radici.push_back(n);
        for (const auto& f : file) {
            const bool inNostra = std::any_of(radici.begin(), radici.end(), [&](std::string_view n) {
                return f.size() > n.size() && f.starts_with(n) && f[n.size()] == '/';
            });
            const auto t = tipo(sotto(prefisso, f));
            if (!inNostra && t && *t != S_IFDIR) r.push_back(sotto(prefisso, f));
        }
        for (std::string_view n : radici)
            cartella(std::string(n), r);
        const std::string elenco = sotto(prefisso, elencoInstallati);
        std::stable_partition(r.begin(), r.end(), [&](const std::string& e) {
            return e != elenco && !elenco.starts_with(e + "/");
        });
        return r;
    }
};

// This user may move the item elsewhere: its folder is writable, and so is a folder itself,
// whose ".." changes.
bool spostabile(const std::string& percorso) {
    const auto t = tipo(percorso);
    if (!t || ::access(cartellaDi(percorso).c_str(), W_OK | X_OK) != 0) return false;
    return *t != S_IFDIR || ::access(percorso.c_str(), W_OK) == 0;
}

// A word for a POSIX shell: as it is when no character in it is special, else quoted.
std::string citato(const std::string& s) {
    constexpr std::string_view semplici =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+:@%,=";
    if (!s.empty() && s.find_first_not_of(semplici) == std::string::npos) return s;
    std::string r = "'";
    for (char c : s)
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

#endif

} // namespace

std::string aiutante(const std::string& eseguibile, const std::string& nome) {
    // ".../Velmora.app/Contents/MacOS/Velmora" or ".../bin/Velmora": two levels up is
    // the bundle or the prefix.
    const std::string sopra = cartellaDi(cartellaDi(eseguibile));
#if defined(__APPLE__)
    return (sopra == "/" ? "" : sopra) + "/Helpers/" + nome;
#else
    return (sopra == "/" ? "" : sopra) + "/libexec/velmora/" + nome;
#endif
}

std::string programmaHook(const std::string& eseguibile) {
    const std::string installato = aiutante(eseguibile, "velmora-hook");
#if defined(__APPLE__)
    return installato;
#else
    const std::string cartella = cartellaDi(eseguibile);
    const std::string accanto = (cartella == "/" ? "" : cartella) + "/velmora-hook";
    if (!eseguibileRegolare(installato) && eseguibileRegolare(accanto)) return accanto;
    return installato;
#endif
}

std::string risorse(const std::string& eseguibile) {
    const std::string sopra = cartellaDi(cartellaDi(eseguibile));
#if defined(__APPLE__)
    return (sopra == "/" ? "" : sopra) + "/Resources";
#else
    return (sopra == "/" ? "" : sopra) + "/share/velmora";
#endif
}

bool eInstallata(const std::string& eseguibile) {
#if defined(__APPLE__)
    return eseguibile.rfind("/Applications/", 0) == 0;
#else
    if (eseguibile.empty()) return false;
    const std::string programma = risolto(eseguibile);
    if (!eseguibileRegolare(aiutante(programma, "velmora-hook"))) return false;
    // An entry is a few hundred bytes; anything far larger is not ours.
    const auto voce =
        leggiPiccolo(sotto(prefisso(programma), "share/applications/velmora.desktop"), 64 * 1024);
    if (!voce) return false;
    const auto avviato = programmaVoce(*voce);
    return avviato && risolto(*avviato) == programma;
#endif
}

std::string prefisso(const std::string& eseguibile) {
    const std::string sopra = cartellaDi(cartellaDi(eseguibile));
#if defined(__APPLE__)
    // ".../Velmora.app/Contents/MacOS/Velmora": the bundle is one more level up.
    return cartellaDi(sopra);
#else
    return sopra;
#endif
}

Rimozione rimozione(const std::string& eseguibile) {
    Rimozione r;
#if defined(__APPLE__)
    if (eInstallata(eseguibile)) {
        r.caso = Rimozione::Caso::nelCestino;
        r.cartella = prefisso(eseguibile);
        r.elementi = {r.cartella};
    } else {
        r.cartella = cartellaDi(eseguibile);
    }
    return r;
#else
    if (eseguibile.empty()) return r;
    const std::string programma = risolto(eseguibile);
    const std::string p = prefisso(programma);
    if (!eInstallata(programma)) {
        // A build tree keeps CMake's cache beside its bin/.
        r.cartella = tipo(sotto(p, "CMakeCache.txt")) == S_IFREG ? p : cartellaDi(programma);
        return r;
    }
    r.caso = Rimozione::Caso::altrui;
    r.cartella = p;
    // Only CMake's install from the sources leaves its list, which make uninstall reads; a
    // package's files are its package manager's to remove.
    const auto elenco = leggiElenco(p);
    if (!elenco) return r;
    r.comando = "make uninstall PREFIX=" + citato(p);
    const Installati installati{p, elenco->file};
    auto elementi = installati.elementi();
    if (elementi.empty() || !std::all_of(elementi.begin(), elementi.end(), spostabile)) return r;
    r.caso = Rimozione::Caso::nelCestino;
    r.elementi = std::move(elementi);
    r.cartelle = installati.cartelle(elenco->cartelle);
    return r;
#endif
}

} // namespace velmora::Piattaforma
