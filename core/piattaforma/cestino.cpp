#include "piattaforma/cestino.h"

#include "piattaforma/piattaforma.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::Piattaforma {

namespace {

std::optional<struct stat> attributi(const std::string& percorso) {
    struct stat st {};
    if (::lstat(percorso.c_str(), &st) != 0) return std::nullopt;
    return st;
}

// A folder of this user's, made private when it is made; a link in its place is refused.
bool cartellaPropria(const std::string& percorso) {
    if (::mkdir(percorso.c_str(), 0700) != 0 && errno != EEXIST) return false;
    const auto st = attributi(percorso);
    return st && S_ISDIR(st->st_mode) && st->st_uid == ::getuid();
}

// The same with the folders above it made as needed.
bool cartelleProprie(const std::string& percorso) {
    if (const auto st = attributi(percorso)) return S_ISDIR(st->st_mode) && st->st_uid == ::getuid();
    const std::string sopra = cartellaDi(percorso);
    if (sopra != percorso && !attributi(sopra) && !cartelleProprie(sopra)) return false;
    return cartellaPropria(percorso);
}

// The disk of the first of the path and the folders above it that exists.
dev_t disco(std::string percorso) {
    for (;;) {
        struct stat st {};
        if (::stat(percorso.c_str(), &st) == 0 || percorso == "/" || percorso == ".") return st.st_dev;
        percorso = cartellaDi(percorso);
    }
}

// The top folder of the disk that holds the folder `cartella`.
std::string cima(std::string cartella, dev_t d) {
    while (cartella != "/") {
        const std::string sopra = cartellaDi(cartella);
        struct stat st {};
        if (::stat(sopra.c_str(), &st) != 0 || st.st_dev != d) break;
        cartella = sopra;
    }
    return cartella;
}

struct Cestino {
    std::string cartella; // holds "files" and "info"
    std::string base;     // what the entry's path is relative to; empty for an absolute one
};

// The Trash at the top of a disk other than the home's: the shared ".Trash/<uid>", or the
// user's own ".Trash-<uid>".
std::optional<Cestino> cestinoDelDisco(const std::string& cima) {
    const std::string uid = std::to_string(::getuid());
    const std::string radice = cima == "/" ? "" : cima;
    // The administrator's shared one counts only as a sticky folder, not a link.
    const std::string condiviso = radice + "/.Trash";
    if (const auto st = attributi(condiviso); st && S_ISDIR(st->st_mode) && (st->st_mode & S_ISVTX) &&
                                         cartellaPropria(condiviso + "/" + uid))
        return Cestino{condiviso + "/" + uid, cima};
    if (cartellaPropria(radice + "/.Trash-" + uid)) return Cestino{radice + "/.Trash-" + uid, cima};
    return std::nullopt;
}

std::string adessoLocale() {
    const std::time_t t = std::time(nullptr);
    std::tm tm {};
    ::localtime_r(&t, &tm);
    char testo[32];
    std::strftime(testo, sizeof testo, "%Y-%m-%dT%H:%M:%S", &tm);
    return testo;
}

bool scriviTutto(int fd, const std::string& testo) {
    for (size_t fatto = 0; fatto < testo.size();) {
        const ssize_t n = ::write(fd, testo.data() + fatto, testo.size() - fatto);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        fatto += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string percorsoNelCestino(std::string_view percorso) { return percentuale(percorso, "-._~/"); }

bool nelCestino(const std::string& percorso) {
    if (percorso.empty() || percorso.front() != '/' || percorso == "/") return false;
    const auto elemento = attributi(percorso);
    if (!elemento) return false;

    const std::string diCasa = supporto() + "/Trash";
    std::optional<Cestino> cestino;
    if (disco(diCasa) == elemento->st_dev) {
        if (cartelleProprie(diCasa)) cestino = Cestino{diCasa, ""};
    } else {
        // A rename cannot cross disks, and copying the item whole is not what the user asked.
        cestino = cestinoDelDisco(cima(cartellaDi(percorso), elemento->st_dev));
    }
    if (!cestino || !cartellaPropria(cestino->cartella + "/files") || !cartellaPropria(cestino->cartella + "/info"))
        return false;

    // In a disk's own Trash the path is relative to the disk's top, so that the disk may be
    // mounted elsewhere.
    std::string voce = percorso;
    if (!cestino->base.empty()) voce = percorso.substr(cestino->base == "/" ? 1 : cestino->base.size() + 1);
    const std::string info = "[Trash Info]\nPath=" + percorsoNelCestino(voce) +
                             "\nDeletionDate=" + adessoLocale() + "\n";

    const std::string nome = percorso.substr(percorso.find_last_of('/') + 1);
    for (int n = 1; n <= 10000; ++n) {
        const std::string scelto = n == 1 ? nome : nome + " " + std::to_string(n);
        const std::string fileInfo = cestino->cartella + "/info/" + scelto + ".trashinfo";
        const std::string dove = cestino->cartella + "/files/" + scelto;
        // The entry made exclusively is the name's reservation: two movers never share one.
        const int fd = ::open(fileInfo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool scritto = scriviTutto(fd, info);
        const bool chiuso = ::close(fd) == 0;
        if (!scritto || !chiuso) {
            ::unlink(fileInfo.c_str());
            return false;
        }
        // A name some other program left in "files" without an entry is not replaced, not
        // even one it puts there while we move.
        if (rinominaSeLibero(percorso, dove)) return true;
        const int perso = errno;
        ::unlink(fileInfo.c_str());
        if (perso == EEXIST) continue;
        return false;
    }
    return false;
}

} // namespace velmora::Piattaforma
