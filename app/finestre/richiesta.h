#pragma once
// What the opinion and triage requests share: the run of one question off the main thread,
// the safe file name of a raw answer and its saving, and what shows when one of them fails.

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

// What a request shows in place of an answer it could not save.
std::string nonSalvata(const std::string& errore);

// One question to an agent and the JSON object of its answer, when it succeeded and held
// one. Blocks for as long as the agent works: call it off the main thread.
struct Esito {
    RispostaAI risposta;
    std::optional<nlohmann::json> oggetto;
    std::optional<std::string> nonSalvata; // why the raw answer could not be saved

    // Where the agent answered with an object: writes its whole answer as
    // "<data folder>/<cartella>/<nome>" (folders created), atomically, 0600 for a new file;
    // a file of that name is replaced. An answer that was not saved is not shown as done.
    void salva(std::string_view cartella, const std::string& nome);
    // What the request shows in place of the answer (the agent's failure, an answer without
    // its object, one that could not be saved); nothing when it is done.
    std::optional<std::string> fallimento() const;
};
Esito chiedi(const std::string& ai, const std::string& domanda, double attesa);

} // namespace velmora::Richiesta
