#include "base/vietate.h"

#include "base/elenco.h"
#include "base/file.h"
#include "base/percorsi.h"
#include "base/testo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>
#include <unistd.h>

namespace velmora::Base {

namespace {

// One mount, as the system lists it: the folder of its file system that it shows, and where.
struct Montaggio {
    std::string dispositivo; // "major:minor"
    std::string radice;
    std::string punto;
};

// A field of the mounts' list: blanks, tabs, line ends and backslashes come as octal escapes.
std::string decodificato(std::string_view campo) {
    std::string r;
    for (size_t i = 0; i < campo.size(); ++i) {
        if (campo[i] == '\\' && i + 3 < campo.size()) {
            const std::string_view cifre = campo.substr(i + 1, 3);
            if (std::all_of(cifre.begin(), cifre.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                r += static_cast<char>((cifre[0] - '0') * 64 + (cifre[1] - '0') * 8 + (cifre[2] - '0'));
                i += 3;
                continue;
            }
        }
        r += campo[i];
    }
    return r;
}

std::vector<Montaggio> montaggi() {
    std::vector<Montaggio> r;
#if defined(__linux__)
    const auto testo = File::leggi("/proc/self/mountinfo", 64u << 20);
    if (!testo) return r;
    for (const auto& riga : Testo::dividi(*testo, '\n', false)) {
        // id, parent's id, major:minor, root, mount point, ...
        const auto campi = Testo::dividi(riga, ' ', false);
        if (campi.size() < 5) continue;
        r.push_back({campi[2], decodificato(campi[3]), decodificato(campi[4])});
    }
#endif
    return r;
}

// The path `percorso`, inside `cartella`, at the same place below `base`.
std::string spostato(const std::string& percorso, const std::string& cartella, const std::string& base) {
    return Percorso::unisci(base, std::string_view(percorso).substr(cartella == "/" ? 0 : cartella.size()));
}

// Where else the folder at the resolved path `reale` shows: the mount points of the other
// mounts of its file system that show it, a part of it or a folder holding it, and the same
// for every file system mounted inside it.
std::vector<std::string> altriPunti(const std::string& reale, const std::vector<Montaggio>& m) {
    // The mount it lies in: the last of those with the longest mount point on its way.
    const Montaggio* suo = nullptr;
    for (const auto& x : m)
        if (Percorso::dentro(reale, x.punto) && (!suo || x.punto.size() >= suo->punto.size())) suo = &x;
    if (!suo) return {};
    // The trees never opened, as their file systems hold them.
    std::vector<std::pair<std::string, std::string>> alberi{
        {suo->dispositivo, spostato(reale, suo->punto, suo->radice)}};
    for (const auto& x : m)
        if (&x != suo && Percorso::dentro(x.punto, reale)) alberi.emplace_back(x.dispositivo, x.radice);
    std::vector<std::string> r;
    for (const auto& x : m)
        for (const auto& [dispositivo, cartella] : alberi) {
            if (x.dispositivo != dispositivo) continue;
            std::string p;
            if (Percorso::dentro(x.radice, cartella))
                p = x.punto;
            else if (Percorso::dentro(cartella, x.radice))
                p = spostato(cartella, x.radice, x.punto);
            else
                continue;
            if (!Percorso::dentro(p, reale)) r.push_back(std::move(p));
        }
    return r;
}

// One component more of a path whose links are all resolved: ".." is the folder above it.
void avanti(std::string& percorso, std::string_view pezzo) {
    if (pezzo == "..") {
        percorso = Percorso::cartella(percorso);
        return;
    }
    if (percorso.back() != '/') percorso += '/';
    percorso += pezzo;
}

// Nothing there, which is no fault: below it nothing can be reached.
bool assente(int e) { return e == ENOENT || e == ENOTDIR; }

} // namespace

Vietate::Vietate(std::vector<std::string> percorsi) : percorsi_(std::move(percorsi)) {
    std::sort(percorsi_.begin(), percorsi_.end());
    percorsi_.erase(std::unique(percorsi_.begin(), percorsi_.end()), percorsi_.end());
    for (const auto& p : percorsi_) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) identita_.emplace_back(st.st_dev, st.st_ino);
    }
}

bool Vietate::identica(const struct stat& st) const {
    return S_ISDIR(st.st_mode) &&
           std::find(identita_.begin(), identita_.end(), std::pair{st.st_dev, st.st_ino}) != identita_.end();
}

bool Vietate::contieneRisolto(const std::string& risolto) const {
    return std::any_of(percorsi_.begin(), percorsi_.end(), [&](const std::string& v) { return Percorso::dentro(risolto, v); });
}

std::optional<std::string> Vietate::fuori(const std::string& percorso) const { return fuoriDaVietate(percorso, *this); }

Vietate cartelleVietate() {
    std::vector<std::string> r;
    for (const auto& [padre, nomi] : leggiMaiAprire()) {
        const std::string p = reale(Percorso::espandiTilde(padre));
        for (const auto& n : nomi) {
            const std::string v = Percorso::unisci(p, n);
            r.push_back(v);
            // A folder that is a link is never opened where it leads either.
            char risolto[PATH_MAX];
            if (::realpath(v.c_str(), risolto)) r.emplace_back(risolto);
        }
    }
    if (r.empty()) return {};
    const auto m = montaggi();
    for (size_t i = 0, n = r.size(); i < n; ++i)
        for (auto& altro : altriPunti(r[i], m)) r.push_back(std::move(altro));
    return Vietate(std::move(r));
}

std::optional<std::string> fuoriDaVietate(const std::string& percorso, const Vietate& vietate) {
    // The path one component at a time, as the kernel takes it: a link is resolved where it
    // stands, before a ".." after it applies, and each place is checked before anything in
    // it is looked at. The text as written, ".." applied to the text, is checked beside it.
    const std::string testo = Percorso::espandiTilde(percorso.empty() ? std::string(".") : percorso);
    std::string risolto = "/";
    if (testo.front() != '/') {
        char qui[PATH_MAX];
        if (!::getcwd(qui, sizeof qui)) return std::nullopt;
        risolto = qui;
    }
    std::string scritto = risolto;
    // What is left to resolve: the targets of the links met (innermost last), then the text.
    std::vector<std::pair<std::string, size_t>> bersagli;
    size_t inTesto = 0;
    int collegamenti = 0;
    bool daRisolvere = true; // until a place is missing: below it nothing can be a link
    for (;;) {
        auto* fonte = bersagli.empty() ? nullptr : &bersagli.back();
        const std::string& t = fonte ? fonte->first : testo;
        size_t& i = fonte ? fonte->second : inTesto;
        if (i >= t.size()) {
            if (!fonte) break;
            bersagli.pop_back();
            continue;
        }
        size_t fine = t.find('/', i);
        if (fine == std::string::npos) fine = t.size();
        const std::string_view pezzo(t.data() + i, fine - i);
        i = fine + 1;
        if (pezzo.empty() || pezzo == ".") continue;
        if (!fonte) {
            avanti(scritto, pezzo);
            if (vietate.contieneRisolto(scritto)) return std::nullopt;
        }
        std::string prima = risolto;
        avanti(risolto, pezzo);
        if (vietate.contieneRisolto(risolto)) return std::nullopt;
        if (!daRisolvere || pezzo == "..") continue;
        struct stat st {};
        if (::lstat(risolto.c_str(), &st) != 0) {
            if (!assente(errno)) return std::nullopt;
            daRisolvere = false;
            continue;
        }
        if (vietate.identica(st)) return std::nullopt;
        if (!S_ISLNK(st.st_mode)) continue;
        // Past the kernel's limit on links, or with a target too long to read, the path
        // cannot be resolved.
        char bersaglio[PATH_MAX];
        const ssize_t n = ::readlink(risolto.c_str(), bersaglio, sizeof bersaglio);
        if (++collegamenti > 40 || n <= 0 || static_cast<size_t>(n) >= sizeof bersaglio) return std::nullopt;
        risolto = bersaglio[0] == '/' ? std::string("/") : std::move(prima);
        bersagli.emplace_back(std::string(bersaglio, static_cast<size_t>(n)), 0);
    }
    // What the kernel reaches by the path is what was resolved, or nothing is there.
    struct stat perTesto {}, perRisolto {};
    const bool cTesto = ::stat(testo.c_str(), &perTesto) == 0;
    if (!cTesto && !assente(errno)) return std::nullopt;
    const bool cRisolto = ::stat(risolto.c_str(), &perRisolto) == 0;
    if (!cRisolto && !assente(errno)) return std::nullopt;
    if (cTesto != cRisolto) return std::nullopt;
    if (cTesto && (perTesto.st_dev != perRisolto.st_dev || perTesto.st_ino != perRisolto.st_ino)) return std::nullopt;
    return risolto;
}

bool inCartellaVietata(const std::string& percorso, const Vietate& vietate) { return vietate.contiene(percorso); }

} // namespace velmora::Base
