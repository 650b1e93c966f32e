#pragma once
// The agents' hook settings: where they are, the entries that make each agent start
// velmora-hook at the start and the end of a working session, and connecting,
// disconnecting and repairing those entries. The settings files are the only truth about
// a connection; every edit backs them up first, and a file that cannot be read as JSON is
// never rewritten.

#include "piattaforma/piattaforma.h"

#include <cstdint>
#include <exception>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora::Collega {

using json = nlohmann::json;

// The top-level key of Antigravity's group of ours.
inline constexpr const char* gruppoAntigravity = "velmora-fine-lavoro";
// The time-out, in seconds, of Codex's end-of-session entry.
inline constexpr int64_t fineSessioneCodex = 3;

// The four agent ids: "claude", "codex", "cursor", "antigravity".
const std::vector<std::string>& agenti();
// Agent id -> its end-of-work events, in the order they are written.
const std::map<std::string, std::vector<std::string>>& eventi();
// Agent id -> its start-of-session event.
const std::map<std::string, std::string>& eventiInizio();

// Agent id -> its hook settings file under `casa` (plain concatenation), all four.
std::map<std::string, std::string> fileImpostazioni(const std::string& casa = Piattaforma::casa());

// The command line of one entry. The program path is quoted for the shell with single
// quotes, since the agents hand the line to a shell; the fallback gives Cursor and
// Antigravity their "{}" when the program fails or is missing.
std::string comando(const std::string& ai, const std::string& programma, bool inizio);

// For looking only: comments and trailing commas accepted; an empty object for anything
// missing, unreadable, larger than Massimo::impostazioni or not an object.
json leggi(const std::string& percorso);
// Before an edit: strict JSON. An empty object when nothing is there or the text is
// blank; absent when something is there but is not a readable JSON object (not a regular
// file, larger than Massimo::impostazioni, or holding what a rewrite would change: a key
// given twice, a number that would lose digits).
std::optional<json> leggiPerScrivere(const std::string& percorso);
// Pretty-printed with sorted keys and a final line feed, replaced atomically; an existing
// file keeps its permissions, a link is followed. Throws Base::ErroreScrittura.
void scrivi(const std::string& percorso, const json& impostazioni);
// Copies the files of the map (agent id -> settings path) that can be read (regular, within
// Massimo::impostazioni) into "<base>/<yyyyMMdd-HHmmss>/<id>-<file name>", a new folder for
// every call ("<yyyyMMdd-HHmmss>-2" … within one second); the base is
// "<data folder>/copie-configurazioni" when not given. Folders 0700, copies 0600. Gives the
// folder; throws Base::ErroreScrittura.
std::string copia(const std::map<std::string, std::string>& file,
                  const std::optional<std::string>& cartellaCopie = std::nullopt);

// Our marks: the compact JSON text holds "velmora" and either "fine-lavoro" or "velmora-hook".
bool eDiVelmora(const json& valore);
// The same rule on a file's text; an unreadable file holds none.
bool contieneVelmora(const std::string& percorso);

// The settings without our entries for the agent. Only our own handlers leave a group
// that the user shares with us; a group goes only when nothing else is left in it.
json togli(json impostazioni, const std::string& ai);
// The settings with exactly one fresh set of our entries, after the user's.
json aggiungi(json impostazioni, const std::string& ai, const std::string& programma);

// Where the edits happen: the home folder, and the base of the backups (absent = default).
struct Dove {
    std::string casa = Piattaforma::casa();
    std::optional<std::string> cartellaCopie;
};

// What an edit did: the backup folder and the ids handled, sorted.
struct Fatto {
    std::string copie;
    std::vector<std::string> ai;
};

// The agents' settings that cannot be read as a JSON object, in the order found. The
// description names them by display name, sorted by id, in the interface language.
class NonLette : public std::exception {
  public:
    explicit NonLette(std::vector<std::string> ai);
    const std::vector<std::string>& ai() const { return ai_; }
    const std::string& descrizione() const { return descrizione_; }
    const char* what() const noexcept override { return descrizione_.c_str(); }

  private:
    std::vector<std::string> ai_;
    std::string descrizione_;
};

// The named agents whose settings folder under `casa` could not be made, each with the
// system's reason (an errno value). The description says, in the interface language, which of
// them were not connected and why, after the description of the unreadable ones when there
// were some too.
class SenzaCartella : public std::exception {
  public:
    SenzaCartella(std::map<std::string, int> motivi, const std::string& casa,
                  const std::optional<NonLette>& illeggibili = {});
    const std::map<std::string, int>& motivi() const { return motivi_; }
    const std::string& descrizione() const { return descrizione_; }
    const char* what() const noexcept override { return descrizione_.c_str(); }

  private:
    std::map<std::string, int> motivi_;
    std::string descrizione_;
};

// Writes our entries for the agents named (all four when absent, then only those whose
// settings folder exists). A named agent that has no settings folder yet (installed, never
// started) gets it made, private, so that its first start finds our entries. Throws NonLette
// or SenzaCartella after handling the others, or Base::ErroreScrittura.
Fatto collega(const std::optional<std::vector<std::string>>& ai, const std::string& programma,
              const Dove& dove = {});
// Takes our entries out of the named agents' existing settings files; a file that did not
// change is not rewritten. A file that the connection wrote where there was none goes, with
// the folders made for it, when nothing but what we wrote from nothing is left in it. An
// unreadable file is reported only when it carries our marks, or is too large to tell.
Fatto scollega(const std::optional<std::vector<std::string>>& ai, const Dove& dove = {});

// What connecting made that was not there: settings path -> the folders made for it, the
// outermost first. Kept in the data folder (fileCreati), so that disconnecting removes
// those and nothing the user had before, even empty.
inline constexpr const char* fileCreati = "impostazioni-create.json";
std::map<std::string, std::vector<std::string>> creati();
// Adds (with `cartelle`) or takes out (without) one settings file. A note that cannot be
// stored costs only that a later disconnection leaves that file.
void annotaCreato(const std::string& file, const std::optional<std::vector<std::string>>& cartelle);
// Lowers our Codex end-of-session time-outs above fineSessioneCodex to it. True when the
// file was changed; never throws.
bool sistemaFineSessioneCodex(const Dove& dove = {});
// The agents, sorted, that carry entries of ours but no start entry.
std::vector<std::string> senzaInizio(const std::string& casa = Piattaforma::casa());
// Agent id -> its settings carry our marks, for all four.
std::map<std::string, bool> stato(const std::string& casa = Piattaforma::casa());

} // namespace velmora::Collega
