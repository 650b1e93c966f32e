#include "base/file.h"

#include "base/errore.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "base/testo.h"

#include "piattaforma/piattaforma.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <nettle/sha2.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// SHA-256 (Nettle's), fed a piece at a time.
class Digest {
  public:
    Digest() { ::sha256_init(&ctx_); }
    void aggiungi(std::string_view p) {
        ::sha256_update(&ctx_, p.size(), reinterpret_cast<const uint8_t*>(p.data()));
    }
    std::string fine() {
        uint8_t md[SHA256_DIGEST_SIZE];
        ::sha256_digest(&ctx_, sizeof md, md);
        return File::esadecimale(md, sizeof md);
    }

  private:
    sha256_ctx ctx_;
};

// Keeps the descriptor when it is open on a regular file (O_NONBLOCK cleared, the size
// told), else closes it: -1.
int soloRegolare(int fd, int64_t* dimensione) {
    if (fd < 0) return -1;
    struct stat s {};
    if (::fstat(fd, &s) != 0 || !S_ISREG(s.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Regular files ignore O_NONBLOCK, but clear it for clarity of later reads. Of the flags
    // F_SETFL can change, the descriptors opened here carry only that one, so no F_GETFL
    // (one system call less for every file read).
    ::fcntl(fd, F_SETFL, 0);
    if (dimensione) *dimensione = static_cast<int64_t>(s.st_size);
    return fd;
}

constexpr int perLeggere = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
constexpr int perCartella = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

bool eCollegamento(int cartella, const std::string& nome) {
    struct stat st {};
    return ::fstatat(cartella, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// `relativo` split at "/", empty pieces and "." dropped; absent when it climbs with "..".
std::optional<std::vector<std::string>> pezzi(std::string_view relativo) {
    std::vector<std::string> r;
    for (auto& p : Testo::dividi(relativo, '/', false)) {
        if (p == "..") return std::nullopt;
        if (p != ".") r.push_back(std::move(p));
    }
    return r;
}

int passo(int cartella, const std::string& nome, int flag, bool segui, const Base::Vietate* vietate);

// The open folder is a never-open one, under whatever name it was reached.
bool cartellaVietata(int cartella, const Base::Vietate* vietate) {
    struct stat st {};
    return vietate && !vietate->empty() && (::fstat(cartella, &st) != 0 || vietate->identica(st));
}

// The folders of `pezzi` before `fine`, each opened through the one before; -1 on failure.
int scendi(int cartella, const std::vector<std::string>& pezzi, size_t fine, bool segui,
           const Base::Vietate* vietate) {
    File::Descrittore corrente(::openat(cartella, ".", perCartella));
    for (size_t i = 0; i < fine && corrente.aperto(); ++i) {
        corrente = File::Descrittore(passo(corrente.fd(), pezzi[i], perCartella, segui, vietate));
        if (corrente.aperto() && cartellaVietata(corrente.fd(), vietate)) return -1;
    }
    return corrente.rilascia();
}

// The link `nome` in the open folder `cartella`, followed only to a target outside the
// forbidden folders. Its target is resolved and checked first; then that resolved path,
// which holds no link, is opened from "/" one component at a time without following any:
// what is opened is what was checked, even when a link changes in between, and a forbidden
// target is never opened at all.
int seguiCollegamento(int cartella, const std::string& nome, int flag, const Base::Vietate* vietate) {
    if (!vietate || vietate->empty()) return ::openat(cartella, nome.c_str(), flag);
    const std::string qui = Piattaforma::percorsoAperto(cartella);
    const auto r = qui.empty() ? std::nullopt : Base::fuoriDaVietate(Percorso::unisci(qui, nome), *vietate);
    if (!r) return -1;
    auto p = pezzi(*r);
    if (!p) return -1;
    File::Descrittore radice(::open("/", perCartella));
    if (!radice.aperto()) return -1;
    if (p->empty()) return (flag & O_DIRECTORY) ? radice.rilascia() : -1;
    File::Descrittore su(scendi(radice.fd(), *p, p->size() - 1, false, nullptr));
    return su.aperto() ? ::openat(su.fd(), p->back().c_str(), flag | O_NOFOLLOW) : -1;
}

// One step down from `cartella`: `nome` opened with `flag`, a link there followed only
// when `segui`.
int passo(int cartella, const std::string& nome, int flag, bool segui, const Base::Vietate* vietate) {
    int fd = ::openat(cartella, nome.c_str(), flag | O_NOFOLLOW);
    if (fd >= 0 || !segui || !eCollegamento(cartella, nome)) return fd;
    return seguiCollegamento(cartella, nome, flag, vietate);
}

} // namespace

namespace File {

Descrittore& Descrittore::operator=(Descrittore&& d) noexcept {
    if (this != &d) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = d.rilascia();
    }
    return *this;
}

Descrittore::~Descrittore() {
    if (fd_ >= 0) ::close(fd_);
}

int apriRegolare(const std::string& percorso, int64_t* dimensione) {
    return soloRegolare(::open(percorso.c_str(), perLeggere), dimensione);
}

int apriSotto(int cartella, std::string_view relativo, const OpzioniSotto& o, int64_t* dimensione) {
    auto p = pezzi(relativo);
    if (!p || p->empty()) return -1;
    // A file right in the folder needs no folder of its own opened.
    Descrittore su(p->size() > 1 ? scendi(cartella, *p, p->size() - 1, o.seguiti == Collegamenti::tutti, o.vietate) : -1);
    if (p->size() > 1 && !su.aperto()) return -1;
    return soloRegolare(passo(p->size() > 1 ? su.fd() : cartella, p->back(), perLeggere,
                              o.seguiti != Collegamenti::nessuno, o.vietate),
                        dimensione);
}

int apriCartellaSotto(int cartella, std::string_view relativo, const OpzioniSotto& o) {
    auto p = pezzi(relativo);
    if (!p) return -1;
    return scendi(cartella, *p, p->size(), o.seguiti == Collegamenti::tutti, o.vietate);
}

std::optional<std::string> leggi(const std::string& percorso, uint64_t limite) {
    Descrittore f(apriRegolare(percorso));
    if (!f.aperto()) return std::nullopt;
    return leggiTutto(f.fd(), limite);
}

std::optional<std::string> leggiTutto(int fd, uint64_t limite) {
    std::string r;
    auto fatti = leggiTuttoIn(fd, limite, r);
    if (!fatti) return std::nullopt;
    r.resize(*fatti);
    return r;
}

std::optional<size_t> leggiTuttoIn(int fd, uint64_t limite, std::string& r, std::optional<int64_t> dimensione) {
    if (fd < 0) return std::nullopt;
    if (!dimensione) {
        struct stat s {};
        if (::fstat(fd, &s) != 0) return std::nullopt;
        dimensione = S_ISREG(s.st_mode) ? static_cast<int64_t>(s.st_size) : 0;
    }
    // A regular file tells its size: one that is larger is not read at all.
    if (*dimensione < 0 || static_cast<uint64_t>(*dimensione) > limite) return std::nullopt;
    const auto atteso = static_cast<size_t>(*dimensione);
    // Read straight into the text; one byte of room more tells the end without a copy.
    // Room the text already has is not filled first.
    if (r.size() < atteso + 1) r.resize(atteso + 1);
    size_t fatti = 0;
    while (true) {
        if (fatti == r.size()) r.resize(r.size() + 65536);
        ssize_t n = ::read(fd, r.data() + fatti, r.size() - fatti);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        if (static_cast<uint64_t>(n) > limite - fatti) return std::nullopt;
        fatti += static_cast<size_t>(n);
    }
    return fatti;
}

LettoEntro leggiEntro(int fd, uint64_t limite, std::chrono::steady_clock::time_point scadenza) {
    using Esito = LettoEntro::Esito;
    LettoEntro r;
    char buf[65536];
    while (true) {
        const auto resta = std::chrono::ceil<std::chrono::milliseconds>(scadenza - std::chrono::steady_clock::now());
        if (resta.count() <= 0) return {Esito::scaduto, {}};
        pollfd p{fd, POLLIN, 0};
        const int pronti = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(resta.count(), INT_MAX)));
        if (pronti < 0 && errno != EINTR) return {Esito::errore, {}};
        if (pronti <= 0) continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return {Esito::errore, {}};
        }
        if (n == 0) return r;
        if (static_cast<uint64_t>(n) > limite - r.byte.size()) return {Esito::troppo, {}};
        r.byte.append(buf, static_cast<size_t>(n));
    }
}

std::optional<std::string> inizio(const std::string& percorso, uint64_t byte) {
    Descrittore f(apriRegolare(percorso));
    if (!f.aperto()) return std::nullopt;
    return inizioDa(f.fd(), byte);
}

std::optional<std::string> inizioDa(int fd, uint64_t byte) {
    std::string r;
    struct stat s {};
    if (::fstat(fd, &s) == 0 && S_ISREG(s.st_mode))
        r.reserve(static_cast<size_t>(std::min<uint64_t>(byte, static_cast<uint64_t>(s.st_size))));
    char buf[65536];
    while (r.size() < byte) {
        const size_t chiesti = static_cast<size_t>(std::min<uint64_t>(sizeof buf, byte - r.size()));
        ssize_t n = ::read(fd, buf, chiesti);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        r.append(buf, static_cast<size_t>(n));
    }
    return r;
}

void perPezziDa(int fd, const std::function<void(std::string_view)>& pezzo) {
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break; // a failing read ends the reading
        pezzo(std::string_view(buf, static_cast<size_t>(n)));
    }
}

bool perPezzi(const std::string& percorso, const std::function<void(std::string_view)>& pezzo) {
    Descrittore f(apriRegolare(percorso));
    if (!f.aperto()) return false;
    perPezziDa(f.fd(), pezzo);
    return true;
}

std::string esadecimale(const unsigned char* byte, size_t n) {
    static const char cifre[] = "0123456789abcdef";
    std::string r(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        r[2 * i] = cifre[byte[i] >> 4];
        r[2 * i + 1] = cifre[byte[i] & 15];
    }
    return r;
}

std::string sha256(std::string_view byte) {
    Digest d;
    d.aggiungi(byte);
    return d.fine();
}

bool copia(const std::string& da, const std::string& a, uint64_t limite) {
    Descrittore in(soloRegolare(::open(da.c_str(), perLeggere | O_NOFOLLOW), nullptr));
    return in.aperto() && copiaDa(in.fd(), a, limite);
}

bool copiaDa(int in, const std::string& a, uint64_t limite) {
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > limite) return false;
    // Always a new file: a file already at `a` may share its bytes with others (a copy's
    // saved files are hard links), so it is never opened for writing.
    Descrittore fout(::open(a.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (!fout.aperto()) return false;
    auto fallita = [&] {
        ::unlink(a.c_str());
        return false;
    };
    uint64_t totale = 0;
    char buf[65536];
    while (true) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fallita();
        }
        if (n == 0) break;
        // A file that grows while it is copied must not slip past the caller's limit.
        totale += static_cast<uint64_t>(n);
        if (totale > limite) return fallita();
        for (ssize_t scritti = 0; scritti < n;) {
            ssize_t w = ::write(fout.fd(), buf + scritti, static_cast<size_t>(n - scritti));
            if (w < 0) {
                if (errno == EINTR) continue;
                return fallita();
            }
            scritti += w;
        }
    }
    if (::close(fout.rilascia()) != 0) return fallita();
    return true;
}

bool scriviNuovo(const std::string& percorso, std::string_view contenuto, unsigned permessi) {
    Descrittore f(::open(percorso.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                         static_cast<mode_t>(permessi)));
    if (!f.aperto()) return false;
    bool scritto = true;
    for (size_t fatti = 0; scritto && fatti < contenuto.size();) {
        ssize_t n = ::write(f.fd(), contenuto.data() + fatti, contenuto.size() - fatti);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            scritto = false;
        else
            fatti += static_cast<size_t>(n);
    }
    scritto = ::close(f.rilascia()) == 0 && scritto;
    if (!scritto) ::unlink(percorso.c_str());
    return scritto;
}

bool creaCartelle(const std::string& percorso, unsigned permessi, std::vector<std::string>* fatte) {
    if (percorso.empty()) return false;
    struct stat st {};
    if (::stat(percorso.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        // Something else stands there: the reason the caller reports.
        errno = ENOTDIR;
        return false;
    }
    std::string padre = Percorso::cartella(percorso);
    if (!padre.empty() && padre != percorso && !creaCartelle(padre, permessi, fatte)) return false;
    if (::mkdir(percorso.c_str(), static_cast<mode_t>(permessi)) == 0) {
        ::chmod(percorso.c_str(), static_cast<mode_t>(permessi)); // not narrowed by the umask
        if (fatte) fatte->push_back(percorso);
        return true;
    }
    if (errno != EEXIST) return false;
    if (::stat(percorso.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
}

namespace {

void scriviAtomicoAPezzi(const std::string& percorso, const std::function<void(const Pezzo&)>& produci,
                         const OpzioniScrittura& o) {
    using Cosa = Base::ErroreScrittura::Cosa;
    auto errore = [&](Cosa cosa, const std::string& su) { throw Base::ErroreScrittura::di(cosa, su, errno); };
    // The new file is renamed over the name, so a link there is replaced, never written
    // through. Only a caller that asks has the link followed to the regular file it names
    // (an agent's settings kept in the user's dotfiles), and that file is then replaced.
    std::string destinazione = percorso;
    struct stat lst {};
    if (o.seguiCollegamento && ::lstat(percorso.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        char r[PATH_MAX];
        struct stat bersaglio {};
        if (::realpath(percorso.c_str(), r)) {
            if (::stat(r, &bersaglio) == 0 && !S_ISREG(bersaglio.st_mode)) {
                errno = S_ISDIR(bersaglio.st_mode) ? EISDIR : EINVAL;
                errore(Cosa::sostituisci, percorso);
            }
            destinazione = r;
        }
    }
    std::string cartella = Percorso::cartella(destinazione);
    if (o.creaCartella && !cartella.empty() && !creaCartelle(cartella, 0700)) errore(Cosa::creaCartella, cartella);

    // A regular file keeps its permissions; whatever else stands at the name lends none.
    mode_t permessi = static_cast<mode_t>(o.permessiNuovo);
    struct stat st {};
    if (::lstat(destinazione.c_str(), &st) == 0 && S_ISREG(st.st_mode)) permessi = st.st_mode & 07777;

    const std::string base = (cartella.empty() ? std::string(".") : cartella) + "/." + Percorso::nome(destinazione);
    std::string modello;
    Descrittore f;
    // Held locked while it is written, so that the next run tells a live writer's file
    // from one that a killed writer left behind.
    for (int prova = 0; prova < 3 && !f.aperto(); ++prova) {
        modello = base + ".XXXXXX";
        f = Descrittore(::mkostemp(modello.data(), O_CLOEXEC));
        if (!f.aperto()) errore(Cosa::scrivi, percorso);
        if (!tieniTemporaneo(f.fd(), modello)) f = Descrittore();
    }
    if (!f.aperto()) errore(Cosa::scrivi, percorso);
    const int fd = f.fd();
    ::fchmod(fd, permessi);
    auto scrivi = [&](std::string_view contenuto) {
        size_t scritti = 0;
        while (scritti < contenuto.size()) {
            ssize_t n = ::write(fd, contenuto.data() + scritti, contenuto.size() - scritti);
            if (n < 0) {
                if (errno == EINTR) continue;
                errore(Cosa::scrivi, percorso);
            }
            scritti += static_cast<size_t>(n);
        }
    };
    // Whatever stops the writing, the temporary file goes with it.
    try {
        produci(scrivi);
    } catch (...) {
        const int e = errno;
        ::unlink(modello.c_str());
        errno = e;
        throw;
    }
    if (::fsync(fd) != 0 || ::rename(modello.c_str(), destinazione.c_str()) != 0) {
        int e = errno;
        ::unlink(modello.c_str());
        errno = e;
        errore(Cosa::sostituisci, percorso);
    }
}

} // namespace

void scriviAtomico(const std::string& percorso, std::string_view contenuto, const OpzioniScrittura& o) {
    scriviAtomicoAPezzi(percorso, [&](const Pezzo& scrivi) { scrivi(contenuto); }, o);
}

bool scriviAtomicoSilenzioso(const std::string& percorso, std::string_view contenuto,
                             const OpzioniScrittura& o) noexcept {
    return scriviAtomicoSilenzioso(percorso, [&](const Pezzo& scrivi) { scrivi(contenuto); }, o);
}

bool scriviAtomicoSilenzioso(const std::string& percorso, const std::function<void(const Pezzo&)>& produci,
                             const OpzioniScrittura& o) noexcept {
    try {
        scriviAtomicoAPezzi(percorso, produci, o);
        return true;
    } catch (...) {
        return false;
    }
}

bool appendiRiga(const std::string& percorso, std::string_view riga) {
    std::string r(riga);
    for (auto& c : r)
        if (c == '\n' || c == '\r') c = ' ';
    r += '\n';
    std::string cartella = Percorso::cartella(percorso);
    if (!cartella.empty()) creaCartelle(cartella, 0700);
    Descrittore f(
        ::open(percorso.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (!f.aperto()) return false;
    ssize_t n;
    do {
        n = ::write(f.fd(), r.data(), r.size());
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(r.size());
}

bool tieniTemporaneo(int fd, const std::string& percorso) {
    int esito;
    do {
        esito = ::flock(fd, LOCK_EX);
    } while (esito != 0 && errno == EINTR);
    // A file system without locks: the cleaners go by age there.
    if (esito != 0) return true;
    // A cleaner that took the lock first has removed the item: the name is gone, or stands
    // for another item by now.
    struct stat aperto {}, nome {};
    return ::fstat(fd, &aperto) == 0 && ::lstat(percorso.c_str(), &nome) == 0 && aperto.st_dev == nome.st_dev &&
           aperto.st_ino == nome.st_ino;
}

namespace {

// Empties the open folder `cartella` (closed here).
void svuota(int cartella) {
    DIR* d = ::fdopendir(cartella);
    if (!d) {
        ::close(cartella);
        return;
    }
    const int fd = ::dirfd(d);
    std::vector<std::string> sotto;
    while (dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if ((n[0] == '.' && n[1] == 0) || (n[0] == '.' && n[1] == '.' && n[2] == 0)) continue;
        bool cartella = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            cartella = ::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (cartella)
            sotto.emplace_back(n);
        else
            ::unlinkat(fd, n, 0);
    }
    for (const auto& n : sotto) {
        const int f = ::openat(fd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (f >= 0) svuota(f);
        ::unlinkat(fd, n.c_str(), AT_REMOVEDIR);
    }
    ::closedir(d);
}

} // namespace

void rimuoviTutto(const std::string& percorso) {
    if (::unlink(percorso.c_str()) == 0 || (errno != EISDIR && errno != EPERM)) return;
    const int f = ::open(percorso.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (f < 0) return;
    svuota(f);
    ::rmdir(percorso.c_str());
}

Avanzo togliAvanzo(const std::string& percorso, int64_t secondiSenzaBlocco) {
    auto togli = [&] {
        rimuoviTutto(percorso); // never follows a link out of the folder
        return Avanzo::tolto;
    };
    Descrittore fd(::open(percorso.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.aperto()) {
        if (errno == ENOENT) return Avanzo::tolto;
        // No temporary item of ours is a link or a special file: nobody writes there.
        struct stat st {};
        if (::lstat(percorso.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return togli();
        return Avanzo::inUso;
    }
    if (::flock(fd.fd(), LOCK_EX | LOCK_NB) == 0) return togli(); // removed while the lock is held
    if (errno == EWOULDBLOCK) return Avanzo::inUso;
    struct stat st {};
    if (::fstat(fd.fd(), &st) == 0 && secondiOra() - Piattaforma::modificato(st).tv_sec > secondiSenzaBlocco)
        return togli();
    return Avanzo::inUso;
}

namespace {

// ".<name>.XXXXXX", as the atomic writer names its temporary files.
bool temporaneoDelloScrittore(std::string_view nome) {
    if (nome.size() < 9 || nome.front() != '.' || nome[nome.size() - 7] != '.') return false;
    return std::all_of(nome.end() - 6, nome.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

} // namespace

void togliTemporanei(const std::string& cartella, int64_t secondiSenzaBlocco, std::string_view prefisso) {
    std::vector<std::string> avanzi;
    if (DIR* d = ::opendir(cartella.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (temporaneoDelloScrittore(e->d_name) && std::string_view(e->d_name).substr(0, prefisso.size()) == prefisso)
                avanzi.push_back(Percorso::unisci(cartella, e->d_name));
        ::closedir(d);
    }
    for (const auto& a : avanzi) togliAvanzo(a, secondiSenzaBlocco);
}

int64_t secondiOra() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace File

namespace Base {

std::optional<std::string> impronta(const std::string& percorso) {
    File::Descrittore f(File::apriRegolare(percorso));
    if (!f.aperto()) return std::nullopt;
    return improntaDa(f.fd());
}

std::string improntaDa(int fd) {
    Digest d;
    File::perPezziDa(fd, [&](std::string_view p) { d.aggiungi(p); });
    return d.fine();
}

std::optional<std::string> leggiTesto(const std::string& percorso, uint64_t limite) {
    auto b = File::leggi(percorso, limite);
    if (!b) return std::nullopt;
    return Testo::utf8Riparato(std::move(*b));
}

bool eFile(const std::string& percorso) {
    struct stat st {};
    return ::stat(percorso.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int64_t dimensione(const std::string& percorso) {
    struct stat st {};
    if (::lstat(percorso.c_str(), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_size);
}

bool sparitoDavvero(const std::string& radice, const std::string& relativo) {
    std::string corrente = radice;
    for (const auto& pezzo : Testo::dividi(relativo, '/', false)) {
        corrente = Percorso::unisci(corrente, pezzo);
        struct stat st {};
        if (::lstat(corrente.c_str(), &st) != 0) return errno == ENOENT;
        if (S_ISLNK(st.st_mode)) {
            struct stat bersaglio {};
            if (::stat(corrente.c_str(), &bersaglio) != 0) return false;
        }
    }
    return false;
}

} // namespace Base
} // namespace velmora
