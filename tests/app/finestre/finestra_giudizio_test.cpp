// The opinion window over requests asked through the fake agent and over the sample
// answers of the screenshot set: each phase's screen, each kind's result texts and lists,
// answers of the wrong types, the map's approval, and asking another agent after a failure.
#include "finestre/finestra_giudizio.h"

#include "agenti/ai.h"
#include "agenti/finto_agente.h"
#include "app/aiuto.h"
#include "base/fine_lavoro_base.h"
#include "base/impostazioni.h"
#include "base/lingua.h"
#include "finestre/giudizio_ai.h"
#include "kit/istantanea.h"
#include "kit/scritta.h"
#include "kit/stile.h"
#include "opinioni/mappa.h"
#include "riferimento/archivio.h"
#include "stato/stato_app.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <QApplication>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <gmock/gmock.h>

using namespace velmora;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;
using Fase = GiudizioAI::Fase;
namespace fs = std::filesystem;

namespace {

// The sample answer of a kind, as the screenshot set shows it.
json campione(const std::string& nome) {
    auto j = AI::estraiJSON(prove::leggi(std::string(VELMORA_FIXTURES) + "/giudizi/" + nome + "-risposta.txt"));
    EXPECT_TRUE(j.has_value()) << nome;
    return j.value_or(json::object());
}

// Lets queued redraws run.
void sbriga() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The window shown off screen at its size, laid out.
void mostra(FinestraGiudizio& f, int altezza = 640) {
    f.setAttribute(Qt::WA_DontShowOnScreen);
    f.resize(720, altezza);
    f.show();
    sbriga();
}

// Every text of the window, one per line, in the order they were made.
std::string testi(const QWidget& w) {
    std::string r;
    for (const QLabel* l : w.findChildren<QLabel*>())
        if (!l->text().isEmpty()) r += l->text().toStdString() + "\n";
    for (const QAbstractButton* b : w.findChildren<QAbstractButton*>()) r += "[" + b->text().toStdString() + "]\n";
    return r;
}

class Finestra : public prove::ConFintoAgente {
  protected:
    explicit Finestra(const std::string& lingua = "it") : ConFintoAgente(lingua) {
        EXPECT_TRUE(prove::aspetta([&] { return !stato.inControllo(); }));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~Finestra() override { QLocale::setDefault(locale); }

    // A request with a fixed question and reference files, its preparation finished.
    std::shared_ptr<GiudizioAI> richiesta(TipoGiudizio tipo, std::string domanda = "La domanda",
                                          std::optional<std::string> riferimento = std::nullopt,
                                          std::vector<std::string> file = {}) {
        auto g = GiudizioAI::crea(tipo, titolo(tipo), std::nullopt, riferimento,
                                  [domanda, file] { return std::pair{domanda, file}; });
        EXPECT_TRUE(prove::aspetta([&] { return g->fase() != Fase::preparo; }));
        return g;
    }
    // A request shown done with `risposta`, as the screenshot set makes them.
    std::shared_ptr<GiudizioAI> fatta(TipoGiudizio tipo, json risposta, std::optional<std::string> riferimento = {},
                                      std::vector<std::string> file = {}) {
        auto g = richiesta(tipo, "La domanda", riferimento, std::move(file));
        g->impostaRisposta(std::move(risposta));
        g->impostaSecondi(60);
        g->impostaFase(Fase::fatto);
        return g;
    }

    StatoApp stato{[](const ProgettoVelmora& p) { return SchedaProgetto{.progetto = p}; }};
    const QLocale locale; // the default before the test's
};

// The window's text for a request done with this answer.
#define TESTI_DI(tipo, risposta) [&] { FinestraGiudizio f(stato, fatta(tipo, risposta)); sbriga(); return testi(f); }()

} // namespace

TEST_F(Finestra, PrimaDiChiedereEInCorso) {
    // 9000 scalars: 7000 tokens expected, grouped as the system's locale does.
    auto g = richiesta(TipoGiudizio::presa, std::string(9000, 'x'));
    g->impostaAi("");
    FinestraGiudizio f(stato, g);
    sbriga();
    auto* chiedi = f.findChild<QAbstractButton*>("chiedi");
    auto* scelta = f.findChild<QComboBox*>("sceltaAI");
    ASSERT_TRUE(chiedi && scelta);
    // No agent: the button names none and is off; the picker offers the installed ones.
    EXPECT_EQ(chiedi->text(), "Chiedi a ");
    EXPECT_FALSE(chiedi->isEnabled());
    ASSERT_EQ(scelta->count(), 4);
    EXPECT_EQ(scelta->itemText(2), "Antigravity");
    EXPECT_THAT(testi(f), HasSubstr("Consumo previsto: circa 7.000 token del tuo abbonamento."));
    EXPECT_THAT(testi(f), HasSubstr(spiega(TipoGiudizio::presa)));

    // Choosing an agent sets it and names it on the button.
    scelta->activated(1);
    EXPECT_EQ(g->ai(), "codex");
    sbriga();
    chiedi = f.findChild<QAbstractButton*>("chiedi");
    EXPECT_EQ(chiedi->text(), "Chiedi a Codex");
    EXPECT_TRUE(chiedi->isEnabled());

    // Asking: the progress screen with the elapsed time, then the result.
    amb.imposta("FINTO_AGENTE_ASPETTA", amb.radice() + "/via");
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"riassunto": "Tutto a posto."})");
    chiedi->click();
    sbriga();
    EXPECT_EQ(g->fase(), Fase::inCorso);
    EXPECT_THAT(testi(f), HasSubstr("Codex sta leggendo…"));
    auto* tempo = f.findChild<QLabel*>("tempo");
    ASSERT_TRUE(tempo);
    EXPECT_EQ(tempo->text(), "Tempo trascorso: 0:00");
    ASSERT_TRUE(prove::aspetta([&] { return tempo->text() == "Tempo trascorso: 0:01"; }, 30));
    prove::scrivi(amb.radice() + "/via", "");
    ASSERT_TRUE(prove::aspetta([&] { return g->fase() == Fase::fatto; }));
    sbriga();
    EXPECT_THAT(testi(f), HasSubstr("Tutto a posto.\n"));
    EXPECT_TRUE(f.scorre());
}

TEST_F(Finestra, DopoUnFallimentoUnAltraAI) {
    auto g = richiesta(TipoGiudizio::presa);
    FinestraGiudizio f(stato, g);
    amb.imposta("FINTO_AGENTE_MODO", "crash");
    g->chiedi();
    ASSERT_TRUE(prove::aspetta([&] { return g->fase() == Fase::errore; }));
    sbriga();
    EXPECT_THAT(testi(f), HasSubstr("errore interno: qualcosa si è rotto\nPuoi provare con un'altra AI che hai:\n"));
    // The three others, in order, without the one that failed.
    std::vector<std::string> altre;
    for (auto* b : f.findChildren<QPushButton*>()) altre.push_back(b->text().toStdString());
    EXPECT_EQ(altre, (std::vector<std::string>{"Codex", "Antigravity", "Grok Build (ex Cursor)"}));

    amb.imposta("FINTO_AGENTE_MODO", std::nullopt);
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"riassunto": "Va bene."})");
    f.findChild<QPushButton*>("altra-codex")->click();
    EXPECT_EQ(g->ai(), "codex");
    ASSERT_TRUE(prove::aspetta([&] { return g->fase() == Fase::fatto; }));
    EXPECT_EQ(avvio()["programma"], "codex");

    // A failed preparation offers no other agent.
    auto rotta = GiudizioAI::crea(TipoGiudizio::presa, "Prova", std::nullopt, std::nullopt,
                                  []() -> std::pair<std::string, std::vector<std::string>> { throw std::runtime_error("illeggibile"); });
    ASSERT_TRUE(prove::aspetta([&] { return rotta->fase() == Fase::errore; }));
    FinestraGiudizio r(stato, rotta);
    EXPECT_EQ(testi(r), "Prova\nilleggibile\n");
}

TEST_F(Finestra, RisultatoPresa) {
    const std::string t = TESTI_DI(TipoGiudizio::presa, campione("presa"));
    for (const char* atteso : {
             "Risposta in 60 secondi.\n",
             "Cosa è fragile (3)\nModulo prenotazioni modificato a mano\nLa validazione delle date è stata copiata e "
             "cambiata: non riceve più le correzioni del riferimento. (moduli/prenota.php, js/calendario.js)\n",
             "Nessun test sui prezzi\nI prezzi con l'IVA sono calcolati in tre posti diversi.\n",
             "Cosa è rimasto indietro (2)\n", "Cosa è fatto bene (2)\n", "Personalizzazioni che sembrano volute (1)\n",
             "Cosa si può togliere (1)\n",
             "Piano proposto, da approvare un passo alla volta\n1.\nRiportare la correzione dell'header dal "
             "riferimento\nalta · Su iPhone il menu copre il titolo.\n2.\n",
             "Velmora non fa niente da solo: i passi li decidi tu, con l'AI con cui lavori.\n",
             "Domande per te\n• Il modulo prenotazioni deve restare diverso da quello del riferimento?\n• Vuoi che "
             "l'avviso cookie segua sempre il riferimento?\nSì (consigliata) · No · Più avanti\n"})
        EXPECT_THAT(t, HasSubstr(atteso));
}

// A result that fits the window leaves nothing to scroll; a taller window than it needs
// gives no empty range under it.
TEST_F(Finestra, RisultatoCheStaNonScorre) {
    auto* f = new FinestraGiudizio(stato, fatta(TipoGiudizio::presa, campione("presa")));
    sbriga();
    Istantanea::immagine(f, 720, 1400);
    ASSERT_TRUE(f->scorre());
    EXPECT_EQ(f->scorre()->verticalScrollBar()->maximum(), 0);
    Istantanea::immagine(f, 720, 500);
    EXPECT_GT(f->scorre()->verticalScrollBar()->maximum(), 0);
    delete f;
}

TEST_F(Finestra, RisposteDelTipoSbagliato) {
    // A list with a string in it is no list; a title that is a number is an empty line that
    // still counts; a file that is a single string gives no file list; no plan text: " · ".
    std::string t = TESTI_DI(TipoGiudizio::presa, json::parse(R"({
        "riassunto": 3, "fragile": [{"titolo": "a"}, "b"],
        "indietro": [{"titolo": 7, "dettaglio": "d", "file": "x.php"}, {"titolo": "b", "dettaglio": "", "file": ["y"]}],
        "piano": [{}], "domande": [], "dubbi": ["non letto"]})"));
    EXPECT_EQ(t, titolo(TipoGiudizio::presa) + "\nRisposta in 60 secondi.\nCosa è rimasto indietro (2)\nd\nb\n (y)\n"
                 "Piano proposto, da approvare un passo alla volta\n1.\n · \n"
                 "Velmora non fa niente da solo: i passi li decidi tu, con l'AI con cui lavori.\n");

    // Questions: `dubbi` when `domande` is no list; elements of other types skipped;
    // choices that are not all strings are none; two equal suggested choices both marked.
    t = TESTI_DI(TipoGiudizio::confrontoAI, json::parse(R"({
        "domande": "no", "dubbi": ["uno", 4, [1], {"domanda": "due", "scelte": ["A", 1]},
                                   {"domanda": "tre", "scelte": ["X", "Y", "X"], "consigliata": "X"},
                                   {"scelte": ["P"], "consigliata": "Q"}],
        "lavoro_doppio": [{}], "stili": {"ai": "no"}})"));
    EXPECT_EQ(t, titolo(TipoGiudizio::confrontoAI) + "\nRisposta in 60 secondi.\nLavoro fatto due volte (1)\n — \n Nel riferimento: . \n"
                 "Domande per te\n• uno\n• due\n• tre\nX (consigliata) · Y · X (consigliata)\n• \nP\n");

    // The time truncated; the tokens in the system's grouping, not the interface language's.
    EXPECT_EQ(TestiGiudizio::tempoEConsumo(59.9, std::nullopt), "Risposta in 59 secondi.");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(TestiGiudizio::tempoEConsumo(42, 12345), "Risposta in 42 secondi, circa 12,345 token.");
    // The count of the items not shown as well, whatever the interface language.
    EXPECT_EQ(TestiGiudizio::altre(99970), "…e altre 99,970, non mostrate qui.");
}

TEST_F(Finestra, RisultatoConfronto) {
    const std::string t = TESTI_DI(TipoGiudizio::confrontoAI, campione("confronto"));
    for (const char* atteso : {
             "Chi ha fatto cosa (3)\nForno Aurora\nClaude ha rifatto il calendario delle prenotazioni e aggiunto i "
             "giorni di chiusura.\n",
             "Lavoro fatto due volte (2)\nHeader su iPhone — Trattoria Il Faro, Forno Aurora\nUna correzione usa il "
             "CSS, l'altra JavaScript. Nel riferimento: la versione CSS, più semplice. Così tutti i siti la ricevono\n",
             "Come lavora ogni AI (2)\nClaude\n",
             "Domande per te\n• Il modulo contatti dello Studio Bellini deve entrare nel Core?\n"})
        EXPECT_THAT(t, HasSubstr(atteso));
}

TEST_F(Finestra, RisultatoCanone) {
    auto g = fatta(TipoGiudizio::canone, campione("canone"));
    auto misura = [](std::string file, int64_t m, int64_t max, std::string unita) {
        return Canone::Misura{file, "", m, max, unita, static_cast<double>(m) / static_cast<double>(max)};
    };
    g->impostaLimiti({misura("a.md", 940, 1000, "parole"), misura("b.md", 949, 1000, "parole"),
                      misura("c.md", 1210, 1300, "battute"), misura("d.md", 3600, 3000, "parole"),
                      misura("e.md", 95, 100, "parole"), misura("c.md", 300, 1000, "parole")});
    FinestraGiudizio f(stato, g);
    sbriga();
    const std::string t = testi(f);
    // Highest share first; a tie keeps the request's order.
    EXPECT_THAT(t, HasSubstr("Limiti misurati da Velmora, senza AI\nd.md\n3.600 / 3.000 parole (120%)\n"
                             "e.md\n95 / 100 parole (95%)\nb.md\n949 / 1.000 parole (95%)\n"
                             "a.md\n940 / 1.000 parole (94%)\nc.md\n1.210 / 1.300 battute (93%)\nc.md\n"));
    auto colore = [&](const std::string& testo) {
        for (auto* l : f.findChildren<Scritta*>())
            if (l->text().toStdString() == testo) return l->colore();
        return Stile::primario();
    };
    EXPECT_EQ(colore("95 / 100 parole (95%)"), Stile::arancio());
    EXPECT_EQ(colore("3.600 / 3.000 parole (120%)"), Stile::arancio());
    EXPECT_EQ(colore("949 / 1.000 parole (95%)"), Stile::secondario());
    for (const char* atteso : {
             "Regole che si contraddicono nel tempo (2)\nVale: La lanterna si accende solo con la marea alta\nPrima "
             "(2024-02): la lanterna si accendeva a mano. Dopo (2025-06): si accende da sola con la marea\n",
             "Prima (?): Mira è figlia unica. Dopo (?): Mira parla del fratello maggiore\n",
             "Personaggi (2)\nMira Vessel\nLa guardiana del faro, diciassette anni, testarda. Non può: usare la "
             "lanterna per sé\nIl Cartografo\nUn vecchio che disegna mappe di coste che non esistono ancora.\n",
             "Luoghi (2)\n", "Regole del mondo (1)\n", "Regole di scrittura valide oggi (2)\n",
             "Idee scartate (1)\nUn secondo faro sull'isola di fronte\n2024-09 · note/idee.md\n"})
        EXPECT_THAT(t, HasSubstr(atteso));

    // No measured limits: no limits section, even with limits in the answer.
    EXPECT_THAT(TESTI_DI(TipoGiudizio::canone, campione("canone")), Not(HasSubstr("Limiti misurati")));
}

TEST_F(Finestra, RisultatoMappaEApprovazione) {
    const std::string R = amb.radice() + "/Core siti";
    const std::vector<std::string> file = {"README.md", "css/base.css", "css/colori.css", "css/header.css", "index.php",
                                           "js/calendario.js", "moduli/prenota.php", "note/decisioni.md",
                                           "pagine/chi-siamo.php", "parziali/menu.php", "robots.txt"};
    for (const auto& f : file) prove::scrivi(R + "/" + f, "x\n");
    Impostazioni::salvaRiferimenti({{R, InfoRiferimento{}}});
    auto g = richiesta(TipoGiudizio::mappa, "La domanda", R, file);
    g->impostaAi("claude");
    amb.imposta("FINTO_AGENTE_RISPOSTA", prove::leggi(std::string(VELMORA_FIXTURES) + "/giudizi/mappa-risposta.txt"));
    g->chiedi();
    ASSERT_TRUE(prove::aspetta([&] { return g->fase() == Fase::fatto; }));
    FinestraGiudizio f(stato, g);
    sbriga();
    const std::string t = testi(f);
    for (const char* atteso : {
             "Parti fisse (2)\nImpaginazione e menu (dal 2024-05)\nindex.php, parziali/menu.php, parziali/piede.php — "
             "Ogni sito derivato le tiene identiche.\nStili di base\n",
             "Parti libere (2)\nContenuti delle pagine\npagine/* — Ogni cliente ha i suoi testi.\nColori del "
             "marchio\ncss/colori.css\n",
             "Moduli opzionali (1)\nPrenotazioni (dal 2025-01)\n", "Restano nel riferimento (1)\n",
             "Controlli di Velmora sulla risposta\nFile citati che non esistono: parziali/piede.php\nFile che l'AI "
             "non ha messo in nessuna parte (1): robots.txt\n",
             "Approva la mappa\nApprovandola,"})
        EXPECT_THAT(t, HasSubstr(atteso));
    // A part whose kind is spelt otherwise, or missing, is in no section.
    EXPECT_THAT(t, Not(HasSubstr("Scritto male")));
    EXPECT_THAT(t, Not(HasSubstr("Senza tipo")));

    // Approving with the name left empty: the reference folder's name, the map and the
    // registry written, a refresh started; the button gives way for good.
    auto* nome = f.findChild<QLineEdit*>("nomeMappa");
    ASSERT_TRUE(nome);
    EXPECT_THAT(nome->placeholderText().toStdString(), HasSubstr("«Bibbia del Faro»"));
    f.findChild<QAbstractButton*>("approva")->click();
    EXPECT_TRUE(stato.inControllo());
    const auto mappa = json::parse(prove::leggi(Mappa::fileMappa(R)));
    EXPECT_EQ(mappa["nome"], "Core siti");
    EXPECT_EQ(mappa["file"]["moduli/prenota.php"], "opzionale");
    EXPECT_EQ(FineLavoro::riferimenti().at(R).mappa, Mappa::fileMappa(R));
    sbriga();
    EXPECT_EQ(f.findChild<QAbstractButton*>("approva"), nullptr);
    EXPECT_TRUE(f.findChild<QWidget*>("approvata"));
    ASSERT_TRUE(prove::aspetta([&] { return !stato.inControllo(); }));

    // A failed approval keeps the button, says why, and lets the user press it again;
    // a name typed with a blank is passed as it stands.
    auto g2 = fatta(TipoGiudizio::mappa, g->risposta(), R, file);
    FinestraGiudizio f2(stato, g2);
    sbriga();
    fs::remove_all(amb.dati() + "/mappe");
    prove::scrivi(amb.dati() + "/mappe", "non una cartella");
    f2.findChild<QLineEdit*>("nomeMappa")->setText("Core ");
    f2.findChild<QLineEdit*>("nomeMappa")->textEdited("Core ");
    f2.findChild<QAbstractButton*>("approva")->click();
    sbriga();
    EXPECT_FALSE(g2->messaggio().empty());
    ASSERT_TRUE(f2.findChild<QLabel*>("approvazioneFallita"));
    fs::remove(amb.dati() + "/mappe");
    f2.findChild<QAbstractButton*>("approva")->click();
    EXPECT_EQ(json::parse(prove::leggi(Mappa::fileMappa(R)))["nome"], "Core ");
    sbriga();
    EXPECT_EQ(f2.findChild<QLabel*>("approvazioneFallita"), nullptr);

    // An answer that gives no reference file a part is not offered for approval; without
    // parts, every file is listed as not placed, the first 30 of the full count.
    std::vector<std::string> molti;
    for (int i = 0; i < 45; ++i) molti.push_back("f" + std::to_string(100 + i) + ".txt");
    for (const char* risposta : {R"({"parti": [{"tipo": "fissa", "file": ["altrove.txt"]}]})", R"({"riassunto": "Niente."})"}) {
        auto gv = richiesta(TipoGiudizio::mappa, "La domanda", R, molti);
        amb.imposta("FINTO_AGENTE_RISPOSTA", risposta);
        gv->chiedi();
        ASSERT_TRUE(prove::aspetta([&] { return gv->fase() == Fase::fatto; }));
        FinestraGiudizio v(stato, gv);
        sbriga();
        EXPECT_EQ(v.findChild<QAbstractButton*>("approva"), nullptr);
        EXPECT_TRUE(v.findChild<QLabel*>("nonApprovabile"));
        const std::string tv = testi(v);
        EXPECT_THAT(tv, HasSubstr("File che l'AI non ha messo in nessuna parte (45): f100.txt, "));
        EXPECT_THAT(tv, HasSubstr(", f129.txt\n"));
        EXPECT_THAT(tv, Not(HasSubstr("f130.txt")));
    }
}

// With the keyboard: asking spends the agent's allowance and approving a map writes, so
// neither is the window's default. Return on the agent picker asks nothing and Return in the
// map's name field approves nothing; Return on the focused button does it.
TEST_F(Finestra, InvioSoloDalPulsante) {
    auto invio = [](QWidget* dove) {
        dove->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dove, Qt::Key_Return);
        sbriga();
    };
    auto g = richiesta(TipoGiudizio::presa);
    g->impostaAi("codex");
    FinestraGiudizio f(stato, g);
    ASSERT_TRUE(prove::attivaConTastiera(&f));
    sbriga();
    auto* scelta = f.findChild<QComboBox*>("sceltaAI");
    auto* chiedi = f.findChild<QAbstractButton*>("chiedi");
    ASSERT_TRUE(scelta && chiedi);
    invio(scelta);
    EXPECT_EQ(g->fase(), Fase::pronto);
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"riassunto": "Va bene."})");
    invio(chiedi);
    ASSERT_TRUE(prove::aspetta([&] { return g->fase() == Fase::fatto; }));

    const std::string R = amb.radice() + "/Core siti";
    const std::vector<std::string> file = {"index.php", "parziali/menu.php", "css/colori.css"};
    for (const auto& n : file) prove::scrivi(R + "/" + n, "x\n");
    Impostazioni::salvaRiferimenti({{R, InfoRiferimento{}}});
    FinestraGiudizio m(stato, fatta(TipoGiudizio::mappa, campione("mappa"), R, file));
    ASSERT_TRUE(prove::attivaConTastiera(&m));
    sbriga();
    auto* nome = m.findChild<QLineEdit*>("nomeMappa");
    auto* approva = m.findChild<QAbstractButton*>("approva");
    ASSERT_TRUE(nome && approva);
    invio(nome);
    EXPECT_FALSE(fs::exists(Mappa::fileMappa(R)));
    invio(approva);
    EXPECT_TRUE(fs::exists(Mappa::fileMappa(R)));
    ASSERT_TRUE(prove::aspetta([&] { return !stato.inControllo(); }));
}

// One unbroken token (a digest, a JSON fragment, a long path) breaks inside itself: the
// result and the error line stay within the window, and nothing scrolls sideways.
TEST_F(Finestra, ParoleLungheDentroLaFinestra) {
    const std::string digest(128, 'f');
    auto g = fatta(TipoGiudizio::presa,
                   json{{"riassunto", "Il pacchetto ha sha512 " + digest + " e nient'altro di strano."},
                        {"fragile", json::array({{{"titolo", "Chiave " + digest},
                                                  {"dettaglio", R"({"chiave":")" + digest + R"("})"},
                                                  {"file", json::array({"config/" + digest + ".php"})}}})}});
    FinestraGiudizio f(stato, g);
    mostra(f);
    QWidget* vista = f.scorre()->viewport();
    EXPECT_EQ(f.scorre()->widget()->width(), vista->width());
    for (auto* s : f.scorre()->widget()->findChildren<Scritta*>())
        EXPECT_LE(s->mapTo(vista, QPoint(s->width(), 0)).x(), vista->width()) << s->text().toStdString();

    // The error screen: the agent's long line of output.
    auto e = richiesta(TipoGiudizio::presa);
    e->impostaMessaggio("errore dell'agente: " + digest + digest);
    e->impostaFase(Fase::errore);
    FinestraGiudizio fe(stato, e);
    mostra(fe);
    auto* m = fe.findChild<Scritta*>("messaggio");
    ASSERT_TRUE(m);
    EXPECT_LE(m->mapTo(&fe, QPoint(m->width(), 0)).x(), 720 - 24);
    EXPECT_GE(m->height(), 3 * m->fontMetrics().lineSpacing());

    // To look at them: VELMORA_FOTO_GIUDIZIO names a folder.
    if (const char* cartella = std::getenv("VELMORA_FOTO_GIUDIZIO")) {
        f.grab().save(QString::fromStdString(std::string(cartella) + "/parole-lunghe-risultato.png"));
        fe.grab().save(QString::fromStdString(std::string(cartella) + "/parole-lunghe-errore.png"));
    }
}

// A refresh that ends while the user types a map name, or reads far down an answer, leaves
// the result as it is: the same field with what was typed, the same place in the answer.
// Only the screens that offer the agents follow the installed ones.
TEST_F(Finestra, UnControlloCheFinisceNonRifaIlRisultato) {
    const std::string R = amb.radice() + "/Core siti";
    const std::vector<std::string> file = {"index.php", "css/colori.css", "pagine/chi-siamo.php"};
    auto g = fatta(TipoGiudizio::mappa, campione("mappa"), R, file);
    FinestraGiudizio f(stato, g);
    mostra(f, 560);
    QLineEdit* nome = f.findChild<QLineEdit*>("nomeMappa");
    ASSERT_TRUE(nome);
    nome->setText("Sit");
    nome->textEdited("Sit");
    auto* barra = f.scorre()->verticalScrollBar();
    ASSERT_GT(barra->maximum(), 0);
    barra->setValue(barra->maximum());

    stato.aggiorna();
    ASSERT_TRUE(prove::aspetta([&] { return !stato.inControllo(); }));
    emit stato.aiInstallateCambiato(); // as when an agent came or went: not for a result
    sbriga();
    EXPECT_EQ(f.findChild<QLineEdit*>("nomeMappa"), nome);
    EXPECT_EQ(nome->text(), "Sit");
    EXPECT_EQ(barra->value(), barra->maximum());

    // The screen before asking does follow them.
    auto pronta = richiesta(TipoGiudizio::presa);
    FinestraGiudizio p(stato, pronta);
    sbriga();
    QWidget* prima = p.schermo();
    emit stato.aiInstallateCambiato();
    sbriga();
    EXPECT_NE(p.schermo(), prima);
}

namespace {

// Pictures of every screennamespace {

// Pictures of every screen, written only when VELMORA_FOTO_GIUDIZIO names a folder; the
// language comes from VELMORA_FOTO_LINGUA, the theme from VELMORA_FOTO_TEMA.
class FotoGiudizio : public Finestra {
  protected:
    FotoGiudizio() : Finestra(std::getenv("VELMORA_FOTO_LINGUA") ? std::getenv("VELMORA_FOTO_LINGUA") : "it") {}
};

} // namespace

TEST_F(FotoGiudizio, Pagine) {
    const char* cartella = std::getenv("VELMORA_FOTO_GIUDIZIO");
    if (!cartella) GTEST_SKIP() << "pictures only on demand";
    QLocale::setDefault(QLocale::system());
    Stile::applicaTema();
    const std::string pre = std::string(cartella) + "/" + (Lingua::italiano() ? "it" : "en") + "-" +
                            (Stile::scuro(QApplication::palette()) ? "scuro" : "chiaro") + "-";
    auto foto = [&](std::shared_ptr<GiudizioAI> g, const std::string& nome, int altezza) {
        auto* f = new FinestraGiudizio(stato, std::move(g));
        sbriga();
        Istantanea::immagine(f, 720, altezza).save(QString::fromStdString(pre + nome + ".png"));
        delete f;
    };
    const std::string domanda(26000, 'x');
    // Preparing: the preparation waits until the picture is taken.
    auto via = std::make_shared<std::atomic<bool>>(false);
    auto lenta = GiudizioAI::crea(TipoGiudizio::presa, L("Presa in carico: Forno Aurora", "Takeover: Forno Aurora"),
                                  std::nullopt, std::nullopt, [via, domanda] {
                                      while (!*via) std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                      return std::pair{domanda, std::vector<std::string>{}};
                                  });
    foto(lenta, "1-preparo", 640);
    *via = true;
    ASSERT_TRUE(prove::aspetta([&] { return lenta->fase() == Fase::pronto; }));
    foto(lenta, "2-pronto", 640);
    lenta->impostaFase(Fase::inCorso);
    foto(lenta, "3-in-corso", 640);
    amb.imposta("FINTO_AGENTE_MODO", "limite");
    lenta->impostaAi("codex");
    lenta->chiedi();
    ASSERT_TRUE(prove::aspetta([&] { return lenta->fase() == Fase::errore; }));
    foto(lenta, "4-errore", 640);
    amb.imposta("FINTO_AGENTE_MODO", std::nullopt);

    auto presa = fatta(TipoGiudizio::presa, campione("presa"));
    foto(presa, "giudizio-presa", 1400);
    foto(fatta(TipoGiudizio::confrontoAI, campione("confronto")), "giudizio-confronto", 1400);

    const std::string R = amb.radice() + "/Core siti";
    const std::vector<std::string> file = {"README.md", "css/base.css", "css/colori.css", "css/header.css", "index.php",
                                           "js/calendario.js", "moduli/prenota.php", "note/decisioni.md",
                                           "pagine/chi-siamo.php", "parziali/menu.php", "robots.txt"};
    auto mappa = richiesta(TipoGiudizio::mappa, "La domanda", R, file);
    amb.imposta("FINTO_AGENTE_RISPOSTA", prove::leggi(std::string(VELMORA_FIXTURES) + "/giudizi/mappa-risposta.txt"));
    mappa->chiedi();
    ASSERT_TRUE(prove::aspetta([&] { return mappa->fase() == Fase::fatto; }));
    mappa->impostaSecondi(60);
    foto(mappa, "giudizio-mappa", 1400);
    // Approved in its window; and an answer that cannot be approved.
    for (const auto& f : file) prove::scrivi(R + "/" + f, "x\n");
    Impostazioni::salvaRiferimenti({{R, InfoRiferimento{}}});
    {
        auto* f = new FinestraGiudizio(stato, mappa);
        sbriga();
        f->findChild<QAbstractButton*>("approva")->click();
        sbriga();
        Istantanea::immagine(f, 720, 900).save(QString::fromStdString(pre + "mappa-approvata.png"));
        delete f;
    }
    foto(fatta(TipoGiudizio::mappa, json::parse(R"({"riassunto": "Non trovo parti."})"), R, file), "mappa-vuota", 640);

    auto canone = fatta(TipoGiudizio::canone, campione("canone"));
    canone->impostaLimiti({{"capitoli/03-la-marea.md", "", 3412, 3000, "parole", 3412 / 3000.0},
                           {"capitoli/01-il-faro.md", "", 2870, 3000, "parole", 2870 / 3000.0},
                           {"capitoli/02-punta-sale.md", "", 2140, 3000, "parole", 2140 / 3000.0}});
    foto(canone, "giudizio-canone", 1400);
}
