#pragma once
// File copies of projects that lie in no Git work tree: a list of every file with its size
// and time, plus the bytes of the files that fit within fixed limits, kept under the data
// folder as the copies "inizio" (before an agent starts) and "controllo" (after each
// end-of-work check). Nothing here throws, and nothing here ever changes a project.

#include "base/copia_record.h"
#include "base/elenco.h"
#include "base/tempo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::Copia {

// More listed files than this: the copy is a list only (soloElenco).
inline constexpr int64_t massimoFile = 20'000;
// A larger file is listed, not copied (a file of exactly this size is copied).
inline constexpr int64_t massimoFileCopiato = 20'971'520;
// The most bytes one copy may hold.
inline constexpr int64_t massimoPerProgetto = 1'073'741'824;
// The most copied bytes of all copies together.
inline constexpr int64_t massimoTotale = 3'221'225'472;
// Days a copy (and a carried vanished file) lives.
inline constexpr int64_t giorni = 14;
inline constexpr int64_t secondiVita = giorni * 86'400;
// A copy being made is held locked by its run (File::tieniTemporaneo): one that nobody holds
// was left by a killed run and is removed at once. Where the file system cannot lock, it
// is removed once it is older than this.
inline constexpr int64_t secondiAvanzi = 3'600;

// "<data folder>/copie", computed on every call.
std::string cartellaCopie();
// The project's folder of copies, named by the key of its resolved path.
std::string cartella(const std::string& progetto);
// One copy's folder: cartella(progetto) + "/" + quando.
std::string dove(const std::string& progetto, const std::string& quando);

// The copy's list; absent when missing, unreadable or undecodable.
std::optional<ElencoCopia> leggi(const std::string& progetto, const std::string& quando);
// The newer of the two copies ("inizio" on a tie; an unreadable time is the distant past).
std::optional<ElencoCopia> base(const std::string& progetto);

// The lists of a project's two copies as read (leggi), for a caller that needs them twice.
struct CopieLette {
    std::optional<ElencoCopia> inizio;
    std::optional<ElencoCopia> controllo;
};
CopieLette leggiCopie(const std::string& progetto);

struct OpzioniFai {
    std::optional<std::string> ai;        // the agent id to record
    std::optional<Tempo::Istante> adesso; // the time of the copy; now when absent
    // What a caller has already found out, so that it is not done again: the project's
    // listing (elenca), that it lies in no Git work tree, its copies' lists (leggiCopie).
    const std::vector<Base::FileElencato>* elenco = nullptr;
    bool fuoriDaGit = false;
    const CopieLette* copie = nullptr;
    // Receives why the copy could not be written, when that is why it is absent.
    std::string* errore = nullptr;
};
// Makes or replaces the copy `quando` of the project and returns its list; absent for a
// project in a Git work tree, one that cannot be listed, or when writing or the final
// rename failed (the existing copy then stays, and `o.errore` tells why). A file whose size and time are those that
// one of the project's copies recorded, and that has not changed since well before that
// copy was made, shares that copy's saved bytes (a hard link: copies are never changed
// once made) instead of being copied again.
std::optional<ElencoCopia> fai(const std::string& progetto, const std::string& quando,
                               const OpzioniFai& o = {});

// Housekeeping over all copies: leftovers of killed runs, copies older than 14 days, and
// the oldest copies while all together, with the copies that other runs are making, hold
// more than massimoTotale.
void pulisci(Tempo::Istante adesso = Tempo::adesso());

// The changes since the newest copy; absent when there is no readable copy or the project
// cannot be listed. A file counts as gone only when it really is (or something else took
// its place), not when it is merely out of reach in a folder that cannot be read now.
std::optional<StatoCopia> confronta(const std::string& progetto);

// One listed file of a project and its own attributes (links not followed), read once for
// the checks that each need them.
using FileLetto = Base::FileElencato;
// Every file of the project (Base::elencaFile of its resolved path) with its attributes;
// absent when it cannot be listed, also when the project folder itself cannot be read.
std::optional<std::vector<FileLetto>> elenca(const std::string& progetto);

// elenca, and confronta on that listing, with the same results as calling them in turn;
// the copies' lists are read while the project is walked. `controllo` tells whether the
// "controllo" copy had a readable list.
struct ElencoEConfronto {
    std::optional<std::vector<FileLetto>> elenco;
    std::optional<StatoCopia> stato; // absent also when the project could not be listed
    bool controllo = false;
    CopieLette copie; // the lists as read, for the copy that the check makes next
};
ElencoEConfronto elencaEConfronta(const std::string& progetto);

// The path of the saved bytes of a file: the newest copy that holds them, then the other.
std::optional<std::string> fileNellaCopia(const std::string& progetto, const std::string& relativo);

// "1 file cambiato, 2 nuovi" in the interface language; absent when nothing changed.
std::optional<std::string> riga(const StatoCopia& s);
// Which copy the changes are counted from.
std::string daQuando(const StatoCopia& s);

} // namespace velmora::Copia
