// Passwords given on command lines, in scripts, CI files and documents: "curl -u user:…",
// "mysql -p…" and "mysqldump -p'…'", "sshpass -p …", "docker login -p …", "twine upload
// -p …", "--password …", "-storepass …" and every other flag named for a secret with its
// value after a blank or in the next item of a list. Flags written with "=" are read as
// every name=value is.

#include "segreti/interno.h"
#include "segreti/tabelle.h"

#include <algorithm>
#include <optional>

namespace velmora::Segreti::interno {

namespace {

// Where a flag may start: the text's start, a blank or an opening quote before it.
bool inizioFlag(const Letto& t, size_t p) { return p == 0 || bianco(t[p - 1]) || t[p - 1] == '"' || t[p - 1] == '\''; }

// The word at p: inside its quotes when quoted, else up to a blank, a quote or the end of
// a command (";", "|", ")").
std::optional<Tratto> parola(const Letto& t, size_t p) { return valoreA(t, p, " \t\"'`;|)"); }

// A value written as such: not a variable, a placeholder (<password>, PASSWORD) or a flag.
bool scritto(const Letto& t, Tratto x) {
    const std::string_view v = pezzo(t, x);
    if (!daCoprire(v)) return false;
    if (std::string_view("$<[{-%").find(v.front()) != std::string_view::npos) return false;
    return !std::all_of(v.begin(), v.end(), [](char c) { return maiuscola(c) || c == '_'; });
}

void copriSeScritto(const Letto& t, std::optional<Tratto> x, std::vector<Tratto>& r) {
    if (x && scritto(t, *x)) aggiungi(r, x->first, x->second);
}

// Where the command whose name starts at a is named as a whole word: its end, or npos. A
// path's "/" or a "." may stand beside it (/usr/bin/mysql, mysql.exe, a sentence's end).
size_t dopoIlNome(const Letto& t, size_t a, std::string_view nome) {
    const size_t b = a + nome.size();
    const auto confine = [&](size_t p) { return !diNome(t[p]) || t[p] == '.'; };
    const bool intera = (a == 0 || confine(a - 1) || t[a - 1] == '/') && (b >= t.size() || confine(b));
    return intera ? b : npos;
}

// curl -u user:… and --user user:…: what follows the first ":" (lftp -u user,…: the first
// ","; smbclient -U user%…: the first "%").
void utenti(const Letto& t, std::vector<Tratto>& r) {
    for (size_t p = t.find('-'); p != npos; p = t.find('-', p + 1)) {
        if (p + 2 >= t.size() || (t[p + 1] != 'u' && t[p + 1] != 'U')) continue;
        // "-u=…" is no user; a quote right after "-u" closes the text "-u" stands in.
        if (t[p + 2] == '=' || (p > 0 && virgoletta(t[p - 1]) && t[p + 2] == t[p - 1])) continue;
        const bool samba = t[p + 1] == 'U';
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
        // lftp writes user and password apart with a ",", Samba's tools with a "%".
        const size_t riga = t.dietro(p);
        const bool virgola = t.substr(riga, p - riga).find("lftp") != std::string::npos;
        const std::string_view utente = pezzo(t, *w);
        size_t due = samba ? utente.find('%') : utente.find(virgola ? ',' : ':');
        // A module's name (Some::Module) has no password, nor a format ("-U%s") a user.
        if (due == std::string_view::npos || due == 0 || utente.substr(due).starts_with("::")) continue;
        due += w->first;
        copriSeScritto(t, Tratto{due + 1, w->second}, r);
    }
}

void password(const Letto& t, std::vector<Tratto>& r) {
    for (const auto& g : programmi) {
        for (size_t a = t.find(g.nome); a != npos; a = t.find(g.nome, a + 1)) {
            const size_t b = dopoIlNome(t, a, g.nome);
            if (b == npos) continue;
            // The rest of its command: up to the line's end, a pipe or the next command.
            const size_t limite = std::min(t.size(), b + 4 * guardati);
            for (size_t p = b; p + 1 < limite && !fineRiga(t[p]) && t[p] != '|' && t[p] != ';'; ++p) {
                if (t[p] != '-' || t[p + 1] != g.lettera || !bianco(t[p - 1])) continue;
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

// --password …, --api-key …, -storepass …: a flag named for a secret and its value after a
// blank, or in the next item of a list (["--redis-pass", "…"]); and Windows' /pass:….
void flag(const Letto& t, std::vector<Tratto>& r) {
    for (size_t p = t.find_first_of("-/"); p != npos; p = t.find_first_of("-/", p + 1)) {
        if (!inizioFlag(t, p)) continue;
        const size_t inizio = p, nome = t.compare(p, 2, "--") == 0 ? p + 2 : p + 1;
        size_t e = nome;
        while (e < t.size() && diNome(t[e])) ++e;
        p = e - 1;
        const std::string_view n = std::string_view(t).substr(nome, e - nome);
        if (t[inizio] == '/') {
            if (e < t.size() && t[e] == ':' && una(flagConDuePunti, [&](std::string_view w) { return uguali(n, w); }))
                copriSeScritto(t, parola(t, e + 1), r);
            continue;
        }
        // A single dash only before a word of its own (-storepass), never -p or -u.
        if (n.empty() || !lettera(n.front()) || (nome == inizio + 1 && n.size() < 4) || e >= t.size())
            continue;
        if (!nomeDiSegreto(n)) continue;
        if (bianco(t[e])) {
            // A small word after the flag is prose ("--private-key not specified").
            const auto w = parola(t, dopoBianchi(t, e));
            if (w && w->first == dopoBianchi(t, e) && w->second - w->first <= 7 &&
                std::all_of(t.begin() + static_cast<std::ptrdiff_t>(w->first), t.begin() + static_cast<std::ptrdiff_t>(w->second), piccola))
                continue;
            // A name of code under a key's or a token's flag names one, as after "=".
            if (w && parolaSottoChiave(n, pezzo(t, *w))) continue;
            copriSeScritto(t, w, r);
            continue;
        }
        // In a list the value is the next item when that is quoted too, never a variable.
        const char q = inizio > 0 ? t[inizio - 1] : '\0';
        if ((q == '"' || q == '\'') && t[e] == q) {
            const size_t virgola = dopoBianchi(t, e + 1);
            const size_t v = virgola < t.size() && t[virgola] == ',' ? dopoBianchi(t, virgola + 1) : npos;
            if (v < t.size() && (t[v] == '"' || t[v] == '\'')) copriSeScritto(t, parola(t, v), r);
        }
    }
}

// The words of a command from b to its end (the line's, a pipe's, a ";"'s): the positional
// ones, and the letters of its one-dash flags ("-bc" gives "bc"). `conValore`: the one-dash
// flags whose value is the next word.
struct Argomenti {
    std::vector<Tratto> posizionali;
    std::string lettere;
};
Argomenti argomenti(const Letto& t, size_t b, std::string_view conValore = "") {
    Argomenti a;
    const size_t limite = std::min(t.size(), b + 4 * guardati);
    bool salta = false;
    for (size_t p = dopoBianchi(t, b); p < limite && !fineRiga(t[p]) && t[p] != '|' && t[p] != ';' && t[p] != '&';
         p = dopoBianchi(t, p)) {
        const auto w = parola(t, p);
        if (!w) break;
        const bool quotata = w->first > p;
        const std::string_view x = pezzo(t, *w);
        if (salta) {
            salta = false;
        } else if (!quotata && x.size() > 1 && x[0] == '-') {
            if (x[1] != '-') {
                a.lettere.append(x.substr(1));
                salta = x.size() == 2 && conValore.find(x[1]) != std::string_view::npos;
            }
        } else {
            a.posizionali.push_back(*w);
        }
        p = w->second + (quotata ? 1 : 0);
    }
    return a;
}

// Commands that take a password or a token among their words: htpasswd's batch mode
// (htpasswd -b FILE USER …, htpasswd -nb USER …), those of a table (rabbitmqctl add_user
// USER …, wpa_passphrase SSID …, ConvertTo-SecureString "…"), the value of
// a secret's setting ("npm config set //registry.npmjs.org/:_authToken …", "aws configure
// set aws_secret_access_key …", "dotnet user-secrets set Smtp:Password …", "wp config set
// DB_PASSWORD …"), and Composer's credentials ("composer config http-basic.HOST USER …",
// "composer config bearer.HOST …").
void posizionali(const Letto& t, std::vector<Tratto>& r) {
    const auto copriN = [&](const Argomenti& a, size_t i) {
        if (i < a.posizionali.size()) copriSeScritto(t, a.posizionali[i], r);
    };
    for (size_t a = t.find("htpasswd"); a != npos; a = t.find("htpasswd", a + 1)) {
        const size_t b = dopoIlNome(t, a, "htpasswd");
        if (b == npos) continue;
        const Argomenti x = argomenti(t, b, "Cr");
        if (x.lettere.find('b') != std::string::npos) copriN(x, x.lettere.find('n') != std::string::npos ? 1 : 2);
    }
    for (const auto& c : comandiPosizionali)
        for (size_t a = t.find(c.nome); a != npos; a = t.find(c.nome, a + 1))
            if (const size_t b = dopoIlNome(t, a, c.nome); b != npos) copriN(argomenti(t, b), c.posizione);
    for (std::string_view comando : impostazioniDaComando)
        for (size_t a = t.find(comando); a != npos; a = t.find(comando, a + 1)) {
            const size_t b = dopoIlNome(t, a, comando);
            if (b == npos) continue;
            const Argomenti x = argomenti(t, b);
            if (!x.posizionali.empty() && nomeDiSegreto(pezzo(t, x.posizionali[0]))) copriN(x, 1);
        }
    for (size_t a = t.find("composer config"); a != npos; a = t.find("composer config", a + 1)) {
        const size_t b = dopoIlNome(t, a, "composer config");
        if (b == npos) continue;
        const Argomenti x = argomenti(t, b);
        if (x.posizionali.empty()) continue;
        const std::string_view chiave = pezzo(t, x.posizionali[0]);
        for (const auto& c : credenzialiComposer)
            if (chiave.starts_with(c.tipo) && chiave.size() > c.tipo.size()) {
                copriN(x, c.posizione);
                if (c.altra) copriN(x, c.altra);
            }
    }
}

// echo … | docker login --password-stdin, echo … | sudo -S …: the text that the pipe hands
// to a command that reads a password from its standard input (tabelle.h), on the same
// line, within what a command is looked at.
void dallaPipe(const Letto& t, std::vector<Tratto>& r) {
    for (std::string_view lettore : daIngresso)
        for (size_t p = t.find(lettore); p != npos; p = t.find(lettore, p + 1)) {
            if (dopoIlNome(t, p, lettore) == npos) continue;
            const size_t riga = t.dietro(p, 4 * guardati);
            const std::string_view prima = t.substr(riga, p - riga);
            const size_t pipe = prima.rfind('|');
            if (pipe == npos || (pipe > 0 && prima[pipe - 1] == '|')) continue;
            for (std::string_view comando : stampano) {
                const size_t a = prima.rfind(comando, pipe);
                if (a == npos) continue;
                const size_t b = dopoIlNome(t, riga + a, comando);
                if (b == npos) continue;
                const Argomenti x = argomenti(t, b);
                // printf's first word is its format, which holds the text unless it has a "%".
                size_t i = 0;
                if (comando == "printf" && !x.posizionali.empty() &&
                    pezzo(t, x.posizionali[0]).find('%') != std::string_view::npos)
                    i = 1;
                if (i < x.posizionali.size() && x.posizionali[i].second <= riga + pipe)
                    copriSeScritto(t, x.posizionali[i], r);
            }
        }
}

} // namespace

std::vector<Tratto> valoriDeiComandi(const Letto& t) {
    std::vector<Tratto> r;
    utenti(t, r);
    password(t, r);
    flag(t, r);
    posizionali(t, r);
    dallaPipe(t, r);
    return r;
}

} // namespace velmora::Segreti::interno
