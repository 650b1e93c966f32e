// The triage sheet over a project window, with the fake agents: the ready screen, asking,
// the running and error screens, the sorted answer, and marking its customisations as
// intended in one go, down to the project's choices file.

#include "finestre/vista_smistamento.h"

#include "agenti/finto_agente.h"
#include "agenti/stato_ai.h"
#include "app/aiuto.h"
#include "app/testi_viste.h"
#include "base/impostazioni.h"
#include "base/lingua.h"
#include "finestre/finestra_giudizio.h"
#include "finestre/finestra_progetto.h"
#include "finestre/smistamento.h"
#include "finestre/testi_progetto.h"
#include "finestre/testi_smistamento.h"
#include "kit/etichetta.h"
#include "kit/istantanea.h"
#include "kit/stile.h"
#include "stato/stato_app.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace velmora;
using prove::pulsante;
using prove::testi;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Fase = Smistamento::Fase;
namespace T = TestiSmistamento;
namespace fs = std::filesystem;

namespace {

// A project with three fixed files that differ from its reference, its window, and the
// shared state that found the four fake agents.
class Foglio : public prove::ConFintoAgente {
  protected:
    explicit Foglio(const std::string& lingua = "it") : ConFintoAgente(lingua) {
        amb.imposta("VELMORA_PROVA_SCHERMO", "1000");
        const std::string c = amb.casa();
        for (const char* f : {"logo.svg", "menu.php", "colori.css"}) {
            prove::scrivi(c + "/rif/" + f, "riferimento\n");
            prove::scrivi(c + "/siti/alfa/" + f, "progetto\n");
        }
        prove::scrivi(
            c + "/mappa.json",
            R"({"nome": "Sito base", "file": {"logo.svg": "fissa", "menu.php": "fissa", "colori.css": "fissa"}})");
        Impostazioni::salvaRiferimenti({{c + "/rif", InfoRiferimento{.mappa = c + "/mappa.json",
                                                                     .scelte = c + "/scelte",
                                                                     .derivati = {{c + "/siti/alfa"}}}}});
        stato = std::make_unique<StatoApp>();
        fine();
        progetto = stato->schede().at(0).progetto;
        finestra = std::make_unique<FinestraProgetto>(*stato, progetto.id());
        finestra->setAttribute(Qt::WA_DontShowOnScreen);
        finestra->resize(720, 640);
        finestra->show();
    }

    void fine() {
        ASSERT_TRUE(prove::aspetta([&] { return !stato->inControllo(); }));
    }

    // Presses the triage button; the sheet it opens.
    VistaSmistamento* smista() {
        pulsante(finestra.get(), TestiProgetto::smistaPulsante())->click();
        return finestra->foglio();
    }

    // The sheet's screen once the request has left the running phase.
    static void risposta(VistaSmistamento* v) {
        ASSERT_TRUE(prove::aspetta([&] { return v->smistamento()->fase() != Fase::inCorso; }));
        QCoreApplication::processEvents();
    }

    // Each screen of the sheet at its fixed size, nothing wider than the sheet; with
    // VELMORA_FOTO_CARTELLA set, their pictures in both themes go there.
    void foto(const std::string& lingua) {
        const char* cartella = std::getenv("VELMORA_FOTO_CARTELLA");
        amb.imposta(
            "FINTO_AGENTE_RISPOSTA",
            R"({"riassunto": "Su tre parti fisse diverse, due sono personalizzazioni normali del cliente e una è un problema vero da sistemare prima della consegna.", "voci": [
            {"file": "menu.php", "tipo": "problema", "spiegazione": "Il menu ha perso la voce Contatti che il riferimento ha aggiunto a marzo: i visitatori non trovano più il modulo."},
            {"file": "templates/partials/componenti/intestazione/menu-principale-con-le-voci-del-cliente.php", "tipo": "dubbio", "spiegazione": "L'ordine delle voci è cambiato: forse voluto."},
            {"file": "logo.svg", "tipo": "personalizzazione", "spiegazione": "Il logo del cliente."},
            {"file": "./colori.css", "tipo": "personalizzazione", "spiegazione": "I colori del cliente."},
            {"file": "js/statistiche-del-cliente.js", "tipo": "personalizzazione", "spiegazione": "Lo script delle statistiche del cliente."}]})");
        for (const char* tema : {"chiaro", "scuro"}) {
            amb.imposta("VELMORA_FOTO_TEMA", tema);
            Stile::applicaTema();
            auto scatta = [&](VistaSmistamento* v, const std::string& nome) {
                for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
                EXPECT_EQ(v->size(), QSize(600, 520));
                for (auto* l : v->findChildren<QLabel*>()) {
                    if (!l->isVisibleTo(v)) continue;
                    EXPECT_LE(l->mapTo(v, QPoint(l->width(), 0)).x(), 600 - 22) << l->text().toStdString();
                }
                if (cartella)
                    v->grab().save(QString::fromStdString(std::string(cartella) + "/smistamento-" + nome +
                                                          "-" + lingua + "-" + tema + ".png"));
            };
            amb.imposta("FINTO_AGENTE_MODO", std::nullopt);
            amb.imposta("FINTO_AGENTE_ASPETTA", amb.radice() + "/sblocca-" + tema);
            VistaSmistamento* v = smista();
            scatta(v, "pronto");
            pulsante(v, T::chiediA("claude"))->click();
            scatta(v, "in-corso");
            prove::scrivi(amb.radice() + "/sblocca-" + tema, "");
            ASSERT_TRUE(prove::aspetta([&] { return v->smistamento()->fase() == Fase::fatto; }));
            scatta(v, "fatto");
            v->reject();
            amb.imposta("FINTO_AGENTE_MODO", "limite");
            amb.imposta("FINTO_AGENTE_ASPETTA", std::nullopt);
            v = smista();
            pulsante(v, T::chiediA("claude"))->click();
            ASSERT_TRUE(prove::aspetta([&] { return v->smistamento()->fase() == Fase::errore; }));
            scatta(v, "errore");
            v->reject();
        }
    }

    std::unique_ptr<StatoApp> stato;
    ProgettoVelmora progetto;
    std::unique_ptr<FinestraProgetto> finestra;
};

} // namespace

TEST_F(Foglio, ProntoChiediRispostaSegna) {
    VistaSmistamento* v = smista();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->isModal());
    const auto s = finestra->smistamento();
    EXPECT_EQ(v->smistamento(), s);
    EXPECT_EQ(s->ai(), "claude");
    EXPECT_EQ(s->mandati().size(), 3u);

    // The ready screen: what happens, the agent to use, the expected use, the ask button.
    EXPECT_THAT(testi(v->schermo()), ElementsAre(T::spiega(3), "AI da usare", T::consumo(s->stimaToken()),
                                                 "Chiedi a Claude Code"));
    auto* scelta = v->findChild<QComboBox*>("sceltaAi");
    ASSERT_EQ(scelta->count(), 4);
    EXPECT_EQ(scelta->currentText(), QStringLiteral("Claude Code"));
    EXPECT_EQ(scelta->itemText(2), QStringLiteral("Antigravity"));
    scelta->setCurrentIndex(1);
    emit scelta->activated(1);
    EXPECT_EQ(s->ai(), "codex");
    EXPECT_THAT(testi(v->schermo()), Contains("Chiedi a Codex"));
    // Asking spends the agent's allowance: Return on the picker asks nothing.
    scelta->setFocus(Qt::TabFocusReason);
    QTest::keyClick(scelta, Qt::Key_Return);
    EXPECT_EQ(s->fase(), Fase::pronto);

    // Asked: the running screen names the agent until its answer comes.
    prove::scrivi(amb.radice() + "/sblocca", "");
    fs::remove(amb.radice() + "/sblocca");
    amb.imposta("FINTO_AGENTE_ASPETTA", amb.radice() + "/sblocca");
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"riassunto": "Due personalizzazioni, un problema.", "voci": [
        {"file": "menu.php", "tipo": "problema", "spiegazione": "Il menu perde la voce Contatti."},
        {"file": "logo.svg", "tipo": "personalizzazione", "spiegazione": "Il logo del cliente."},
        {"file": "colori.css", "tipo": "personalizzazione", "spiegazione": "I colori del cliente."},
        {"file": "menu.php", "tipo": "dubbio", "spiegazione": "Forse voluto."},
        {"file": "menu.php", "tipo": "nota", "spiegazione": "Mai mostrata."}]})");
    pulsante(v, "Chiedi a Codex")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(s->fase(), Fase::inCorso);
    EXPECT_THAT(testi(v->schermo()), ElementsAre("Codex sta leggendo le differenze…", T::diSolito()));
    prove::scrivi(amb.radice() + "/sblocca", "");
    risposta(v);

    // The answer by group; an entry of another kind shows nowhere.
    ASSERT_EQ(s->fase(), Fase::fatto);
    EXPECT_THAT(testi(v->schermo()),
                ElementsAre("Due personalizzazioni, un problema.",
                            TestiGiudizio::tempoEConsumo(s->secondi(), s->consumo()),
                            "Problemi da sistemare (1)", "menu.php", "Il menu perde la voce Contatti.",
                            "Da guardare insieme (1)", "menu.php", "Forse voluto.",
                            "Personalizzazioni normali (2)", "logo.svg", "Il logo del cliente.", "colori.css",
                            "I colori del cliente.", "Segna le 2 personalizzazioni come volute"));

    // Marking: exactly the two customisations become intended choices, the sheet closes
    // and the window lets go of the request; the refresh moves both files to the choices.
    pulsante(v, "Segna le 2 personalizzazioni come volute")->click();
    EXPECT_TRUE(stato->inControllo());
    EXPECT_EQ(finestra->smistamento(), nullptr);
    fine();
    const auto scelte = Scelta::carica(progetto.fileScelte());
    ASSERT_EQ(scelte.size(), 2u);
    EXPECT_EQ(scelte[0].file, "logo.svg");
    EXPECT_EQ(scelte[0].perche, "personalizzazione: Il logo del cliente.");
    EXPECT_EQ(scelte[0].decisa_da, "proposta da Codex, confermata da te");
    EXPECT_EQ(scelte[1].file, "colori.css");
    EXPECT_THAT(stato->scheda(progetto.id())->problemi(), ElementsAre("menu.php"));
    EXPECT_EQ(stato->scheda(progetto.id())->volute().size(), 2u);
}

// The counts agree with what the button marks: "./colori.css" is the question's
// colori.css, and a customisation of a file the question was not about is shown under its
// own note, counted nowhere and never marked.
TEST_F(Foglio, ContiCheTornanoColPulsante) {
    VistaSmistamento* v = smista();
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"voci": [
        {"file": "./colori.css", "tipo": "personalizzazione", "spiegazione": "I colori del cliente."},
        {"file": "logo.svg", "tipo": "personalizzazione", "spiegazione": "Il logo del cliente."},
        {"file": "altro.css", "tipo": "personalizzazione", "spiegazione": "Mai chiesto."}]})");
    pulsante(v, "Chiedi a Claude Code")->click();
    risposta(v);
    const auto s = finestra->smistamento();
    ASSERT_EQ(s->fase(), Fase::fatto);
    EXPECT_THAT(testi(v->schermo()),
                ElementsAre(TestiGiudizio::tempoEConsumo(s->secondi(), s->consumo()), "Personalizzazioni normali (2)",
                            "./colori.css", "I colori del cliente.", "logo.svg", "Il logo del cliente.",
                            T::nonChieste(), "altro.css", "Mai chiesto.", "Segna le 2 personalizzazioni come volute"));

    pulsante(v, "Segna le 2 personalizzazioni come volute")->click();
    fine();
    std::vector<std::string> file;
    for (const auto& c : Scelta::carica(progetto.fileScelte())) file.push_back(c.file);
    EXPECT_THAT(file, ElementsAre("colori.css", "logo.svg"));
}

// A refresh that ends while the user reads far down the answer leaves the answer where it
// is: the done screen does not offer the agents, so it is not rebuilt for them.
TEST_F(Foglio, UnControlloCheFinisceNonTornaInCima) {
    VistaSmistamento* v = smista();
    std::string voci;
    for (int i = 0; i < 30; ++i)
        voci += std::string(i ? "," : "") + R"({"file": "menu.php", "tipo": "dubbio", "spiegazione": "Voce )" +
                std::to_string(i) + R"(."})";
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"voci": [)" + voci + "]}");
    pulsante(v, "Chiedi a Claude Code")->click();
    risposta(v);
    QWidget* schermo = v->schermo();
    auto* area = qobject_cast<QScrollArea*>(schermo);
    ASSERT_TRUE(area);
    QCoreApplication::processEvents();
    auto* barra = area->verticalScrollBar();
    ASSERT_GT(barra->maximum(), 0);
    barra->setValue(barra->maximum());

    stato->aggiorna();
    fine();
    emit stato->aiInstallateCambiato(); // as when an agent came or went
    QCoreApplication::processEvents();
    EXPECT_EQ(v->schermo(), schermo);
    EXPECT_EQ(barra->value(), barra->maximum());
    v->reject();
}

TEST_F(Foglio, ErroreEAltreAI) {
    amb.imposta("FINTO_AGENTE_MODO", "vuota");
    VistaSmistamento* v = smista();
    pulsante(v, "Chiedi a Claude Code")->click();
    risposta(v);
    ASSERT_EQ(v->smistamento()->fase(), Fase::errore);
    // The runner's message, then the other agents installed, in order.
    EXPECT_THAT(testi(v->schermo()),
                ElementsAre(v->smistamento()->messaggio(), "Puoi provare con un'altra AI che hai:", "Codex",
                            "Antigravity", "Grok Build (ex Cursor)"));
    EXPECT_FALSE(v->smistamento()->messaggio().empty());

    // Another agent: asked at once.
    amb.imposta("FINTO_AGENTE_MODO", std::nullopt);
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"voci": []})");
    pulsante(v, "Antigravity")->click();
    EXPECT_EQ(v->smistamento()->ai(), "gemini");
    EXPECT_EQ(v->smistamento()->fase(), Fase::inCorso);
    risposta(v);
    // Nothing sorted: the time line alone, no group, no button.
    EXPECT_THAT(testi(v->schermo()), ElementsAre(TestiGiudizio::tempoEConsumo(v->smistamento()->secondi(),
                                                                              v->smistamento()->consumo())));

    // The only agent installed fails: its message alone.
    for (const char* p : {"codex", "agy", "cursor-agent"})
        fs::remove(cartellaProgrammi() + "/" + p);
    stato->aggiorna();
    fine();
    v->reject();
    amb.imposta("FINTO_AGENTE_MODO", "vuota");
    v = smista();
    pulsante(v, "Chiedi a Claude Code")->click();
    risposta(v);
    EXPECT_THAT(testi(v->schermo()), ElementsAre(v->smistamento()->messaggio()));
}

// Without any agent: nothing to pick, the ask button names nobody and is off, the rest shows.
TEST_F(Foglio, NessunaAI) {
    for (const auto& [ai, p] : prove::programmiAgenti)
        fs::remove(cartellaProgrammi() + "/" + p);
    stato->aggiorna();
    fine();
    VistaSmistamento* v = smista();
    EXPECT_EQ(v->smistamento()->ai(), "");
    EXPECT_EQ(v->findChild<QComboBox*>("sceltaAi")->count(), 0);
    EXPECT_THAT(testi(v->schermo()), ElementsAre(T::spiega(3), "AI da usare",
                                                 T::consumo(v->smistamento()->stimaToken()), "Chiedi a "));
    EXPECT_FALSE(pulsante(v, "Chiedi a ")->isEnabled());
}

// Closing while the agent works, then a new triage: the new request's ready screen, which
// the earlier answer, when it comes, leaves alone.
TEST_F(Foglio, ChiusoMentreLavora) {
    amb.imposta("FINTO_AGENTE_ASPETTA", amb.radice() + "/sblocca");
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"voci": [{"file": "logo.svg", "tipo": "personalizzazione"}]})");
    VistaSmistamento* v = smista();
    const std::shared_ptr<Smistamento> prima = v->smistamento();
    pulsante(v, "Chiedi a Claude Code")->click();
    pulsante(v, "Chiudi")->click();
    EXPECT_EQ(finestra->smistamento(), nullptr);
    // The preferred agent, now that one is set.
    StatoAI::aiPreferita("codex");
    v = smista();
    ASSERT_NE(v->smistamento(), prima);
    EXPECT_EQ(v->smistamento()->ai(), "codex");
    prove::scrivi(amb.radice() + "/sblocca", "");
    ASSERT_TRUE(prove::aspetta([&] { return prima->fase() == Fase::fatto; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(v->smistamento()->fase(), Fase::pronto);
    EXPECT_THAT(testi(v->schermo()), Contains("Chiedi a Codex"));
}

// The sheet's own texts in both languages; numbers grouped as the system's format groups
// them, whatever the interface language.
TEST(TestiSmistamento, Italiano) {
    prove::AmbienteProva amb("it");
    if (!Lingua::italiano()) GTEST_SKIP();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(T::chiediA("zzz"), "Chiedi a ");
    EXPECT_EQ(T::staLeggendo("zzz"), "zzz sta leggendo le differenze…");
    EXPECT_EQ(T::consumo(12345),
              "Consumo previsto: circa 12,345 token del tuo abbonamento. Con una versione gratuita "
              "l'uso può finire presto.");
    EXPECT_EQ(T::segnaTutte(2), "Segna le 2 personalizzazioni come volute");
    EXPECT_EQ(T::testaGruppo(T::gruppi()[1], 3), "Da guardare insieme (3)");
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_THAT(T::consumo(1234), ::testing::StartsWith("Consumo previsto: circa 1.234 token"));
    QLocale::setDefault(QLocale::system());
}

TEST(TestiSmistamento, Inglese) {
    prove::AmbienteProva amb("en");
    if (Lingua::italiano()) GTEST_SKIP();
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_THAT(T::consumo(1234), ::testing::StartsWith("Expected usage: about 1.234 tokens"));
    EXPECT_EQ(T::chiediA("gemini"), "Ask Antigravity");
    EXPECT_EQ(T::spiega(1).substr(0, 42), "The AI reads the differences of 1 fixed pa");
    EXPECT_EQ(T::segnaTutte(3), "Mark the 3 customizations as intended");
    EXPECT_EQ(T::testaGruppo(T::gruppi()[2], 1), "Normal customizations (1)");
    QLocale::setDefault(QLocale::system());
}

namespace {

class FoglioInglese : public Foglio {
  protected:
    FoglioInglese() : Foglio("en") {}
};

} // namespace

TEST_F(Foglio, Foto) {
    foto("it");
}

TEST_F(FoglioInglese, Foto) {
    foto("en");
}
