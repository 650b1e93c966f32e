#include "base/elenco.h"

#include "base/dati.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "piattaforma/piattaforma.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::Base {

const std::set<std::string>& saltaSempre() {
    static const std::set<std::string> s{".git",  "node_modules", ".venv", "venv", "__pycache__",
                                         ".build", "DerivedData", ".next", ".cache"};
    return s;
}

bool cartellaSaltata(const std::string& nome) {
    return saltaSempre().count(nome) || Testo::finisceCon(nome, "-venv") || Testo::finisceCon(nome, "_venv");
}

const std::vector<std::string>& segreti() {
    static const std::vector<std::string> s{".env",  ".env.*", "sftp-config.json", "*.key",
                                            "*.pem", "*.p12",  "config-secrets.php"};
    return s;
}

std::string fileMaiAprire() { return dati() + "/mai-aprire.json"; }

std::map<std::string, std::vector<std::string>> leggiMaiAprire() {
    std::map<std::string, std::vector<std::string>> r;
    auto j = Json::leggiFile(fileMaiAprire());
    if (!j || !j->is_object()) return r;
    // One hand-edited entry of the wrong shape must not reopen every other folder.
    for (const auto& [chiave, valore] : j->items())
        if (auto nomi = Json::testi(*j, chiave.c_str())) r[chiave] = std::move(*nomi);
    return r;
}

std::vector<std::string> cartelleVietate() {
    std::vector<std::string> r;
    for (const auto& [padre, nomi] : leggiMaiAprire()) {
        std::string p = reale(Percorso::espandiTilde(padre));
        for (const auto& n : nomi) r.push_back(Percorso::unisci(p, n));
    }
    return r;
}

namespace {

DIR* aDir(int fd) {
    DIR* d = ::fdopendir(fd);
    if (!d) ::close(fd);
    return d;
}

std::vector<std::string> vietateNelProgetto(const std::string& progetto, const std::vector<std::string>& vietate) {
    std::string p = reale(progetto);
    std::vector<std::string> r;
    for (const auto& v : vietate) {
        if (Percorso::dentro(p, v)) throw Errore::cartellaVietata(v);
        if (Percorso::dentro(v, p) && v != p) r.push_back(relativo(v, p));
    }
    return r;
}

using Cartella = std::unique_ptr<DIR, int (*)(DIR*)>;

// The folder `nome` inside an open folder, opened for reading as opendir does, but never
// through a link: an entry classed as a folder may have been swapped for a link since.
DIR* apriIn(int padre, const char* nome) {
    const int fd = ::openat(padre, nome, O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? nullptr : aDir(fd);
}

// `rel` is the folder `cartella` or lies inside it, both relative to the top ("" is the top).
bool dentroRelativo(const std::string& rel, const std::string& cartella) {
    return cartella.empty() || Percorso::dentro(rel, cartella);
}

} // namespace

std::vector<std::string> maiAprire(const std::string& progetto) {
    return vietateNelProgetto(progetto, cartelleVietate());
}

namespace {

bool cammina(const std::string& cartella, const std::vector<std::string>& esclusioni, const FileTrovato& trovato,
             bool saltaPerNome = true) {
    const auto vietate = cartelleVietate();
    std::vector<std::string> escludi = esclusioni;
    for (auto& v : vietateNelProgetto(cartella, vietate)) escludi.push_back(std::move(v));

    // A link to a file is listed, unless its target lies in a never-open folder.
    auto collegamentoVietato = [&](const std::string& percorso) {
        if (vietate.empty()) return false;
        std::string bersaglio = reale(percorso);
        return std::any_of(vietate.begin(), vietate.end(),
                           [&](const std::string& v) { return Percorso::dentro(bersaglio, v); });
    };

    // Every folder is opened through its open parent and never through a link, so that a
    // folder swapped for a link while the walk runs is not entered. The folders from the
    // top down to the one being read stay open, up to a bound; a deeper one is reached from
    // the deepest open one, one component at a time, the same way.
    struct Aperta {
        std::string rel;
        Cartella d;
    };
    std::vector<Aperta> aperte;
    Cartella radice(::opendir(cartella.c_str()), ::closedir);
    if (!radice) return false;

    // Depth first, a folder's own files before its subfolders.
    std::vector<std::string> daVisitare{""};
    while (!daVisitare.empty()) {
        std::string rel = std::move(daVisitare.back());
        daVisitare.pop_back();
        Cartella d(nullptr, ::closedir);
        if (rel.empty()) {
            d = std::move(radice);
        } else {
            while (!aperte.empty() && !dentroRelativo(rel, aperte.back().rel)) aperte.pop_back();
            if (aperte.empty()) continue; // cannot be: the top stays open while it has folders to visit
            const Aperta& su = aperte.back();
            const size_t barra = rel.rfind('/');
            const std::string padre = barra == std::string::npos ? "" : rel.substr(0, barra);
            const int fdSu = ::dirfd(su.d.get());
            if (su.rel == padre) {
                d.reset(apriIn(fdSu, rel.c_str() + (barra == std::string::npos ? 0 : barra + 1)));
            } else {
                const int fd = File::apriCartellaSotto(fdSu, std::string_view(rel).substr(su.rel.empty() ? 0 : su.rel.size() + 1));
                if (fd >= 0) d.reset(aDir(fd));
            }
        }
        if (!d) continue;
        const int fdCartella = ::dirfd(d.get());
        const std::string assoluta = rel.empty() ? cartella : Percorso::unisci(cartella, rel);
        std::vector<std::string> file, sottocartelle;
        while (dirent* e = ::readdir(d.get())) {
            std::string nome = e->d_name;
            if (nome == "." || nome == "..") continue;
            if (!Testo::utf8Valido(nome)) continue;
            std::string relativo = rel.empty() ? nome : rel + "/" + nome;
            bool collegamento = false, eCartella = false;
            if (e->d_type == DT_DIR) {
                eCartella = true;
            } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
                struct stat st {};
                if (::fstatat(fdCartella, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) collegamento = S_ISLNK(st.st_mode);
                if (::fstatat(fdCartella, nome.c_str(), &st, 0) == 0) eCartella = S_ISDIR(st.st_mode);
            }
            if (eCartella) {
                if (!collegamento && !(saltaPerNome && cartellaSaltata(nome)) && !escluso(relativo, escludi))
                    sottocartelle.push_back(std::move(relativo));
                continue;
            }
            if (escluso(relativo, escludi)) continue;
            if (collegamento && collegamentoVietato(assoluta + "/" + nome)) continue;
            file.push_back(std::move(relativo));
        }
        std::sort(file.begin(), file.end(), [](const auto& a, const auto& b) { return ordinePython(a, b); });
        std::sort(sottocartelle.begin(), sottocartelle.end(),
                  [](const auto& a, const auto& b) { return ordinePython(a, b); });
        const size_t inizioNome = rel.empty() ? 0 : rel.size() + 1;
        for (auto& f : file) trovato(std::move(f), fdCartella, inizioNome);
        for (auto it = sottocartelle.rbegin(); it != sottocartelle.rend(); ++it) daVisitare.push_back(std::move(*it));
        if (!sottocartelle.empty() && aperte.size() < 64) aperte.push_back({std::move(rel), std::move(d)});
    }
    return true;
}

} // namespace

std::vector<std::string> elencaFile(const std::string& cartella, const std::vector<std::string>& esclusioni) {
    std::vector<std::string> risultato;
    cammina(cartella, esclusioni, [&](std::string&& relativo, int, size_t) { risultato.push_back(std::move(relativo)); });
    return risultato;
}

bool elencabile(const std::string& cartella) {
    DIR* d = ::opendir(cartella.c_str());
    if (!d) return false;
    ::closedir(d);
    return true;
}

Albero::Albero(const std::string& cartella, File::Collegamenti seguiti)
    : cartella_(::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), vietate_(cartelleVietate()),
      seguiti_(seguiti) {}

int Albero::apri(std::string_view relativo, int64_t* dimensione) const {
    if (!cartella_.aperto()) return -1;
    const File::OpzioniSotto o{.seguiti = seguiti_, .vietate = &vietate_};
    const size_t barra = relativo.rfind('/');
    if (barra == std::string_view::npos) return File::apriSotto(cartella_.fd(), relativo, o, dimensione);
    const std::string_view su = relativo.substr(0, barra);
    if (!ultima_.aperto() || ultimaRel_ != su) {
        ultima_ = File::Descrittore(File::apriCartellaSotto(cartella_.fd(), su, o));
        ultimaRel_ = su;
    }
    return ultima_.aperto() ? File::apriSotto(ultima_.fd(), relativo.substr(barra + 1), o, dimensione) : -1;
}

bool percorriFile(const std::string& cartella, const FileTrovato& file, bool ogniCartella) {
    return cammina(cartella, {}, file, !ogniCartella);
}

std::optional<std::vector<FileElencato>> elencaConAttributi(const std::string& cartella,
                                                            const std::function<bool(const std::string&)>& tieni) {
    std::vector<FileElencato> r;
    try {
        // A whole path resolved again for every file would cost as much as the walk.
        const bool letta = percorriFile(cartella, [&](std::string&& relativo, int aperta, size_t inizioNome) {
            if (tieni && !tieni(relativo)) return;
            FileElencato& f = r.emplace_back(FileElencato{.relativo = std::move(relativo)});
            struct stat st {};
            if (::fstatat(aperta, f.relativo.c_str() + inizioNome, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
            const timespec& t = Piattaforma::modificato(st);
            f.letto = true;
            f.regolare = S_ISREG(st.st_mode);
            f.collegamento = S_ISLNK(st.st_mode);
            f.dimensione = static_cast<int64_t>(st.st_size);
            f.data = static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
            f.identita = Identita::di(st);
        });
        // A folder that cannot be read is no empty one.
        if (!letta) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return r;
}

} // namespace velmora::Base
