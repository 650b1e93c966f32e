#pragma once
// What the opinion and triage requests share: the message of an answer without its JSON
// object, the safe file name of a raw answer and its saving, and the run of one question
// off the main thread.

#include "agenti/ai.h"
#include "agenti/risposta_ai.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::Richiesta {

// The agent answered, but no JSON object could be found in what it said.
std::string formatoInatteso();

// A part of a raw answer's file name: "/" becomes "_", and so does a leading ".", so that a
// name never leaves its folder nor hides in it.
std::string parteDiNome(std::string_view parte);

// Writes an agent's whole answer as "<data folder>/<cartella>/<nome>" (folders created),
// atomically, 0600 for a new file; a file of that name is replaced. Why it could not be
// written, or nothing: an answer that was not saved is not shown as done.
std::optional<std::string> salva(std::string_view cartella, const std::string& nome, std::string_view testo);
// What a request shows in place of an answer it could not save.
std::string nonSalvata(const std::string& errore);

// One question to an agent and the JSON object of its answer, when it succeeded and held
// one. Blocks for as long as the agent works: call it off the main thread.
struct Esito {
    RispostaAI risposta;
    std::optional<nlohmann::json> oggetto;
};
Esito chiedi(const std::string& ai, const std::string& domanda, double attesa);

} // namespace velmora::Richiesta
