#include "base/elenco.h"

#include "base/dati.h"
#include "base/errore.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "base/schemi.h"
#include "base/testo.h"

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

std::vector<std::string> vietateNelProgetto(const std::string& progetto, const std::vector<std::string>& vietate) {
    std::string p = reale(progetto);
    std::vector<std::string> r;
    for (const auto& v : vietate) {
        if (Percorso::dentro(p, v)) throw Errore::cartellaVietata(v);
        if (Percorso::dentro(v, p) && v != p) r.push_back(relativo(v, p));
    }
    return r;
}

struct Voce {
    std::string nome;
    bool cartella = false;
    bool collegamento = false;
};

using Cartella = std::unique_ptr<DIR, int (*)(DIR*)>;

// The folder `nome` inside an open folder, opened for reading as opendir does.
DIR* apriIn(int padre, const char* nome) {
    const int fd = ::openat(padre, nome, O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    DIR* d = ::fdopendir(fd);
    if (!d) ::close(fd);
    return d;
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

void cammina(const std::string& cartella, const std::vector<std::string>& esclusioni, const FileTrovato& trovato) {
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

    // The folders from the top down to the one being read stay open, so that a subfolder
    // is opened through its parent instead of resolving its whole path again.
    struct Aperta {
        std::string rel;
        Cartella d;
    };
    std::vector<Aperta> aperte;

    // Depth first, a folder's own files before its subfolders.
    std::vector<std::string> daVisitare{""};
    while (!daVisitare.empty()) {
        std::string rel = std::move(daVisitare.back());
        daVisitare.pop_back();
        std::string assoluta = rel.empty() ? cartella : Percorso::unisci(cartella, rel);
        while (!aperte.empty() && !dentroRelativo(rel, aperte.back().rel)) aperte.pop_back();
        const size_t barra = rel.rfind('/');
        Cartella d(nullptr, ::closedir);
        if (!rel.empty() && !aperte.empty() && aperte.back().rel == rel.substr(0, barra == std::string::npos ? 0 : barra))
            d.reset(apriIn(::dirfd(aperte.back().d.get()), rel.c_str() + (barra == std::string::npos ? 0 : barra + 1)));
        if (!d) d.reset(::opendir(assoluta.c_str()));
        if (!d) continue;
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
                const std::string percorso = assoluta + "/" + nome;
                struct stat st {};
                if (::lstat(percorso.c_str(), &st) == 0) collegamento = S_ISLNK(st.st_mode);
                if (::stat(percorso.c_str(), &st) == 0) eCartella = S_ISDIR(st.st_mode);
            }
            if (eCartella) {
                if (!collegamento && !cartellaSaltata(nome) && !escluso(relativo, escludi))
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
        for (auto& f : file) trovato(std::move(f), ::dirfd(d.get()), inizioNome);
        for (auto it = sottocartelle.rbegin(); it != sottocartelle.rend(); ++it) daVisitare.push_back(std::move(*it));
        // A bounded number of open folders: deeper ones are opened by their whole path.
        if (!sottocartelle.empty() && aperte.size() < 64) aperte.push_back({std::move(rel), std::move(d)});
    }
}

} // namespace

std::vector<std::string> elencaFile(const std::string& cartella, const std::vector<std::string>& esclusioni) {
    std::vector<std::string> risultato;
    cammina(cartella, esclusioni, [&](std::string&& relativo, int, size_t) { risultato.push_back(std::move(relativo)); });
    return risultato;
}

void percorriFile(const std::string& cartella, const FileTrovato& file) { cammina(cartella, {}, file); }

} // namespace velmora::Base
