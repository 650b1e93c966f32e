#pragma once
// The map of a reference: which of its files are fixed, free, optional or kept out of the
// projects. An agent proposes it, the user approves it, and from then on every check of
// the reference's projects reads it (Regole::carica). Four steps: the question, the check
// of an answer against the reference's files, the vote of one or more answers, and the
// approval that writes the map file and records it in the reference registry.

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::Mappa {

// Unicode scalars of all documents together and of one; history lines asked of Git.
inline constexpr int64_t limiteDocumenti = 90000;
inline constexpr int64_t limiteDocumento = 25000;
inline constexpr int64_t limiteStoria = 200;

// What follows a document that was cut.
inline constexpr std::string_view avvisoDocumento = "\n[\u2026 documento tagliato da Velmora \u2026]";

struct Domanda {
    std::string testo;
    std::vector<std::string> file; // the reference's files, code-point order
};

// The question: the reference's files (what Git tracks, else a listing) with size, last
// change and number of changes, its recent history (subjects masked), its Markdown
// documents within the budgets, masked, read as every question reads a folder's files
// (secret files never, by name or through a link), and for each derived project given the
// short comparison with the reference. Throws the never-open errors of the listing and of the
// comparisons, and what Confronto::confronta throws.
Domanda domanda(const std::string& riferimento, const std::vector<std::string>& derivati);

struct Controllo {
    std::vector<std::string> inventati;   // entries of the answer that match no file, in answer order
    std::vector<std::string> dimenticati; // files no part covers, code-point order
};

// The answer's "parti" against the reference's files. Never fails.
Controllo controlla(const nlohmann::json& risposta, const std::vector<std::string>& file);

struct Voto {
    std::map<std::string, std::string> tipi; // file -> kind
    std::vector<std::string> contesi;        // files without a kind: no vote, or a tie at the top
};

// (file or pattern, kind); the first that covers a file decides it, whatever the answers say.
using Decisione = std::pair<std::string, std::string>;

// One kind per reference file by majority of the answers, each answer casting at most one
// vote per file. Never fails.
Voto maggioranza(const std::vector<nlohmann::json>& risposte, const std::vector<std::string>& file,
                 const std::vector<Decisione>& decisioni = {});
// The vote of one answer alone, which is not copied.
Voto votoDi(const nlohmann::json& risposta, const std::vector<std::string>& file);

// The map file of a reference: "mappe/<folder name without leading and trailing '_'>.json"
// in the data folder, unless that file is the map of another reference (its "riferimento"
// resolves to another folder); this one then gets "<name>-<reference key>.json", and keeps
// it from then on.
std::string fileMappa(const std::string& riferimento);

// Writes the answer, as voted alone, as the reference's approved map named `nome`, made as
// `come` says: the earlier file is copied aside as "<file>.prima-<seconds>", its "profili"
// and "regole_contenuto" carried over; the registry entry (`riferimento` is its key) then
// names the file. Gives the file's path. Throws Base::ErroreScrittura when the folder, the
// file or the registry cannot be written.
std::string approva(const nlohmann::json& risposta, const std::string& riferimento, const std::vector<std::string>& file,
                    const std::string& nome, const std::string& come);

} // namespace velmora::Mappa
