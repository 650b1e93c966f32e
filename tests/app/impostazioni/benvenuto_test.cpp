// The setup wizard driven through its own widgets: the header and buttons of each step,
// staying after a failed connection, the projects step, a new test on coming back, the
// last step's switches, and the whole way from the welcome to the end with a fake agent
// installed in a temporary home. Pictures of the steps on request.

#include "agenti/collega.h"
#include "agenti/finto_agente.h"
#include "app/aiuto.h"
#include "app/info_ai.h"
#include "app/misura.h"
#include "app/processo.h"
#include "base/fine_lavoro_base.h"
#include "base/impostazioni.h"
#include "base/lingua.h"
#include "base/preferenze.h"
#include "base/testo.h"
#include "impostazioni/benvenuto_view.h"
#include "impostazioni/procedura.h"
#include "impostazioni/riga_ai.h"
#include "kit/istantanea.h"
#include "kit/pulsante_principale.h"
#include "kit/scritta.h"
#include "piattaforma/accesso.h"
#include "riferimento/coerenza.h"
#include "stato/avvio.h"
#include "support/prove.h"
#include "support/server_https.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>

using namespace velmora;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

namespace {

// The visible texts of a view, in layout order.
std::vector<std::string> testi(QWidget* w) {
    std::vector<std::string> r;
    for (auto* s : w->findChildren<Scritta*>())
        if (s->isVisibleTo(w)) r.push_back(s->text().toStdString());
    return r;
}

QAbstractButton* pulsante(QWidget* w, const std::string& testo) {
    for (auto* b : w->findChildren<QAbstractButton*>())
        if (b->text().toStdString() == testo && b->isVisibleTo(w)) return b;
    return nullptr;
}

// The wizard in a window 640 wide on its own model; the picker answers from a queue.
struct Banco {
    // `installata`: the wizard runs as the installed application would.
    explicit Banco(const std::string& lingua = "it", bool agentiVeri = false, bool installata = true) : amb(lingua) {
        amb.imposta("TANVIKS_APPLICAZIONI", amb.radice() + "/applicazioni");
        Procedura::Servizi s{.sceltaCartella = [this](const std::string&) -> std::optional<std::string> {
                                 if (risposte.empty()) return std::nullopt;
                                 auto r = risposte.front();
                                 risposte.pop_front();
                                 return r;
                             },
                             .aggiorna = [] {}};
        if (!agentiVeri)
            s.leggiAI = [this] {
                std::unique_lock l(lettura);
                // Held back while the test says so, within a bound.
                lasciaLeggere.wait_for(l, std::chrono::minutes(2), [this] { return !trattieni; });
                return agenti;
            };
        p = std::make_unique<Procedura>(std::move(s));
        vista = new BenvenutoView(*p, [this] { ++chiusure; }, installata);
        auto* l = new QVBoxLayout(&finestra);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(vista);
        finestra.resize(640, 600);
        finestra.setAttribute(Qt::WA_DontShowOnScreen);
        finestra.show();
        sbriga();
    }

    // Lets the deferred updates and the model's background work land.
    void sbriga() {
        prove::aspetta([&] { return !p->caricamento(); });
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    QAbstractButton* premi(const std::string& testo) {
        QAbstractButton* b = pulsante(vista, testo);
        EXPECT_NE(b, nullptr) << testo;
        if (b) b->click();
        sbriga();
        return b;
    }

    void avanti() {
        vista->pulsanteAvanti()->click();
        sbriga();
    }

    // The agents' readings wait (true) or go on.
    void leggiDopo(bool si) {
        {
            std::lock_guard l(lettura);
            trattieni = si;
        }
        lasciaLeggere.notify_all();
    }

    ~Banco() { leggiDopo(false); }

    prove::AmbienteProva amb;
    std::vector<InfoAI> agenti;
    std::mutex lettura;
    std::condition_variable lasciaLeggere;
    bool trattieni = false;
    std::deque<std::optional<std::string>> risposte;
    int chiusure = 0;
    std::unique_ptr<Procedura> p;
    QWidget finestra;
    BenvenutoView* vista;
};

} // namespace

TEST(Benvenuto, TestataEPulsanti) {
    Banco b;
    const std::vector<std::string> avanti{"Avanti", "Collega le AI scelte", "Avanti", "Avanti", "Inizia"};
    for (int64_t passo = 0; passo < 5; ++passo) {
        SCOPED_TRACE(passo);
        b.p->impostaPasso(passo);
        b.sbriga();
        ASSERT_EQ(b.vista->voci().size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            const bool qui = static_cast<int64_t>(i) == passo;
            EXPECT_EQ(b.vista->voci()[i]->font().weight(), qui ? QFont::DemiBold : QFont::Normal);
            EXPECT_TRUE(b.vista->voci()[i]->colore() == (qui ? Stile::primario() : Stile::secondario()));
        }
        EXPECT_EQ(b.vista->pulsanteIndietro()->isVisibleTo(b.vista), passo >= 1 && passo <= 3);
        EXPECT_EQ(b.vista->pulsanteAvanti()->text().toStdString(), avanti[passo]);
    }
    // Five items, four separators, above the step.
    std::vector<std::string> testata;
    for (const auto& t : testi(b.vista)) {
        if (t == "Fatto") break;
        testata.push_back(t);
    }
    EXPECT_THAT(testata, ElementsAre("1. Benvenuto", "›", "2. AI", "›", "3. Progetti", "›", "4. Prova", "›",
                                     "5. Fatto"));

    // Back goes one step down and changes nothing else.
    b.p->impostaPasso(3);
    b.p->impostaMessaggio("resta");
    b.sbriga();
    b.vista->pulsanteIndietro()->click();
    b.sbriga();
    EXPECT_EQ(b.p->passo(), 2);
    EXPECT_EQ(b.vista->messaggio()->text().toStdString(), "resta");
    EXPECT_TRUE(b.vista->messaggio()->isVisibleTo(b.vista));
}

// With the keyboard alone: the wizard opens with the focus on its button and Return goes
// on; on the agents' step Tab comes round from the button to the first agent's check box
// (the scroll area is no stop), Space turns a choice, Return on a check box does nothing
// more (going on from there connects the agents), and Return on the focused button connects
// the chosen agents and goes on.
TEST(Benvenuto, Tastiera) {
    Banco b;
    b.agenti = {prove::infoAI("claude", true, true, false), prove::infoAI("codex", true, true, false)};
    for (const auto& d : {"/.claude", "/.codex"}) fs::create_directories(b.amb.casa() + d);
    b.p->rileggiAI();
    b.sbriga();
    // A window the desktop shows and activates, with its keyboard.
    b.finestra.hide();
    b.finestra.setAttribute(Qt::WA_DontShowOnScreen, false);
    ASSERT_TRUE(prove::attivaConTastiera(&b.finestra));
    EXPECT_EQ(QApplication::focusWidget(), b.vista->pulsanteAvanti());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    b.sbriga();
    ASSERT_EQ(b.p->passo(), 1);

    EXPECT_EQ(QApplication::focusWidget(), b.vista->pulsanteAvanti());
    const auto righe = b.vista->contenuto()->findChildren<RigaAI*>();
    ASSERT_EQ(righe.size(), 2);
    const auto giro = prove::giroTab(&b.finestra);
    ASSERT_GE(giro.size(), 3u);
    EXPECT_EQ(giro.front(), righe[0]->casella());
    EXPECT_EQ(giro[1], righe[1]->casella());
    EXPECT_EQ(giro.back(), b.vista->pulsanteAvanti());
    QTest::keyClick(righe[1]->casella(), Qt::Key_Space);
    EXPECT_FALSE(b.p->scelta("codex"));
    QTest::keyClick(righe[0]->casella(), Qt::Key_Return);
    b.sbriga();
    EXPECT_EQ(b.p->passo(), 1);
    EXPECT_FALSE(Collega::stato(b.amb.casa()).at("claude"));
    b.vista->pulsanteAvanti()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(b.vista->pulsanteAvanti(), Qt::Key_Return);
    b.sbriga();
    EXPECT_EQ(b.p->passo(), 2);
    const auto collegate = Collega::stato(b.amb.casa());
    EXPECT_TRUE(collegate.at("claude"));
    EXPECT_FALSE(collegate.at("codex"));
}

// Return twice at the wizard's opening, while the agents are still being read: the agents'
// step cannot go on before there is a list to connect (it connected nothing and went on as
// if it had); once the rows are there the focus is back on its button and Return connects.
TEST(Benvenuto, CollegaSoloAgentiLetti) {
    Banco b;
    b.agenti = {prove::infoAI("claude", true, true, false)};
    b.leggiDopo(true);
    b.p->rileggiAI();
    b.finestra.hide();
    b.finestra.setAttribute(Qt::WA_DontShowOnScreen, false);
    ASSERT_TRUE(prove::attivaConTastiera(&b.finestra));
    prove::premi(&b.finestra, Qt::Key_Return);
    ASSERT_EQ(b.p->passo(), 1);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(b.vista->pulsanteAvanti()->isEnabled());
    prove::premi(&b.finestra, Qt::Key_Return);
    b.vista->pulsanteAvanti()->click();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(b.p->passo(), 1);
    EXPECT_FALSE(fs::exists(b.amb.casa() + "/.claude"));

    b.leggiDopo(false);
    b.sbriga();
    ASSERT_EQ(b.vista->contenuto()->findChildren<RigaAI*>().size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), b.vista->pulsanteAvanti());
    prove::premi(&b.finestra, Qt::Key_Return);
    b.sbriga();
    EXPECT_EQ(b.p->passo(), 2);
    EXPECT_TRUE(Collega::stato(b.amb.casa()).at("claude"));
}

TEST(Benvenuto, AgentiEConnessioneFallita) {
    Banco b;
    b.p->impostaPasso(1);
    // The first reading: the progress indicator and no rows.
    b.agenti = {prove::infoAI("claude", true), prove::infoAI("codex", false)};
    b.p->rileggiAI();
    QCoreApplication::processEvents();
    EXPECT_EQ(b.vista->contenuto()->findChildren<QProgressBar*>().size(), 1);
    EXPECT_TRUE(b.vista->contenuto()->findChildren<RigaAI*>().isEmpty());
    b.sbriga();
    auto righe = b.vista->contenuto()->findChildren<RigaAI*>();
    ASSERT_EQ(righe.size(), 2);
    EXPECT_EQ(righe[0]->info().id, "claude");
    EXPECT_TRUE(righe[0]->casella()->isChecked());
    EXPECT_EQ(b.vista->contenuto()->findChildren<PassiCodex*>().size(), 1);
    // A later reading keeps the rows on screen.
    b.p->rileggiAI();
    QCoreApplication::processEvents();
    EXPECT_TRUE(b.vista->contenuto()->findChildren<QProgressBar*>().isEmpty());
    b.sbriga();

    // Claude's settings cannot be read: the first press stays with the message, the second
    // goes on and the message goes.
    fs::create_directories(b.amb.casa() + "/.claude");
    prove::scrivi(b.amb.casa() + "/.claude/settings.json", "{ rotto");
    b.avanti();
    EXPECT_EQ(b.p->passo(), 1);
    ASSERT_TRUE(b.p->messaggio());
    EXPECT_THAT(*b.p->messaggio(), ::testing::StartsWith("Non tutto è collegato: non riesco a leggere"));
    EXPECT_TRUE(b.vista->messaggio()->isVisibleTo(b.vista));
    b.avanti();
    EXPECT_EQ(b.p->passo(), 2);
    EXPECT_EQ(b.p->messaggio(), std::nullopt);
    EXPECT_FALSE(b.vista->messaggio()->isVisibleTo(b.vista));
}

// An agent installed (or removed) while the wizard is open shows as it is once the agents'
// step comes round again: back and forward from it, or back from the next step.
TEST(Benvenuto, AgentiRilettiQuandoIlPassoTorna) {
    Banco b;
    b.agenti = {prove::infoAI("claude", true), prove::infoAI("codex", false)};
    b.avanti();
    ASSERT_EQ(b.p->passo(), 1);
    auto installata = [&](const std::string& id) {
        for (auto* r : b.vista->contenuto()->findChildren<RigaAI*>())
            if (r->info().id == id) return r->info().installata;
        return false;
    };
    EXPECT_FALSE(installata("codex"));

    b.agenti[1] = prove::infoAI("codex", true);
    b.premi(TestiBenvenuto::indietro());
    b.avanti();
    ASSERT_EQ(b.p->passo(), 1);
    EXPECT_TRUE(installata("codex"));

    b.p->impostaPasso(2);
    b.sbriga();
    b.agenti[0] = prove::infoAI("claude", false);
    b.premi(TestiBenvenuto::indietro());
    ASSERT_EQ(b.p->passo(), 1);
    EXPECT_FALSE(installata("claude"));
}

TEST(Benvenuto, Progetti) {
    Banco b;
    b.p->impostaPasso(2);
    b.sbriga();
    // No reference: said in the secondary colour, no add button, and Next still goes on.
    int nessuno = 0;
    for (auto* s : b.vista->contenuto()->findChildren<Scritta*>())
        if (s->text() == "Nessun riferimento scelto") {
            ++nessuno;
            EXPECT_TRUE(s->colore() == Stile::secondario());
        }
    EXPECT_EQ(nessuno, 1);
    EXPECT_EQ(pulsante(b.vista, "Aggiungi un progetto…"), nullptr);
    b.avanti();
    EXPECT_EQ(b.p->passo(), 3);
    EXPECT_FALSE(fs::exists(b.amb.dati() + "/riferimenti.json"));
    ASSERT_TRUE(prove::aspetta([&] { return b.p->esitoProva() != "Controllo in corso…"; }));

    // A reference and a project through the buttons and the picker.
    const std::string rif = b.amb.radice() + "/serie", libro = b.amb.radice() + "/libro";
    fs::create_directories(rif);
    fs::create_directories(libro);
    b.vista->pulsanteIndietro()->click();
    b.sbriga();
    b.risposte = {rif, libro};
    b.premi("Scegli il riferimento…");
    b.premi("Aggiungi un progetto…");
    EXPECT_EQ(b.p->riferimento(), rif);
    EXPECT_THAT(testi(b.vista->contenuto()), ::testing::Contains("serie"));
    EXPECT_THAT(testi(b.vista->contenuto()), ::testing::Contains("libro"));
    EXPECT_NE(pulsante(b.vista, "Cambia…"), nullptr);

    // A registry written earlier may list a project twice: either Remove takes both rows.
    Impostazioni::salvaRiferimenti({{rif, InfoRiferimento{.scelte = b.amb.dati() + "/scelte",
                                                          .derivati = std::vector<std::string>{libro, libro}}}});
    b.p->ricomincia();
    b.p->impostaPasso(2);
    b.sbriga();
    ASSERT_THAT(b.p->progetti(), ElementsAre(libro, libro));
    std::vector<QAbstractButton*> togli;
    for (auto* t : b.vista->contenuto()->findChildren<QAbstractButton*>())
        if (t->text() == "Togli") togli.push_back(t);
    ASSERT_EQ(togli.size(), 2u);
    togli[1]->click();
    b.sbriga();
    EXPECT_TRUE(b.p->progetti().empty());
    EXPECT_EQ(pulsante(b.vista, "Togli"), nullptr);

    // Forward saves and tests; back and forward again tests anew.
    b.risposte = {libro};
    b.premi("Aggiungi un progetto…");
    b.avanti();
    EXPECT_EQ(b.p->passo(), 3);
    EXPECT_EQ(FineLavoro::riferimenti().at(rif).derivati, std::vector<std::string>{libro});
    ASSERT_TRUE(prove::aspetta([&] { return b.p->esitoProva() != "Controllo in corso…"; }));
    b.sbriga();
    EXPECT_THAT(testi(b.vista->contenuto()),
                ::testing::Contains(::testing::StartsWith("Ho controllato 1 progetti")));
    b.vista->pulsanteIndietro()->click();
    b.sbriga();
    b.vista->pulsanteAvanti()->click();
    EXPECT_EQ(b.p->esitoProva(), "Controllo in corso…");
    QCoreApplication::processEvents();
    EXPECT_THAT(testi(b.vista->contenuto()), ::testing::Contains("Controllo in corso…"));
    ASSERT_TRUE(prove::aspetta([&] { return b.p->esitoProva() != "Controllo in corso…"; }));
}

TEST(Benvenuto, FineConInterruttoriSpenti) {
    Banco b;
    Avvio::imposta(true);
    ASSERT_TRUE(fs::exists(Piattaforma::voceAccesso()));
    b.p->impostaPasso(4);
    b.sbriga();
    auto caselle = b.vista->contenuto()->findChildren<QCheckBox*>();
    ASSERT_EQ(caselle.size(), 2);
    EXPECT_TRUE(caselle[0]->isChecked());
    EXPECT_TRUE(caselle[1]->isChecked());
    caselle[0]->click();
    caselle[1]->click();
    // Nothing changes until Start.
    EXPECT_TRUE(fs::exists(Piattaforma::voceAccesso()));
    EXPECT_FALSE(Impostazioni::configurazioneCompletata());
    b.avanti();
    EXPECT_FALSE(fs::exists(Piattaforma::voceAccesso()));
    EXPECT_EQ(Preferenze::booleano("aggiornamentiDomandaFatta"), true);
    EXPECT_TRUE(Impostazioni::configurazioneCompletata());
    EXPECT_EQ(b.chiusure, 1);
}

// A copy that is not the installed application (a build tree) writes no login entry: the
// switch shows the real state, cannot be turned, and says why; Start leaves the entry as
// it was, there or not.
TEST(Benvenuto, FuoriDallInstallazioneNessunAvvio) {
    for (const bool cera : {false, true}) {
        SCOPED_TRACE(cera);
        Banco b("it", false, false);
        if (cera) Avvio::imposta(true);
        const std::string prima = cera ? prove::leggi(Piattaforma::voceAccesso()) : "";
        b.p->impostaPasso(4);
        b.sbriga();
        auto caselle = b.vista->contenuto()->findChildren<QCheckBox*>();
        ASSERT_EQ(caselle.size(), 2);
        EXPECT_EQ(caselle[1]->isChecked(), cera);
        EXPECT_FALSE(caselle[1]->isEnabled());
        EXPECT_THAT(testi(b.vista->contenuto()), ::testing::Contains(Avvio::soloInstallata()));
        b.avanti();
        EXPECT_EQ(fs::exists(Piattaforma::voceAccesso()), cera);
        if (cera) {
            EXPECT_EQ(prove::leggi(Piattaforma::voceAccesso()), prima);
        }
        EXPECT_TRUE(Impostazioni::configurazioneCompletata());
        EXPECT_EQ(b.chiusure, 1);
    }
}

// From the welcome to the end through the widgets alone, with a fake Claude Code installed:
// its settings get our entries and setup is complete.
TEST(Benvenuto, Percorso) {
    Banco b("it", true);
    fs::create_directories(b.amb.casa() + "/.local/bin");
    fs::create_symlink(prove::fintoAgente, b.amb.casa() + "/.local/bin/claude");
    fs::create_directories(b.amb.casa() + "/.claude");
    const std::string rif = b.amb.radice() + "/serie", libro = b.amb.radice() + "/libro";
    prove::scrivi(rif + "/capitolo.md", "uno");
    prove::scrivi(libro + "/capitolo.md", "due");

    b.p->ricomincia();
    b.sbriga();
    b.avanti();
    ASSERT_EQ(b.p->passo(), 1);
    auto righe = b.vista->contenuto()->findChildren<RigaAI*>();
    ASSERT_EQ(righe.size(), 4);
    EXPECT_TRUE(righe[0]->casella()->isChecked());  // Claude Code, found
    EXPECT_FALSE(righe[1]->casella()->isEnabled()); // Codex, not there
    b.avanti();
    ASSERT_EQ(b.p->passo(), 2);
    EXPECT_TRUE(Collega::stato(b.amb.casa()).at("claude"));

    b.risposte = {rif, libro};
    b.premi("Scegli il riferimento…");
    b.premi("Aggiungi un progetto…");
    b.avanti();
    ASSERT_EQ(b.p->passo(), 3);
    ASSERT_TRUE(prove::aspetta([&] { return b.p->esitoProva() != "Controllo in corso…"; }));
    EXPECT_THAT(b.p->esitoProva().value_or(""), ::testing::StartsWith("Ho controllato 1 progetti"));
    b.avanti();
    ASSERT_EQ(b.p->passo(), 4);
    b.avanti();

    const auto impostazioni = Collega::leggi(b.amb.casa() + "/.claude/settings.json");
    EXPECT_TRUE(Collega::eDiVelmora(impostazioni["hooks"]));
    EXPECT_NE(impostazioni.dump().find("velmora-hook"), std::string::npos);
    EXPECT_TRUE(Impostazioni::configurazioneCompletata());
    EXPECT_EQ(b.chiusure, 1);
}

namespace {

// Every step at 640 x 640, as the screenshot set draws it, and the agent rows in their
// states, in both themes: nothing wider than the window. With VELMORA_FOTO_CARTELLA set,
// the pictures go there.
void foto(const std::string& lingua) {
    prove::AmbienteProva amb(lingua);
    ASSERT_EQ(Lingua::italiano(), lingua == "it")
        << "language already fixed in this process; run the case alone";
    amb.imposta("TANVIKS_APPLICAZIONI", amb.radice() + "/applicazioni");
    prove::perServerLocale(amb);
    const std::string cursor = amb.radice() + "/applicazioni/cursor.desktop";
    prove::scrivi(cursor, "[Desktop Entry]\n");
    const std::vector<InfoAI> agenti{prove::infoAI("claude", true, true, true),
                                     prove::infoAI("codex", true, false, false),
                                     prove::infoAI("cursor", true, std::nullopt, false, cursor),
                                     prove::infoAI("antigravity", false, std::nullopt, false)};
    prove::ServerHttps server(amb.radice());
    // An installer that takes its time, so the row shows it running.
    server.rotta("/lento", {.stato = 200,
                            .corpo = "#!/bin/bash\n# https://downloads.prova.example/lab/\nsleep 4\nexit 1\n",
                            .posizione = {}});
    std::optional<std::string> scelta;
    Procedura p({.sceltaCartella = [&](const std::string&) { return scelta; },
                 .aggiorna = [] {},
                 .leggiAI = [&] { return agenti; },
                 .installaCursor = {.indirizzo = server.indirizzo("/lento"),
                                    .host = "downloads.prova.example",
                                    .certificati = server.ca()}});
    const std::string rif = amb.radice() + "/Bibbia della serie", uno = amb.radice() + "/Il primo libro",
                      due = amb.radice() + "/Il secondo libro";
    prove::scrivi(rif + "/personaggi.md", "Anna");
    prove::scrivi(uno + "/personaggi.md", "Anna");
    prove::scrivi(due + "/personaggi.md", "Anna e Bruno");
    prove::scrivi(Coerenza::fileCollegati(), nlohmann::json{{uno, rif}, {due, rif}}.dump());

    const char* cartella = std::getenv("VELMORA_FOTO_CARTELLA");
    for (const auto& [tema, terziario] : prove::temi) {
        amb.imposta("VELMORA_FOTO_TEMA", tema);
        Stile::applicaTema();
        const std::string suffisso = std::string("-") + lingua + "-" + tema + ".png";
        BenvenutoView vista(p, [] {});
        p.ricomincia();
        prove::aspetta([&] { return !p.caricamento(); });
        auto scatta = [&](QWidget* w, int larghezza, const std::string& nome, std::optional<double> altezza) {
            const QImage img = Istantanea::immagine(w, larghezza, altezza);
            // Nothing drawn wider than the picture.
            EXPECT_LE(w->minimumSizeHint().width(), larghezza) << nome;
            prove::controllaContrasti(w, img, nome + suffisso, terziario);
            if (cartella)
                Istantanea::foto(w, larghezza, std::string(cartella) + "/" + nome + suffisso, altezza);
            return img;
        };
        const std::pair<int64_t, std::string> passi[] = {
            {0, "1-benvenuto"}, {1, "2-ai"}, {2, "3-progetti"}, {3, "4-prova"}, {4, "5-fatto"}};
        for (const auto& [passo, nome] : passi) {
            if (passo == 2) {
                // A reference with its projects from Solvenna.
                scelta = rif;
                p.scegliRiferimento();
                Impostazioni::aggiungiRiferimento(rif, p.progetti());
            }
            if (passo == 3) {
                p.prova();
                prove::aspetta([&] { return p.esitoProva() != TestiProcedura::provaInCorso(); });
            }
            p.impostaPasso(passo);
            scatta(&vista, 640, "procedura-" + nome, 640);
            if (passo == 1) {
                // The rows scroll at a lower height: the bar stands at the window's edge, 28
                // points clear of them, as the left edge is.
                Istantanea::immagine(&vista, 640, 480);
                const QScrollBar* barra = vista.findChild<QScrollArea*>()->verticalScrollBar();
                EXPECT_TRUE(barra->isVisibleTo(&vista));
                const int sinistra = barra->mapTo(&vista, QPoint()).x();
                EXPECT_EQ(sinistra + barra->width(), vista.width());
                for (auto* r : vista.findChildren<RigaAI*>()) {
                    EXPECT_EQ(r->mapTo(&vista, QPoint()).x(), 28);
                    EXPECT_EQ(sinistra - (r->mapTo(&vista, QPoint()).x() + r->width()), 28);
                }
            }
            // The controls of the agents' and the last step show the keyboard's focus.
            if (passo == 1 || passo == 4) {
                EXPECT_GE(prove::fuocoDaSola(&vista, {640, 1400}, "procedura-" + nome + suffisso), 2);
            }
        }
        p.impostaPasso(1);
        p.impostaMessaggio(TestiProcedura::nonCollegate({Collega::NonLette({"claude"}).descrizione()}));
        scatta(&vista, 640, "procedura-2-ai-messaggio", 640);
        p.impostaMessaggio(std::nullopt);

        // The rows alone, at the settings window's width, one with the installer running.
        QWidget righe;
        auto* l = new QVBoxLayout(&righe);
        l->setContentsMargins(20, 20, 20, 20);
        const std::vector<InfoAI> stati{prove::infoAI("claude", true, true, true),
                                        prove::infoAI("claude", true, true, false),
                                        prove::infoAI("claude", true, false, true),
                                        prove::infoAI("codex", true, false, false),
                                        prove::infoAI("cursor", true, std::nullopt, false, cursor),
                                        prove::infoAI("antigravity", false, std::nullopt, false)};
        for (const auto& s : stati)
            l->addWidget(
                new RigaAI(s, {.leggi = [&p, id = s.id] { return p.scelta(id); }, .scrivi = [](bool) {}}, p));
        l->addWidget(new PassiCodex);
        scatta(&righe, 600, "righe-ai", std::nullopt);
        p.installaCursor();
        scatta(&righe, 600, "righe-ai-installa", std::nullopt);
        prove::aspetta([&] { return !p.cursorInInstallazione(); });
        prove::aspetta([&] { return !p.caricamento(); });
        righe.setParent(nullptr);
    }
    amb.imposta("VELMORA_FOTO_TEMA", std::nullopt);
    prove::temaIniziale();
}

} // namespace

TEST(Benvenuto, FotoItaliano) {
    foto("it");
}

TEST(Benvenuto, FotoInglese) {
    foto("en");
}

// Velmora started for a first-time user under a bare X server, with a fake Claude Code in
// its home: the wizard it opens is walked to its end by mouse clicks on its own buttons.
// Claude Code's settings then hold our entries, setup is complete and the wizard is gone.
TEST(Benvenuto, ProgrammaSottoUnServerX) {
    if (std::string mancante; !prove::strumentiX(mancante))
        GTEST_SKIP() << mancante << " is missing (scripts/install-deps installs it)";
    prove::AmbienteProva amb;
    amb.imposta("TANVIKS_APPLICAZIONI", amb.radice() + "/applicazioni");
    fs::create_directories(amb.casa() + "/.local/bin");
    fs::create_symlink(prove::fintoAgente, amb.casa() + "/.local/bin/claude");
    fs::create_directories(amb.casa() + "/.claude");
    prove::ServerX x;
    ASSERT_FALSE(x.display.empty());
    const auto env = prove::ambiente(x.display, prove::cartellaPrivata(amb));
    QProcess app;
    ASSERT_TRUE(prove::avviaVelmora(app, env));

    auto xdotool = [&](std::vector<std::string> argomenti) {
        std::string r = prove::esegui("/usr/bin/xdotool", argomenti, env);
        while (!r.empty() && r.back() == '\n')
            r.pop_back();
        return r;
    };
    std::string w;
    ASSERT_TRUE(prove::aspetta([&] {
        w = xdotool({"search", "--onlyvisible", "--name", "^Benvenuto in Velmora$"});
        return !w.empty() && w.find('\n') == std::string::npos;
    })) << app.readAllStandardError().toStdString();
    // The buttons stand on the bottom row, inside the 28-point margins.
    int larghezza = 0, altezza = 0;
    for (const auto& riga : Testo::dividi(xdotool({"getwindowgeometry", "--shell", w}), '\n', false)) {
        if (riga.starts_with("WIDTH=")) larghezza = std::stoi(riga.substr(6));
        if (riga.starts_with("HEIGHT=")) altezza = std::stoi(riga.substr(7));
    }
    ASSERT_GT(larghezza, 300);
    auto clic = [&](int px, int py) {
        xdotool({"mousemove", "--window", w, std::to_string(px), std::to_string(py), "click", "1"});
    };
    auto avanti = [&] { clic(larghezza - 28 - 25, altezza - 28 - 16); };
    auto indietro = [&] { clic(28 + 25, altezza - 28 - 16); };

    avanti();
    // A press before the agents' first reading has landed connects nothing and goes on
    // all the same: then back, and press again.
    ASSERT_TRUE(prove::aspetta([&] {
        avanti();
        if (prove::aspetta([&] { return Collega::stato(amb.casa()).at("claude"); }, 3)) return true;
        indietro();
        return false;
    }));
    avanti(); // projects: none chosen, on to the test
    avanti(); // the test, whether or not it has finished
    avanti(); // Start
    ASSERT_TRUE(prove::aspetta([&] { return Impostazioni::configurazioneCompletata(); }));
    EXPECT_TRUE(prove::aspetta([&] {
        const auto f = prove::finestre(env);
        return std::find(f.begin(), f.end(), "Benvenuto in Velmora") == f.end();
    }));
    const auto impostazioni = Collega::leggi(amb.casa() + "/.claude/settings.json");
    EXPECT_NE(impostazioni.dump().find("velmora-hook"), std::string::npos);

    // The panel stays; its quit keys end the program.
    const std::string pannello = xdotool({"search", "--onlyvisible", "--name", "^Velmora$"});
    xdotool({"windowfocus", "--sync", pannello});
    Base::esegui("/usr/bin/xdotool", {"key", "ctrl+q"}, {.attesa = 30, .ambiente = env});
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
}
