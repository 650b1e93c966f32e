#pragma once
// The Git-history side of the comparison: a project's birth, the lines a commit added, the
// reference updates since the birth with the share the project took over, and the last
// reference change of a chosen file. Git trouble never throws: it gives empty or absent
// results.

#include "base/scelta.h"
#include "riferimento/nascita.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmora::Confronto {

// The oldest commit that touched the folder; absent outside Git.
std::optional<Nascita> nascita(const std::string& cartella);

// The lines a commit added under `cartella` (relative to the Git root `radice`), per file
// relative to `cartella`, in diff order, trimmed of blanks, each of at least `minimo`
// user-perceived characters. Every file the commit added or changed has an entry, even
// with no qualifying line.
std::map<std::string, std::vector<std::string>> righeAggiunte(const std::string& radice, const std::string& cartella,
                                                              const std::string& commit, int64_t minimo = 12);

// The same for several commits with one Git run, by each commit's full name.
std::map<std::string, std::map<std::string, std::vector<std::string>>>
righeAggiunteDi(const std::string& radice, const std::string& cartella, const std::vector<std::string>& commit,
                int64_t minimo = 12);

// How many of `righe` occur in the project's file at `percorso`, canonically equivalent forms
// counting as equal (a file past a text's size is searched in pieces: Base::trovatiNelFile);
// absent when it cannot be read.
std::optional<int64_t> righeNelFile(const std::string& percorso, const std::vector<std::string>& righe);

// The share (0 to 1) of the commit's qualifying added lines in `file` that occur in the
// project's copies of those files; absent when no line counts.
std::optional<double> quotaRicevuta(const std::string& radice, const std::string& cartella, const std::string& commit,
                                    const std::vector<std::string>& file, const std::string& progetto);
// The same from the commit's added lines, as righeAggiunte gives them.
std::optional<double> quotaRicevuta(const std::map<std::string, std::vector<std::string>>& aggiunte,
                                    const std::vector<std::string>& file, const std::string& progetto);

struct Aggiornamenti {
    std::vector<Aggiornamento> persi;    // oldest first
    std::vector<Aggiornamento> ricevuti; // oldest first
};

// The reference commits since `istante` that touch some of `cercati` (paths relative to
// the reference folder `cartella`, itself relative to the Git root `radice`), each judged
// received when at least half of its qualifying added lines occur in the project.
Aggiornamenti aggiornamenti(const std::string& radice, const std::string& cartella, const std::string& istante,
                            const std::string& progetto, const std::vector<std::string>& cercati);

// Date, abbreviated hash and subject of the newest reference commit that touched the
// chosen file since the choice's "dal"; absent when the choice no longer serves, or when
// there is none.
std::optional<std::vector<std::string>> cambiato(const Scelta& scelta, const std::string& radice,
                                                 const std::string& cartella);

} // namespace velmora::Confronto
