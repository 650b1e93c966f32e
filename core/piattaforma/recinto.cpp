#include "piattaforma/recinto.h"

#include <unistd.h>

#if defined(__linux__)

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <string>
#include <variant>
#include <vector>

// The system calls by number: older C libraries do not name them.
#ifndef SYS_landlock_create_ruleset
#define SYS_landlock_create_ruleset 444
#endif
#ifndef SYS_landlock_add_rule
#define SYS_landlock_add_rule 445
#endif
#ifndef SYS_landlock_restrict_self
#define SYS_landlock_restrict_self 446
#endif

namespace velmora::Piattaforma {

namespace {

// The kernel's access rights on files, as its interface numbers them.
constexpr uint64_t eseguire = 1u << 0, scrivere = 1u << 1, leggereFile = 1u << 2, leggereCartella = 1u << 3;
constexpr uint64_t cambiareCartella = (1u << 4) | (1u << 5) | (1u << 6) | (1u << 7) | (1u << 8) | (1u << 9) |
                                      (1u << 10) | (1u << 11) | (1u << 12); // remove and make every kind of item
constexpr uint64_t spostare = 1u << 13;           // from version 2
constexpr uint64_t troncare = 1u << 14;           // from version 3
constexpr uint64_t comandiDispositivo = 1u << 15; // a device's own commands (ioctl), from version 5
constexpr uint64_t soloFile = eseguire | scrivere | leggereFile | troncare | comandiDispositivo;
// On the network (from version 4): listening and connecting over TCP.
constexpr uint64_t reteTcp = (1u << 0) | (1u << 1);
// Reaching programs outside the fence (from version 6): their abstract sockets, signals.
constexpr uint64_t fuoriDalRecinto = (1u << 0) | (1u << 1);

// As the kernel reads it. An older kernel takes it whole too, as long as the fields it
// does not know are zero.
struct AttributiRegole {
    uint64_t gestiti;
    uint64_t rete;
    uint64_t ambito;
};
struct __attribute__((packed)) RegolaSotto {
    uint64_t permessi;
    int32_t cartella;
};
constexpr int regolaSotto = 1;
constexpr unsigned chiediVersione = 1;

// Every right this kernel knows: what is not granted is refused.
AttributiRegole gestiti(int versione) {
    AttributiRegole a{eseguire | scrivere | leggereFile | leggereCartella | cambiareCartella, 0, 0};
    if (versione >= 2) a.gestiti |= spostare;
    if (versione >= 3) a.gestiti |= troncare;
    if (versione >= 4) a.rete = reteTcp;
    if (versione >= 5) a.gestiti |= comandiDispositivo;
    if (versione >= 6) a.ambito = fuoriDalRecinto;
    return a;
}

std::string perche(const std::string& cosa, int e) { return cosa + " (" + std::strerror(e) + ")"; }

// An absolute path's components; "." and ".." applied to the text.
std::vector<std::string> pezzi(const std::string& percorso) {
    std::vector<std::string> r;
    size_t i = 0;
    while (i < percorso.size()) {
        size_t fine = percorso.find('/', i);
        if (fine == std::string::npos) fine = percorso.size();
        std::string p = percorso.substr(i, fine - i);
        if (p == "..") {
            if (!r.empty()) r.pop_back();
        } else if (!p.empty() && p != ".") {
            r.push_back(std::move(p));
        }
        i = fine + 1;
    }
    return r;
}

std::string unito(const std::vector<std::string>& pezzi) {
    std::string r;
    for (const auto& p : pezzi) r += "/" + p;
    return r.empty() ? "/" : r;
}

// The never-open folders as written and resolved, each once, none inside another.
std::vector<std::vector<std::string>> vietateComePezzi(const std::vector<std::string>& vietate) {
    std::vector<std::vector<std::string>> r;
    for (const auto& v : vietate) {
        if (v.empty() || v.front() != '/') continue;
        r.push_back(pezzi(v));
        char reale[PATH_MAX];
        if (::realpath(v.c_str(), reale)) r.push_back(pezzi(reale));
    }
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    // Sorted, a folder comes right before what lies inside it.
    const auto dentro = [](const auto& cartella, const auto& p) {
        return cartella.size() <= p.size() && std::equal(cartella.begin(), cartella.end(), p.begin());
    };
    std::vector<std::vector<std::string>> senzaDentro;
    for (auto& p : r)
        if (senzaDentro.empty() || !dentro(senzaDentro.back(), p)) senzaDentro.push_back(std::move(p));
    return senzaDentro;
}

// The folders on the way to the never-open folders (each with the names on the way out of
// it), which are listed for their other entries.
struct Nodo {
    std::string nome;
    std::vector<Nodo> figli;
    bool vietata = false;
};

const Nodo* figlio(const Nodo& n, const std::string& nome) {
    for (const auto& f : n.figli)
        if (f.nome == nome) return &f;
    return nullptr;
}

Nodo albero(const std::vector<std::vector<std::string>>& vietate) {
    Nodo radice;
    for (const auto& v : vietate) {
        Nodo* n = &radice;
        for (const auto& p : v) {
            auto f = std::find_if(n->figli.begin(), n->figli.end(), [&](const Nodo& c) { return c.nome == p; });
            n = f != n->figli.end() ? &*f : &n->figli.emplace_back(Nodo{p, {}, false});
        }
        n->vietata = true;
    }
    return radice;
}

// The identity of an item as the ready fence depends on it.
void identita(std::string& chiave, const std::string& percorso) {
    struct stat st {};
    chiave += percorso;
    if (::stat(percorso.c_str(), &st) != 0) {
        chiave += " -\n";
        return;
    }
    for (long long n : {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                        static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
                        static_cast<long long>(st.st_ctim.tv_sec), static_cast<long long>(st.st_ctim.tv_nsec)})
        chiave += ' ' + std::to_string(n);
    chiave += '\n';
}

void cartelleSullaVia(const Nodo& n, const std::string& percorso, std::string& chiave) {
    if (n.vietata) return;
    identita(chiave, percorso);
    for (const auto& f : n.figli) cartelleSullaVia(f, percorso == "/" ? "/" + f.nome : percorso + "/" + f.nome, chiave);
}

// The dynamic loader an ELF program names, or empty.
template <class Intestazione, class Segmento> std::string interprete(int fd, const unsigned char* inizio) {
    Intestazione e;
    std::memcpy(&e, inizio, sizeof e);
    for (unsigned i = 0; i < e.e_phnum && i < 64; ++i) {
        Segmento s;
        if (::pread(fd, &s, sizeof s, static_cast<off_t>(e.e_phoff + i * e.e_phentsize)) != sizeof s) return {};
        if (s.p_type != PT_INTERP || s.p_filesz == 0 || s.p_filesz > PATH_MAX) continue;
        std::string p(s.p_filesz, '\0');
        if (::pread(fd, p.data(), p.size(), static_cast<off_t>(s.p_offset)) != static_cast<ssize_t>(p.size())) return {};
        p.resize(std::strlen(p.c_str()));
        return p;
    }
    return {};
}

std::string interpreteDi(const std::string& programma) {
    const int fd = ::open(programma.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st {};
    unsigned char inizio[sizeof(Elf64_Ehdr)] = {};
    std::string r;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::pread(fd, inizio, sizeof inizio, 0) == sizeof inizio &&
        std::memcmp(inizio, ELFMAG, SELFMAG) == 0)
        r = inizio[EI_CLASS] == ELFCLASS64 ? interprete<Elf64_Ehdr, Elf64_Phdr>(fd, inizio)
                                           : interprete<Elf32_Ehdr, Elf32_Phdr>(fd, inizio);
    ::close(fd);
    return r;
}

// The rules added one by one; the first that cannot be had is kept, and the fence is then
// not used at all.
class Costruzione {
public:
    // The folders of `radice`'s tree are known by identity too: a file system that folds case,
    // or a mount, can show one under a name the list does not spell.
    Costruzione(int fd, uint64_t gestiti, const Nodo& radice) : fd_(fd), gestiti_(gestiti) { conosci(radice, "/"); }

    const std::string& errore() const { return errore_; }

    // `permessi` on the tree (or file) open on `aperto`, which is `percorso`; a file takes
    // only a file's rights.
    void concedi(int aperto, const std::string& percorso, uint64_t permessi, bool cartella) {
        RegolaSotto r{permessi & gestiti_ & (cartella ? ~uint64_t(0) : soloFile), aperto};
        if (r.permessi != 0 && ::syscall(SYS_landlock_add_rule, fd_, regolaSotto, &r, 0) != 0)
            fallisce(perche("il kernel non accetta la regola per " + percorso, errno));
    }

    void concedi(const std::string& percorso, uint64_t permessi) {
        const int f = ::open(percorso.c_str(), O_PATH | O_CLOEXEC);
        struct stat st {};
        if (f < 0 || ::fstat(f, &st) != 0)
            fallisce(perche(percorso + " non si apre", errno));
        else
            concedi(f, percorso, permessi, S_ISDIR(st.st_mode));
        if (f >= 0) ::close(f);
    }

    // Reading, below the folder `percorso` on the way to never-open folders, of every entry
    // that leads to none; those that do are entered in turn. A link is granted nothing: what
    // it leads to is granted, or not, where it lies. A folder on the way that cannot be
    // listed leaves entries unknown, which could be granted only with the never-open folder.
    void leggiTranne(const Nodo& n, const std::string& percorso) {
        if (n.vietata || !errore_.empty() || !letti_.insert(&n).second) return;
        if (n.figli.empty()) return concedi(percorso, leggereFile | leggereCartella);
        DIR* d = ::opendir(percorso.c_str());
        if (!d) return fallisce(perche("la cartella " + percorso + " non si legge", errno));
        const int fd = ::dirfd(d);
        for (errno = 0; const dirent* e = ::readdir(d); errno = 0) {
            const std::string nome = e->d_name;
            if (nome == "." || nome == "..") continue;
            const std::string sotto = percorso == "/" ? "/" + nome : percorso + "/" + nome;
            if (const Nodo* f = figlio(n, nome)) {
                leggiTranne(*f, sotto);
                continue;
            }
            unsigned char tipo = e->d_type;
            const int f = ::openat(fd, e->d_name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
            if (f < 0) {
                // An entry gone since the listing needs nothing.
                if (errno != ENOENT) fallisce(perche(sotto + " non si apre", errno));
                continue;
            }
            struct stat st {};
            if (::fstat(f, &st) != 0) {
                fallisce(perche(sotto + " non si apre", errno));
                ::close(f);
                continue;
            }
            if (const auto stesso = nodi_.find({st.st_dev, st.st_ino}); stesso != nodi_.end()) {
                ::close(f);
                leggiTranne(*stesso->second, sotto);
                continue;
            }
            if (tipo == DT_UNKNOWN) tipo = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
            if (tipo != DT_LNK) concedi(f, sotto, leggereFile | leggereCartella, tipo == DT_DIR);
            ::close(f);
        }
        if (errno != 0) fallisce(perche("la cartella " + percorso + " non si legge", errno));
        ::closedir(d);
    }

private:
    void fallisce(std::string perche) {
        if (errore_.empty()) errore_ = std::move(perche);
    }

    void conosci(const Nodo& n, const std::string& percorso) {
        struct stat st {};
        if (::stat(percorso.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) nodi_.emplace(std::pair{st.st_dev, st.st_ino}, &n);
        for (const auto& f : n.figli) conosci(f, percorso == "/" ? "/" + f.nome : percorso + "/" + f.nome);
    }

    int fd_;
    uint64_t gestiti_;
    std::string errore_;
    std::map<std::pair<dev_t, ino_t>, const Nodo*> nodi_;
    // Each folder's entries are granted once: a mount can show a folder inside itself.
    std::set<const Nodo*> letti_;
};

// The ruleset's descriptor, or why it could not be made.
std::variant<int, std::string> costruisci(const Recinto& r, const Nodo& radice,
                                          const std::vector<std::vector<std::string>>& vietate, int versione) {
    AttributiRegole a = gestiti(versione);
    const int fd = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &a, sizeof a, 0));
    if (fd < 0) return perche("il kernel non crea il recinto", errno);
    Costruzione c(fd, a.gestiti, radice);
    c.leggiTranne(radice, "/");
    for (const auto& e : r.elencabili) {
        const auto p = pezzi(e);
        const bool sopraUna = std::any_of(vietate.begin(), vietate.end(), [&](const auto& v) {
            return v.size() > p.size() && std::equal(p.begin(), p.end(), v.begin());
        });
        if (sopraUna) c.concedi(unito(p), leggereCartella);
    }
    for (const auto& e : r.eseguibili) {
        c.concedi(e, eseguire | leggereFile | leggereCartella);
        if (const std::string i = interpreteDi(e); !i.empty()) c.concedi(i, eseguire | leggereFile);
    }
    for (const auto& s : r.scrivibili)
        c.concedi(s, leggereFile | leggereCartella | scrivere | troncare | cambiareCartella | spostare);
    if (c.errore().empty()) return fd;
    ::close(fd);
    return c.errore();
}

struct Pronto {
    Recinto recinto;
    std::string identita;
    std::shared_ptr<const RecintoPronto> pronto;
};

} // namespace

RecintoPronto::~RecintoPronto() {
    if (fd_ >= 0) ::close(fd_);
}

int versioneRecinto() {
    static const int v = [] {
        const long n = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, chiediVersione);
        return n > 0 ? static_cast<int>(n) : 0;
    }();
    return v;
}

Preparato prepara(const Recinto& r) {
    const int versione = versioneRecinto();
    if (versione < 1) return {};
    const auto vietate = vietateComePezzi(r.vietate);
    const Nodo radice = albero(vietate);
    std::string chiave;
    cartelleSullaVia(radice, "/", chiave);
    for (const auto* lista : {&r.elencabili, &r.eseguibili, &r.scrivibili})
        for (const auto& p : *lista) identita(chiave, p);

    static std::mutex mutex;
    static std::vector<Pronto> pronti;
    std::lock_guard l(mutex);
    for (const auto& p : pronti)
        if (p.recinto == r && p.identita == chiave) return {Preparato::Stato::pronto, p.pronto, {}};
    auto fatto = costruisci(r, radice, vietate, versione);
    if (const auto* errore = std::get_if<std::string>(&fatto)) return {Preparato::Stato::fallito, nullptr, *errore};
    auto pronto = std::make_shared<const RecintoPronto>(std::get<int>(fatto));
    // A few fences serve a process: one per repository, and one for the user's settings.
    constexpr size_t tenuti = 16;
    if (pronti.size() >= tenuti) pronti.erase(pronti.begin());
    pronti.push_back({r, std::move(chiave), pronto});
    return {Preparato::Stato::pronto, std::move(pronto), {}};
}

bool entra(int fd) noexcept {
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return ::syscall(SYS_landlock_restrict_self, fd, 0) == 0;
}

} // namespace velmora::Piattaforma

#else

namespace velmora::Piattaforma {

RecintoPronto::~RecintoPronto() {
    if (fd_ >= 0) ::close(fd_);
}

int versioneRecinto() { return 0; }

Preparato prepara(const Recinto&) { return {}; }

bool entra(int) noexcept { return false; }

} // namespace velmora::Piattaforma

#endif
