#include "base/controlli.h"

#include "base/a_parte.h"
#include "base/controlli_git.h"
#include "base/copia.h"
#include "base/elenco.h"
#include "base/esegui.h"
#include "base/file.h"
#include "base/git.h"
#include "base/git_nascosti.h"
#include "base/percorsi.h"
#include "base/schemi.h"
#include "base/testo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unordered_map>

namespace velmora::Controlli {

namespace {

// Longer than Git's status of a project of a hundred thousand files takes.
constexpr auto statoLento = std::chrono::seconds(1);

std::string senzaBarreFinali(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

std::vector<std::string> senzaEscluse(const std::vector<std::string>& lista, const std::vector<std::string>& esclusioni) {
    std::vector<std::string> r;
    for (const auto& p : lista)
        if (!Base::escluso(p, esclusioni)) r.push_back(p);
    return r;
}

bool codiceCon(std::string_view codice, char c) { return codice.find(c) != std::string_view::npos; }

// Groups of two or more files with the same contents, each in listing order; the groups
// sorted by their paths joined with NUL.
std::vector<std::vector<std::string>> doppi(const std::string& cartella,
                                            const std::vector<std::pair<std::string, int64_t>>& candidati) {
    // A file whose size no other file shares cannot have a twin: it is never read.
    std::unordered_map<int64_t, int> perDimensione;
    for (const auto& c : candidati) ++perDimensione[c.second];

    std::map<std::string, size_t> indice; // digest -> group
    std::vector<std::vector<std::string>> gruppi;
    // Opened again through their folders: a link that took a file's or a folder's place
    // since the walk is not followed.
    std::optional<Base::Albero> albero;
    for (const auto& [rel, dimensione] : candidati) {
        if (perDimensione[dimensione] < 2) continue;
        if (!albero) albero.emplace(cartella, File::Collegamenti::nessuno);
        File::Descrittore fd(albero->apri(rel));
        if (!fd.aperto()) continue;
        auto [it, nuovo] = indice.try_emplace(Base::improntaDa(fd.fd()), gruppi.size());
        if (nuovo) gruppi.emplace_back();
        gruppi[it->second].push_back(rel);
    }

    std::vector<std::pair<std::string, std::vector<std::string>>> tenuti;
    for (auto& g : gruppi)
        if (g.size() >= 2) tenuti.emplace_back(Testo::unisci(g, std::string_view("\0", 1)), std::move(g));
    std::stable_sort(tenuti.begin(), tenuti.end(),
                     [](const auto& a, const auto& b) { return Base::ordinePython(a.first, b.first); });
    std::vector<std::vector<std::string>> r;
    for (auto& t : tenuti) r.push_back(std::move(t.second));
    return r;
}

} // namespace

std::vector<std::string> pathspec(const std::string& posto, const std::vector<std::string>& esclusioni,
                                  const std::vector<std::string>& mai) {
    const auto sotto = [&](const std::string& s) { return posto.empty() ? s : posto + "/" + s; };
    // Literal: a project folder named "sito*" is that folder, not every one that begins so.
    std::vector<std::string> r{":(literal)" + (posto.empty() ? std::string(".") : posto)};
    for (const auto& e : esclusioni) {
        std::string s = senzaBarreFinali(e);
        if (s.empty()) continue;
        r.push_back(":(exclude)" + sotto(s));
    }
    for (const auto& m : mai) r.push_back(":(exclude,literal)" + sotto(senzaBarreFinali(m)));
    return r;
}

CorseStato argomentiStato(const std::string& posto, const std::vector<std::string>& esclusioni,
                          const std::vector<std::string>& mai) {
    // NUL-separated records: no quoting, and no " -> " to mistake inside a name.
    CorseStato c;
    c.stato = {"status", "--porcelain=v1", "-z", mai.empty() ? "-uall" : "-uno", "--ignore-submodules=dirty", "--"};
    const auto spec = pathspec(posto, esclusioni, mai);
    c.stato.insert(c.stato.end(), spec.begin(), spec.end());
    c.marcati = argomentiMarcati(spec);
    if (mai.empty()) return c;
    c.nonTracciati = {"ls-files", "-z", "--others", "--exclude-standard"};
    for (const auto& m : mai) {
        // An ignore pattern anchored at the top, its special characters escaped.
        std::string schema = "/";
        for (char ch : (posto.empty() ? "" : posto + "/") + senzaBarreFinali(m)) {
            if (ch == '\\' || ch == '*' || ch == '?' || ch == '[') schema += '\\';
            schema += ch;
        }
        c.nonTracciati.insert(c.nonTracciati.end(), {"-x", schema + "/"});
    }
    c.nonTracciati.push_back("--");
    c.nonTracciati.insert(c.nonTracciati.end(), spec.begin(), spec.end());
    return c;
}

std::optional<std::string> statoGit(const std::string& radice, const std::string& posto,
                                    const std::vector<std::string>& esclusioni, std::string* attesa,
                                    std::string* errore) {
    const std::string progetto = Percorso::unisci(radice, posto);
    const auto corse = argomentiStato(posto, esclusioni, Base::maiAprire(progetto));
    // Git opens the ".gitignore" of every folder it looks into, and the ".gitattributes" on
    // the way to a file it reads: a named pipe there would hold it for ever. Looking for one
    // costs about what a status does, so the project's folders are searched only once Git
    // takes longer than a status of a large project, and its runs end as soon as one is
    // found.
    Base::Interruttore basta;
    std::promise<void> risposto;
    std::atomic<bool> finito{false};
    auto trovata = Base::aParte([&, r = risposto.get_future()]() -> std::optional<std::string> {
        if (r.wait_for(statoLento) == std::future_status::ready) return std::nullopt;
        auto a = Base::attesaNelLavoro(radice, progetto, &finito);
        if (a) basta.scatta();
        return a;
    });
    // Without a thread to look on the side, the search comes first.
    if (trovata.wait_for(std::chrono::seconds(0)) == std::future_status::deferred)
        if (auto a = Base::attesaNelLavoro(radice, progetto)) {
            if (attesa) *attesa = std::move(*a);
            return std::nullopt;
        }
    std::optional<std::string> stato;
    {
        // However Git's runs end, the search is told they did, and a search under way ends:
        // a pipe that Git did not wait on does not count.
        struct Risposto {
            std::promise<void>& p;
            std::atomic<bool>& f;
            ~Risposto() {
                f = true;
                p.set_value();
            }
        } risposta{risposto, finito};
        // The index's marked entries are listed meanwhile.
        auto marcati = Base::aParte([&] {
            std::string e;
            auto u = Base::git(radice, corse.marcati, basta.basta(), &e);
            return std::pair{std::move(u), std::move(e)};
        });
        stato = Base::git(radice, corse.stato, basta.basta(), errore);
        auto [voci, erroreMarcati] = marcati.get();
        if (stato && voci) {
            *stato += cambiatiNascosti(*voci, radice, *stato);
        } else if (stato) {
            if (errore) *errore = std::move(erroreMarcati);
            stato.reset();
        }
        if (stato && !corse.nonTracciati.empty()) {
            if (auto altri = Base::git(radice, corse.nonTracciati, basta.basta(), errore)) {
                // As the status itself lists them: after the tracked files, in the same order.
                for (const auto& f : Testo::dividi(*altri, '\0', false)) {
                    *stato += "?? ";
                    *stato += f;
                    *stato += '\0';
                }
            } else {
                stato.reset();
            }
        }
    }
    if (trovata.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) return stato;
    if (auto a = trovata.get()) {
        if (attesa) *attesa = std::move(*a);
        return std::nullopt;
    }
    return stato;
}

std::vector<std::string> argomentiCommit(const std::string& posto) {
    return {"log", "-1", "--format=%ad|%s", "--date=short", "--", posto.empty() ? std::string(".") : posto};
}

void leggiStato(std::string_view uscita, const std::string& posto, const std::vector<std::string>& esclusioni,
                StatoGit& g) {
    bool vecchioNome = false;
    size_t inizio = 0;
    while (inizio < uscita.size()) {
        size_t fine = uscita.find('\0', inizio);
        if (fine == std::string_view::npos) fine = uscita.size();
        std::string_view voce = uscita.substr(inizio, fine - inizio);
        inizio = fine + 1;
        if (vecchioNome) {
            // The path a moved or copied file had before: the new one was already taken.
            vecchioNome = false;
            continue;
        }
        // Three user-perceived characters or fewer hold no path. An ASCII character after
        // the code's blank always starts a character of its own, so only a record whose
        // path begins outside ASCII needs counting.
        if (voce.size() <= 3) continue;
        if (static_cast<unsigned char>(voce[3]) >= 0x80 && Testo::grafemi(voce) <= 3) continue;
        std::string_view codice = voce.substr(0, 2);
        vecchioNome = codiceCon(codice, 'R') || codiceCon(codice, 'C');
        std::string percorso(voce.substr(3));
        if (!posto.empty()) percorso = Base::relativoTesto(percorso, posto);
        if (Base::escluso(percorso, esclusioni)) continue;
        if (codice == "??")
            g.nuovi.push_back(std::move(percorso));
        else if (codiceCon(codice, 'D'))
            g.cancellati.push_back(std::move(percorso));
        else
            g.modificati.push_back(std::move(percorso));
    }
}

std::optional<std::vector<std::string>> ultimoCommit(std::string_view uscita) {
    std::string t = Testo::senzaBianchi(uscita);
    size_t barra = t.find('|');
    if (t.empty() || barra == std::string::npos) return std::nullopt;
    return std::vector<std::string>{t.substr(0, barra), t.substr(barra + 1)};
}

StatoFile statoFile(const std::string& cartellaData, const std::vector<std::string>& esclusioniDate) {
    const std::string cartella = Base::assoluto(cartellaData);
    std::vector<std::string> esclusioni = esclusioniDate;
    for (auto& v : Base::maiAprire(cartella)) esclusioni.push_back(std::move(v));

    StatoFile s{.cartella = cartella};

    if (auto radice = Base::radiceGit(cartella)) {
        std::string posto = Base::relativo(cartella, *radice);
        if (posto == ".") posto.clear();
        StatoGit g{.radice = *radice};
        leggiStato(statoGit(*radice, posto, esclusioniDate).value_or(""), posto, esclusioni, g);
        g.ultimo_commit = ultimoCommit(Base::git(*radice, argomentiCommit(posto)).value_or(""));
        s.git = std::move(g);
    } else if (auto c = Copia::confronta(cartella)) {
        c->modificati = senzaEscluse(c->modificati, esclusioni);
        c->nuovi = senzaEscluse(c->nuovi, esclusioni);
        c->spariti = senzaEscluse(c->spariti, esclusioni);
        c->recuperabili = senzaEscluse(c->recuperabili, esclusioni);
        s.copia = std::move(*c);
    }

    std::vector<std::pair<std::string, int64_t>> candidati;
    for (auto& rel : Base::elencaFile(cartella, esclusioni)) {
        const std::string nome = Percorso::nome(rel);
        if (Testo::iniziaCon(nome, "~$") || Testo::iniziaCon(nome, ".~lock.")) {
            s.aperti.push_back(std::move(rel));
            continue;
        }
        if (Base::corrisponde(rel, Base::segreti())) {
            ++s.segreti; // counted, never named
            continue;
        }
        // The item itself, read once: a link never joins a group; attributes that cannot be
        // read make an ordinary file of size 0.
        struct stat st {};
        const bool letto = ::lstat(Percorso::unisci(cartella, rel).c_str(), &st) == 0;
        if (letto && S_ISLNK(st.st_mode)) continue;
        const int64_t dimensione = letto ? static_cast<int64_t>(st.st_size) : 0;
        if (dimensione < Base::minimoDoppi) continue;
        candidati.emplace_back(std::move(rel), dimensione);
    }
    s.doppi = doppi(cartella, candidati);
    return s;
}

} // namespace velmora::Controlli
