// The settings window and its other-tools section in a temporary home: each action on the
// stored files (registry, never-open list, switches file, preferences, login entry, the
// agents' settings) and whether it starts a refresh of the application state.

#include "agenti/collega.h"
#include "agenti/collegamenti.h"
#include "agenti/finto_agente.h"
#include "agenti/stato_ai.h"
#include "aggiornamenti/aggiornamenti.h"
#include "app/aiuto.h"
#include "app/delegato_finto.h"
#include "app/info_ai.h"
#include "app/misura.h"
#include "app/testi_viste.h"
#include "base/fine_lavoro_base.h"
#include "base/impostazioni.h"
#include "base/percorsi.h"
#include "finestre/giudizio_ai.h"
#include "impostazioni/finestra_impostazioni.h"
#include "impostazioni/procedura.h"
#include "impostazioni/riga_ai.h"
#include "kit/istantanea.h"
#include "kit/schermo.h"
#include "kit/sezione_finestra.h"
#include "piattaforma/accesso.h"
#include "stato/app_delegate.h"
#include "stato/avvio.h"
#include "stato/stato_app.h"
#include "support/prove.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <deque>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
namespace fs = std::filesystem;

namespace {

// A state whose refreshes check nothing, counted as they start; update checks that never
// go out; pickers that answer from a list.
struct Banco {
    explicit Banco(const std::string& lingua = "it") : amb(lingua) {
        amb.imposta("TANVIKS_APPLICAZIONI", amb.radice() + "/applicazioni");
        amb.imposta("VELMORA_FOTO_TEMA", std::nullopt);
    }

    // Makes the state (its first refresh done) and the window; `agenti` are the programs
    // found in the home.
    void apri(const std::vector<std::string>& agenti = {}) {
        for (const auto& a : agenti) {
            fs::create_directories(amb.casa() + "/.local/bin");
            fs::create_symlink(prove::fintoAgente, amb.casa() + "/.local/bin/" + a);
        }
        stato = std::make_unique<StatoApp>([](const ProgettoVelmora& p) { return SchedaProgetto{.progetto = p}; });
        ASSERT_TRUE(prove::aspetta([&] { return !stato->inControllo(); }));
        QObject::connect(stato.get(), &StatoApp::inControlloCambiato, [this] { giri += stato->inControllo(); });
        procedura = std::make_unique<Procedura>(Procedura::Servizi{.sceltaCartella = scelta(),
                                                                   .aggiorna = [this] { ++giriProcedura; },
                                                                   .leggiAI = [this] { return infoAgenti; },
                                                                   .programmaHook = std::string("/x/velmora-hook"),
                                                                   .installaCursor = {}});
        finestra = std::make_unique<FinestraImpostazioni>(
            *stato, aggiornamenti, procedura.get(),
            FinestraImpostazioni::Servizi{.sceltaCartella = scelta(),
                                          .altriTool = {.apri = [this](const std::string& u) { aperti.push_back(u); }},
                                          .installata = installata});
    }

    std::function<std::optional<std::string>(const std::string&)> scelta() {
        return [this](const std::string& m) -> std::optional<std::string> {
            richieste.push_back(m);
            if (risposte.empty()) return std::nullopt;
            auto r = risposte.front();
            risposte.pop_front();
            return r;
        };
    }

    // Lets the parts made again after an action show.
    void sbriga() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    std::string cartella(const std::string& nome) {
        const std::string c = amb.casa() + "/" + nome;
        fs::create_directories(c);
        return Base::reale(c);
    }

    prove::AmbienteProva amb;
    Aggiornamenti aggiornamenti{FeedAggiornamenti::Fonte{.indirizzo = "https://127.0.0.1:1/feed"},
                                [](const std::string&) {}};
    // Read by the setup model's background reads: it outlives the model, which waits for
    // them when it goes.
    std::vector<InfoAI> infoAgenti;
    std::unique_ptr<StatoApp> stato;
    std::unique_ptr<Procedura> procedura;
    std::unique_ptr<FinestraImpostazioni> finestra;
    std::deque<std::optional<std::string>> risposte;
    std::vector<std::string> richieste, aperti;
    int giri = 0, giriProcedura = 0;
    // The window runs as the installed application would.
    bool installata = true;
};

void installa(const std::string& id, const std::string& extra = "") {
    prove::scrivi(Collegamenti::applicazioni().front() + "/com.tanviks." + id + ".desktop",
                  "[Desktop Entry]\nName=" + id + "\n" + extra);
}

} // namespace

TEST(ModelloImpostazioni, EtichettaDelRiferimento) {
    prove::AmbienteProva amb;
    const std::string conNome = amb.radice() + "/mappa.json", senzaNome = amb.radice() + "/senza.json";
    prove::scrivi(conNome, R"({"nome": "Bibbia", "file": {}})");
    prove::scrivi(senzaNome, R"({"nome": "", "file": {}})");
    const std::map<std::string, InfoRiferimento> registro{
        {"/r/con", {.mappa = conNome}},
        {"/r/vuota", {.mappa = senzaNome}},
        {"/r/sparita", {.mappa = amb.radice() + "/non-c-e.json"}},
        {"/r/senza", {}}};
    EXPECT_EQ(ModelloImpostazioni::nomeRiferimento("/r/con", registro), "Bibbia (con)");
    // An empty name, a missing map file, no map, no entry: the folder's name alone.
    for (const char* k : {"/r/vuota", "/r/sparita", "/r/senza", "/r/altro"})
        EXPECT_EQ(ModelloImpostazioni::nomeRiferimento(k, registro), Percorso::nome(k)) << k;
}

TEST(ModelloImpostazioni, VociEProgetti) {
    prove::AmbienteProva amb;
    // Fixed order whatever the map's, Antigravity under its runner id.
    const std::map<std::string, std::string> installate{{"gemini", "/g"}, {"claude", "/c"}, {"cursor", "/u"}};
    EXPECT_THAT(ModelloImpostazioni::voci(installate),
                ElementsAre(std::pair<std::string, std::string>("claude", "Claude Code"),
                            std::pair<std::string, std::string>("gemini", "Antigravity"),
                            std::pair<std::string, std::string>("cursor", "Grok Build (ex Cursor)")));
    EXPECT_EQ(ModelloImpostazioni::predefinita(installate), "claude");
    EXPECT_EQ(ModelloImpostazioni::predefinita({}), "");

    auto scheda = [](std::string p, std::string r) {
        return SchedaProgetto{.progetto = {.percorso = std::move(p), .riferimento = std::move(r)}};
    };
    const std::vector<SchedaProgetto> schede{scheda("/p/uno", "/r/a"), scheda("/p/due", "/r/b"),
                                             scheda("/p/tre", "/r/a")};
    EXPECT_EQ(ModelloImpostazioni::progetti("/r/a", schede), "uno, tre");
    EXPECT_THAT(ModelloImpostazioni::derivati("/r/a", schede), ElementsAre("/p/uno", "/p/tre"));
    EXPECT_EQ(ModelloImpostazioni::progetti("/r/c", schede), "nessun progetto");
    EXPECT_THAT(ModelloImpostazioni::derivati("/r/c", schede), IsEmpty());
}

TEST(ModelloImpostazioni, CasaComeTilde) {
    const std::pair<const char*, const char*> casi[] = {
        {"/home/anna/Segreti", "~/Segreti"},
        {"/home/anna", "~"},
        // Another user's home that merely begins with the same letters.
        {"/home/annalisa/x", "/home/annalisa/x"},
        {"/srv/home/anna/x", "/srv/home/anna/x"},
    };
    for (const auto& [percorso, atteso] : casi) EXPECT_EQ(ModelloImpostazioni::breve(percorso, "/home/anna"), atteso);
}

TEST(SezioneAltriTool, InstallatiInterruttoriEScopri) {
    Banco b;
    installa("trevalco");
    installa("solvenna");
    // Mirandel with a picture of its own, given by its full path.
    QImage png(8, 8, QImage::Format_ARGB32);
    png.fill(Qt::red);
    const std::string icona = b.amb.radice() + "/mirandel.png";
    ASSERT_TRUE(png.save(QString::fromStdString(icona)));
    installa("mirandel", "Icon=" + icona + "\n");
    b.apri();
    b.stato->aggiornaTool();
    SezioneAltriTool s(*b.stato, {.apri = [&](const std::string& u) { b.aperti.push_back(u); }});
    b.sbriga();

    // No switches file: both links shown on, and nothing written.
    ASSERT_NE(s.casella("trevalco"), nullptr);
    ASSERT_NE(s.casella("solvenna"), nullptr);
    EXPECT_TRUE(s.casella("trevalco")->isChecked());
    EXPECT_TRUE(s.casella("solvenna")->isChecked());
    EXPECT_EQ(s.casella("mirandel"), nullptr);
    EXPECT_TRUE(s.iconaApp("mirandel"));
    // A desktop entry without a picture of its own keeps the drawn symbol.
    EXPECT_FALSE(s.iconaApp("trevalco"));
    EXPECT_EQ(s.pulsanteScopri("mirandel"), nullptr);
    EXPECT_TRUE(prove::mostra(&s, "Mostra i comandi fermati da Trevalco"));
    EXPECT_FALSE(fs::exists(Collegamenti::fileInterruttori()));

    // Turning one off writes it at once, keeps the other's stored value, re-reads the
    // tools and starts no refresh.
    Collegamenti::imposta("solvenna", false);
    s.casella("trevalco")->click();
    b.sbriga();
    EXPECT_EQ(nlohmann::json::parse(prove::leggi(Collegamenti::fileInterruttori())),
              (nlohmann::json{{"solvenna", false}, {"trevalco", false}}));
    EXPECT_FALSE(s.interruttore("trevalco"));
    EXPECT_THAT(b.stato->toolAccesi(), IsEmpty());
    EXPECT_EQ(b.giri, 0);
    // The section's own switch: the other tool's stored change made meanwhile is not read.
    EXPECT_TRUE(s.casella("solvenna")->isChecked());

    // Uninstalled: the symbol, "Scopri" and no switch, whatever is stored; the page opens.
    fs::remove(Collegamenti::applicazioni().front() + "/com.tanviks.trevalco.desktop");
    b.stato->aggiornaTool();
    b.sbriga();
    EXPECT_EQ(s.casella("trevalco"), nullptr);
    ASSERT_NE(s.pulsanteScopri("trevalco"), nullptr);
    s.pulsanteScopri("trevalco")->click();
    EXPECT_THAT(b.aperti, ElementsAre(Collegamenti::pagina("trevalco")));
    // Installed again: shown as such after the next re-read, with the section's switch.
    installa("trevalco");
    b.stato->aggiornaTool();
    b.sbriga();
    ASSERT_NE(s.casella("trevalco"), nullptr);
    EXPECT_FALSE(s.casella("trevalco")->isChecked());
}

TEST(FinestraImpostazioni, RiferimentiAggiuntiETolti) {
    Banco b;
    const std::string rif = b.cartella("Bibbia"), uno = b.cartella("Libro uno"), due = b.cartella("Libro due");
    b.apri();
    EXPECT_TRUE(prove::mostra(b.finestra.get(), "Aggiungi un riferimento con i suoi progetti…"));
    // The reference, a project, the same again (kept once), another, then Cancel.
    b.risposte = {rif, uno, uno, due, std::nullopt};
    b.finestra->aggiungiRiferimento();
    b.sbriga();
    const auto registro = FineLavoro::riferimenti();
    ASSERT_EQ(registro.count(rif), 1u);
    EXPECT_THAT(*registro.at(rif).derivati, ElementsAre(uno, due));
    EXPECT_EQ(b.finestra->riferimenti(), registro);
    EXPECT_EQ(b.richieste.at(1), "Scegli un progetto nato dal riferimento (Annulla per finire).");
    // Saving refreshes through the setup model.
    EXPECT_EQ(b.giriProcedura, 1);

    // Cancelling the reference picker ends there, though the model still holds the last
    // reference: no project is asked for and nothing is saved again.
    b.richieste.clear();
    b.finestra->aggiungiRiferimento();
    EXPECT_EQ(b.richieste.size(), 1u);
    EXPECT_EQ(b.giriProcedura, 1);

    // Shown with the projects of the cards once a refresh has made them.
    b.stato->aggiorna();
    ASSERT_TRUE(prove::aspetta([&] { return !b.stato->inControllo(); }));
    b.sbriga();
    EXPECT_TRUE(prove::mostra(b.finestra.get(), "Bibbia"));
    EXPECT_TRUE(prove::mostra(b.finestra.get(), "Libro due, Libro uno"));
    EXPECT_TRUE(prove::mostra(b.finestra.get(), "Proponi la mappa con l'AI…"));
    EXPECT_TRUE(prove::mostra(b.finestra.get(), "Senza mappa: Velmora segnala tutte le differenze."));

    // The requests carry the cards' projects, and only with a delegate.
    b.finestra->chiediMappa(rif);
    prove::DelegatoGiudizi d;
    AppDelegate::impostaShared(&d);
    b.finestra->chiediMappa(rif);
    b.finestra->chiediConfronto(rif);
    AppDelegate::impostaShared(nullptr);
    ASSERT_EQ(d.giudizi.size(), 2u);
    EXPECT_EQ(d.giudizi[0]->titolo(), "Mappa: Bibbia");
    EXPECT_EQ(d.giudizi[1]->titolo(), "Confronto fra AI: Bibbia");
    for (auto& g : d.giudizi) ASSERT_TRUE(prove::aspetta([&] { return g->fase() != GiudizioAI::Fase::preparo; }));

    // Removed: gone from the file and the window, and a refresh starts.
    const int prima = b.giri;
    b.finestra->togliRiferimento(rif);
    b.sbriga();
    EXPECT_TRUE(FineLavoro::riferimenti().empty());
    EXPECT_TRUE(b.finestra->riferimenti().empty());
    EXPECT_EQ(b.giri, prima + 1);
    EXPECT_FALSE(prove::mostra(b.finestra.get(), "Proponi la mappa con l'AI…"));
}

TEST(FinestraImpostazioni, CartelleDaNonAprireMai) {
    Banco b;
    const std::string segreti = b.cartella("Segreti");
    b.apri();
    b.risposte = {segreti};
    b.finestra->aggiungiMaiAprire();
    b.sbriga();
    EXPECT_THAT(Impostazioni::elencoMaiAprire(), ElementsAre(segreti));
    EXPECT_THAT(b.finestra->maiAprire(), ElementsAre(segreti));
    EXPECT_EQ(b.richieste.back(), "Scegli la cartella che Velmora non deve aprire mai.");
    // Shown under "~", removed by its full path.
    EXPECT_TRUE(prove::mostra(b.finestra.get(), "~/Segreti"));

    // A folder that is not there is refused with a text, and nothing is stored.
    const std::string testoPrima = prove::leggi(b.amb.dati() + "/mai-aprire.json");
    b.risposte = {b.amb.casa() + "/Sparita"};
    b.finestra->aggiungiMaiAprire();
    b.sbriga();
    EXPECT_EQ(prove::leggi(b.amb.dati() + "/mai-aprire.json"), testoPrima);
    ASSERT_TRUE(b.finestra->erroreMaiAprire());
    EXPECT_THAT(*b.finestra->erroreMaiAprire(), StartsWith("Questa cartella non esiste"));
    EXPECT_TRUE(prove::mostra(b.finestra.get(), *b.finestra->erroreMaiAprire()));

    // Cancelling the picker changes nothing.
    b.finestra->aggiungiMaiAprire();
    EXPECT_THAT(b.finestra->maiAprire(), ElementsAre(segreti));

    b.finestra->togliMaiAprire(segreti);
    b.sbriga();
    EXPECT_THAT(Impostazioni::elencoMaiAprire(), IsEmpty());
    EXPECT_THAT(b.finestra->maiAprire(), IsEmpty());
    EXPECT_FALSE(prove::mostra(b.finestra.get(), "~/Segreti"));
    EXPECT_EQ(b.giri, 0);
}

TEST(FinestraImpostazioni, AIPreferita) {
    Banco b;
    b.apri({"claude", "codex"});
    ASSERT_EQ(b.stato->aiInstallate().size(), 2u);
    // Nothing stored: the first installed one becomes the choice when the window shows.
    EXPECT_EQ(b.finestra->sceltaAI()->count(), 2);
    b.finestra->show();
    b.sbriga();
    EXPECT_EQ(StatoAI::aiPreferita(), "claude");
    EXPECT_EQ(b.finestra->sceltaAI()->currentText().toStdString(), "Claude Code");
    b.finestra->sceltaAI()->setCurrentIndex(1);
    emit b.finestra->sceltaAI()->activated(1);
    EXPECT_EQ(StatoAI::aiPreferita(), "codex");
    EXPECT_EQ(b.giri, 0);
    b.finestra->hide();

    // A stored agent that is not installed stays chosen, shown as no item.
    StatoAI::aiPreferita("cursor");
    FinestraImpostazioni altra(*b.stato, b.aggiornamenti, b.procedura.get());
    altra.show();
    b.sbriga();
    EXPECT_EQ(StatoAI::aiPreferita(), "cursor");
    EXPECT_EQ(altra.sceltaAI()->currentIndex(), -1);
    EXPECT_TRUE(prove::mostra(&altra, TestiImpostazioni::notaAntigravity()));
}

// Without any agent the picker stays, empty, and the note on Antigravity shows; "Apply" is
// there to press: it clears the message and reads the agents again, so one installed since
// shows.
TEST(FinestraImpostazioni, NessunaAIInstallata) {
    Banco b;
    b.infoAgenti = {prove::infoAI("claude", false), prove::infoAI("codex", false)};
    b.apri();
    b.finestra->show();
    ASSERT_TRUE(prove::aspetta([&] { return !b.procedura->caricamento(); }));
    b.sbriga();
    EXPECT_EQ(b.finestra->sceltaAI()->count(), 0);
    EXPECT_EQ(StatoAI::aiPreferita(), std::nullopt);
    EXPECT_TRUE(b.finestra->sceltaAI()->isVisibleTo(b.finestra.get()));
    EXPECT_TRUE(prove::mostra(b.finestra.get(), TestiImpostazioni::notaAntigravity()));
    QAbstractButton* applica = prove::pulsante(b.finestra.get(), TestiImpostazioni::applica());
    ASSERT_NE(applica, nullptr);
    EXPECT_TRUE(applica->isEnabled());

    b.procedura->impostaMessaggio("Non tutto è collegato: prima.");
    b.infoAgenti[0] = prove::infoAI("claude", true, true, false);
    applica->click();
    EXPECT_EQ(b.procedura->messaggio(), std::nullopt);
    EXPECT_EQ(b.giriProcedura, 1);
    ASSERT_TRUE(prove::aspetta([&] { return !b.procedura->caricamento(); }));
    ASSERT_FALSE(b.procedura->ai().empty());
    EXPECT_TRUE(b.procedura->ai()[0].installata);
    EXPECT_THAT(Collega::stato(b.amb.casa()), ::testing::Each(::testing::Pair(::testing::_, false)));
}

// With the keyboard alone: Tab goes down the page from the picker through the agents' check
// boxes and "Apply" to the uninstall button. Return on a check box does nothing beyond it:
// with Codex unticked and Claude Code ticked, Return on an agent's or the updates' check box
// or on the picker leaves the agents' settings as they are; Return on "Apply" itself applies
// the choices. Escape closes the window.
TEST(FinestraImpostazioni, Tastiera) {
    Banco b;
    b.infoAgenti = {prove::infoAI("claude", true, true, false), prove::infoAI("codex", true, true, true)};
    Impostazioni::aggiungiMaiAprire(b.cartella("Privato"));
    b.cartella(".claude");
    b.cartella(".codex");
    Collega::collega(std::vector<std::string>{"codex"}, "/x/velmora-hook", {.casa = b.amb.casa()});
    const std::map<std::string, std::string> file = Collega::fileImpostazioni(b.amb.casa());
    auto contenuti = [&] {
        std::map<std::string, std::optional<std::string>> r;
        for (const auto& [id, f] : file) r[id] = fs::exists(f) ? std::optional(prove::leggi(f)) : std::nullopt;
        return r;
    };
    const auto prima = contenuti();
    b.apri({"claude", "codex"});
    QWidget& f = *b.finestra;
    f.resize(660, 3000);
    ASSERT_TRUE(prove::attivaConTastiera(&f));
    ASSERT_TRUE(prove::aspetta([&] { return !b.procedura->caricamento(); }));
    b.sbriga();

    // It opens at the top of the page.
    EXPECT_EQ(QApplication::focusWidget(), b.finestra->sceltaAI());
    const auto giro = prove::giroTab(&f);
    ASSERT_GE(giro.size(), 5u);
    EXPECT_EQ(giro[0], b.finestra->sceltaAI());
    EXPECT_EQ(prove::nomeControllo(giro[1]), "QCheckBox Claude Code");
    EXPECT_EQ(prove::nomeControllo(giro[2]), "QCheckBox Codex");
    EXPECT_EQ(prove::nomeControllo(giro[3]), "velmora::PulsantePrincipale " + TestiImpostazioni::applica());
    EXPECT_EQ(giro.back(), b.finestra->pulsanteDisinstalla());
    const auto aggiornamenti = std::find_if(giro.begin(), giro.end(), [](QWidget* w) {
        return prove::nomeControllo(w) == "QCheckBox " + Aggiornamenti::voceSezione();
    });
    ASSERT_NE(aggiornamenti, giro.end());

    giro[2]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(giro[2], Qt::Key_Space);
    ASSERT_FALSE(b.procedura->scelta("codex"));
    for (QWidget* dove : {giro[1], giro[2], *aggiornamenti, giro[0]}) {
        dove->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dove, Qt::Key_Return);
        b.sbriga();
        EXPECT_EQ(b.giriProcedura, 0) << prove::nomeControllo(dove);
    }
    EXPECT_EQ(contenuti(), prima);

    giro[3]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(giro[3], Qt::Key_Return);
    EXPECT_EQ(b.giriProcedura, 1);
    EXPECT_TRUE(Collega::stato(b.amb.casa()).at("claude"));
    EXPECT_FALSE(Collega::stato(b.amb.casa()).at("codex"));

    prove::premi(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

// A copy that is not the installed application (a build tree) never registers itself: the
// switch shows the real state, cannot be turned and says why.
TEST(FinestraImpostazioni, AperturaAllAccensioneFuoriDallInstallazione) {
    Banco b;
    b.installata = false;
    b.apri();
    EXPECT_FALSE(b.finestra->interruttoreAvvio()->isChecked());
    EXPECT_FALSE(b.finestra->interruttoreAvvio()->isEnabled());
    EXPECT_TRUE(prove::mostra(b.finestra.get(), Avvio::soloInstallata()));
    b.finestra->impostaAvvio(true);
    EXPECT_FALSE(fs::exists(Piattaforma::voceAccesso()));
    EXPECT_FALSE(b.finestra->interruttoreAvvio()->isChecked());

    // One the installed application wrote shows as on, and stays.
    Avvio::imposta(true);
    b.apri();
    EXPECT_TRUE(b.finestra->interruttoreAvvio()->isChecked());
    b.finestra->impostaAvvio(false);
    EXPECT_TRUE(fs::exists(Piattaforma::voceAccesso()));
}

// With the English interface the failure is English all through: the path and the
// system's reason, not the file helpers' Italian.
TEST(FinestraImpostazioni, AperturaAllAccensioneFallitaInInglese) {
    Banco b("en");
    b.apri();
    fs::create_directories(Percorso::cartella(Percorso::cartella(Piattaforma::voceAccesso())));
    prove::scrivi(Percorso::cartella(Piattaforma::voceAccesso()), "a file where the folder goes");
    b.finestra->interruttoreAvvio()->click();
    ASSERT_TRUE(b.finestra->erroreAvvio());
    EXPECT_EQ(*b.finestra->erroreAvvio(), "That didn't work: the folder " +
                                              Percorso::cartella(Piattaforma::voceAccesso()) +
                                              " can't be created: part of the path is not a folder.");
}

TEST(FinestraImpostazioni, AperturaAllAccensione) {
    Banco b;
    b.apri();
    EXPECT_FALSE(b.finestra->interruttoreAvvio()->isChecked());
    b.finestra->interruttoreAvvio()->click();
    EXPECT_TRUE(b.finestra->avvio());
    EXPECT_TRUE(Avvio::attivo());
    EXPECT_TRUE(fs::exists(Piattaforma::voceAccesso()));
    b.finestra->interruttoreAvvio()->click();
    EXPECT_FALSE(fs::exists(Piattaforma::voceAccesso()));
    EXPECT_FALSE(b.finestra->interruttoreAvvio()->isChecked());
    EXPECT_EQ(b.finestra->erroreAvvio(), std::nullopt);

    // The entry cannot be written: the platform's reason is shown and the switch shows
    // the real state.
    fs::remove_all(Percorso::cartella(Piattaforma::voceAccesso()));
    prove::scrivi(Percorso::cartella(Piattaforma::voceAccesso()), "un file al posto della cartella");
    b.finestra->interruttoreAvvio()->click();
    EXPECT_FALSE(b.finestra->avvio());
    EXPECT_FALSE(b.finestra->interruttoreAvvio()->isChecked());
    ASSERT_TRUE(b.finestra->erroreAvvio());
    EXPECT_THAT(*b.finestra->erroreAvvio(), StartsWith("Non ci sono riuscito: "));
    EXPECT_GT(b.finestra->erroreAvvio()->size(), std::string("Non ci sono riuscito: ").size());
    EXPECT_TRUE(prove::mostra(b.finestra.get(), *b.finestra->erroreAvvio()));
    EXPECT_EQ(b.giri, 0);
}

TEST(FinestraImpostazioni, AgentiEPassiCodexERicollega) {
    Banco b;
    // Claude Code carries our end entry without the start one.
    prove::scrivi(b.amb.casa() + "/.claude/settings.json",
                  R"({"hooks": {"Stop": [{"hooks": [{"type": "command", "command": "/x/velmora-hook claude"}]}]}})");
    b.infoAgenti = {prove::infoAI("claude", true, true, true), prove::infoAI("codex", true, true, true)};
    b.apri();
    EXPECT_THAT(b.finestra->senzaInizio(), ElementsAre("claude"));
    EXPECT_TRUE(prove::mostra(b.finestra.get(), TestiImpostazioni::titoloRicollega()));
    EXPECT_TRUE(prove::mostra(b.finestra.get(), TestiImpostazioni::testoRicollega({"claude"})));
    {
        // The screenshot run's windows have no relink box.
        b.amb.imposta("VELMORA_FOTO_TEMA", "chiaro");
        FinestraImpostazioni foto(*b.stato, b.aggiornamenti, b.procedura.get());
        EXPECT_THAT(foto.senzaInizio(), IsEmpty());
        EXPECT_FALSE(prove::mostra(&foto, TestiImpostazioni::titoloRicollega()));
        b.amb.imposta("VELMORA_FOTO_TEMA", std::nullopt);
    }
    // Before the agents are read: no rows and no Codex panel.
    EXPECT_TRUE(b.finestra->findChildren<RigaAI*>().isEmpty());
    b.finestra->show();
    ASSERT_TRUE(prove::aspetta([&] { return !b.procedura->caricamento(); }));
    b.sbriga();
    ASSERT_EQ(b.finestra->findChildren<RigaAI*>().size(), 2);
    // Codex linked and never run: its panel.
    EXPECT_EQ(b.finestra->findChildren<PassiCodex*>().size(), 1);

    const int prima = b.giri;
    b.finestra->ricollega();
    b.sbriga();
    EXPECT_THAT(b.finestra->senzaInizio(), IsEmpty());
    EXPECT_EQ(b.finestra->erroreRicollega(), std::nullopt);
    EXPECT_FALSE(prove::mostra(b.finestra.get(), TestiImpostazioni::titoloRicollega()));
    EXPECT_THAT(Collega::senzaInizio(b.amb.casa()), IsEmpty());
    EXPECT_EQ(b.giri, prima + 1);

    // Codex has run: no panel.
    b.infoAgenti[1].partita = true;
    b.procedura->rileggiAI();
    ASSERT_TRUE(prove::aspetta([&] { return !b.procedura->caricamento(); }));
    b.sbriga();
    EXPECT_TRUE(b.finestra->findChildren<PassiCodex*>().isEmpty());
}

TEST(FinestraImpostazioni, RicollegaConImpostazioniIlleggibili) {
    Banco b;
    prove::scrivi(b.amb.casa() + "/.codex/hooks.json",
                  R"({"hooks": {"Stop": [{"hooks": [{"type": "command", "command": "/x/velmora-hook codex"}]}]}})");
    b.apri();
    ASSERT_THAT(b.finestra->senzaInizio(), ElementsAre("codex"));
    // The Codex approval sentence is in the box.
    EXPECT_TRUE(prove::mostra(b.finestra.get(), AvvisoCodex::testo("Velmora")));
    prove::scrivi(b.amb.casa() + "/.codex/hooks.json", "{ velmora-hook rotto");
    b.finestra->ricollega();
    b.sbriga();
    ASSERT_TRUE(b.finestra->erroreRicollega());
    EXPECT_THAT(*b.finestra->erroreRicollega(), StartsWith("non riesco a leggere le impostazioni di Codex"));
    EXPECT_TRUE(prove::mostra(b.finestra.get(), *b.finestra->erroreRicollega()));
    EXPECT_EQ(b.giri, 1);
}

TEST(FinestraImpostazioni, StaNelloSchermo) {
    Banco b;
    // Many references and folders: they scroll, the window does not grow.
    for (int i = 0; i < 12; ++i) {
        const std::string r = b.cartella("Riferimento " + std::to_string(i));
        Impostazioni::aggiungiRiferimento(r, {});
        Impostazioni::aggiungiMaiAprire(r);
    }
    for (const char* schermo : {"800", "500"}) {
        SCOPED_TRACE(schermo);
        b.amb.imposta("VELMORA_PROVA_SCHERMO", schermo);
        b.finestra.reset();
        b.apri();
        const double utile = std::stod(schermo) - 28 - 24;
        EXPECT_EQ(b.finestra->minimumWidth(), 620);
        EXPECT_LE(b.finestra->minimumSizeHint().width(), 620);
        EXPECT_LE(b.finestra->minimumSizeHint().height(), utile);
        EXPECT_LE(b.finestra->minimumHeight(), utile);
        EXPECT_LE(Schermo::altezzaFinestra(680), utile);
    }
}

namespace {

// The settings window and the other-tools section as the screenshot run draws them, in
// both themes, with tools, references, folders and a relink box; written out when
// VELMORA_FOTO_CARTELLA is set.
void foto(const std::string& lingua) {
    Banco b(lingua);
    installa("trevalco");
    const std::string rif = b.cartella("Bibbia della serie con un nome lungo"), uno = b.cartella("Il primo libro");
    const std::string mappa = b.amb.radice() + "/mappa.json";
    prove::scrivi(mappa, R"({"nome": "Bibbia", "file": {}})");
    Impostazioni::aggiungiRiferimento(rif, {uno});
    Impostazioni::aggiungiRiferimento(b.cartella("Corso base"), {});
    auto registro = FineLavoro::riferimenti();
    registro[rif].mappa = mappa;
    Impostazioni::salvaRiferimenti(registro);
    Impostazioni::aggiungiMaiAprire(b.cartella("Documenti/Contratti e fatture degli ultimi dieci anni"));
    prove::scrivi(b.amb.casa() + "/.claude/settings.json",
                  R"({"hooks": {"Stop": [{"hooks": [{"type": "command", "command": "/x/velmora-hook claude"}]}]}})");
    b.infoAgenti = {prove::infoAI("claude", true, true, true), prove::infoAI("codex", true, false, true),
                    prove::infoAI("cursor", false), prove::infoAI("antigravity", false)};
    b.apri({"claude", "codex"});
    b.stato->aggiorna();
    ASSERT_TRUE(prove::aspetta([&] { return !b.stato->inControllo(); }));
    b.procedura->rileggiAI();
    ASSERT_TRUE(prove::aspetta([&] { return !b.procedura->caricamento(); }));

    const char* cartella = std::getenv("VELMORA_FOTO_CARTELLA");
    for (const auto& [tema, terziario] : prove::temi) {
        b.amb.imposta("VELMORA_FOTO_TEMA", tema);
        Stile::applicaTema();
        const std::string suffisso = "-" + lingua + "-" + tema + ".png";
        auto scatta = [&](QWidget* w, int larghezza, const std::string& nome, std::optional<double> altezza) {
            const QImage img = Istantanea::immagine(w, larghezza, altezza);
            EXPECT_LE(w->minimumSizeHint().width(), larghezza) << nome;
            // Check boxes, buttons, the picker and the secondary and tertiary texts.
            EXPECT_GT(prove::controllaContrasti(w, img, nome + suffisso, terziario), 0);
            if (cartella) Istantanea::foto(w, larghezza, std::string(cartella) + "/" + nome + suffisso, altezza);
            return img;
        };
        auto* finestra = new FinestraImpostazioni(*b.stato, b.aggiornamenti, b.procedura.get());
        scatta(finestra, 660, "impostazioni", 2300);
        // Every control shows the keyboard's focus. Shown, the window reads the agents again
        // and makes their rows anew: the walk starts once they are there.
        finestra->show();
        ASSERT_TRUE(prove::aspetta([&] { return !b.procedura->caricamento(); }));
        b.sbriga();
        EXPECT_GT(prove::fuocoDaSola(finestra, {660, 2300}, "impostazioni" + suffisso), 10);
        {
            b.amb.imposta("VELMORA_PROVA_SCHERMO", "800");
            scatta(finestra, 660, "impostazioni-800", 680);
            b.amb.imposta("VELMORA_PROVA_SCHERMO", std::nullopt);
            // The page scrolls down to its last section's end and no further: no empty
            // room below it.
            const auto sezioni = finestra->contenuto()->findChildren<SezioneFinestra*>(Qt::FindDirectChildrenOnly);
            ASSERT_FALSE(sezioni.isEmpty());
            EXPECT_LE(finestra->contenuto()->height() - (sezioni.back()->geometry().bottom() + 1), 26) << tema;
        }
        delete finestra;
        // The relink box (absent from the screenshot run's pictures) after a failed relink,
        // and the setup model's message.
        b.amb.imposta("VELMORA_FOTO_TEMA", std::nullopt);
        finestra = new FinestraImpostazioni(*b.stato, b.aggiornamenti, b.procedura.get());
        b.amb.imposta("VELMORA_FOTO_TEMA", tema);
        b.procedura->impostaMessaggio(TestiProcedura::nonCollegate({Collega::NonLette({"claude"}).descrizione()}));
        b.sbriga();
        scatta(finestra, 660, "impostazioni-ricollega", 1100);
        b.procedura->impostaMessaggio(std::nullopt);
        delete finestra;

        auto* altri = new QWidget;
        auto* l = new QVBoxLayout(altri);
        l->setContentsMargins(26, 26, 26, 26);
        l->addWidget(new SezioneFinestra(TestiAltriTool::titolo(), new SezioneAltriTool(*b.stato)));
        scatta(altri, 660, "altri-tool", std::nullopt);
        delete altri;
    }
    b.amb.imposta("VELMORA_FOTO_TEMA", std::nullopt);
    prove::temaIniziale();
}

} // namespace

TEST(FinestraImpostazioni, FotoItaliano) {
    foto("it");
}

TEST(FinestraImpostazioni, FotoInglese) {
    foto("en");
}
