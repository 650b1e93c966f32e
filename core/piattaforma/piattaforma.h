#pragma once
// What differs between Linux and macOS, behind one small set of functions, so the rest of
// the core never asks which system it runs on.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace velmora::Piattaforma {

// The user's home folder: $HOME when set and absolute, else the password database.
std::string casa();

// This process's environment, name -> value; of a name given twice the first entry counts,
// as getenv reads it.
std::map<std::string, std::string> ambiente();

// The root under which applications keep their own data: "Library/Application Support"
// under home on macOS, $XDG_DATA_HOME (default ~/.local/share) on Linux.
std::string supporto();

// The root of per-user configuration: $XDG_CONFIG_HOME (default ~/.config) on Linux,
// "Library/Preferences" under home on macOS.
std::string configurazione();

// A regular file (links followed) that this process may run.
bool eseguibileRegolare(const std::string& percorso);

// The folder holding the item at `percorso`: "/" for one at the top, "." for a bare name.
std::string cartellaDi(const std::string& percorso);

// A small regular file (links followed) read whole; absent when it is missing, is no
// regular file (a pipe would block) or holds more than `massimo` bytes.
std::optional<std::string> leggiPiccolo(const std::string& percorso, size_t massimo);

// The Git programs worth trying, in order of preference.
const std::vector<std::string>& candidatiGit();

// The decompressor zstd as the system may have it installed, in order of preference (the
// copy that ships with the application comes before these).
const std::vector<std::string>& candidatiZstd();

// Whether the platform vouches for a real Git by its own probe. On Linux any executable
// candidate counts; on macOS the developer-tools probe runs first.
bool gitDisponibile();

// A folder for this user's temporary files that no other user can enter or plant files
// in. macOS: the per-user temporary folder. Linux, where the temporary folder is shared:
// $XDG_RUNTIME_DIR when it is a folder (not a link) owned by this user with mode 0700,
// else a new folder made with mkdtemp under the temporary folder. Absent when none can
// be had.
std::optional<std::string> temporaneaPrivata();

// $XDG_RUNTIME_DIR when it is a folder (not a link) owned by this user with mode 0700;
// absent otherwise, and on macOS.
std::optional<std::string> cartellaRuntime();

// The user of the process at the other end of a connected local socket; absent when the
// system cannot tell.
std::optional<uid_t> utenteDelPari(int fd);

// The bytes of `s` with each one but a letter, a digit or one of `liberi` written as "%XX",
// in the digits `cifre` (the case a format wants).
std::string percentuale(std::string_view s, std::string_view liberi, const char* cifre = "0123456789ABCDEF");

// The program's own executable path, empty when it cannot be had.
std::string eseguibile();

// Swaps two existing items in one step, so that each name then stands for the other's
// item and neither name is ever missing; false (errno set) when either is missing or the
// file system cannot swap.
bool scambia(const std::string& a, const std::string& b);
// Renames `a` to `b` only while nothing stands at `b`, in one step; false (errno EEXIST when
// something does) otherwise. Where the file system cannot do it in one step, `b` is looked
// at first.
bool rinominaSeLibero(const std::string& a, const std::string& b);

// Where the item open on the descriptor lies now, every link resolved; empty when the
// system cannot tell.
std::string percorsoAperto(int fd);

// The path with every link resolved (realpath); as given when that fails.
std::string risolto(const std::string& percorso);

// Fills `byte` with `n` bytes of the system's random source (getrandom on Linux, getentropy
// on macOS); false when it cannot.
bool byteCasuali(void* byte, size_t n);

// Hands the memory that the allocator holds free back to the system, so that a long task's
// steps, one after the other, do not add up what each freed. Nothing where the allocator
// returns it by itself.
void restituisciMemoria();
// From now on a block of a megabyte or more is had from the system on its own and given
// back as soon as it is freed (the allocator would otherwise raise that bound as large
// blocks come and go, and keep the next ones once freed). Nothing where there is no such
// bound to set.
void blocchiGrandiASe();

// Whether this process would touch large amounts of memory with fewer faults if it ran
// again with its allocator taking huge pages (the system gives them to those who ask, and
// this process does not ask yet). Never so where the allocator has no such setting.
bool pagineGrandiDisponibili();
// Runs this program again in place with that setting: the same arguments, `ingresso` as
// its standard input, `uscita` as its standard output and `errori` as its standard error.
// Returns only when it could not, with the descriptors as they were.
void riavviaConPagineGrandi(char** argv, std::string_view ingresso, int uscita, int errori);

// An item's modification time as the file system gives it (the field's name differs).
inline const timespec& modificato(const struct stat& st) {
#if defined(__APPLE__)
    return st.st_mtimespec;
#else
    return st.st_mtim;
#endif
}

// The time its status last changed (contents, permissions, links, a rename onto it).
inline const timespec& cambiato(const struct stat& st) {
#if defined(__APPLE__)
    return st.st_ctimespec;
#else
    return st.st_ctim;
#endif
}

} // namespace velmora::Piattaforma
