#include "base/record.h"

#include "base/file.h"

#include "piattaforma/piattaforma.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::Record {

namespace {

Trovato trovatoDa(const struct stat& st) {
    return {st.st_dev, st.st_ino, S_ISREG(st.st_mode)};
}

// Why a name could not be opened: nothing there, something there that is no file of ours
// (a link not to be followed, a socket), or the reading itself fails.
Lettura<std::string> nonAperto(const std::string& percorso, int errore, bool seguiCollegamento) {
    Lettura<std::string> r;
    struct stat st {};
    if (::lstat(percorso.c_str(), &st) != 0) {
        if (errno == ENOENT) return r;
        r.stato = Stato::illeggibile;
        r.errore = errno;
        return r;
    }
    if (errore == ENOENT && seguiCollegamento) return r; // a link to nothing
    r.trovato = trovatoDa(st);
    const bool nonFile = (errore == ELOOP && S_ISLNK(st.st_mode)) || errore == ENXIO || errore == EOPNOTSUPP;
    r.stato = nonFile ? Stato::danneggiato : Stato::illeggibile;
    r.errore = nonFile ? 0 : errore;
    return r;
}

} // namespace

Lettura<std::string> byte(const std::string& percorso, const Opzioni& o) {
    const int flag = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (o.seguiCollegamento ? 0 : O_NOFOLLOW);
    File::Descrittore f(::open(percorso.c_str(), flag));
    if (!f.aperto()) return nonAperto(percorso, errno, o.seguiCollegamento);
    Lettura<std::string> r;
    struct stat st {};
    if (::fstat(f.fd(), &st) != 0) {
        r.stato = Stato::illeggibile;
        r.errore = errno;
        return r;
    }
    r.trovato = trovatoDa(st);
    // A folder, a pipe or a device, or a file past the bound: damaged, and not read.
    if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > o.limite) {
        r.stato = Stato::danneggiato;
        return r;
    }
    errno = 0;
    auto letto = File::leggiTutto(f.fd(), o.limite);
    if (!letto) {
        // Grown past the bound while it was read, or the disk failed.
        r.stato = errno == 0 ? Stato::danneggiato : Stato::illeggibile;
        r.errore = errno;
        return r;
    }
    r.stato = Stato::letto;
    r.valore = std::move(*letto);
    return r;
}

Lettura<Json::json> json(const std::string& percorso, const Opzioni& o) {
    auto b = byte(percorso, o);
    Lettura<Json::json> r{b.stato, std::nullopt, b.errore, b.trovato};
    if (!b.valore) return r;
    r.valore = Json::analizza(*b.valore);
    if (!r.valore) r.stato = Stato::danneggiato;
    return r;
}

std::optional<std::string> mettiDaParte(const std::string& percorso, const Trovato& trovato) {
    struct stat st {};
    if (::lstat(percorso.c_str(), &st) != 0 || st.st_dev != trovato.dispositivo || st.st_ino != trovato.inode)
        return std::nullopt;
    const bool regolare = S_ISREG(st.st_mode);
    // Two kept in the same second get the next seconds' names.
    for (int64_t secondi = File::secondiOra(), prova = 0; prova < 10; ++prova) {
        const std::string daParte = percorso + ".illeggibile-" + std::to_string(secondi + prova);
        if (regolare ? ::link(percorso.c_str(), daParte.c_str()) == 0
                     : Piattaforma::rinominaSeLibero(percorso, daParte))
            return daParte;
        if (errno == EEXIST) continue;
        // A file system without hard links: the file is moved away instead.
        if (regolare && Piattaforma::rinominaSeLibero(percorso, daParte)) return daParte;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> sgombra(const std::string& percorso) {
    struct stat st {};
    if (::lstat(percorso.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
    return mettiDaParte(percorso, trovatoDa(st));
}

bool primaDiSostituire(const std::string& percorso, const std::function<bool(const Json::json&)>& forma) {
    auto l = json(percorso);
    if (l.stato == Stato::assente) return true;
    if (l.valore && (forma ? forma(*l.valore) : l.valore->is_object())) return true;
    // An empty file holds nothing to keep. One that could not be read may hold anything: it
    // is kept like a damaged one (nothing when not even its name could be looked at).
    struct stat st {};
    if (l.stato != Stato::illeggibile && l.trovato.regolare && ::lstat(percorso.c_str(), &st) == 0 &&
        st.st_size == 0)
        return true;
    if (mettiDaParte(percorso, l.trovato)) return true;
    // Gone or replaced since it was read: nothing of it is lost by the rewrite.
    const int numero = errno;
    if (::lstat(percorso.c_str(), &st) != 0 || st.st_dev != l.trovato.dispositivo ||
        st.st_ino != l.trovato.inode)
        return true;
    errno = numero;
    return false;
}

} // namespace velmora::Record
