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
#include <climits>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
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
    static const std::vector<std::string> s{
        ".env", ".env.*", "sftp-config.json", "*.key", "*.pem", "*.p12", "config-secrets.php",
        // Credentials that projects and home folders hold: logins of network tools,
        // databases, package registries and web servers, a container registry's and a
        // cluster's, private keys and their copies (PuTTY's too), key stores, cloud and Rails
        // credentials, infrastructure variables.
        ".netrc", ".pgpass", ".my.cnf", ".git-credentials", ".npmrc", ".pypirc", ".htpasswd",
        ".docker/config.json", "*/.docker/config.json", "kubeconfig", "kubeconfig.*", "*.kubeconfig", ".kube/config",
        "*/.kube/config", "id_rsa*", "id_dsa*", "id_ecdsa*", "id_ed25519*", "*.pfx", "*.jks", "*.keystore",
        "credentials.json", "credentials.yml.enc", "credentials/*.yml.enc", "*/credentials/*.yml.enc",
        "terraform.tfvars", "*.tfvars", "*.tfvars.json", ".aws/credentials", "*/.aws/credentials", "*.ppk"};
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

namespace {

DIR* aDir(int fd) {
    DIR* d = ::fdopendir(fd);
    if (!d) ::close(fd);
    return d;
}

std::vector<std::string> vietateNelProgetto(const std::string& progetto, const Vietate& vietate) {
    std::vector<std::string> r;
    if (vietate.empty()) return r;
    const auto risolto = fuoriDaVietate(progetto, vietate);
    // Reached by a path that leads into one however written, or that cannot be resolved.
    if (!risolto) {
        const std::string p = reale(progetto);
        for (const auto& v : vietate)
            if (Percorso::dentro(p, v)) throw Errore::cartellaVietata(v);
        throw Errore::cartellaVietata(assoluto(progetto));
    }
    const std::string& p = *risolto;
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

// What a walk leaves out, the same in every folder of it.
struct Esclusioni {
    Vietate vietate; // every never-open folder
    std::vector<std::string> escludi; // the caller's, and the never-open folders inside the top
    bool saltaPerNome = true;

    Esclusioni(const std::string& cartella, const std::vector<std::string>& esclusioni, bool saltaPerNome)
        : vietate(cartelleVietate()), escludi(esclusioni), saltaPerNome(saltaPerNome) {
        for (auto& v : vietateNelProgetto(cartella, vietate)) escludi.push_back(std::move(v));
    }

    // A link to a file is listed, unless its target lies in a never-open folder.
    bool collegamentoVietato(const std::string& percorso) const { return inCartellaVietata(percorso, vietate); }
    // The folder `nome` of the open folder is a never-open one under another name (a bind
    // mount of it), or cannot be looked at.
    bool cartellaVietata(int cartella, const std::string& nome) const {
        if (vietate.empty()) return false;
        struct stat st {};
        return ::fstatat(cartella, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || vietate.identica(st);
    }
};

// The entries of one open folder (`rel` below the top `cartella`) as a walk takes them: its
// files, and the subfolders to enter, each list in code-point order.
void leggiCartella(DIR* d, const std::string& cartella, const std::string& rel, const Esclusioni& x,
                   std::vector<std::string>& file, std::vector<std::string>& sottocartelle) {
    const int fdCartella = ::dirfd(d);
    const std::string assoluta = rel.empty() ? cartella : Percorso::unisci(cartella, rel);
    while (dirent* e = ::readdir(d)) {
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
            if (!collegamento && !(x.saltaPerNome && cartellaSaltata(nome)) && !escluso(relativo, x.escludi) &&
                !x.cartellaVietata(fdCartella, nome))
                sottocartelle.push_back(std::move(relativo));
            continue;
        }
        if (escluso(relativo, x.escludi)) continue;
        if (collegamento && x.collegamentoVietato(assoluta + "/" + nome)) continue;
        file.push_back(std::move(relativo));
    }
    std::sort(file.begin(), file.end(), [](const auto& a, const auto& b) { return ordinePython(a, b); });
    std::sort(sottocartelle.begin(), sottocartelle.end(), [](const auto& a, const auto& b) { return ordinePython(a, b); });
}

bool cammina(const std::string& cartella, const std::vector<std::string>& esclusioni, const FileTrovato& trovato,
             bool saltaPerNome = true) {
    const Esclusioni x(cartella, esclusioni, saltaPerNome);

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
        std::vector<std::string> file, sottocartelle;
        leggiCartella(d.get(), cartella, rel, x, file, sottocartelle);
        const int fdCartella = ::dirfd(d.get());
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

namespace {

// The attributes of the file `nome` of an open folder, its own (a link not followed).
void attributi(FileElencato& f, int cartella, const char* nome) {
    struct stat st {};
    if (::fstatat(cartella, nome, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    const timespec& t = Piattaforma::modificato(st);
    f.letto = true;
    f.regolare = S_ISREG(st.st_mode);
    f.collegamento = S_ISLNK(st.st_mode);
    f.dimensione = static_cast<int64_t>(st.st_size);
    f.data = static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    f.identita = Identita::di(st);
}

// A walk shared among a few threads: a project's folders are mostly small, and the time goes
// to opening, reading and closing each, one system call after another. Each folder read
// becomes a node holding its files, with their attributes, and its subfolders, in the
// order the walk above gives; the nodes are then put end to end in that order. A folder is
// opened through its parent, never through a link, as above: a folder read stays open
// while any of its subfolders waits to be opened. When too many are held open so, the
// subfolders of the next ones are opened from the top, component by component, the same
// way.
class CamminoInsieme {
  public:
    using Tieni = std::function<bool(const std::string&)>;

    CamminoInsieme(const std::string& cartella, const Tieni& tieni)
        : cartella_(cartella), tieni_(tieni), x_(cartella, {}, true) {}

    // False when the top folder cannot be read. What `tieni` throws comes out here.
    bool cammina(std::vector<FileElencato>& r) {
        cima_ = File::Descrittore(::open(cartella_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!cima_.aperto()) return false;
        Nodo radice;
        pila_.push_back(&radice);
        std::vector<std::thread> altri;
        const unsigned quanti = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
        for (unsigned i = 1; i < quanti; ++i) {
            try {
                altri.emplace_back([this] { lavora(); });
            } catch (const std::system_error&) {
                break; // the threads had so far do the walk
            }
        }
        lavora();
        for (auto& t : altri) t.join();
        if (errore_) std::rethrow_exception(errore_);
        size_t n = 0;
        conta(radice, n);
        r.reserve(r.size() + n);
        metti(radice, r);
        return true;
    }

  private:
    struct Nodo {
        std::string rel;
        std::shared_ptr<DIR> su; // the parent, held open until this is opened; else from the top
        std::vector<FileElencato> file;
        std::vector<std::unique_ptr<Nodo>> sotto;
    };
    static constexpr int moltiAperti = 256;

    void lavora() {
        for (;;) {
            Nodo* n = nullptr;
            {
                std::unique_lock l(m_);
                cv_.wait(l, [&] { return !pila_.empty() || attivi_ == 0 || fermo_; });
                if (fermo_ || pila_.empty()) return;
                n = pila_.back();
                pila_.pop_back();
            }
            try {
                leggi(*n);
            } catch (...) {
                std::lock_guard l(m_);
                if (!errore_) errore_ = std::current_exception();
                fermo_ = true;
                cv_.notify_all();
                return;
            }
            std::lock_guard l(m_);
            for (auto it = n->sotto.rbegin(); it != n->sotto.rend(); ++it) pila_.push_back(it->get());
            attivi_ += n->sotto.size();
            --attivi_;
            cv_.notify_all();
        }
    }

    void leggi(Nodo& n) {
        int fd = -1;
        if (n.rel.empty()) {
            fd = ::fcntl(cima_.fd(), F_DUPFD_CLOEXEC, 3);
        } else if (n.su) {
            const size_t barra = n.rel.rfind('/');
            fd = ::openat(::dirfd(n.su.get()), n.rel.c_str() + (barra == std::string::npos ? 0 : barra + 1),
                          O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            n.su.reset();
        } else {
            fd = File::apriCartellaSotto(cima_.fd(), n.rel);
        }
        if (fd < 0) return;
        Cartella d(aDir(fd), ::closedir);
        if (!d) return;
        std::vector<std::string> file, sottocartelle;
        leggiCartella(d.get(), cartella_, n.rel, x_, file, sottocartelle);
        const int fdCartella = ::dirfd(d.get());
        const size_t inizioNome = n.rel.empty() ? 0 : n.rel.size() + 1;
        n.file.reserve(file.size());
        for (auto& f : file) {
            if (tieni_ && !tieni_(f)) continue;
            FileElencato& e = n.file.emplace_back(FileElencato{.relativo = std::move(f)});
            attributi(e, fdCartella, e.relativo.c_str() + inizioNome);
        }
        // The folder stays open for its subfolders, and closes once the last is opened.
        std::shared_ptr<DIR> perSotto;
        if (!sottocartelle.empty()) {
            if (aperti_.fetch_add(1, std::memory_order_relaxed) < moltiAperti)
                perSotto = std::shared_ptr<DIR>(d.release(), [this](DIR* x) {
                    ::closedir(x);
                    aperti_.fetch_sub(1, std::memory_order_relaxed);
                });
            else
                aperti_.fetch_sub(1, std::memory_order_relaxed);
        }
        n.sotto.reserve(sottocartelle.size());
        for (auto& rel : sottocartelle) {
            auto& c = n.sotto.emplace_back(std::make_unique<Nodo>());
            c->rel = std::move(rel);
            c->su = perSotto;
        }
    }

    static void conta(const Nodo& n, size_t& quanti) {
        quanti += n.file.size();
        for (const auto& c : n.sotto) conta(*c, quanti);
    }
    // The files are copied, and the nodes freed only once all are: the listing's paths then
    // lie side by side, and the pages of the nodes go back to the system whole, where
    // moved paths, or copies made in the room of each node as it is freed, would keep
    // every page they share with the others.
    static void metti(const Nodo& n, std::vector<FileElencato>& r) {
        r.insert(r.end(), n.file.begin(), n.file.end());
        for (const auto& c : n.sotto) metti(*c, r);
    }

    const std::string& cartella_;
    const Tieni& tieni_;
    const Esclusioni x_;
    File::Descrittore cima_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Nodo*> pila_;
    size_t attivi_ = 1;
    bool fermo_ = false;
    std::exception_ptr errore_;
    std::atomic<int> aperti_{0};
};

std::atomic<bool> restituendo{false};

} // namespace

void elencaRestituendo() { restituendo = true; }

std::optional<std::vector<FileElencato>> elencaConAttributi(const std::string& cartella,
                                                            const std::function<bool(const std::string&)>& tieni) {
    std::vector<FileElencato> r;
    try {
        // A folder that cannot be read is no empty one.
        if (!CamminoInsieme(cartella, tieni).cammina(r)) return std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (restituendo) Piattaforma::restituisciMemoria();
    return r;
}

} // namespace velmora::Base
