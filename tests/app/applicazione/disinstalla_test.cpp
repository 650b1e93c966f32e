// Uninstalling, in a temporary home: what goes (our entries in the agents' settings, the
// login entry, our files in the shared links folder, the installed files where they may
// go), what stays (projects, data folder, settings backups, a copy that is not installed),
// what is said of it, and what stops it.

#include "applicazione/delegato_app.h"

#include "agenti/collega.h"
#include "agenti/collegamenti.h"
#include "aggiornamenti/aggiornamenti.h"
#include "app/aiuto.h"
#include "app/applicazione/prova_disinstalla.h"
#include "base/fine_lavoro_base.h"
#include "base/impostazioni.h"
#include "piattaforma/accesso.h"
#include "stato/avvio.h"
#include "stato/stato_app.h"
#include "support/installazione_finta.h"
#include "support/prove.h"

#include <QFile>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Caso = Piattaforma::Rimozione::Caso;

namespace {

namespace fs = std::filesystem;

// A home where Velmora is at work: four agents connected (settings of their own beside
// ours), opening at login, a result for the notebook application in the shared links
// folder, a project and the data folder; and an install in ~/.local, beside another
// program's menu entry.
struct Installazione {
    prove::AmbienteProva amb;
    std::string prefisso = amb.casa() + "/.local";
    std::string programma = prove::installazioneFinta(prefisso);
    std::string progetto, esito;
    std::map<std::string, std::string> impostazioni = Collega::fileImpostazioni(amb.casa());

    Installazione() {
        for (const auto& [id, f] : impostazioni) fs::create_directories(fs::path(f).parent_path());
        prove::scrivi(impostazioni.at("claude"), R"j({"permissions": {"allow": ["Bash(ls:*)"]}})j");
        Collega::collega(std::nullopt, prefisso + "/libexec/velmora/velmora-hook", {.casa = amb.casa()});
        Avvio::imposta(true, programma);
        esito = *Collegamenti::scriviEsito(amb.casa() + "/progetto", "Claude Code: 1 cosa da controllare", "claude");
        progetto = amb.casa() + "/progetto";
        prove::scrivi(progetto + "/index.html", "<h1>ciao</h1>");
        Impostazioni::salvaRiferimenti({{amb.casa() + "/rif", InfoRiferimento{.derivati = std::vector{progetto}}}});
        prove::scrivi(prefisso + "/share/applications/altro.desktop", "[Desktop Entry]\n");
    }

    bool collegata() const {
        for (const auto& [id, c] : Collega::stato(amb.casa()))
            if (c) return true;
        return false;
    }
    // The install's files still in place.
    std::vector<std::string> rimasti() const {
        std::vector<std::string> r;
        for (const auto& f : prove::fileInstallazioneFinta())
            if (fs::exists(prefisso + "/" + f)) r.push_back(f);
        return r;
    }
    std::vector<std::string> nelCestino() const {
        return prove::origineNelCestino(amb.casa() + "/.local/share");
    }
};

// What the confirmation promises, wherever the files may go.
const std::string conferma = "Velmora toglie la sua voce da ogni AI, che torna com'era, e si sposta nel Cestino. Prima "
                             "salva una copia delle impostazioni delle AI. I tuoi progetti non vengono toccati.";

// The settings files backed up so far.
size_t backup(const Installazione& i) {
    const std::string copie = i.amb.dati() + "/copie-configurazioni";
    return static_cast<size_t>(std::distance(fs::directory_iterator(copie), fs::directory_iterator()));
}

// What goes and what stays of the home's own state, whatever becomes of the program.
void scollegataESalva(const Installazione& i, const prove::ProvaDisinstalla& p, size_t backupPrima) {
    ASSERT_EQ(p.avvisi.size(), 2u);
    EXPECT_EQ(p.avvisi[0].pulsanti, (std::vector<std::string>{"Scollega e disinstalla", "Annulla"}));
    EXPECT_EQ(p.avvisi[1].messaggio, "Velmora è scollegato da tutte le AI.");
    EXPECT_EQ(p.uscite, 1);
    // Gone: our entries (the user's own settings kept, each file backed up), the login
    // entry, the result for the notebook application.
    EXPECT_FALSE(i.collegata());
    EXPECT_EQ(prove::leggi(i.impostazioni.at("claude")).find("velmora"), std::string::npos);
    EXPECT_NE(prove::leggi(i.impostazioni.at("claude")).find("Bash(ls:*)"), std::string::npos);
    EXPECT_EQ(backup(i), backupPrima + 1);
    EXPECT_FALSE(fs::exists(Piattaforma::voceAccesso()));
    EXPECT_FALSE(fs::exists(i.esito));
    // Untouched: the project, the data folder, the other program's entry.
    EXPECT_EQ(prove::leggi(i.progetto + "/index.html"), "<h1>ciao</h1>");
    EXPECT_THAT(FineLavoro::riferimenti(), ::testing::SizeIs(1));
    EXPECT_TRUE(fs::exists(i.prefisso + "/share/applications/altro.desktop"));
}

} // namespace

// An install in the home: what the confirmation promises, the files of the install's list
// moved to the Trash (our folders whole), nothing else.
TEST(Disinstalla, InstallazioneNellaCasa) {
    Installazione i;
    ASSERT_TRUE(i.collegata());
    const size_t prima = backup(i);
    prove::ProvaDisinstalla p(i.programma);
    p.d->disinstalla();

    scollegataESalva(i, p, prima);
    EXPECT_EQ(p.avvisi[0].informativo, conferma);
    EXPECT_EQ(p.avvisi[1].informativo, "");
    EXPECT_THAT(p.rivelati, IsEmpty());
    EXPECT_THAT(i.rimasti(), IsEmpty());
    const std::string& q = i.prefisso;
    EXPECT_THAT(i.nelCestino(), UnorderedElementsAre(q + "/bin/Velmora", q + "/libexec/velmora",
                                                     q + "/share/applications/velmora.desktop",
                                                     q + "/share/icons/hicolor/16x16/apps/velmora.png",
                                                     q + "/share/velmora"));
}

// Where the files cannot go, the confirmation is the same as where they can; the result
// says they did not go, shows the program in its folder, and says what stays and, for an
// install from the sources only, the command that removes it. Nothing is moved. A
// system-wide install from the sources and one from a package (as Piattaforma::rimozione
// finds them, tested with the platform), and the build tree these tests run from.
TEST(Disinstalla, CopieCheRestano) {
    const std::string build = fs::canonical(VELMORA_BIN).parent_path();
    const std::string fallito =
        "Non sono riuscito a spostare nel Cestino tutti i file di Velmora: ti apro la cartella. ";
    const struct {
        const char* nome;
        std::optional<Piattaforma::Rimozione> rimozione; // the build tree's own when absent
        std::string dopo;
    } casi[] = {
        {"system-wide, from the sources",
         Piattaforma::Rimozione{Caso::altrui, "/usr/local", {}, "make uninstall PREFIX=/usr/local"},
         "I file di Velmora in /usr/local restano: li togli con «make uninstall PREFIX=/usr/local» nella cartella "
         "dei sorgenti di Velmora."},
        {"a package's", Piattaforma::Rimozione{Caso::altrui, "/usr", {}, ""},
         "I file di Velmora in /usr restano: non posso toglierli io."},
        {"build tree", std::nullopt,
         "Questa copia di Velmora non è installata: i suoi file in " + build + " restano dove sono."},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Installazione i;
        const size_t prima = backup(i);
        int spostati = 0;
        std::function<Piattaforma::Rimozione()> rimozione;
        if (c.rimozione) rimozione = [r = *c.rimozione] { return r; };
        const std::string programma = c.rimozione ? i.programma : VELMORA_BIN "/Velmora";
        prove::ProvaDisinstalla p(programma, 0, rimozione, [&](const std::string&) {
            ++spostati;
            return true;
        });
        p.d->disinstalla();

        scollegataESalva(i, p, prima);
        EXPECT_EQ(p.avvisi[0].informativo, conferma);
        EXPECT_EQ(p.avvisi[1].informativo, "\n\n" + fallito + c.dopo);
        EXPECT_THAT(p.rivelati, ElementsAre(programma));
        EXPECT_EQ(p.avvisi[1].informativo.find("make uninstall") != std::string::npos,
                  c.rimozione && !c.rimozione->comando.empty());
        EXPECT_EQ(spostati, 0);
        EXPECT_EQ(i.rimasti(), prove::fileInstallazioneFinta());
        EXPECT_TRUE(fs::exists(VELMORA_BIN "/Velmora"));
    }
}

// A move to the Trash that fails stops the rest: the folder of what stayed is shown, and
// the install's list stays with it for the command that the result names.
TEST(Disinstalla, CestinoCheNonRiesce) {
    Installazione i;
    const auto r = Piattaforma::rimozione(i.programma);
    ASSERT_EQ(r.caso, Caso::nelCestino);
    ASSERT_GE(r.elementi.size(), 3u);
    std::vector<std::string> tentati;
    prove::ProvaDisinstalla p(i.programma, 0, {}, [&](const std::string& e) {
        tentati.push_back(e);
        return tentati.size() == 2 ? false : QFile::moveToTrash(QString::fromStdString(e));
    });
    p.d->disinstalla();

    ASSERT_EQ(p.avvisi.size(), 2u);
    EXPECT_EQ(p.avvisi[1].informativo, "\n\nNon sono riuscito a spostare nel Cestino tutti i file di "
                                       "Velmora: ti apro la cartella. Quelli rimasti "
                                       "li togli con «" +
                                           r.comando + "» nella cartella dei sorgenti di Velmora.");
    EXPECT_EQ(p.uscite, 1);
    EXPECT_EQ(tentati, (std::vector<std::string>{r.elementi[0], r.elementi[1]}));
    EXPECT_THAT(p.rivelati, ElementsAre(r.elementi[1]));
    EXPECT_THAT(i.nelCestino(), ElementsAre(r.elementi[0]));
    EXPECT_TRUE(fs::exists(i.prefisso + "/" + Piattaforma::elencoInstallati));
}

// A settings file of an agent that holds our entries but cannot be read: the error alert,
// and nothing else goes.
TEST(Disinstalla, ImpostazioniIlleggibili) {
    Installazione i;
    prove::scrivi(i.impostazioni.at("codex"), R"({"hooks": {"SessionEnd": ['velmora-hook' codex fine-lavoro)");
    prove::ProvaDisinstalla p(i.programma);
    p.d->disinstalla();

    ASSERT_EQ(p.avvisi.size(), 2u);
    EXPECT_EQ(p.avvisi[1].messaggio, "Non sono riuscito a scollegare le AI:");
    EXPECT_EQ(p.avvisi[1].informativo, Collega::NonLette({"codex"}).descrizione());
    EXPECT_EQ(p.uscite, 0);
    EXPECT_TRUE(fs::exists(Piattaforma::voceAccesso()));
    EXPECT_TRUE(fs::exists(i.esito));
    EXPECT_EQ(i.rimasti(), prove::fileInstallazioneFinta());
    EXPECT_THAT(i.nelCestino(), IsEmpty());
}

// Any answer but the first button changes nothing, not even the login entry.
TEST(Disinstalla, Annullata) {
    Installazione i;
    for (int risposta : {1, -1}) {
        prove::ProvaDisinstalla p(i.programma, risposta);
        p.d->disinstalla();
        EXPECT_EQ(p.avvisi.size(), 1u);
        EXPECT_EQ(p.uscite, 0);
        EXPECT_TRUE(i.collegata());
        EXPECT_TRUE(Avvio::attivo());
        EXPECT_TRUE(fs::exists(i.esito));
        EXPECT_TRUE(fs::exists(i.programma));
    }
}

// The agents left connected are named, sorted by id, an unknown one by its id.
TEST(Disinstalla, TestoDelleRimaste) {
    prove::AmbienteProva amb("en");
    EXPECT_EQ(TestiDelegato::esito({}), (Avviso{"Velmora is disconnected from every AI.", "", {}}));
    EXPECT_EQ(TestiDelegato::esito({"antigravity", "claude", "nuova"}),
              (Avviso{"Some AIs weren't disconnected:", "Antigravity, Claude Code, nuova", {}}));
}
