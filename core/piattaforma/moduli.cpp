#include "piattaforma/moduli.h"

#include "piattaforma/piattaforma.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if !defined(__APPLE__)
#include <link.h>
#endif

namespace velmora::Piattaforma {

namespace {

bool leggiIn(int fd, void* dove, size_t n, uint64_t da) {
    auto* p = static_cast<char*>(dove);
    while (n > 0) {
        const ssize_t r = ::pread(fd, p, n, static_cast<off_t>(da));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r, da += static_cast<uint64_t>(r), n -= static_cast<size_t>(r);
    }
    return true;
}

} // namespace

#if defined(__APPLE__)
// macOS programs link their libraries: no module is ever loaded there.
bool moduloIntero(int) {
    return true;
}
#else
bool moduloIntero(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const auto dimensione = static_cast<uint64_t>(st.st_size);
    const auto dentro = [&](uint64_t inizio, uint64_t lunghezza) {
        return inizio <= dimensione && lunghezza <= dimensione - inizio;
    };
    ElfW(Ehdr) e{};
    if (!leggiIn(fd, &e, sizeof e, 0) || std::memcmp(e.e_ident, ELFMAG, SELFMAG) != 0 ||
        e.e_ident[EI_CLASS] != (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) ||
        e.e_phentsize != sizeof(ElfW(Phdr)))
        return false;
    // The section headers come last: the first part a copy cut short loses.
    if (e.e_shoff != 0 && !dentro(e.e_shoff, uint64_t{e.e_shnum} * e.e_shentsize)) return false;
    if (!dentro(e.e_phoff, uint64_t{e.e_phnum} * sizeof(ElfW(Phdr)))) return false;
    std::vector<ElfW(Phdr)> segmenti(e.e_phnum);
    if (!leggiIn(fd, segmenti.data(), segmenti.size() * sizeof(ElfW(Phdr)), e.e_phoff)) return false;
    for (const auto& s : segmenti)
        if (s.p_type == PT_LOAD && !dentro(s.p_offset, s.p_filesz)) return false;
    return true;
}
#endif

const void* tabellaModulo(const char* file, const char* entrata) {
    const std::string programma = eseguibile();
    const size_t barra = programma.rfind('/');
    if (barra == std::string::npos) return nullptr;
    const std::string modulo = programma.substr(0, barra + 1) + file;
    // Not blocking on anything but a file, which the check then refuses.
    const int fd = ::open(modulo.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    const bool intero = moduloIntero(fd);
    ::close(fd);
    if (!intero) return nullptr;
    // Its libraries stay out of the program's own scope, so that none of them stands in for
    // a library the program carries inside.
    void* aperto = ::dlopen(modulo.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!aperto) return nullptr;
    const auto tabella = reinterpret_cast<const void* (*)()>(::dlsym(aperto, entrata));
    return tabella ? tabella() : nullptr;
}

} // namespace velmora::Piattaforma
