#pragma once
// The one place that puts a question to one of the user's AI agents: finds the agent's
// command-line program, runs it on a prepared question in a private working folder with
// a marker in its environment, and reads the answer and the token count out of its output.

#include "agenti/risposta_ai.h"

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::AI {

// Runner id -> display name: "claude", "codex", "gemini" (Antigravity; the hook entries
// call it "antigravity") and "cursor".
const std::map<std::string, std::string>& nomi();
// The display name of a runner id, or the id itself when it has none.
std::string nome(const std::string& ai);
// The runner ids in the order of every list of agents: "claude", "codex", "gemini", "cursor".
const std::vector<std::string>& ordine();
// The agent a request starts with: the preferred one when its program is among
// `installate` (runner id -> program), else the first installed in order; "" when none is.
std::string scelta(const std::optional<std::string>& preferita, const std::map<std::string, std::string>& installate);

// The marker variable that every run carries, with the value "velmora".
inline constexpr std::string_view segno = "TANVIKS_DOMANDA_DI";
// "<data folder>/lavoro", the working folder of every question; computed on every call.
std::string lavoro();
// This process's environment with the marker set (replacing any value it had).
std::map<std::string, std::string> ambiente();

// The newest executable Claude Code inside the Claude desktop application's data.
std::optional<std::string> claude();
// Runner id -> program path, for each agent that has an executable candidate; computed
// afresh on every call.
std::map<std::string, std::string> programmi();

// True for the agents whose program reads the question on its standard input: Claude Code
// and Codex. The question carries the project's texts and differences, and a program's
// arguments are open to every user of the computer (ps, /proc/<pid>/cmdline): these get
// it on standard input, always. Antigravity and Grok Build take it only as an argument.
bool sullIngresso(const std::string& ai);
// True when the prompt cannot be passed as one program argument on this system: an agent
// that takes it only as an argument cannot be asked.
bool troppoLunga(std::string_view prompt);
// The arguments of one question; empty for an id that is not one of the four. The prompt
// is among them only for an agent that does not read it on standard input (Claude Code
// then has none, Codex "-").
std::vector<std::string> comando(const std::string& ai, const std::string& prompt);

struct Lettura {
    std::string risposta;
    std::optional<int64_t> consumo;
    // True when the agent answers with one JSON object (Claude Code, Antigravity, Grok
    // Build) and it was read; false for an output without one, whose answer is the output
    // itself, and for the other agents.
    bool oggetto = false;
    // The answer object says the question failed (Claude Code's and Grok Build's
    // "is_error": true): the answer is the agent's own error text.
    bool errore = false;
};
// The answer and token count in an agent's standard output. The object of an agent that
// answers with one is the whole output, else the last complete object of the answer's
// shape in it, wherever it stands (never a progress or telemetry object). Never fails: what
// cannot be read comes back as the trimmed text without a count.
Lettura leggi(const std::string& ai, const std::string& testo);

// Runs one question and judges the outcome; blocks until the program ends, or has closed its
// outputs (its answer is then what it wrote), or `attesa` seconds pass. Never throws: a
// failure carries its message in `errore`. A program that ends well with plain text where
// an answer object was due has answered that text. The program's processes are all ended
// with the run, those gone to another session included (Base::OpzioniEsegui::discendenti).
RispostaAI chiedi(const std::string& ai, const std::string& domanda, double attesa = 900);

// Ends every question still running as its time-out would (the program's whole process
// group is asked to terminate, and killed two seconds later), and every one that starts
// later before it can run: for the application that quits, so that no agent works on for
// nobody. Returns at once; Base::chiudiFigli waits for the groups to go.
void fermaDomande();

// The answer object in an agent's free text: of the JSON objects found in it, the one
// with the most top-level members (the last of equals); absent when there is none.
std::optional<nlohmann::json> estraiJSON(std::string_view testo);

// True when a session with this working folder and environment was started by the
// runner: the marker is present (any value), or the folder is the working folder or
// lies inside it, links resolved. The one-argument form looks at this process's
// environment.
bool domandaDiVelmora(const std::string& cartella);
bool domandaDiVelmora(const std::string& cartella, const std::map<std::string, std::string>& ambiente);

} // namespace velmora::AI
