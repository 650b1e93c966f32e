#include "base/git_letture.h"

#include "base/elenco.h"
#include "base/file.h"
#include "base/git.h"
#include "base/git_config.h"
#include "base/percorsi.h"
#include "base/testo.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <map>
#include <span>

namespace velmora::Base {

namespace {

// Git gives up on includes nested deeper than this.
constexpr int profonditaMassima = 10;
// What reading one repository's configuration may cost: files read (one included again is
// read again, as Git reads it) and bytes. Includes that fan out within Git's depth would
// otherwise take minutes, here and in Git.
constexpr int fileMassimi = 512;
constexpr uint64_t byteMassimi = 64u << 20;
// Git follows alternates of alternates this deep.
constexpr int alternatiMassimi = 5;
// Beyond this many entries a Git folder, or the work tree, is not looked at one by one: the
// kernel's fence, where there is one, still keeps Git out of the never-open folders, and
// without one Git is not run.
constexpr size_t vociMassime = 100'000;

// The settings that name a file Git reads during the runs made here; Git reads a file of its
// own for the first two when they are not set.
struct FileDiImpostazione {
    const char* chiave;       // as Git gives it to its readers
    const char* predefinito;  // the name under Git's folder of user settings, or null
};
constexpr FileDiImpostazione fileDiImpostazioni[] = {
    {"core.excludesfile", "ignore"},
    {"core.attributesfile", "attributes"},
    {"mailmap.file", nullptr},
    {"diff.orderfile", nullptr},
};

// Files Git reads by name: in every folder it looks into, and at the top of the work tree.
constexpr const char* perCartella[] = {".gitignore", ".gitattributes"};
constexpr const char* inCima[] = {".gitignore", ".gitattributes", ".mailmap", ".gitmodules"};
// The folders of a Git folder whose files Git opens as it needs them (besides the Git
// folder's own files: HEAD, the index and its shared parts, packed-refs, shallow, the state
// of a merge): the references and their logs, grafts and sparse-checkout, the state of a
// rebase or a cherry-pick, and the objects (cartellaOggetti). A submodule's Git folder is
// read only for its commit: its own files and references.
constexpr const char* cartelleLette[] = {"refs", "logs", "info", "rebase-merge", "rebase-apply", "sequencer"};
constexpr const char* cartelleLetteSottomodulo[] = {"refs"};

// A path as Git expands a setting's: "~" or "~user" at the start, "%(prefix)/" for the folder
// Git is installed under.
std::string espandi(const std::string& valore) {
    constexpr std::string_view prefisso = "%(prefix)/";
    if (valore.starts_with(prefisso))
        return Percorso::unisci(Percorso::cartella(Percorso::cartella(programmaGit())), valore.substr(prefisso.size()));
    return Percorso::espandiTilde(valore);
}

// Git's folder of user settings: $XDG_CONFIG_HOME/git, else ~/.config/git.
std::string cartellaUtenteGit() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return Percorso::unisci(xdg, "git");
    const char* casa = std::getenv("HOME");
    return casa && *casa ? Percorso::unisci(casa, ".config/git") : std::string();
}

// An include: "include.path", or "includeif.<condition>.path" whatever the condition.
bool inclusione(const std::string& nome) {
    return nome == "include.path" ||
           (nome.starts_with("includeif.") && nome.ends_with(".path") && nome.size() > 15);
}

// The value as every Git reads it: the readings of older and newer Gits, once each.
std::vector<std::string> letture(const VoceConfig& v) {
    std::vector<std::string> r;
    if (v.valore) r.push_back(*v.valore);
    if (v.scritto) r.push_back(*v.scritto);
    return r;
}

// The folder for listing, unless it is a link.
DIR* apriCartella(const std::string& cartella) {
    const int fd = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!d && fd >= 0) ::close(fd);
    return d;
}

// The kind of a listed entry at `p`, as the listing gives it or else as the entry itself
// tells (a link not followed; anything else but a folder or a file as a pipe); DT_UNKNOWN
// when it is gone.
unsigned char tipoVoce(const dirent* e, const std::string& p) {
    if (e->d_type != DT_UNKNOWN) return e->d_type;
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return DT_UNKNOWN;
    return S_ISLNK(st.st_mode)   ? DT_LNK
           : S_ISDIR(st.st_mode) ? DT_DIR
           : S_ISREG(st.st_mode) ? DT_REG
                                 : DT_FIFO;
}

class Esame {
public:
    Esame(const LuoghiGit& l, const Vietate& vietate, OpzioniLetture o = {})
        : luoghi_(l), vietate_(vietate), opzioni_(o) {}

    LettureGit esegui() {
        r_.config.emplace();
        leggi(Percorso::unisci(luoghi_.comune, "config"), 0);
        // A linked work tree's own settings count where the repository's own configuration
        // (not what it includes) turns them on; when it does not plainly turn them off, they
        // are read here, whatever Git then does.
        const std::string perAlbero = Percorso::unisci(luoghi_.cartellaGit, "config.worktree");
        if (!r_.rifiuto && configPerAlbero())
            leggi(perAlbero, 0);
        else if (r_.config)
            r_.config->push_back(perAlbero);
        if (!r_.rifiuto) fileNominati();
        for (const std::string& f : {Percorso::unisci(luoghi_.comune, "info/exclude"),
                                     Percorso::unisci(luoghi_.comune, "info/attributes")})
            controlla(f);
        for (const char* n : inCima) controlla(Percorso::unisci(luoghi_.cima, n));
        cartellaGit(luoghi_.cartellaGit);
        if (luoghi_.comune != luoghi_.cartellaGit) cartellaGit(luoghi_.comune);
        alternati(Percorso::unisci(luoghi_.comune, "objects"), 0);
        sottomoduli();
        if (!opzioni_.recinto && opzioni_.lavoro) gitNelLavoro();
        return std::move(r_);
    }

    // Only the configuration files given, and what they include.
    LettureGit soloConfig(const std::vector<std::string>& file) {
        r_.config.emplace();
        for (const auto& f : file) leggi(f, 0);
        if (r_.rifiuto) r_.config.reset();
        return std::move(r_);
    }

private:
    void rifiuta(RifiutoGit::Tipo t, std::string percorso) {
        if (!r_.rifiuto) r_.rifiuto = RifiutoGit{t, std::move(percorso)};
    }

    // Past the entries the look ahead goes through in `cartella`: what lies beyond is left to
    // the fence, and without one Git is not run.
    void oltre(const std::string& cartella) {
        if (!opzioni_.recinto) rifiuta(RifiutoGit::Tipo::troppe, cartella);
    }

    // A file Git opens whatever the settings say: it must not lead into a never-open folder,
    // nor be one that Git would wait on.
    void controlla(const std::string& percorso) {
        if (r_.rifiuto) return;
        if (inCartellaVietata(percorso, vietate_))
            rifiuta(RifiutoGit::Tipo::vietata, percorso);
        else if (attesaPerGit(percorso))
            rifiuta(RifiutoGit::Tipo::attesa, percorso);
    }

    // Whether Git may read ".git/config.worktree": the last value of
    // extensions.worktreeConfig in the repository's own file is true for some Git, or one
    // that Git stops on.
    bool configPerAlbero() const {
        if (perAlbero_.empty()) return false;
        for (const auto& v : perAlbero_)
            if (!booleanoGit(v.valore) || (v.scritto && !booleanoGit(v.scritto))) return true;
        const auto& ultimo = perAlbero_.back();
        return *booleanoGit(ultimo.valore) || (ultimo.scritto && *booleanoGit(ultimo.scritto));
    }

    // One configuration file, and what it includes, in Git's order.
    void leggi(const std::string& file, int profondita) {
        controlla(file);
        if (r_.rifiuto) return;
        if (r_.config) r_.config->push_back(file);
        struct stat st {};
        if (::stat(file.c_str(), &st) != 0) {
            // Git passes over a file that is not there; anything else stops it.
            if (errno != ENOENT && errno != ENOTDIR) rifiuta(RifiutoGit::Tipo::illeggibile, file);
            return;
        }
        // Git cannot read a folder as a file, and stops.
        if (S_ISDIR(st.st_mode)) return rifiuta(RifiutoGit::Tipo::illeggibile, file);
        if (++letti_ > fileMassimi || (byte_ += static_cast<uint64_t>(st.st_size)) > byteMassimi)
            return rifiuta(RifiutoGit::Tipo::eccessiva, file);
        const auto testo = File::leggi(file, massimoFileGit);
        const auto voci = testo ? vociConfig(*testo) : std::nullopt;
        if (!voci) return rifiuta(RifiutoGit::Tipo::illeggibile, file);
        for (const auto& v : *voci) {
            if (profondita == 0 && v.nome == "extensions.worktreeconfig") perAlbero_.push_back(v);
            for (const auto& l : letture(v)) valori_[v.nome].push_back(l);
            if (!v.valore) valori_[v.nome].push_back(std::nullopt);
            if (!inclusione(v.nome)) continue;
            if (!v.valore || profondita >= profonditaMassima) return rifiuta(RifiutoGit::Tipo::illeggibile, file);
            // Whether Git reads it follows HEAD, which no file here tells.
            if (v.nome.starts_with("includeif.onbranch:")) r_.config.reset();
            for (const auto& l : letture(v)) {
                // Relative to the file that includes it.
                const std::string incluso = Percorso::sotto(Percorso::cartella(file), espandi(l));
                // Named here, not opened: the fault is the including file's.
                if (inCartellaVietata(incluso, vietate_)) return rifiuta(RifiutoGit::Tipo::vietata, file);
                leggi(incluso, profondita + 1);
                if (r_.rifiuto) return;
            }
        }
    }

    // The files the settings name (every value any file gave, the conditional ones
    // included), or that Git reads in their place: one in a never-open folder is never
    // read (the setting is pointed at "/dev/null"), one Git would wait on stops it.
    void fileNominati() {
        for (const auto& [chiave, predefinito] : fileDiImpostazioni) {
            std::vector<std::string> file;
            auto it = valori_.find(chiave);
            if (it != valori_.end())
                for (const auto& v : it->second)
                    if (v && !v->empty()) file.push_back(espandi(*v));
            if (file.empty() && predefinito && !cartellaUtenteGit().empty())
                file.push_back(Percorso::unisci(cartellaUtenteGit(), predefinito));
            bool spenta = false;
            for (auto& f : file) {
                // Relative: to the top of the work tree, where Git runs.
                f = Percorso::sotto(luoghi_.cima, f);
                if (inCartellaVietata(f, vietate_))
                    spenta = true;
                else if (attesaPerGit(f))
                    rifiuta(RifiutoGit::Tipo::attesa, f);
            }
            if (spenta) r_.spente.emplace_back(chiave, "/dev/null");
        }
    }

    // The Git folder's own files, and every entry of the folders Git reads from: none may
    // lead into a never-open folder, nor be one that Git would wait on. A "commondir" is
    // followed where Git follows it.
    void cartellaGit(const std::string& cartella, bool sottomodulo = false) {
        size_t visti = 0;
        voci(cartella, false, visti);
        const auto lette = sottomodulo ? std::span<const char* const>(cartelleLetteSottomodulo)
                                       : std::span<const char* const>(cartelleLette);
        for (const char* c : lette) voci(Percorso::unisci(cartella, c), true, visti);
        if (!sottomodulo) cartellaOggetti(Percorso::unisci(cartella, "objects"), visti);
        // Git follows a "commondir" of any length; one too long to be followed here is not.
        struct stat st {};
        const std::string comune = Percorso::unisci(cartella, "commondir");
        if (r_.rifiuto || ::stat(comune.c_str(), &st) != 0) return;
        if (static_cast<uint64_t>(st.st_size) > massimoFileGit) return rifiuta(RifiutoGit::Tipo::illeggibile, comune);
        if (const auto c = File::leggi(comune, massimoFileGit))
            if (inCartellaVietata(Percorso::sotto(cartella, senzaACapo(*c)), vietate_))
                rifiuta(RifiutoGit::Tipo::vietata, comune);
    }

    // An object folder: its packs, its commit graph and alternates, and its loose objects'
    // folders, which are looked into one by one only where no fence keeps Git out (there
    // may be hundreds of them).
    void cartellaOggetti(const std::string& cartella, size_t& visti) {
        voci(cartella, !opzioni_.recinto, visti, true);
        for (const char* c : {"pack", "info"}) voci(Percorso::unisci(cartella, c), true, visti);
    }

    // The entries of a folder (never entered through a link: one is checked where it leads
    // before anything behind it is read): one that is a link is checked where it leads, one
    // that is a pipe or a device stops Git; with `sotto`, a folder is looked into (with
    // `soloSfusi`, only a loose objects' one, named by two hexadecimal digits).
    void voci(const std::string& cartella, bool sotto, size_t& visti, bool soloSfusi = false) {
        DIR* d = r_.rifiuto ? nullptr : apriCartella(cartella);
        if (!d) return;
        std::vector<std::string> cartelle;
        while (const dirent* e = ::readdir(d)) {
            const std::string nome = e->d_name;
            if (nome == "." || nome == "..") continue;
            if (++visti > vociMassime) {
                oltre(cartella);
                break;
            }
            const std::string p = Percorso::unisci(cartella, nome);
            const unsigned char tipo = tipoVoce(e, p);
            if (tipo == DT_UNKNOWN) continue;
            if (tipo == DT_DIR) {
                if (sotto && (!soloSfusi || (nome.size() == 2 && std::isxdigit(static_cast<unsigned char>(nome[0])) &&
                                             std::isxdigit(static_cast<unsigned char>(nome[1])))))
                    cartelle.push_back(p);
            } else if (tipo != DT_REG) {
                controlla(p);
            }
        }
        ::closedir(d);
        for (const auto& c : cartelle) voci(c, true, visti);
    }

    // The object folders Git borrows from (objects/info/alternates, one per line, relative
    // to the object folder that names them), each entry of them, and those they borrow from
    // in turn.
    void alternati(const std::string& oggetti, int profondita) {
        const std::string file = Percorso::unisci(oggetti, "info/alternates");
        controlla(file);
        if (r_.rifiuto || profondita >= alternatiMassimi) return;
        const auto testo = File::leggi(file, massimoFileGit);
        if (!testo) return;
        for (const auto& riga : Testo::dividi(*testo, '\n', false)) {
            if (riga.empty() || riga.front() == '#') continue;
            // A quoted path (Git's C quoting) is not read here.
            if (riga.front() == '"') return rifiuta(RifiutoGit::Tipo::illeggibile, file);
            const auto altra = fuoriDaVietate(Percorso::sotto(oggetti, riga), vietate_);
            if (!altra) return rifiuta(RifiutoGit::Tipo::vietata, file);
            size_t visti = 0;
            cartellaOggetti(*altra, visti);
            alternati(*altra, profondita + 1);
        }
    }

    // The submodules the top ".gitmodules" names: the Git folder each one's ".git" leads to
    // (a file "gitdir: <path>", or a folder), and its folder among the repository's modules.
    void sottomoduli() {
        if (r_.rifiuto) return;
        const auto testo = File::leggi(Percorso::unisci(luoghi_.cima, ".gitmodules"), massimoFileGit);
        const auto voci = testo ? vociConfig(*testo) : std::nullopt;
        if (!voci) return;
        for (const auto& v : *voci) {
            if (!v.nome.starts_with("submodule.") || !v.nome.ends_with(".path") || !v.valore) continue;
            const std::string nome = v.nome.substr(10, v.nome.size() - 15);
            controlla(Percorso::unisci(luoghi_.comune, "modules/" + nome + "/HEAD"));
            puntoGit(Percorso::unisci(Percorso::unisci(luoghi_.cima, *v.valore), ".git"));
            if (r_.rifiuto) return;
        }
    }

    // A ".git" inside the work tree (a submodule's, a repository's there): it must not lead
    // into a never-open folder, as a link or as a file "gitdir: <path>", and the Git folder
    // it leads to is looked at as a submodule's.
    void puntoGit(const std::string& punto) {
        if (r_.rifiuto) return;
        const auto risolto = fuoriDaVietate(punto, vietate_);
        if (!risolto) return rifiuta(RifiutoGit::Tipo::vietata, punto);
        struct stat st {};
        if (::stat(risolto->c_str(), &st) != 0) return;
        std::string git = *risolto;
        if (S_ISREG(st.st_mode)) {
            const auto g = File::leggi(git, 1 << 20);
            if (!g || !g->starts_with("gitdir: ")) return;
            const std::string dove = Percorso::sotto(Percorso::cartella(punto), senzaACapo(g->substr(8)));
            const auto risolta = fuoriDaVietate(dove, vietate_);
            if (!risolta) return rifiuta(RifiutoGit::Tipo::vietata, punto);
            git = *risolta;
        } else if (!S_ISDIR(st.st_mode)) {
            return;
        }
        cartellaGit(git, true);
    }

    // Every ".git" inside the work tree: a submodule's, whether ".gitmodules" names it or not,
    // or a repository's there, which Git looks into as it meets them. No never-open folder is
    // entered, nor any link followed.
    void gitNelLavoro() {
        size_t visti = 0;
        std::vector<std::string> daVedere{luoghi_.cima};
        while (!daVedere.empty() && !r_.rifiuto) {
            const std::string cartella = std::move(daVedere.back());
            daVedere.pop_back();
            DIR* d = apriCartella(cartella);
            if (!d) continue;
            while (const dirent* e = ::readdir(d)) {
                const std::string nome = e->d_name;
                if (nome == "." || nome == "..") continue;
                if (++visti > vociMassime) {
                    oltre(cartella);
                    break;
                }
                const std::string p = Percorso::unisci(cartella, nome);
                if (nome == ".git") {
                    if (cartella != luoghi_.cima) puntoGit(p);
                    continue;
                }
                // The path holds no link: as written, it is where it leads. Git's runs leave out
                // a never-open folder by the name the list gives it; one that shows under
                // another (a file system that folds case) is known by identity only, and no
                // exclusion would keep Git out of it.
                struct stat st {};
                if (tipoVoce(e, p) != DT_DIR || vietate_.contieneRisolto(p) || ::lstat(p.c_str(), &st) != 0)
                    continue;
                if (vietate_.identica(st)) {
                    rifiuta(RifiutoGit::Tipo::vietata, p);
                    break;
                }
                daVedere.push_back(p);
            }
            ::closedir(d);
        }
    }

    const LuoghiGit& luoghi_;
    const Vietate& vietate_;
    OpzioniLetture opzioni_;
    std::map<std::string, std::vector<std::optional<std::string>>> valori_;
    std::vector<VoceConfig> perAlbero_; // extensions.worktreeConfig in the repository's own file
    int letti_ = 0;
    uint64_t byte_ = 0;
    LettureGit r_;
};

} // namespace

LettureGit lettureGit(const LuoghiGit& luoghi, const Vietate& vietate, OpzioniLetture o) {
    return Esame(luoghi, vietate, o).esegui();
}

LettureGit configUtente(const Vietate& vietate) {
    const char* casa = std::getenv("HOME");
    if (!casa || *casa != '/' || cartellaUtenteGit().empty()) {
        LettureGit r;
        r.rifiuto = RifiutoGit{RifiutoGit::Tipo::illeggibile, "~/.gitconfig"};
        return r;
    }
    return Esame({}, vietate).soloConfig(
        {Percorso::unisci(cartellaUtenteGit(), "config"), Percorso::unisci(casa, ".gitconfig")});
}

std::string testoRifiuto(const RifiutoGit& r) {
    switch (r.tipo) {
    case RifiutoGit::Tipo::vietata: return "Git aprirebbe un file in una cartella mai aperta: " + r.percorso;
    case RifiutoGit::Tipo::illeggibile: return "la configurazione di Git non si legge: " + r.percorso;
    case RifiutoGit::Tipo::eccessiva: return "la configurazione di Git include troppi file: " + r.percorso;
    case RifiutoGit::Tipo::troppe:
        return "senza il recinto del kernel, Git leggerebbe più voci di quante se ne guardano prima: " + r.percorso;
    case RifiutoGit::Tipo::recinto: return "il recinto del kernel per Git non si costruisce: " + r.percorso;
    case RifiutoGit::Tipo::attesa: break;
    }
    return "Git resterebbe in attesa su una pipe o un dispositivo: " + r.percorso;
}

std::string senzaACapo(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

bool attesaPerGit(const struct stat& st) {
    if (S_ISFIFO(st.st_mode) || S_ISBLK(st.st_mode)) return true;
    if (!S_ISCHR(st.st_mode)) return false;
    static const dev_t nulla = [] {
        struct stat n {};
        return ::stat("/dev/null", &n) == 0 ? n.st_rdev : dev_t(-1);
    }();
    return st.st_rdev != nulla;
}

bool attesaPerGit(const std::string& percorso) {
    struct stat st {};
    return ::stat(percorso.c_str(), &st) == 0 && attesaPerGit(st);
}

std::optional<std::string> attesaNelLavoro(const std::string& radice, const std::string& cartella,
                                           const std::atomic<bool>* smetti) {
    // The folders from the top down to the project's: each its own.
    const std::string cima = reale(radice), progetto = reale(cartella);
    if (Percorso::dentro(progetto, cima)) {
        std::string su = cima;
        const std::string resto = progetto.substr(std::min(progetto.size(), cima.size()));
        for (const auto& pezzo : Testo::dividi(resto, '/', false)) {
            for (const char* n : perCartella)
                if (const std::string f = Percorso::unisci(su, n); attesaPerGit(f)) return f;
            su = Percorso::unisci(su, pezzo);
        }
    }
    // The project's own folders, as a listing enters them: only those two names are looked at.
    struct Smesso : std::exception {};
    std::vector<FileElencato> trovati;
    if (auto e = elencaConAttributi(progetto, [smetti](const std::string& rel) {
            if (smetti && smetti->load(std::memory_order_relaxed)) throw Smesso();
            const std::string nome = Percorso::nome(rel);
            return std::any_of(std::begin(perCartella), std::end(perCartella), [&](const char* n) { return nome == n; });
        }))
        trovati = std::move(*e);
    // A link is looked at through: the listing keeps none that leads into a never-open folder.
    for (const auto& f : trovati) {
        if (!f.letto || f.regolare) continue;
        const std::string percorso = Percorso::unisci(progetto, f.relativo);
        if (attesaPerGit(percorso)) return percorso;
    }
    return std::nullopt;
}

} // namespace velmora::Base
