// The desktop's own words on Linux: the texts that speak of the Mac, its menu bar or the
// Trash on macOS, as the windows show them, in both languages; and Qt's own dialogs in the
// interface language.

#include "agenti/ai.h"
#include "applicazione/traduzioni_qt.h"
#include "impostazioni/benvenuto_view.h"
#include "impostazioni/finestra_impostazioni.h"
#include "impostazioni/procedura.h"
#include "impostazioni/riga_ai.h"
#include "stato/disinstallazione.h"
#include "support/prove.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

struct Testo {
    const char* dove;
    std::string mostrato, atteso;
};

// Every text of the windows that names the machine or the tray, with what it reads on Linux.
std::vector<Testo> testiDelDesktop(bool it) {
    const auto fatto = TestiBenvenuto::puntiFatto().at(0);
    using Caso = Piattaforma::Rimozione::Caso;
    const Piattaforma::Rimozione nellaCasa{Caso::nelCestino, "/home/a/.local", {"/home/a/.local/bin/Velmora"},
                                           "make uninstall PREFIX=/home/a/.local"};
    return {
        {"welcome", TestiBenvenuto::notaBenvenuto(),
         it ? "Velmora legge e basta: non corregge niente e non manda i tuoi file a nessuno. Le password non escono mai "
              "dal computer."
            : "Velmora only reads: it changes nothing and sends your files to nobody. Passwords never leave your "
              "computer."},
        {"agents step", TestiBenvenuto::testoAI(),
         it ? "Ho cercato le AI di questo computer e ho acceso quelle che ho trovato. Premendo il pulsante, Velmora si "
              "collega a ciascuna: prima salva una copia delle sue impostazioni, poi aggiunge solo la sua voce, senza "
              "toccare il resto."
            : "I looked for the AIs on this computer and switched on the ones I found. When you press the button, "
              "Velmora connects to each one: first it saves a copy of its settings, then it adds only its own entry, "
              "without touching anything else."},
        {"last step", fatto.titolo + " " + fatto.testo,
         it ? "Velmora è nell'area di notifica, tra le icone del pannello: lì vedi i progetti e cosa controllare."
            : "Velmora is in the system tray, among your panel's icons: there you see your projects and what to "
              "check."},
        {"wizard's login switch", TestiBenvenuto::accensione(),
         it ? "Apri Velmora quando accendi il computer (così l'icona resta nell'area di notifica anche dopo un riavvio)"
            : "Open Velmora when you start your computer (so the icon stays in the system tray after a restart)"},
        {"settings' login switch", TestiImpostazioni::accensione(),
         it ? "Apri Velmora quando accendi il computer" : "Open Velmora when you start your computer"},
        {"agent not installed", RigaAI::testoNonInstallata(),
         it ? "Non c'è su questo computer. Se la installi più avanti, la colleghi dalle Impostazioni."
            : "It isn't on this computer. If you install it later, connect it from Settings."},
        // Codex has no desktop application here: its command-line program approves our entries.
        {"Codex guidance", AvvisoCodex::testo("Velmora"),
         it ? "Codex va approvato una volta: in un terminale avvia codex, scrivi /hooks e approva le voci di Velmora. "
              "Va rifatto solo se il collegamento cambia."
            : "Codex needs your approval once: in a terminal start codex, type /hooks and trust Velmora's entries. "
              "You only do it again if the link changes."},
        {"first check", TestiProcedura::esitoProva(2, 1),
         it ? "Ho controllato 2 progetti, senza AI e senza modificare niente: 1 cose da controllare. Le trovi nel "
              "pannello di Velmora, nell'area di notifica."
            : "I checked 2 projects, without AI and without changing anything: 1 things to check. You'll find them in "
              "Velmora's panel, in the system tray."},
        // The same wherever the files go: what the result says when they do not.
        {"uninstall", TestiImpostazioni::spiegaDisinstalla(),
         it ? "Scollega Velmora da tutte le AI, che tornano come prima, e mette l'app nel Cestino. Usa questo pulsante: "
              "se togli l'app in un altro modo, le AI continuano a cercarla a fine lavoro."
            : "Disconnects Velmora from every AI, which go back to how they were, and moves the app to the Trash. Use "
              "this button: if you remove the app another way, the AIs keep looking for it at the end of work."},
        // Nobody is asked to drag an installed program's files to the Trash.
        {"uninstall's failure", TestiDisinstallazione::nonNelCestino(nellaCasa),
         it ? "Non sono riuscito a spostare nel Cestino tutti i file di Velmora: ti apro la cartella. Quelli rimasti li "
              "togli con «make uninstall PREFIX=/home/a/.local» nella cartella dei sorgenti di Velmora."
            : "I couldn't move all of Velmora's files to the Trash: I'll open the folder. You remove the ones left with "
              "“make uninstall PREFIX=/home/a/.local” in Velmora's source folder."},
        // The runner's failures are Italian in both languages.
        {"runner", AI::chiedi("antigravity", "domanda").errore.value_or(""),
         "antigravity non è installato su questo computer"},
    };
}

void controlla(const std::string& lingua) {
    prove::AmbienteProva amb(lingua);
    for (const auto& t : testiDelDesktop(lingua == "it")) {
        EXPECT_EQ(t.mostrato, t.atteso) << t.dove;
        for (const char* mac : {"Mac", "barra dei menu", "menu bar", "Finder", "in alto a destra", "top right",
                                "trascin", "drag"})
            EXPECT_EQ(t.mostrato.find(mac), std::string::npos) << t.dove;
    }
    // Codex's approval sends nobody to a desktop application that is not there, nor draws
    // its settings page.
    EXPECT_EQ(AvvisoCodex::testo("Velmora").find("ChatGPT"), std::string::npos);
    PassiCodex passi;
    EXPECT_EQ(passi.findChild<DisegnoCodex*>(), nullptr);
}

} // namespace

#if !defined(__APPLE__)
TEST(ParoleDelDesktop, Italiano) { controlla("it"); }
TEST(ParoleDelDesktop, Inglese) { controlla("en"); }
#endif

// The folder picker and the alerts speak the interface language: Qt's own translation is
// there (scripts/install-deps installs it) and loaded for Italian; English needs none.
TEST(TraduzioniQt, Italiano) {
    prove::AmbienteProva amb("it");
    ASSERT_TRUE(caricaTraduzioniQt());
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Cerca in:"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
}

TEST(TraduzioniQt, Inglese) {
    prove::AmbienteProva amb("en");
    EXPECT_FALSE(caricaTraduzioniQt());
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
}
