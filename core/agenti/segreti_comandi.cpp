// Passwords given on command lines, in scripts, CI files and documents: "curl -u user:…",
// "mysql -p…" and "mysqldump -p'…'", "sshpass -p …", "docker login -p …", "twine upload
// -p …", "--password …" and every other flag named for a secret with its value after a
// blank. Flags written with "=" are read as every name=value is.

#include "agenti/segreti_interno.h"

#include <algorithm>
#include <optional>

namespace velmora::Segreti::interno {

namespace {

constexpr size_t npos = std::string::npos;

bool diParola(char c) { return lettera(c) || cifra(c) || c == '_' || c == '-'; }

// Where a flag may start: the text's start, a blank or an opening quote before it.
bool inizioFlag(const std::string& t, size_t p) { return p == 0 || bianco(t[p - 1]) || t[p - 1] == '"' || t[p - 1] == '\''; }

// The word at p: inside its quotes when quoted, else up to a blank.
std::optional<Tratto> parola(const std::string& t, size_t p) {
    if (p >= t.size() || fineRiga(t[p])) return std::nullopt;
    if (t[p] == '"' || t[p] == '\'') {
        const size_t f = chiusura(t, p);
        if (f == npos) return std::nullopt;
        return Tratto{p + 1, f};
    }
    size_t f = p;
    while (f < t.size() && !bianco(t[f]) && !fineRiga(t[f]) && t[f] != '"' && t[f] != '\'' && t[f] != '`' && t[f] != ';' &&
           t[f] != '|' && t[f] != ')')
        ++f;
    if (f == p) return std::nullopt;
    return Tratto{p, f};
}

// A value written as such: not a variable, a placeholder (<password>, PASSWORD) or a flag.
bool scritto(const std::string& t, Tratto x) {
    const std::string_view v = std::string_view(t).substr(x.first, x.second - x.first);
    if (!daCoprire(v)) return false;
    if (std::string_view("$<[{-%").find(v.front()) != std::string_view::npos) return false;
    return !std::all_of(v.begin(), v.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; });
}

void copriSeScritto(const std::string& t, std::optional<Tratto> x, std::vector<Tratto>& r) {
    if (x && scritto(t, *x)) aggiungi(r, x->first, x->second);
}

// curl -u user:… and --user user:…: what follows the first ":".
void utenti(const std::string& t, std::vector<Tratto>& r) {
    for (size_t p = t.find("-u"); p != npos; p = t.find("-u", p + 2)) {
        size_t v;
        if (p > 0 && t.compare(p - 1, 6, "--user") == 0 && inizioFlag(t, p - 1) && p + 5 < t.size() &&
            (bianco(t[p + 5]) || t[p + 5] == '='))
            v = dopoBianchi(t, p + 6);
        else if (inizioFlag(t, p) && p + 2 < t.size() && bianco(t[p + 2]))
            v = dopoBianchi(t, p + 2);
        else if (inizioFlag(t, p) && p + 2 < t.size() && !fineRiga(t[p + 2]) && t[p + 2] != '-')
            v = p + 2; // -uuser:password, -u'user:password'
        else
            continue;
        const auto w = parola(t, v);
        if (!w) continue;
        const size_t due = t.find(':', w->first);
        if (due >= w->second) continue;
        copriSeScritto(t, Tratto{due + 1, w->second}, r);
    }
}

// The programs whose "-p" takes a password: attached to it only (mysql's "-p" alone asks
// for one, and the next word is the database), or also after a blank.
struct Programma {
    std::string_view nome;
    bool staccato;
};
constexpr Programma programmi[] = {
    {"mysql", false},    {"mysqldump", false}, {"mysqladmin", false},   {"mysqlimport", false},
    {"mysqlshow", false}, {"mysqlcheck", false}, {"mariadb", false},    {"mariadb-dump", false},
    {"sshpass", true},   {"twine", true},      {"docker login", true},  {"podman login", true},
};

void password(const std::string& t, std::vector<Tratto>& r) {
    for (const auto& g : programmi) {
        for (size_t a = t.find(g.nome); a != npos; a = t.find(g.nome, a + 1)) {
            const size_t b = a + g.nome.size();
            const bool parolaIntera = (a == 0 || !diParola(t[a - 1]) || t[a - 1] == '/') && (b >= t.size() || !diParola(t[b]));
            if (!parolaIntera) continue;
            // The rest of its command: up to the line's end, a pipe or the next command.
            const size_t limite = std::min(t.size(), b + 4 * guardati);
            for (size_t p = b; p + 1 < limite && !fineRiga(t[p]) && t[p] != '|' && t[p] != ';'; ++p) {
                if (t[p] != '-' || t[p + 1] != 'p' || !bianco(t[p - 1])) continue;
                const size_t v = p + 2;
                if (v < t.size() && !bianco(t[v]) && !fineRiga(t[v])) {
                    copriSeScritto(t, parola(t, v), r);
                } else if (g.staccato) {
                    copriSeScritto(t, parola(t, dopoBianchi(t, v)), r);
                }
            }
        }
    }
}

// --password …, --api-key …: a flag named for a secret and its value after a blank.
void flag(const std::string& t, std::vector<Tratto>& r) {
    for (size_t p = t.find("--"); p != npos; p = t.find("--", p + 2)) {
        if (!inizioFlag(t, p)) continue;
        size_t e = p + 2;
        while (e < t.size() && diParola(t[e])) ++e;
        if (e == p + 2 || e >= t.size() || !bianco(t[e])) continue;
        if (!nomeDiSegreto(std::string_view(t).substr(p + 2, e - p - 2))) continue;
        copriSeScritto(t, parola(t, dopoBianchi(t, e)), r);
    }
}

} // namespace

std::vector<Tratto> valoriDeiComandi(const std::string& t) {
    std::vector<Tratto> r;
    utenti(t, r);
    password(t, r);
    flag(t, r);
    return r;
}

} // namespace velmora::Segreti::interno
