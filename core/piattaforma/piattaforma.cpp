#include "piattaforma/piattaforma.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

extern char** environ;

namespace velmora::Piattaforma {

namespace {

#if defined(__linux__) && defined(__GLIBC__)
// The allocator's settings, read when a program starts, and the one that has it take huge
// pages where the system gives them on request.
constexpr const char* impostazioniAllocatore = "GLIBC_TUNABLES";
constexpr std::string_view pagineGrandiAllocatore = "glibc.malloc.hugetlb";
#endif

std::string variabile(const char* nome) {
    const char* v = std::getenv(nome);
    return v ? std::string(v) : std::string();
}

// An XDG base folder: the variable when it holds an absolute path, else home + fallback.
std::string baseXdg(const char* nome, const char* dopoCasa) {
    std::string v = variabile(nome);
    if (!v.empty() && v.front() == '/') return v;
    return casa() + dopoCasa;
}

} // namespace

bool eseguibileRegolare(const std::string& percorso) {
    struct stat st {};
    return ::stat(percorso.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(percorso.c_str(), X_OK) == 0;
}

std::string cartellaDi(const std::string& percorso) {
    const auto i = percorso.find_last_of('/');
    if (i == std::string::npos) return ".";
    return i == 0 ? "/" : percorso.substr(0, i);
}

std::optional<std::string> leggiPiccolo(const std::string& percorso, size_t massimo) {
    int fd = ::open(percorso.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::string> r;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= massimo) {
        std::string b;
        char buf[16384];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0 && b.size() <= massimo) b.append(buf, static_cast<size_t>(n));
        if (n == 0 && b.size() <= massimo) r = std::move(b);
    }
    ::close(fd);
    return r;
}

std::string casa() {
    std::string h = variabile("HOME");
    if (!h.empty() && h.front() == '/') return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::map<std::string, std::string> ambiente() {
    std::map<std::string, std::string> r;
    for (char** e = environ; e && *e; ++e) {
        std::string_view voce(*e);
        const size_t uguale = voce.find('=');
        if (uguale != std::string_view::npos)
            r.emplace(std::string(voce.substr(0, uguale)), std::string(voce.substr(uguale + 1)));
    }
    return r;
}

std::string percentuale(std::string_view s, std::string_view liberi, const char* cifre) {
    std::string r;
    for (const unsigned char c : s) {
        const bool libero = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            liberi.find(static_cast<char>(c)) != std::string_view::npos;
        if (libero) {
            r += static_cast<char>(c);
        } else {
            r += '%';
            r += cifre[c >> 4];
            r += cifre[c & 15];
        }
    }
    return r;
}

std::string supporto() {
#if defined(__APPLE__)
    return casa() + "/Library/Application Support";
#else
    return baseXdg("XDG_DATA_HOME", "/.local/share");
#endif
}

std::string configurazione() {
#if defined(__APPLE__)
    return casa() + "/Library/Preferences";
#else
    return baseXdg("XDG_CONFIG_HOME", "/.config");
#endif
}

const std::vector<std::string>& candidatiGit() {
#if defined(__APPLE__)
    static const std::vector<std::string> c{"/usr/bin/git", "/opt/homebrew/bin/git"};
#else
    static const std::vector<std::string> c{"/usr/bin/git", "/usr/local/bin/git", "/opt/homebrew/bin/git"};
#endif
    return c;
}

const std::vector<std::string>& candidatiZstd() {
#if defined(__APPLE__)
    static const std::vector<std::string> c{"/opt/homebrew/bin/zstd", "/usr/local/bin/zstd"};
#else
    static const std::vector<std::string> c{"/usr/local/bin/zstd", "/usr/bin/zstd"};
#endif
    return c;
}

bool gitDisponibile() {
    for (const auto& c : candidatiGit())
        if (eseguibileRegolare(c)) return true;
    return false;
}

std::optional<std::string> temporaneaPrivata() {
#if defined(__APPLE__)
    char buf[PATH_MAX];
    const size_t n = ::confstr(_CS_DARWIN_USER_TEMP_DIR, buf, sizeof buf);
    if (n == 0 || n > sizeof buf) return std::nullopt;
    std::string t(buf);
    while (t.size() > 1 && t.back() == '/') t.pop_back();
    return t;
#else
    if (auto r = cartellaRuntime()) return r;
    std::error_code e;
    std::string modello = (std::filesystem::temp_directory_path(e) / "velmora-XXXXXX").string();
    if (e || !::mkdtemp(modello.data())) return std::nullopt;
    return modello;
#endif
}

std::optional<std::string> cartellaRuntime() {
#if defined(__APPLE__)
    return std::nullopt;
#else
    const std::string r = variabile("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!r.empty() && r.front() == '/' && ::lstat(r.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::getuid() && (st.st_mode & 07777) == 0700)
        return r;
    return std::nullopt;
#endif
}

std::optional<uid_t> utenteDelPari(int fd) {
#if defined(__APPLE__)
    uid_t u = 0;
    gid_t g = 0;
    if (::getpeereid(fd, &u, &g) != 0) return std::nullopt;
    return u;
#else
    struct ucred c {};
    socklen_t n = sizeof c;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &c, &n) != 0 || n != sizeof c) return std::nullopt;
    return c.uid;
#endif
}

std::string eseguibile() {
#if defined(__APPLE__)
    uint32_t n = 0;
    _NSGetExecutablePath(nullptr, &n);
    std::string p(n, '\0');
    if (_NSGetExecutablePath(p.data(), &n) != 0) return {};
    p.resize(std::strlen(p.c_str()));
    char r[PATH_MAX];
    return ::realpath(p.c_str(), r) ? std::string(r) : p;
#else
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf)) return {};
    return std::string(buf, static_cast<size_t>(n));
#endif
}

bool scambia(const std::string& a, const std::string& b) {
#if defined(__APPLE__)
    return ::renamex_np(a.c_str(), b.c_str(), RENAME_SWAP) == 0;
#else
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#endif
}

bool rinominaSeLibero(const std::string& a, const std::string& b) {
#if defined(__APPLE__)
    if (::renamex_np(a.c_str(), b.c_str(), RENAME_EXCL) == 0) return true;
#else
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE) == 0) return true;
#endif
    if (errno != EINVAL && errno != ENOTSUP && errno != ENOSYS) return false;
    struct stat st {};
    if (::lstat(b.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(a.c_str(), b.c_str()) == 0;
}

std::string percorsoAperto(int fd) {
#if defined(__APPLE__)
    char buf[PATH_MAX];
    if (::fcntl(fd, F_GETPATH, buf) != 0) return {};
    return buf;
#else
    char buf[PATH_MAX];
    const std::string collegamento = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = ::readlink(collegamento.c_str(), buf, sizeof buf);
    // An item deleted since it was opened is told with " (deleted)" after its old path.
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf) || buf[0] != '/') return {};
    return std::string(buf, static_cast<size_t>(n));
#endif
}

std::string risolto(const std::string& percorso) {
    char r[PATH_MAX];
    return ::realpath(percorso.c_str(), r) ? std::string(r) : percorso;
}

bool byteCasuali(void* byte, size_t n) {
#if defined(__APPLE__)
    // At most 256 bytes a call.
    for (size_t fatti = 0; fatti < n; fatti += 256)
        if (::getentropy(static_cast<char*>(byte) + fatti, std::min<size_t>(256, n - fatti)) != 0)
            return false;
    return true;
#else
    for (size_t fatti = 0; fatti < n;) {
        const ssize_t r = ::getrandom(static_cast<char*>(byte) + fatti, n - fatti, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        fatti += static_cast<size_t>(r);
    }
    return true;
#endif
}

void restituisciMemoria() {
#if defined(__GLIBC__)
    // Freed blocks of many small records stay with the process otherwise: only the top of
    // the heap is given back on its own.
    ::malloc_trim(0);
#endif
}

bool pagineGrandiDisponibili() {
#if defined(__linux__) && defined(__GLIBC__)
    if (variabile(impostazioniAllocatore).find(pagineGrandiAllocatore) != std::string::npos) return false;
    // Given to whoever asks: "always [madvise] never". Given to all, there is nothing to ask.
    char modo[128] = {};
    FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "re");
    if (!f) return false;
    const size_t n = std::fread(modo, 1, sizeof modo - 1, f);
    std::fclose(f);
    return std::string_view(modo, n).find("[madvise]") != std::string_view::npos;
#else
    return false;
#endif
}

void riavviaConPagineGrandi(char** argv, std::string_view ingresso, int uscita, int errori) {
#if defined(__linux__) && defined(__GLIBC__)
    // The input was read already: it is handed on in memory.
    const int messaggio = ::memfd_create("ingresso", MFD_CLOEXEC);
    if (messaggio < 0) return;
    size_t scritti = 0;
    while (scritti < ingresso.size()) {
        const ssize_t n = ::write(messaggio, ingresso.data() + scritti, ingresso.size() - scritti);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        scritti += static_cast<size_t>(n);
    }
    const int ingressoPrima = ::fcntl(0, F_DUPFD_CLOEXEC, 3), uscitaPrima = ::fcntl(1, F_DUPFD_CLOEXEC, 3),
              erroriPrima = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    const char* c = std::getenv(impostazioniAllocatore);
    const std::optional<std::string> prima = c ? std::optional<std::string>(c) : std::nullopt;
    const std::string impostazioni =
        (prima && !prima->empty() ? *prima + ":" : "") + std::string(pagineGrandiAllocatore) + "=1";
    if (scritti == ingresso.size() && ingressoPrima >= 0 && uscitaPrima >= 0 && erroriPrima >= 0 &&
        ::lseek(messaggio, 0, SEEK_SET) == 0 && ::dup2(messaggio, 0) == 0 && ::dup2(uscita, 1) == 1 &&
        (errori < 0 || ::dup2(errori, 2) == 2) && ::setenv(impostazioniAllocatore, impostazioni.c_str(), 1) == 0)
        ::execv("/proc/self/exe", argv);
    // Not started again: everything as it was.
    if (prima)
        ::setenv(impostazioniAllocatore, prima->c_str(), 1);
    else
        ::unsetenv(impostazioniAllocatore);
    if (ingressoPrima >= 0) {
        ::dup2(ingressoPrima, 0);
        ::close(ingressoPrima);
    }
    for (auto [prima, fd] : {std::pair{uscitaPrima, 1}, std::pair{erroriPrima, 2}})
        if (prima >= 0) {
            ::dup2(prima, fd);
            ::close(prima);
        }
    ::close(messaggio);
#else
    (void)argv;
    (void)ingresso;
    (void)uscita;
    (void)errori;
#endif
}

void blocchiGrandiASe() {
#if defined(__GLIBC__)
    ::mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

} // namespace velmora::Piattaforma
