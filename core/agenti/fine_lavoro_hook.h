#pragma once
// One call of the hook program: the hook message an agent sends at the start or the end
// of a working session, the projects that session touched, the file copies made when it
// starts, and the hand-off of a Codex end of session to a detached background run.

#include "base/info_riferimento.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora::FineLavoro {

class Sorveglianza;

// A registered project the session works in, inside, or above.
struct ProgettoToccato {
    std::string percorso;    // the project's resolved path
    std::string riferimento; // the reference, as keyed in the registry
    InfoRiferimento info;    // the reference's registry entry as stored
};

// What the agent expects on standard output: "{}\n" for "cursor" and "antigravity",
// nothing for any other id.
std::string risposta(const std::string& ai);

// Handles one call and gives the reply. Sessions the application started to ask a
// question are left alone; a call with an agent id that is not one of ours, a message
// that is not a JSON object, or a registry that is damaged or cannot be read is refused;
// otherwise the start step (`inizio`) or the end-of-work check runs, within the deadline
// that VELMORA_ATTESA_GIT sets (25 seconds) and a short grace: past it the projects not yet
// recorded are logged as not done in time, the programs it started are stopped, and the
// process exits with the status `scaduta` gives (0 without it), which hands the agent its
// reply and those lines as the end of any other run hands its `problemi`. Never
// throws: whatever fails, the reply is the agent id's. What was refused or could not be
// checked or saved is logged, and its lines go to `problemi`.
std::string hook(const std::string& ai, const std::string& ingresso, bool inizio,
                 std::vector<std::string>* problemi = nullptr,
                 const std::function<int(const std::vector<std::string>&)>& scaduta = {});

// Logs "hook rifiutato: <perche>" and gives that line.
std::string rifiutato(const std::string& perche);
// Logs `riga` and keeps it among `problemi`, for the agent's standard error.
void problema(std::vector<std::string>& problemi, const std::string& riga);

// The session's working folder as written in the message ("cwd", then the workspace keys
// the agents use); this process's current folder when none gives one.
std::string cartellaDellAI(const nlohmann::json& messaggio);
// The session id ("session_id", "sessionId", "conversation_id", "conversationId").
std::optional<std::string> sessione(const nlohmann::json& messaggio);

// The registered projects the folder touches: the folder equals the project, lies inside
// it, or holds it. References in code-point order, each one's projects in its own order;
// a project listed under two references comes once, with the first.
std::vector<ProgettoToccato> progettiToccati(const std::string& cartella);

// Whether the message is an end of session whose check looks at a project that was large at
// its last comparison (and not a session the application started).
bool controlloGrande(const std::string& ingresso);

// Start of a session: a "inizio" copy of every touched project outside Git, logged, each
// through the deadline's watch when there is one (as esegui). A copy that could not be
// written is logged, marked for the session's end, and its line returned.
std::vector<std::string> inizioLavoro(const std::string& ai, const nlohmann::json& messaggio,
                                      Sorveglianza* sorveglianza = nullptr);

// The agent id is "codex" and the message is an object whose "hook_event_name" is
// "SessionEnd".
bool fineSessioneCodex(const std::string& ai, const std::string& ingresso);

// "<data folder>/sfondo", where hand-off files wait for their background run.
std::string cartellaSfondo();

// Saves the message byte for byte to a new private hand-off file and starts `programma`
// (an absolute path) with `ai` "sfondo" <file> as a detached process. False, with the
// file removed, when either step fails or the id is not made of [a-z0-9_-].
bool staccato(const std::string& ai, const std::string& ingresso, const std::string& programma);

// The background run on one hand-off file: only a regular file inside the hand-off
// folder (reached without links) is read and then deleted, and its message handled as an
// end of session. Anything else is left untouched.
void daSfondo(const std::string& ai, const std::string& file);

} // namespace velmora::FineLavoro
