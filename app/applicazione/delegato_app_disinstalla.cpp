// Uninstalling: every agent disconnected (their settings backed up first), the login
// entry and our files in the shared links folder removed, then the files the install put
// there moved to the Trash where this copy is installed and the user may move them, and the
// folders it made removed once empty. Where they do not all go (or cannot go at all), the
// result says what stayed and the folder is shown. The user's projects, the data folder,
// the settings backups and the preferences stay.

#include "agenti/collega.h"
#include "agenti/collegamenti.h"
#include "agenti/stato_ai.h"
#include "applicazione/delegato_app.h"
#include "base/lingua.h"
#include "stato/avvio.h"
#include "stato/disinstallazione.h"

#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace TestiDelegato {

Avviso conferma() {
    return {L("Scollegare e disinstallare Velmora?", "Disconnect and uninstall Velmora?"),
            L("Velmora toglie la sua voce da ogni AI, che torna com'era, e si sposta nel Cestino. Prima salva una "
              "copia delle impostazioni delle AI. I tuoi progetti non vengono toccati.",
              "Velmora removes its entry from every AI, which goes back to how it was, and moves itself to the Trash. "
              "It saves a copy of the AIs' settings first. Your projects aren't touched."),
            {L("Scollega e disinstalla", "Disconnect and uninstall"), L("Annulla", "Cancel")}};
}

Avviso nonScollegate(const std::string& errore) {
    return {L("Non sono riuscito a scollegare le AI:", "I couldn't disconnect the AIs:"), errore, {}};
}

Avviso esito(const std::vector<std::string>& rimaste) {
    if (rimaste.empty()) return {L("Velmora è scollegato da tutte le AI.", "Velmora is disconnected from every AI."), "", {}};
    std::string nomi;
    for (const auto& id : rimaste) {
        auto n = StatoAI::nomi().find(id);
        nomi += (nomi.empty() ? "" : ", ") + (n != StatoAI::nomi().end() ? n->second : id);
    }
    return {L("Alcune AI non sono state scollegate:", "Some AIs weren't disconnected:"), nomi, {}};
}

} // namespace TestiDelegato

namespace {

bool esiste(const std::string& percorso) {
    struct stat st {};
    return ::lstat(percorso.c_str(), &st) == 0;
}

} // namespace

void DelegatoApp::disinstalla() {
    namespace T = TestiDelegato;
    if (s_.avviso(T::conferma()) != 0) return;

    try {
        Collega::scollega(std::nullopt, {.casa = s_.casa});
    } catch (const std::exception& e) {
        // Nothing else goes: the user can mend the file and try again.
        s_.avviso(T::nonScollegate(e.what()));
        return;
    }
    std::vector<std::string> rimaste;
    for (const auto& [id, collegata] : Collega::stato(s_.casa))
        if (collegata) rimaste.push_back(id);
    Avviso esito = T::esito(rimaste);

    Avvio::togli();
    Collegamenti::togliFileDiVelmora();

    const Piattaforma::Rimozione rimozione = s_.rimozione();
    // What did not go, to be shown: the first item that does not go stops the rest (the
    // install's list, last, then stays with what it names, for the command that removes
    // them); a copy whose files may not go stays whole.
    std::optional<std::string> rimasto;
    if (rimozione.caso == Piattaforma::Rimozione::Caso::nelCestino) {
        for (const auto& e : rimozione.elementi)
            if (esiste(e) && !s_.cestino(e)) {
                rimasto = e;
                break;
            }
        // Empty, they hold nothing to keep in the Trash; one that is not empty stays.
        if (!rimasto)
            for (const auto& c : rimozione.cartelle) ::rmdir(c.c_str());
    } else {
        rimasto = s_.eseguibile;
    }
    if (rimasto) {
        esito.informativo += "\n\n" + TestiDisinstallazione::nonNelCestino(rimozione);
        s_.rivela(*rimasto);
    }
    s_.avviso(esito);
    s_.esci();
}

} // namespace velmora
