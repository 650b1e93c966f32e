#pragma once
// Comparing a derived project with the reference it was made from, file by file, and
// judging the differences by the reference's approved map and the user's intended
// choices. Neither folder is written to; what was learnt from reading pairs is kept, when
// asked for, in a record of the data folder.

#include "base/elenco.h"
#include "base/regole.h"
#include "base/scelta.h"
#include "riferimento/esito_confronto.h"
#include "riferimento/storia.h"

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::Confronto {

// What the project's "config.php" says about the site.
struct ConfigSito {
    std::optional<std::string> profilo; // "mono" or "multi"
    std::optional<std::string> lingua;  // two lower-case letters
};

// Both absent when the folder has no readable "config.php".
ConfigSito leggiConfig(const std::string& cartella);

// The reference's list of files as the comparison makes it, asked for ahead of the
// comparison by a caller that has other work to do meanwhile; nothing of either folder is
// read before both pass the never-open check. Its errors come out of confronta.
struct RiferimentoElencato;
using ElencoInAnticipo = std::shared_future<std::shared_ptr<const RiferimentoElencato>>;
ElencoInAnticipo elencaInAnticipo(const std::string& derivato, const std::string& riferimento);
// How many files it lists, once listed; 0 when it could not be listed.
size_t quantiElencati(const ElencoInAnticipo& e);

struct OpzioniConfronto {
    Regole regole{};              // the approved map; the empty map when not given
    std::vector<Scelta> scelte{}; // the project's choices, carried unchanged into the judgement
    // A file where the pairs read are remembered (LettureConfronto), so that the next
    // comparison reads only what changed since; none when absent.
    std::optional<std::string> letture{};
    // The project's listing with attributes (Base::elencaConAttributi of its resolved path),
    // when the caller has it: its plain files are then not looked at again.
    const std::vector<Base::FileElencato>* elencoDerivato = nullptr;
    // Instead, a caller still walking the project gives this: it is called once, before
    // any file is looked at, and returns the listing (or none), so that the reference is
    // listed meanwhile.
    std::function<const std::vector<Base::FileElencato>*()> attendiElenco{};
    // The reference's list, when asked for ahead (elencaInAnticipo).
    ElencoInAnticipo elencoRiferimento{};
};

// Throws Base::Errore: cartellaVietata when the project or the reference lies in a
// never-open folder (project first), riferimentoIlleggibile when the reference folder
// cannot be read or, in Git, its file list cannot be had. Nothing else throws.
EsitoConfronto confronta(const std::string& derivato, const std::string& riferimento,
                         const OpzioniConfronto& opzioni = {});

} // namespace velmora::Confronto
