// Uninstalling: every agent disconnected (their settings backed up first), the login
// entry and our files in the shared links folder removed, then the program itself moved to
// the Trash. The user's projects, the data folder, the settings backups and the
// preferences stay.

#include "agenti/collega.h"
#include "agenti/collegamenti.h"
#include "agenti/stato_ai.h"
#include "applicazione/delegato_app.h"
#include "base/lingua.h"
#include "base/percorsi.h"
#include "stato/avvio.h"

#include <sys/stat.h>

namespace velmora {

namespace TestiDelegato {

Avviso conferma() {
    return {L("Scollegare e disinstallare Velmora?", "Disconnect and uninstall Velmora?"),
            L("Velmora toglie la sua voce da ogni AI, che torna com'era, e si sposta nel Cestino. Prima salva una copia "
              "delle impostazioni delle AI. I tuoi progetti non vengono toccati.",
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

std::string nonNelCestino() {
    return L("\n\nNon sono riuscito a spostarmi nel Cestino: trascinami tu, ti apro la cartella.",
             "\n\nI couldn't move myself to the Trash: please drag me there, I'll open the folder.");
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

    // A build tree is not an installation: nothing of it goes. An installation outside the
    // user's home belongs to the tool that installed it (and to the administrator), so the
    // user is shown where it is instead.
    if (s_.installata) {
        const std::vector<std::string> installati = Piattaforma::installati(s_.eseguibile);
        const std::string casa = Base::reale(s_.casa);
        bool spostati = casa != "/" && Percorso::dentro(Base::reale(Piattaforma::prefisso(s_.eseguibile)), casa);
        if (spostati)
            for (const auto& p : installati)
                if (esiste(p) && !s_.cestino(p)) spostati = false;
        if (!spostati) {
            esito.informativo += T::nonNelCestino();
            s_.rivela(installati.front());
        }
    }
    s_.avviso(esito);
    s_.esci();
}

} // namespace velmora
