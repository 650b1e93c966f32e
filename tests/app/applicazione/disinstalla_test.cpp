// Uninstalling, in a temporary home: what goes (our entries in the agents' settings, the
// login entry, our files in the shared links folder, the installed program where it may
// go), what stays (projects, data folder, settings backups), and what stops it.

#include "applicazione/delegato_app.h"

#include "agenti/collega.h"
#include "agenti/collegamenti.h"
#include "aggiornamenti/aggiornamenti.h"
#include "app/aiuto.h"
#include "base/fine_lavoro_base.h"
#include "base/impostazioni.h"
#include "piattaforma/accesso.h"
#include "stato/avvio.h"
#include "stato/stato_app.h"
#include "support/prove.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

namespace fs = std::filesystem;

// A home where Velmora is at work: four agents connected (settings of their own beside
// ours), opening at login, a result for the notebook application in the shared links
// folder, a project and the data folder; and an installation under `prefisso`.
struct Installazione {
    prove::AmbienteProva amb;
    std::string prefisso, programma, progetto, esito;
    std::map<std::string, std::string> impostazioni = Collega::fileImpostazioni(amb.casa());

    explicit Installazione(std::optional<std::string> altrove = std::nullopt) {
        prefisso = altrove.value_or(amb.casa() + "/.local");
        programma = prefisso + "/bin/Velmora";
        for (const auto& [id, f] : impostazioni) fs::create_directories(fs::path(f).parent_path());
        prove::scrivi(impostazioni.at("claude"), R"j({"permissions": {"allow": ["Bash(ls:*)"]}})j");
        Collega::collega(std::nullopt, prefisso + "/libexec/velmora/velmora-hook", {.casa = amb.casa()});
        Avvio::imposta(true);
        esito = *Collegamenti::scriviEsito(amb.casa() + "/progetto", "Claude Code: 1 cosa da controllare", "claude");
        progetto = amb.casa() + "/progetto";
        prove::scrivi(progetto + "/index.html", "<h1>ciao</h1>");
        Impostazioni::salvaRiferimenti({{amb.casa() + "/rif", InfoRiferimento{.derivati = std::vector{progetto}}}});
        if (!altrove) {
            // Our folders ("libexec/velmora", "share/velmora") with a file in each, our files.
            for (const auto& p : Piattaforma::installati(programma))
                prove::scrivi(p.ends_with("/velmora") ? p + "/file" : p, "x");
            // Another program's entry in the same folder.
            prove::scrivi(prefisso + "/share/applications/altro.desktop", "[Desktop Entry]\n");
        }
    }

    bool collegata() const {
        for (const auto& [id, c] : Collega::stato(amb.casa()))
            if (c) return true;
        return false;
    }
    std::string cestino() const { return amb.casa() + "/.local/share/Trash/files"; }
    size_t nelCestino() const {
        std::error_code e;
        if (!fs::is_directory(cestino(), e)) return 0;
        return static_cast<size_t>(std::distance(fs::directory_iterator(cestino()), fs::directory_iterator()));
    }
};

// The delegate with alerts answered by `risposte` (the index of the button, in order) and
// everything else it would show recorded.
struct Prova {
    StatoApp stato{[](const ProgettoVelmora& p) { return SchedaProgetto{.progetto = p}; }};
    Aggiornamenti aggiornamenti{FeedAggiornamenti::Fonte{.indirizzo = "https://127.0.0.1:1/feed"},
                                [](const std::string&) {}};
    std::vector<Avviso> avvisi;
    std::vector<std::string> rivelati;
    int uscite = 0;
    std::unique_ptr<DelegatoApp> d;

    Prova(const std::string& programma, bool installata, int risposta = 0) {
        d = std::make_unique<DelegatoApp>(DelegatoApp::Servizi{
            .argomenti = {"Velmora"},
            .eseguibile = programma,
            .installata = installata,
            .stato = &stato,
            .aggiornamenti = &aggiornamenti,
            .avviso = [this, risposta](const Avviso& a) {
                avvisi.push_back(a);
                return avvisi.size() == 1 ? risposta : 0;
            },
            .rivela = [this](const std::string& p) { rivelati.push_back(p); },
            .apri = [](const std::string&) {},
            .esci = [this] { ++uscite; }});
    }
};

} // namespace

// The three places a program can run from: an installation in the home goes to the Trash,
// one elsewhere is shown in the file manager for the user to remove, a build tree stays.
TEST(Disinstalla, Luoghi) {
    const struct {
        const char* nome;
        bool installata;
        bool nellaCasa;
    } casi[] = {{"home prefix", true, true}, {"system prefix", true, false}, {"build tree", false, true}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Installazione i(c.nellaCasa ? std::nullopt : std::optional<std::string>("/usr/local"));
        const std::string copie = i.amb.dati() + "/copie-configurazioni";
        ASSERT_TRUE(i.collegata());
        const size_t backupPrima = std::distance(fs::directory_iterator(copie), fs::directory_iterator());
        Prova p(i.programma, c.installata);
        p.d->disinstalla();

        ASSERT_EQ(p.avvisi.size(), 2u);
        EXPECT_EQ(p.avvisi[0], TestiDelegato::conferma());
        EXPECT_EQ(p.avvisi[0].pulsanti, (std::vector<std::string>{"Scollega e disinstalla", "Annulla"}));
        EXPECT_EQ(p.avvisi[1].messaggio, "Velmora è scollegato da tutte le AI.");
        EXPECT_EQ(p.uscite, 1);

        // Gone: our entries (the user's own settings kept, each file backed up), the
        // login entry, the result for the notebook application.
        EXPECT_FALSE(i.collegata());
        EXPECT_EQ(prove::leggi(i.impostazioni.at("claude")).find("velmora"), std::string::npos);
        EXPECT_NE(prove::leggi(i.impostazioni.at("claude")).find("Bash(ls:*)"), std::string::npos);
        EXPECT_EQ(std::distance(fs::directory_iterator(copie), fs::directory_iterator()), backupPrima + 1);
        EXPECT_FALSE(fs::exists(Piattaforma::voceAccesso()));
        EXPECT_FALSE(fs::exists(i.esito));
        // Untouched: the project, the data folder.
        EXPECT_EQ(prove::leggi(i.progetto + "/index.html"), "<h1>ciao</h1>");
        EXPECT_THAT(FineLavoro::riferimenti(), ::testing::SizeIs(1));

        if (c.installata && c.nellaCasa) {
            EXPECT_EQ(p.avvisi[1].informativo, "");
            EXPECT_THAT(p.rivelati, IsEmpty());
            for (const auto& f : Piattaforma::installati(i.programma)) EXPECT_FALSE(fs::exists(f)) << f;
            EXPECT_EQ(i.nelCestino(), Piattaforma::installati(i.programma).size());
            EXPECT_TRUE(fs::exists(i.prefisso + "/share/applications/altro.desktop"));
        } else if (c.installata) {
            EXPECT_EQ(p.avvisi[1].informativo, "\n\nNon sono riuscito a spostarmi nel Cestino: trascinami tu, ti apro "
                                               "la cartella.");
            EXPECT_THAT(p.rivelati, ElementsAre("/usr/local/bin/Velmora"));
            EXPECT_EQ(i.nelCestino(), 0u);
        } else {
            EXPECT_EQ(p.avvisi[1].informativo, "");
            EXPECT_THAT(p.rivelati, IsEmpty());
            EXPECT_EQ(i.nelCestino(), 0u);
            EXPECT_TRUE(fs::exists(i.programma));
        }
    }
}

// A settings file of an agent that holds our entries but cannot be read: the error alert,
// and nothing else goes.
TEST(Disinstalla, ImpostazioniIlleggibili) {
    Installazione i;
    prove::scrivi(i.impostazioni.at("codex"), R"({"hooks": {"SessionEnd": ['velmora-hook' codex fine-lavoro)");
    Prova p(i.programma, true);
    p.d->disinstalla();

    ASSERT_EQ(p.avvisi.size(), 2u);
    EXPECT_EQ(p.avvisi[1].messaggio, "Non sono riuscito a scollegare le AI:");
    EXPECT_EQ(p.avvisi[1].informativo, Collega::NonLette({"codex"}).descrizione());
    EXPECT_EQ(p.uscite, 0);
    EXPECT_TRUE(fs::exists(Piattaforma::voceAccesso()));
    EXPECT_TRUE(fs::exists(i.esito));
    for (const auto& f : Piattaforma::installati(i.programma)) EXPECT_TRUE(fs::exists(f)) << f;
    EXPECT_EQ(i.nelCestino(), 0u);
}

// Any answer but the first button changes nothing, not even the login entry.
TEST(Disinstalla, Annullata) {
    Installazione i;
    for (int risposta : {1, -1}) {
        Prova p(i.programma, true, risposta);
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
