#include "base/percorsi.h"

#include "base/testo.h"
#include "piattaforma/piattaforma.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace velmora {

namespace Percorso {

std::string espandiTilde(const std::string& p) {
    if (p.empty() || p[0] != '~') return p;
    size_t barra = p.find('/');
    std::string utente = p.substr(1, barra == std::string::npos ? std::string::npos : barra - 1);
    std::string resto = barra == std::string::npos ? std::string() : p.substr(barra);
    if (utente.empty()) return Piattaforma::casa() + resto;
    if (const passwd* pw = ::getpwnam(utente.c_str()); pw && pw->pw_dir) return pw->pw_dir + resto;
    return p;
}

std::string standardizza(const std::string& p) {
    std::string t = espandiTilde(p);
    if (t.empty()) return t;
    const bool assoluto = t[0] == '/';
    std::vector<std::string> pezzi;
    for (auto& c : Testo::dividi(t, '/', false)) {
        if (c == ".") continue;
        if (c == ".." && assoluto) {
            if (!pezzi.empty()) pezzi.pop_back();
            continue;
        }
        pezzi.push_back(std::move(c));
    }
    std::string r = Testo::unisci(pezzi, "/");
    if (assoluto) return "/" + r;
    return r.empty() ? std::string(".") : r;
}

std::string unisci(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string r(a);
    if (r.back() != '/') r += '/';
    if (b.front() == '/') b.remove_prefix(1);
    r += b;
    return r;
}

std::string sotto(std::string_view base, std::string_view p) {
    return !p.empty() && p.front() == '/' ? std::string(p) : unisci(base, p);
}

std::string nome(std::string_view p) {
    while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
    size_t b = p.rfind('/');
    if (b == std::string_view::npos) return std::string(p);
    if (p == "/") return "";
    return std::string(p.substr(b + 1));
}

std::string cartella(std::string_view p) {
    while (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
    size_t b = p.rfind('/');
    if (b == std::string_view::npos) return "";
    if (b == 0) return "/";
    return std::string(p.substr(0, b));
}

bool dentro(std::string_view percorso, std::string_view cartella) {
    if (percorso == cartella) return true;
    if (cartella == "/") return !percorso.empty() && percorso.front() == '/';
    return percorso.size() > cartella.size() && percorso.substr(0, cartella.size()) == cartella &&
           percorso[cartella.size()] == '/';
}

} // namespace Percorso

namespace Base {

std::string reale(const std::string& percorso) {
    char r[PATH_MAX];
    std::string p = Percorso::espandiTilde(percorso);
    if (!p.empty() && ::realpath(p.c_str(), r)) return r;
    return Percorso::standardizza(percorso);
}

std::string assoluto(const std::string& percorso) {
    std::string p = Percorso::espandiTilde(percorso);
    if (!p.empty() && p[0] == '/') return Percorso::standardizza(p);
    char cwd[PATH_MAX];
    std::string qui = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string("/");
    return Percorso::standardizza(p.empty() ? qui : qui + "/" + p);
}

namespace {
std::string relativoPerPezzi(const std::string& percorso, const std::string& base) {
    auto a = Testo::dividi(percorso, '/', false);
    auto b = Testo::dividi(base, '/', false);
    size_t comuni = 0;
    while (comuni < a.size() && comuni < b.size() && a[comuni] == b[comuni]) ++comuni;
    std::vector<std::string> r;
    for (size_t i = comuni; i < b.size(); ++i) r.emplace_back("..");
    for (size_t i = comuni; i < a.size(); ++i) r.push_back(a[i]);
    return r.empty() ? std::string(".") : Testo::unisci(r, "/");
}
} // namespace

std::string relativoTesto(const std::string& percorso, const std::string& base) {
    if (base.empty() || base == ".") return percorso;
    return relativoPerPezzi(percorso, base);
}

std::string relativo(const std::string& percorso, const std::string& base) {
    return relativoPerPezzi(reale(percorso), reale(base));
}

} // namespace Base
} // namespace velmora
