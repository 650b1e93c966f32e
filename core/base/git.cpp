#include "base/git.h"

#include "base/a_parte.h"
#include "base/dati.h"
#include "base/elenco.h"
#include "base/esegui.h"
#include "base/file.h"
#include "base/git_letture.h"
#include "base/git_risposte.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "piattaforma/piattaforma.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velmora::Base {

namespace {

bool provaGit() {
#if defined(__APPLE__)
    // Without the developer tools, /usr/bin/git is only a stub that offers to install them.
    if (auto u = esegui("/usr/bin/xcode-select", {"-p"}, {.attesa = 10}); u && u->codice == 0) {
        std::string p = Testo::senzaBianchi(u->testo);
        struct stat st {};
        if (!p.empty() && ::stat(p.c_str(), &st) == 0) return true;
    }
    return Piattaforma::eseguibileRegolare("/opt/homebrew/bin/git");
#else
    return Piattaforma::gitDisponibile();
#endif
}

using Repository = LuoghiGit;

// The repository that holds the folder, found the way Git finds it (the nearest ".git"
// above, not past the edge of a file system), but with every place checked against the
// never-open folders before anything in it is read. Git is then told exactly this
// repository, so that it never looks anywhere else.
std::optional<Repository> repository(const std::string& cartella, const Vietate& vietate) {
    // A path may lead into a never-open folder as written or through a link: both are
    // checked, and the first without touching anything inside.
    const auto permessa = [&](const std::string& p) { return fuoriDaVietate(p, vietate); };

    // A link is looked through only once it is known to lead into no never-open folder.
    const auto collegamentoVietato = [&](const std::string& p) {
        struct stat sl {};
        return ::lstat(p.c_str(), &sl) == 0 && S_ISLNK(sl.st_mode) && !permessa(p);
    };

    auto inizio = permessa(assoluto(cartella));
    struct stat st {};
    if (!inizio || ::stat(inizio->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    const dev_t disco = st.st_dev;
    std::string cima = std::move(*inizio);
    while (true) {
        const std::string punto = Percorso::unisci(cima, ".git");
        if (collegamentoVietato(punto)) return std::nullopt;
        struct stat sp {};
        if (::stat(punto.c_str(), &sp) == 0) {
            std::optional<std::string> cartellaGit;
            if (S_ISREG(sp.st_mode)) {
                // A linked work tree or a submodule: "gitdir: <path>", relative to this folder.
                auto testo = File::leggi(punto, 1 << 20);
                if (!testo || !Testo::iniziaCon(*testo, "gitdir: ")) return std::nullopt;
                cartellaGit = permessa(Percorso::sotto(cima, senzaACapo(testo->substr(8))));
                if (!cartellaGit) return std::nullopt;
            } else if (S_ISDIR(sp.st_mode)) {
                cartellaGit = permessa(punto);
                if (!cartellaGit) return std::nullopt;
            } else {
                return std::nullopt;
            }
            struct stat sh {};
            // A ".git" folder that holds no repository is passed over, as Git does.
            if (::stat((*cartellaGit + "/HEAD").c_str(), &sh) == 0) {
                // A linked work tree keeps the rest of its repository in a common folder. One
                // that cannot be read here (a pipe, too long) keeps Git from running
                // (lettureGit).
                std::optional<std::string> comune = cartellaGit;
                if (collegamentoVietato(*cartellaGit + "/commondir")) return std::nullopt;
                if (auto c = File::leggi(*cartellaGit + "/commondir", massimoFileGit))
                    if (!(comune = permessa(Percorso::sotto(*cartellaGit, senzaACapo(*c))))) return std::nullopt;
                return Repository{cima, *cartellaGit, *comune};
            }
        }
        if (cima == "/") return std::nullopt;
        std::string su = Percorso::cartella(cima);
        if (::stat(su.c_str(), &st) != 0 || st.st_dev != disco) return std::nullopt;
        cima = std::move(su);
    }
}

using Voci = std::vector<std::pair<std::string, std::string>>;

// The caller's environment less its GIT_ variables: they could name another repository,
// configuration or program, or have Git write its traces anywhere (into a never-open
// folder, or a named pipe it would wait on).
std::map<std::string, std::string> senzaGit() {
    auto a = Piattaforma::ambiente();
    std::erase_if(a, [](const auto& v) { return Testo::iniziaCon(v.first, "GIT_"); });
    return a;
}

// The environment of every run: senzaGit, with no system or user configuration file,
// optional locks off (a status would rewrite the index, and that starts a hook), no
// transport (no ssh, remote helper or lazy fetch of a partial clone: a Git that knows how is
// told not to fetch at all, an older one finds no transport it may use), and `config` given
// as command-line configuration, above every file's.
std::map<std::string, std::string> ambienteGit(const Voci& config) {
    auto a = senzaGit();
    a["GIT_CONFIG_NOSYSTEM"] = "1";
    a["GIT_CONFIG_GLOBAL"] = "/dev/null";
    a["GIT_OPTIONAL_LOCKS"] = "0";
    a["GIT_ALLOW_PROTOCOL"] = "";
    a["GIT_NO_LAZY_FETCH"] = "1";
    a["GIT_CONFIG_COUNT"] = std::to_string(config.size());
    for (size_t i = 0; i < config.size(); ++i) {
        a["GIT_CONFIG_KEY_" + std::to_string(i)] = config[i].first;
        a["GIT_CONFIG_VALUE_" + std::to_string(i)] = config[i].second;
    }
    return a;
}

// Git's own programs: the program, and the folder it runs its commands from (its exec
// path), found beside its prefix (lib/git-core on some systems, libexec/git-core on
// others) or else asked of Git once.
std::vector<std::string> programmiDiGit() {
    static const std::vector<std::string> programmi = [] {
        const std::string g = reale(programmaGit());
        const std::string prefisso = Percorso::cartella(Percorso::cartella(g));
        std::vector<std::string> r{g};
        for (const char* c : {"lib/git-core", "libexec/git-core"})
            if (struct stat st {}; ::stat(Percorso::unisci(prefisso, c).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                r.push_back(Percorso::unisci(prefisso, c));
        if (r.size() == 1)
            if (auto u = esegui(g, {"--exec-path"}, {.cartella = "/", .attesa = 10, .ambiente = senzaGit()});
                u && u->codice == 0 && !senzaACapo(u->testo).empty())
                r.push_back(senzaACapo(u->testo));
        return r;
    }();
    return programmi;
}

// How the fences of this process's runs came out, each state once.
std::mutex mutexRecinti;
RecintiGit recintiVisti;

// The fence of every run: reading all but the never-open folders, and listing the
// repository's own (a never-open folder inside the work tree is kept out by the runs' own
// pathspecs), writing nothing but "/dev/null", starting Git's own programs only.
Piattaforma::Preparato recintoGit(const Repository* r, const Vietate& vietate) {
    Piattaforma::Recinto c{.vietate = vietate.percorsi(), .eseguibili = programmiDiGit(), .scrivibili = {"/dev/null"}};
    if (r) c.elencabili = {r->cima, r->cartellaGit, r->comune};
    auto p = Piattaforma::prepara(c);
    std::lock_guard l(mutexRecinti);
    switch (p.stato) {
    case Piattaforma::Preparato::Stato::nessuno: recintiVisti.nessuno = true; break;
    case Piattaforma::Preparato::Stato::pronto: recintiVisti.pronto = true; break;
    case Piattaforma::Preparato::Stato::fallito:
        if (recintiVisti.fallito.empty()) recintiVisti.fallito = p.errore;
        break;
    }
    return p;
}

// A repository made ready for the runs of one kind (`lavoro`: they look at the work tree):
// its fence, made once, and what Git would read besides, looked at as far as that fence
// leaves to the look ahead.
struct Preparata {
    Repository r;
    Vietate vietate;
    std::shared_ptr<const Piattaforma::RecintoPronto> recinto;
    LettureGit letture;
};

// Absent outside a repository, and, with the reason in `rifiuto`, where Git may not run.
std::optional<Preparata> preparata(const std::string& cartella, bool lavoro, std::optional<RifiutoGit>& rifiuto) {
    auto vietate = cartelleVietate();
    auto r = repository(cartella, vietate);
    if (!r) return std::nullopt;
    auto recinto = recintoGit(&*r, vietate);
    if (recinto.fallito()) {
        rifiuto = RifiutoGit{RifiutoGit::Tipo::recinto, recinto.errore};
        return std::nullopt;
    }
    auto letture = lettureGit(*r, vietate, {.recinto = recinto.recinto != nullptr, .lavoro = lavoro});
    if (letture.rifiuto) {
        rifiuto = std::move(letture.rifiuto);
        return std::nullopt;
    }
    return Preparata{std::move(*r), std::move(vietate), std::move(recinto.recinto), std::move(letture)};
}

// The same for a run whose caller hears why Git gave no answer: a fence that could not be
// made is told in `errore`; Git's other refusals are not its errors.
std::optional<Preparata> preparataPerRisposta(const std::string& cartella, bool lavoro, std::string* errore) {
    std::optional<RifiutoGit> rifiuto;
    auto p = preparata(cartella, lavoro, rifiuto);
    if (!p && rifiuto && rifiuto->tipo == RifiutoGit::Tipo::recinto && errore) *errore = testoRifiuto(*rifiuto);
    return p;
}

// The end of session's deadline for every run (nanoseconds of the steady clock, 0 for
// none), and how many runs it ended.
std::atomic<int64_t> scadenza{0};
std::atomic<unsigned> scadute{0};

// An argument as a shell would take it back: quoted unless it is plain.
std::string citato(const std::string& a) {
    const bool semplice = !a.empty() && std::all_of(a.begin(), a.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("+,-./:=@_^").find(c) != std::string_view::npos;
    });
    return semplice ? a : "'" + Testo::sostituisci(a, "'", "'\\''") + "'";
}

// Tests follow the runs in a file of their own (Git's trace is never passed on): each run's
// command appended as one line, "git <arguments>" quoted as a shell takes them, only to a
// regular file that is there and lies in no never-open folder, checked as every other path
// is and opened where the check resolved it.
void traccia(const std::vector<std::string>& argomenti) {
    const char* f = std::getenv("VELMORA_TRACCIA_GIT");
    if (!f || *f != '/') return;
    const auto risolto = fuoriDaVietate(f, cartelleVietate());
    if (!risolto) return;
    const int fd = ::open(risolto->c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    std::string riga = "git";
    for (const auto& a : argomenti) riga += ' ' + citato(a);
    riga += '\n';
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) (void)!::write(fd, riga.data(), riga.size());
    ::close(fd);
}

// Why a run that ended gave no answer: its last line of errors.
std::string perche(const Uscita& u) {
    if (u.codice == -1) return "Git non ha risposto in tempo";
    for (auto righe = Testo::righe(u.errori); !righe.empty(); righe.pop_back())
        if (auto r = Testo::senzaBianchi(righe.back()); !r.empty())
            return "Git si è fermato con un errore: " + Testo::accorciato(r, 300);
    return "Git si è fermato con lo stato " + std::to_string(u.codice);
}

// What one run of Git may take for its data: several times what a status of a million
// files takes. Git reads some files whole (HEAD, a reference, an ignore file): one of many
// gigabytes would otherwise take the machine's memory, in each run side by side, until the
// deadline ends them.
constexpr unsigned long long memoriaGit = 2ull << 30;

// One run of Git (`argomenti` after the options that place it), within the end of session's
// deadline and its memory, and traced; absent when it could not start, with the reason in
// `errore`.
std::optional<Uscita> eseguiGit(const std::vector<std::string>& prima, const std::vector<std::string>& argomenti,
                                OpzioniEsegui o, std::string* errore) {
    using orologio = std::chrono::steady_clock;
    o.memoria = memoriaGit;
    const int64_t fine = scadenza.load();
    if (fine != 0) {
        const double resta = static_cast<double>(fine - orologio::now().time_since_epoch().count()) / 1e9;
        if (resta <= 0) {
            ++scadute;
            if (errore) *errore = "Git non ha risposto in tempo";
            return std::nullopt;
        }
        o.attesa = std::min(o.attesa, resta);
    }
    traccia(argomenti);
    std::vector<std::string> a = prima;
    a.insert(a.end(), argomenti.begin(), argomenti.end());
    errno = 0;
    auto u = esegui(programmaGit(), a, o);
    if (!u) {
        if (errore) *errore = std::string("Git non si avvia: ") + (errno ? std::strerror(errno) : "errore sconosciuto");
    } else if (u->codice == -1 && fine != 0 && orologio::now().time_since_epoch().count() >= fine) {
        ++scadute;
    }
    return u;
}

// The user's global ignore file (often where ".DS_Store" is left out): the one setting of
// the configuration files left out above that changes what Git lists. It names no program.
// Asked once per process, or taken from a record of an earlier run (noti); `identita` is
// that of the user's configuration files just before it was asked, absent when it cannot
// be told or Git gave no clear answer. Not asked where Git would open a file in a never-open
// folder, or wait, to read the user's configuration (`rifiuto`): then no run may start.
struct Ignorati {
    std::string file;
    std::optional<IdentitaFile> identita;
    std::optional<RifiutoGit> rifiuto;
};
std::mutex mutexIgnorati;
std::optional<Ignorati> ignoratiChiesti;

// `letti`: the user's configuration files as the caller has just read them (configUtente).
Ignorati ignoratiConIdentita(std::optional<LettureGit> letti = std::nullopt) {
    std::lock_guard l(mutexIgnorati);
    if (!ignoratiChiesti) {
        Ignorati i;
        const auto vietate = cartelleVietate();
        if (!letti) letti = configUtente(vietate);
        i.rifiuto = letti->rifiuto;
        i.identita = letti->config ? identitaFile(*letti->config) : std::nullopt;
        if (!i.rifiuto || i.rifiuto->tipo == RifiutoGit::Tipo::illeggibile) {
            const auto recinto = recintoGit(nullptr, vietate);
            i.rifiuto.reset();
            if (recinto.fallito()) {
                i.rifiuto = RifiutoGit{RifiutoGit::Tipo::recinto, recinto.errore};
                i.identita.reset();
            } else {
                auto u = eseguiGit({}, {"config", "--global", "--path", "--get", "core.excludesFile"},
                                   {.cartella = "/", .attesa = 30, .ambiente = senzaGit(), .recinto = recinto.recinto},
                                   nullptr);
                // 1: the setting is not there.
                if (u && u->codice == 0) i.file = senzaACapo(u->testo);
                if (!u || (u->codice != 0 && u->codice != 1)) i.identita.reset();
            }
        }
        ignoratiChiesti = std::move(i);
    }
    return *ignoratiChiesti;
}

std::string ignoratiUtente() { return ignoratiConIdentita().file; }

void ignoratiNoti(std::string file, const IdentitaFile& identita) {
    std::lock_guard l(mutexIgnorati);
    if (!ignoratiChiesti) ignoratiChiesti = Ignorati{std::move(file), identita, std::nullopt};
}

// Why no run that looks at the work tree may start for the user's ignore file: reading the
// user's configuration would open a never-open folder or wait, or the file itself would
// hold Git.
std::optional<RifiutoGit> rifiutoIgnorati(const Vietate& vietate) {
    const auto i = ignoratiConIdentita();
    if (i.rifiuto) return i.rifiuto;
    if (!i.file.empty() && !inCartellaVietata(i.file, vietate) && attesaPerGit(i.file))
        return RifiutoGit{RifiutoGit::Tipo::attesa, i.file};
    return std::nullopt;
}

// The user's ignore file as a run that looks at the work tree is given it: "/dev/null" in
// place of one that lies in a never-open folder; absent when no such run may start.
std::optional<std::string> ignoratiPerLaCorsa(const Vietate& vietate) {
    if (rifiutoIgnorati(vietate)) return std::nullopt;
    const std::string f = ignoratiUtente();
    if (!f.empty() && inCartellaVietata(f, vietate)) return "/dev/null";
    return f;
}

// `storia` for commands that never look at the work tree (soloStoria), which the user's
// ignore file cannot change: they need not wait for it to be asked. `spente`: the file
// settings pointed away from never-open folders (lettureGit). Absent when the user's
// ignore file is one that Git would wait on. A file's times are looked at whole, whatever
// the repository says: with only its size and seconds looked at, an edit that keeps the size
// and puts the time back would go unseen.
std::optional<Voci> configSicura(const LettureGit& letture, const Vietate& vietate,
                                 bool storia = false) {
    Voci c{{"core.quotepath", "off"},
           {"core.fsmonitor", "false"},
           {"core.hooksPath", "/dev/null"},
           {"core.checkStat", "default"},
           {"core.trustctime", "true"},
           {"log.showSignature", "false"}};
    c.insert(c.end(), letture.spente.begin(), letture.spente.end());
    if (!storia) {
        const auto ignorati = ignoratiPerLaCorsa(vietate);
        if (!ignorati) return std::nullopt;
        if (!ignorati->empty()) c.emplace_back("core.excludesFile", *ignorati);
    }
    return c;
}

std::optional<Uscita> corri(const Preparata& p, const std::string& cartella, const std::vector<std::string>& argomenti,
                            const Voci& config, int basta, std::string* errore) {
    const Repository& r = p.r;
    return eseguiGit({"--no-pager", "--git-dir=" + r.cartellaGit, "--work-tree=" + r.cima, "-C", cartella}, argomenti,
                     {.attesa = 120, .ambiente = ambienteGit(config), .basta = basta, .recinto = p.recinto}, errore);
}

// Commands that read only commits, trees and references: they never pass a work-tree file
// through a filter. Any other command gets the filters switched off.
bool soloStoria(const std::vector<std::string>& argomenti) {
    auto comando = std::find_if(argomenti.begin(), argomenti.end(),
                                [](const std::string& s) { return !Testo::iniziaCon(s, "-"); });
    if (comando == argomenti.end()) return false;
    for (const char* c : {"rev-parse", "log", "show", "cat-file"})
        if (*comando == c) return true;
    return false;
}

// The names of the filters that the repository's configuration defines (a filter is named by
// its own section); absent when Git could not tell. The query itself reads no work-tree file.
std::optional<std::vector<std::string>> nomiFiltri(const Preparata& p, const std::string& cartella,
                                                   std::string* errore = nullptr) {
    auto u = corri(p, cartella, {"config", "-z", "--name-only", "--get-regexp", "^filter\\."},
                   *configSicura(p.letture, p.vietate, true), -1, errore);
    // 1: no such setting.
    if (!u) return std::nullopt;
    if (u->codice != 0 && u->codice != 1) {
        if (errore) *errore = perche(*u);
        return std::nullopt;
    }
    std::vector<std::string> nomi;
    if (u->codice != 0) return nomi;
    for (const auto& chiave : Testo::dividi(u->testo, '\0', false)) {
        const size_t punto = chiave.rfind('.');
        if (punto == std::string::npos || punto <= 7) continue;
        std::string nome = chiave.substr(7, punto - 7);
        if (std::find(nomi.begin(), nomi.end(), nome) == nomi.end()) nomi.push_back(std::move(nome));
    }
    return nomi;
}

// Each filter switched off by name: no command, and not required (a required filter
// without a command stops Git). Named one by one on Git's command line or in its
// environment, a long name or many filters pass the kernel's limit there and Git does not
// start; so they are written to a file of settings in the data folder, named after its text
// and written once, which the runs include. Absent when a name cannot be written so, or
// the file cannot be written.
std::optional<Voci> spenti(const std::vector<std::string>& nomi) {
    if (nomi.empty()) return Voci{};
    std::string testo;
    for (const auto& n : nomi) {
        if (n.find_first_of(std::string_view("\n\0", 2)) != std::string::npos) return std::nullopt;
        testo += "[filter \"";
        for (char c : n) {
            if (c == '"' || c == '\\') testo += '\\';
            testo += c;
        }
        testo += "\"]\n\tclean =\n\tsmudge =\n\tprocess =\n\trequired = false\n";
    }
    const std::string file = Percorso::unisci(dati(), "git/filtri-" + File::sha256(testo) + ".config");
    struct stat st {};
    const bool scritto = ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                         static_cast<size_t>(st.st_size) == testo.size();
    if (!scritto && !File::scriviAtomicoSilenzioso(file, testo)) return std::nullopt;
    return Voci{{"include.path", file}};
}

// The identity of what Git's answers about a repository depend on: its places, who owns
// them and who asks (Git refuses a repository of another user), the Git program, HEAD
// (Git takes a folder for a repository only with a sound one), and the configuration files
// it reads (the user's and the system's are never read in these runs). Absent when it
// cannot be told.
std::optional<IdentitaFile> identitaRepository(const Repository& r, const LettureGit& letture) {
    if (!letture.config) return std::nullopt;
    std::string luoghi = r.cima + '\0' + r.cartellaGit + '\0' + r.comune + '\n';
    for (const std::string& c : {r.cima, Percorso::unisci(r.cima, ".git"), r.cartellaGit, r.comune,
                                 Percorso::unisci(r.comune, "objects"), Percorso::unisci(r.comune, "refs")}) {
        struct stat st {};
        luoghi += ::stat(c.c_str(), &st) == 0 ? std::to_string(st.st_mode) + ':' + std::to_string(st.st_uid) : "-";
        luoghi += ' ';
    }
    const char* sudo = std::getenv("SUDO_UID");
    luoghi += std::to_string(::geteuid()) + ' ' + (sudo ? sudo : "-") + '\n';
    std::vector<std::string> file{programmaGit(), Percorso::unisci(r.cartellaGit, "HEAD")};
    file.insert(file.end(), letture.config->begin(), letture.config->end());
    auto i = identitaFile(file);
    if (i) i->testo = luoghi + i->testo;
    return i;
}

// The filters of a repository asked beside another run (radiceEHead), kept for the next
// command there that needs them, and only while fresh: a later command asks again. Those
// taken from a record are kept while the repository's identity is the record's.
struct FiltriAnticipati {
    std::string chiave;
    std::optional<std::vector<std::string>> nomi; // absent when Git could not tell, for `errore`
    std::string errore;
    std::chrono::steady_clock::time_point quando;
    std::string identita; // from a record
};
std::mutex mutexAnticipati;
std::vector<FiltriAnticipati> anticipati;
constexpr auto freschi = std::chrono::seconds(5);

std::string chiaveFiltri(const Repository& r) { return r.cartellaGit + '\0' + r.cima; }

void anticipa(FiltriAnticipati f) {
    std::lock_guard l(mutexAnticipati);
    std::erase_if(anticipati, [&](const auto& a) { return a.chiave == f.chiave; });
    anticipati.push_back(std::move(f));
}

// The settings that switch the repository's filters off; absent, with the reason in
// `errore`, when they cannot be had (and no run may start that reads a work-tree file).
std::optional<Voci> filtriDaSpegnere(const Preparata& p, const std::string& cartella, std::string* errore) {
    const Repository& r = p.r;
    std::optional<std::optional<std::vector<std::string>>> nomi;
    std::string motivo;
    {
        std::lock_guard l(mutexAnticipati);
        const std::string chiave = chiaveFiltri(r);
        const auto adesso = std::chrono::steady_clock::now();
        std::erase_if(anticipati,
                      [&](const auto& a) { return a.identita.empty() && adesso - a.quando > freschi; });
        auto it = std::find_if(anticipati.begin(), anticipati.end(), [&](const auto& a) { return a.chiave == chiave; });
        if (it != anticipati.end() && !it->identita.empty()) {
            const auto ora = identitaRepository(r, p.letture);
            if (ora && ora->testo == it->identita)
                nomi = it->nomi;
            else
                anticipati.erase(it);
        } else if (it != anticipati.end()) {
            nomi = std::move(it->nomi);
            motivo = std::move(it->errore);
            anticipati.erase(it);
        }
    }
    if (!nomi) nomi = nomiFiltri(p, cartella, &motivo);
    std::optional<Voci> v;
    if (*nomi && !(v = spenti(**nomi))) motivo = "i filtri del repository non si possono spegnere";
    if (!v && errore) *errore = motivo;
    return v;
}

// git() on a repository made ready for a run of this kind (`lavoro` unless soloStoria).
std::optional<std::string> gitSu(const Preparata& p, const std::string& cartella,
                                 const std::vector<std::string>& argomenti, int basta, std::string* errore) {
    const bool storia = soloStoria(argomenti);
    auto config = configSicura(p.letture, p.vietate, storia);
    if (!config) return std::nullopt;
    if (!storia) {
        const auto filtri = filtriDaSpegnere(p, cartella, errore);
        if (!filtri) return std::nullopt;
        config->insert(config->end(), filtri->begin(), filtri->end());
    }
    auto u = corri(p, cartella, argomenti, *config, basta, errore);
    if (!u) return std::nullopt;
    if (u->codice != 0) {
        if (errore) *errore = perche(*u);
        return std::nullopt;
    }
    return std::move(u->testo);
}

} // namespace

bool gitDisponibile() {
    static std::once_flag una;
    static bool disponibile = false;
    std::call_once(una, [] { disponibile = provaGit(); });
    return disponibile;
}

std::string programmaGit() {
    const auto& c = Piattaforma::candidatiGit();
    for (const auto& p : c)
        if (Piattaforma::eseguibileRegolare(p)) return p;
    return c.back();
}

std::optional<std::string> git(const std::string& cartella, const std::vector<std::string>& argomenti, int basta,
                               std::string* errore) {
    if (!gitDisponibile()) return std::nullopt;
    // What Git would read besides the repository, looked at before anything starts.
    const auto p = preparataPerRisposta(cartella, !soloStoria(argomenti), errore);
    if (!p) return std::nullopt;
    return gitSu(*p, cartella, argomenti, basta, errore);
}

Piattaforma::Preparato recintoGit(const std::string& cartella) {
    const auto vietate = cartelleVietate();
    const auto r = repository(cartella, vietate);
    return r ? recintoGit(&*r, vietate) : Piattaforma::Preparato{};
}

RecintiGit recintiGit() {
    std::lock_guard l(mutexRecinti);
    return recintiVisti;
}

bool inRepository(const std::string& cartella) {
    return gitDisponibile() && repository(cartella, cartelleVietate()).has_value();
}

void scadenzaGit(std::chrono::steady_clock::time_point fine) { scadenza = fine.time_since_epoch().count(); }

unsigned corseScadute() { return scadute.load(); }

std::optional<RifiutoGit> rifiutoGit(const std::string& cartella) {
    if (!gitDisponibile()) return std::nullopt;
    std::optional<RifiutoGit> rifiuto;
    const auto p = preparata(cartella, true, rifiuto);
    if (!p) return rifiuto;
    return rifiutoIgnorati(p->vietate);
}

std::optional<std::string> radiceGit(const std::string& cartella) {
    auto r = git(cartella, {"rev-parse", "--show-toplevel"});
    if (!r) return std::nullopt;
    return Testo::senzaBianchi(*r);
}

namespace {

// radiceEHead's two answers from Git: from one run, or from two before the first commit.
// `letture` as radiceEHead looked at them: these runs read only the history.
std::optional<RadiceEHead> chiediRadiceEHead(const Preparata& p, const std::string& cartella, std::string* errore) {
    const auto chiedi = [&](const std::string& dove, const std::vector<std::string>& argomenti,
                            std::string* e) { return gitSu(p, dove, argomenti, -1, e); };
    // Both answers in their order, one line each; a top folder whose name holds a line end
    // is still whole, since a commit's name is the last line. Before the first commit the
    // run fails, and the two are asked one by one.
    if (auto u = chiedi(cartella, {"rev-parse", "--show-toplevel", "HEAD"}, errore)) {
        std::string_view t = *u;
        if (t.ends_with('\n')) t.remove_suffix(1);
        const size_t acapo = t.rfind('\n');
        if (acapo != std::string_view::npos) {
            const std::string_view head = t.substr(acapo + 1);
            if ((head.size() == 40 || head.size() == 64) &&
                head.find_first_not_of("0123456789abcdef") == std::string_view::npos)
                return RadiceEHead{Testo::senzaBianchi(t.substr(0, acapo + 1)), std::string(head)};
        }
    }
    auto radice = chiedi(cartella, {"rev-parse", "--show-toplevel"}, errore);
    if (!radice) return std::nullopt;
    *radice = Testo::senzaBianchi(*radice);
    std::string head = Testo::senzaBianchi(chiedi(*radice, {"rev-parse", "HEAD"}, nullptr).value_or(""));
    return RadiceEHead{std::move(*radice), std::move(head)};
}

// The key of the record: the folder asked about, then what the answers depend on.
std::string chiaveRisposte(const std::string& cartella, const IdentitaFile& repository, const IdentitaFile& utente) {
    return reale(cartella) + '\0' + unisci(repository, utente).testo;
}

} // namespace

std::optional<RadiceEHead> radiceEHead(const std::string& cartella, const std::string& registro, std::string* errore) {
    // The work tree's status follows, most often: what it needs asked first (the user's
    // ignore file, the repository's filters) is asked beside these runs.
    // Without a thread to be had, nothing is asked ahead (the futures are never asked for,
    // unless their answers are to be kept).
    std::future<void> ignorati;
    std::future<std::optional<std::vector<std::string>>> filtri;
    if (!gitDisponibile()) return std::nullopt;
    // Nothing is asked of a repository where Git may not run.
    const auto p = preparataPerRisposta(cartella, false, errore);
    if (!p) return std::nullopt;
    const Repository& r = p->r;
    // Taken before anything is asked, so that a file changed meanwhile makes the answers
    // kept below count for nothing.
    const auto identita = registro.empty() ? std::nullopt : identitaRepository(r, p->letture);
    std::optional<LettureGit> letti;
    if (identita) {
        letti = configUtente(p->vietate);
        const auto utente = letti->config ? identitaFile(*letti->config) : std::nullopt;
        if (utente)
            if (auto tenute = leggiRisposte(registro, chiaveRisposte(cartella, *identita, *utente))) {
                ignoratiNoti(std::move(tenute->ignorati), *utente);
                anticipa({chiaveFiltri(r), std::move(tenute->filtri), {}, {}, identita->testo});
                // HEAD is asked beside the status.
                return RadiceEHead{std::move(tenute->radice), std::nullopt};
            }
    }
    ignorati = aParte([letti = std::move(letti)] { (void)ignoratiConIdentita(letti); });
    filtri = aParte([p = *p, cartella] {
        std::string errore;
        auto nomi = nomiFiltri(p, cartella, &errore);
        anticipa({chiaveFiltri(p.r), nomi, std::move(errore), std::chrono::steady_clock::now(), {}});
        return nomi;
    });
    auto risposta = chiediRadiceEHead(*p, cartella, errore);
    // Kept only where no file they depend on changed so lately that a change now could go
    // unseen.
    if (risposta && identita && !identita->recente)
        if (const auto nomi = filtri.get()) {
            const auto utente = ignoratiConIdentita();
            if (utente.identita && !utente.identita->recente)
                scriviRisposte(registro, chiaveRisposte(cartella, *identita, *utente.identita),
                               {risposta->radice, *nomi, utente.file});
        }
    return risposta;
}

void perNomiDelLog(std::string_view uscita, const std::function<void(std::string_view campi)>& commit,
                   const std::function<void(std::string_view nome)>& nome) {
    // Each commit's line is preceded by a NUL of its own, which no name can hold: an empty
    // piece marks it, and its first name follows the line end that closes that line.
    bool intestazione = false, primoNome = false;
    size_t inizio = 0;
    while (inizio <= uscita.size()) {
        const size_t fine = std::min(uscita.find('\0', inizio), uscita.size());
        std::string_view pezzo = uscita.substr(inizio, fine - inizio);
        inizio = fine + 1;
        if (pezzo.empty()) {
            intestazione = true;
            continue;
        }
        if (intestazione && pezzo.starts_with("@@")) {
            intestazione = false;
            primoNome = true;
            commit(pezzo.substr(2));
            continue;
        }
        intestazione = false;
        if (primoNome && pezzo.front() == '\n') pezzo.remove_prefix(1);
        primoNome = false;
        if (!pezzo.empty()) nome(pezzo);
    }
}

} // namespace velmora::Base
