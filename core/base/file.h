#pragma once
// Reading and writing files. Project files are read only when they are regular files
// (opened without blocking, then checked with fstat): a named pipe or a link to a device
// never hangs a check.

#include "base/vietate.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::Base {

// SHA-256 of a regular file's bytes, 64 lower-case hex digits; streamed in 64 KiB pieces.
std::optional<std::string> impronta(const std::string& percorso);
// The same for a regular file the caller opened (and closes).
std::string improntaDa(int fd);
// A regular file whole, decoded as UTF-8 with invalid bytes replaced; absent when it holds
// more than `limite` bytes.
std::optional<std::string> leggiTesto(const std::string& percorso, uint64_t limite = UINT64_MAX);
// Something exists there (links followed) and it is not a folder.
bool eFile(const std::string& percorso);
// The size the file system reports for the item itself (links not followed); 0 on failure.
int64_t dimensione(const std::string& percorso);
// The file under the root is really gone, not merely unreadable.
bool sparitoDavvero(const std::string& radice, const std::string& relativo);

} // namespace velmora::Base

namespace velmora::File {

// A descriptor that closes itself; -1 when nothing is open.
class Descrittore {
public:
    explicit Descrittore(int fd = -1) : fd_(fd) {}
    Descrittore(Descrittore&& d) noexcept : fd_(d.rilascia()) {}
    Descrittore& operator=(Descrittore&& d) noexcept;
    ~Descrittore();
    int fd() const { return fd_; }
    bool aperto() const { return fd_ >= 0; }
    // Hands the descriptor over to the caller, who closes it.
    int rilascia() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Opens a regular file for reading (links followed) without ever blocking on a pipe or a
// device: a descriptor that the caller closes, or -1 when it cannot be opened or is not a
// regular file. `dimensione`, when given, receives the file's size.
int apriRegolare(const std::string& percorso, int64_t* dimensione = nullptr);
// The bytes of a regular file (links followed), at most `limite` bytes: absent when it is
// not a regular file, cannot be read, or is larger than the limit.
std::optional<std::string> leggi(const std::string& percorso, uint64_t limite = UINT64_MAX);
// The first `byte` bytes of a regular file (links followed), all of it when it is shorter:
// absent when it is not a regular file or cannot be read.
std::optional<std::string> inizio(const std::string& percorso, uint64_t byte);
// Feeds a regular file to `pezzo` in pieces of 64 KiB; false when it could not be opened.
bool perPezzi(const std::string& percorso, const std::function<void(std::string_view)>& pezzo);
// A descriptor read to its end, at most `limite` bytes: absent on a read error or as soon
// as more would come (the rest is left unread; a regular file larger than that is not read
// at all).
std::optional<std::string> leggiTutto(int fd, uint64_t limite = UINT64_MAX);
// A descriptor (a pipe, say) read to its end, at most `limite` bytes, until `scadenza` at
// the latest: a writer that never closes its end, or sends without end, is not waited for.
struct LettoEntro {
    enum class Esito { letto, scaduto, troppo, errore };
    Esito esito = Esito::letto;
    std::string byte; // when letto
};
LettoEntro leggiEntro(int fd, uint64_t limite, std::chrono::steady_clock::time_point scadenza);
// The same into `spazio`, whose room is reused (never shrunk, not filled first): the
// number of bytes read, which are its first ones; what lies after them is left over.
// `dimensione` is the size of a regular file when the caller has just asked the
// descriptor for it (so it is not asked again).
std::optional<size_t> leggiTuttoIn(int fd, uint64_t limite, std::string& spazio,
                                   std::optional<int64_t> dimensione = std::nullopt);
// inizio through a descriptor the caller opened (and closes).
std::optional<std::string> inizioDa(int fd, uint64_t byte);
// perPezzi through a descriptor the caller opened (and closes).
void perPezziDa(int fd, const std::function<void(std::string_view)>& pezzo);

// Which symbolic links apriSotto follows on its way to a file.
enum class Collegamenti { nessuno, ultimo, tutti };
struct OpzioniSotto {
    Collegamenti seguiti = Collegamenti::nessuno;
    // The never-open folders, which neither a followed link nor a folder on the way may
    // lead into: a link's target is resolved and checked (Base::fuoriDaVietate), and then
    // exactly that resolved place is opened, so a link changed in between cannot lead
    // elsewhere; a folder opened on the way that is one under another name (a bind mount)
    // is not gone through.
    const Base::Vietate* vietate = nullptr;
};
// Opens the regular file `relativo` ("/"-separated) under the open folder `cartella` for
// reading, one component at a time, each through the folder before it and with O_NOFOLLOW
// unless `o` lets a link there be followed: a folder swapped for a link after a walk listed
// its files is never entered. Never blocks on a pipe or a device. A descriptor that the
// caller closes, or -1; `dimensione`, when given, receives the file's size.
int apriSotto(int cartella, std::string_view relativo, const OpzioniSotto& o = {}, int64_t* dimensione = nullptr);
// The folder `relativo` under the open folder `cartella` ("" is that folder itself), every
// component opened with O_DIRECTORY and, unless `o` follows all links, O_NOFOLLOW; -1 when
// one is missing, no folder, or a link not to be followed.
int apriCartellaSotto(int cartella, std::string_view relativo, const OpzioniSotto& o = {});

// SHA-256 of bytes, lower-case hex.
std::string sha256(std::string_view byte);
// Bytes as lower-case hex digits, two a byte.
std::string esadecimale(const unsigned char* byte, size_t n);

struct OpzioniScrittura {
    // Permissions of a new file; an existing file keeps its own.
    unsigned permessiNuovo = 0600;
    // Create the parent folder (mode 0700) when missing.
    bool creaCartella = true;
    // A symbolic link at the name is followed to the regular file it names, and that file
    // is replaced (the link stays); a link to anything else is an error. Without it the
    // link itself is replaced.
    bool seguiCollegamento = false;
};
// Replaces a whole file atomically: a uniquely named temporary file in the same folder,
// fsync, rename over the name, so a symbolic link there is replaced, never written
// through (unless `seguiCollegamento`). Throws Base::ErroreScrittura with the reason.
void scriviAtomico(const std::string& percorso, std::string_view contenuto, const OpzioniScrittura& o = {});
// The same, for writers whose errors are ignored.
bool scriviAtomicoSilenzioso(const std::string& percorso, std::string_view contenuto,
                             const OpzioniScrittura& o = {}) noexcept;
// The same, the contents handed over in pieces: `produci` calls its argument with each
// piece in order, so that a text of many megabytes is never held whole.
using Pezzo = std::function<void(std::string_view)>;
bool scriviAtomicoSilenzioso(const std::string& percorso, const std::function<void(const Pezzo&)>& produci,
                             const OpzioniScrittura& o = {}) noexcept;

// Copies the bytes of `da`, which must itself be a regular file (a link is not followed;
// a pipe or device is refused without blocking), to a new file `a` (mode 0600). False
// when anything is already at `a` (left as it is), and, with nothing left at `a`, when it
// cannot be read or written or holds more than `limite` bytes.
bool copia(const std::string& da, const std::string& a, uint64_t limite = UINT64_MAX);
// The same from a regular file the caller opened (and closes).
bool copiaDa(int da, const std::string& a, uint64_t limite = UINT64_MAX);

// Temporary items (the atomic writer's files, copies being made) are held with an
// exclusive lock (flock) for as long as their writer works on them. The system drops a
// process's locks when it dies, so an item that nobody holds is the leftover of a run that
// was killed, and can go at once; no age has to be guessed. Where the file system cannot
// lock, a leftover goes once it is older than `secondiSenzaBlocco`.
//
// Takes the lock on the temporary item just made at `percorso` and open on `fd`; false when
// a cleaner removed it before the lock was had (the writer then makes another).
bool tieniTemporaneo(int fd, const std::string& percorso);
enum class Avanzo { tolto, inUso };
// Removes the leftover at `percorso` (a folder with everything in it; a link is not
// followed) unless a live writer holds it.
Avanzo togliAvanzo(const std::string& percorso, int64_t secondiSenzaBlocco);
// The atomic writer's temporary files in `cartella` (not below it) that no writer holds;
// with `prefisso`, only those whose names begin with it.
void togliTemporanei(const std::string& cartella, int64_t secondiSenzaBlocco, std::string_view prefisso = {});

// Writes a new file with these bytes: never one that is already there, nor through a link
// planted in its place. False, with nothing left behind, when it cannot be written.
bool scriviNuovo(const std::string& percorso, std::string_view contenuto, unsigned permessi = 0600);
// Removes the file or the folder with everything in it; a link is removed, never followed.
// What cannot be removed stays. A folder's entries are told apart by the listing's own
// type where the file system gives it, so a large tree costs no look at each entry.
void rimuoviTutto(const std::string& percorso);
// Creates a folder and its parents; new folders get `permessi`. False on failure, with
// errno the reason (ENOTDIR where something else than a folder stands in the way). The
// folders it made, the outermost first, are added to `fatte` when given.
bool creaCartelle(const std::string& percorso, unsigned permessi = 0700, std::vector<std::string>* fatte = nullptr);

// Appends one line with a single write on an O_APPEND descriptor, so lines of concurrent
// writers never mix. Line feeds and carriage returns inside the text become blanks; the
// final line feed is added here. A link at the name is never followed (false).
bool appendiRiga(const std::string& percorso, std::string_view riga);

// Seconds since 1970, the fraction dropped.
int64_t secondiOra();

} // namespace velmora::File
