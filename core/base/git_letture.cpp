#include "base/git_letture.h"

#include "base/elenco.h"
#include "base/file.h"
#include "base/git.h"
#include "base/git_config.h"
#include "base/percorsi.h"
#include "base/testo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <map>

namespace velmora::Base {

namespace {

// Git gives up on includes nested deeper than this.
constexpr int profonditaMassima = 10;
// Far larger than any configuration file: what is larger is none.
constexpr uint64_t massimoConfig = 16u << 20;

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

// A boolean as Git reads one: no value, "true", "yes", "on" or a number other than 0.
bool vero(const std::optional<std::string>& v) {
    if (!v) return true;
    const std::string t = Testo::minuscole(*v);
    return t == "true" || t == "yes" || t == "on" || (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos &&
                                                      t.find_first_not_of('0') != std::string::npos);
}

// An include: "include.path", or "includeif.<condition>.path" whatever the condition.
bool inclusione(const std::string& nome) {
    return nome == "include.path" ||
           (nome.starts_with("includeif.") && nome.ends_with(".path") && nome.size() > 15);
}

class Esame {
public:
    Esame(const LuoghiGit& l, const std::vector<std::string>& vietate) : luoghi_(l), vietate_(vietate) {}

    LettureGit esegui() {
        r_.config.emplace();
        leggi(Percorso::unisci(luoghi_.comune, "config"), 0);
        // A linked work tree's own settings count only where the repository turns them on.
        if (!r_.rifiuto && vera("extensions.worktreeconfig"))
            leggi(Percorso::unisci(luoghi_.cartellaGit, "config.worktree"), 0);
        if (!r_.rifiuto) fileNominati();
        for (const std::string& f : {Percorso::unisci(luoghi_.comune, "info/exclude"),
                                     Percorso::unisci(luoghi_.comune, "info/attributes")})
            controlla(f);
        for (const char* n : inCima) controlla(Percorso::unisci(luoghi_.cima, n));
        return std::move(r_);
    }

    // Only the configuration files given, and what they include.
    std::optional<std::vector<std::string>> soloConfig(const std::vector<std::string>& file) {
        r_.config.emplace();
        for (const auto& f : file) leggi(f, 0);
        if (r_.rifiuto) return std::nullopt;
        return std::move(r_.config);
    }

private:
    void rifiuta(RifiutoGit::Tipo t, std::string percorso) {
        if (!r_.rifiuto) r_.rifiuto = RifiutoGit{t, std::move(percorso)};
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

    bool vera(const std::string& chiave) const {
        auto it = valori_.find(chiave);
        return it != valori_.end() && !it->second.empty() && vero(it->second.back());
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
        if (S_ISDIR(st.st_mode)) return; // reads as empty
        const auto testo = File::leggi(file, massimoConfig);
        const auto voci = testo ? vociConfig(*testo) : std::nullopt;
        if (!voci) return rifiuta(RifiutoGit::Tipo::illeggibile, file);
        for (const auto& v : *voci) {
            valori_[v.nome].push_back(v.valore);
            if (!inclusione(v.nome)) continue;
            if (!v.valore || profondita >= profonditaMassima) return rifiuta(RifiutoGit::Tipo::illeggibile, file);
            // Whether Git reads it follows HEAD, which no file here tells.
            if (v.nome.starts_with("includeif.onbranch:")) r_.config.reset();
            std::string incluso = espandi(*v.valore);
            // Relative to the file that includes it.
            if (incluso.empty() || incluso.front() != '/')
                incluso = Percorso::unisci(Percorso::cartella(file), incluso);
            // Named here, not opened: the fault is the including file's.
            if (inCartellaVietata(incluso, vietate_)) return rifiuta(RifiutoGit::Tipo::vietata, file);
            leggi(incluso, profondita + 1);
            if (r_.rifiuto) return;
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
                if (f.front() != '/') f = Percorso::unisci(luoghi_.cima, f);
                if (inCartellaVietata(f, vietate_))
                    spenta = true;
                else if (attesaPerGit(f))
                    rifiuta(RifiutoGit::Tipo::attesa, f);
            }
            if (spenta) r_.spente.emplace_back(chiave, "/dev/null");
        }
    }

    const LuoghiGit& luoghi_;
    const std::vector<std::string>& vietate_;
    std::map<std::string, std::vector<std::optional<std::string>>> valori_;
    LettureGit r_;
};

} // namespace

LettureGit lettureGit(const LuoghiGit& luoghi, const std::vector<std::string>& vietate) {
    return Esame(luoghi, vietate).esegui();
}

std::optional<std::vector<std::string>> configUtente() {
    const char* casa = std::getenv("HOME");
    if (!casa || *casa != '/' || cartellaUtenteGit().empty()) return std::nullopt;
    return Esame({}, {}).soloConfig(
        {Percorso::unisci(cartellaUtenteGit(), "config"), Percorso::unisci(casa, ".gitconfig")});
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
