/*
 * Puts one question to an agent, takes the JSON object out of the reply and tells the ways this
 * can fail apart. chiedi fills an Esito, salva then writes the raw text and notes a failed write
 * in that same Esito, and fallimento reads what the two left there. Ask fallimento after salva, or
 * a failed save goes unreported.
 */
#include "finestre/richiesta.h"

#include "base/dati.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/lingua.h"

namespace velmora::Richiesta {

std::string formatoInatteso() {
    return L("La risposta dell'AI non è nel formato atteso. Riprova, oppure scegli un'altra AI.",
             "The AI's answer isn't in the expected format. Try again, or choose another AI.");
}

std::string parteDiNome(std::string_view parte) {
    std::string r(parte);
    for (char& c : r)
        if (c == '/' || c == '\0') c = '_';
    // Runs after the loop: "../a" is first ".._a", then "_._a". An empty part stays empty.
    if (!r.empty() && r.front() == '.') r.front() = '_';
    return r;
}

std::string nonSalvata(const std::string& errore) {
    return L("La risposta dell'AI è arrivata, ma Velmora non riesce a salvarla: " + errore +
                 " Controlla lo spazio libero sul disco, poi riprova.",
             "The AI's answer arrived, but Velmora can't save it: " + errore +
                 " Check the free space on the disk, then try again.");
}

void Esito::salva(std::string_view cartella, const std::string& nome) {
    if (risposta.errore || !oggetto) return;
    try {
        File::scriviAtomico(Base::dati() + "/" + std::string(cartella) + "/" + nome, risposta.testo,
                            {.permessiNuovo = 0600, .creaCartella = true});
    } catch (const Base::ErroreScrittura& e) {
        // Kept as state, so that fallimento can report it; exceptions of other types still leave
        // salva.
        nonSalvata = e.what();
    }
}

std::optional<std::string> Esito::fallimento() const {
    // Tested before oggetto, which is empty after an agent failure too and would hide the real
    // error behind the format message.
    if (risposta.errore) return risposta.errore;
    if (!oggetto) return formatoInatteso();
    if (nonSalvata) return Richiesta::nonSalvata(*nonSalvata);
    return std::nullopt;
}

Esito chiedi(const std::string& ai, const std::string& domanda, double attesa) {
    Esito e{AI::chiedi(ai, domanda, attesa), std::nullopt, std::nullopt};
    if (!e.risposta.errore) e.oggetto = AI::estraiJSON(e.risposta.testo);
    return e;
}

} // namespace velmora::Richiesta
