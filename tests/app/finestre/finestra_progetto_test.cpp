// The project window on fixture cards: which sections and rows show, with which texts; the
// decisions taken in it, down to the choices file and the card that comes back; a refresh
// that leaves rows, typed reasons and the scroll position in place; and pictures.

#include "finestre/finestra_progetto.h"

#include "agenti/collegamenti.h"
#include "agenti/ricordo.h"
#include "app/aiuto.h"
#include "app/delegato_finto.h"
#include "app/misura.h"
#include "app/testi_viste.h"
#include "base/fine_lavoro_base.h"
#include "base/impostazioni.h"
#include "finestre/giudizio_ai.h"
#include "finestre/riga_problema.h"
#include "kit/etichetta.h"
#include "kit/istantanea.h"
#include "kit/righe.h"
#include "kit/scritta.h"
#include "kit/sezione_finestra.h"
#include "kit/stile.h"
#include "stato/app_delegate.h"
#include "stato/stato_app.h"
#include "support/prove.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

using namespace velmora;
using prove::pulsante;
using prove::testi;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

// Types into a field as the keyboard does, so the field reports an edit.
void digita(QLineEdit* campo, const QString& testo) {
    for (const QChar c : testo) {
        QKeyEvent giu(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(campo, &giu);
    }
}

// A registered project whose checks give the card the test sets, and its window.
class Banco {
  public:
    explicit Banco(const std::string& lingua = "it", const std::string& nome = "sito-del-cliente")
        : amb_(lingua) {
        amb_.imposta("TZ", "UTC");
        amb_.imposta("VELMORA_PROVA_SCHERMO", "1000");
        amb_.imposta("TANVIKS_APPLICAZIONI", amb_.casa() + "/applicazioni");
        fs::create_directories(amb_.casa() + "/applicazioni");
        fs::create_directories(amb_.casa() + "/siti/" + nome);
        fs::create_directories(amb_.casa() + "/Riferimenti/sito-base");
        Impostazioni::salvaRiferimenti({{amb_.casa() + "/Riferimenti/sito-base",
                                         InfoRiferimento{.derivati = {{amb_.casa() + "/siti/" + nome}}}}});
        progetto_ = Archivio::progetti().at(0);
    }

    const prove::AmbienteProva& amb() const { return amb_; }
    const ProgettoVelmora& progetto() const { return progetto_; }

    // The card of the next checks: `s` with this project.
    void imposta(SchedaProgetto s) {
        s.progetto = progetto_;
        std::lock_guard b(mutex_);
        scheda_ = std::move(s);
    }

    StatoApp& stato() {
        if (!stato_) {
            stato_ = std::make_unique<StatoApp>([this](const ProgettoVelmora&) {
                std::lock_guard b(mutex_);
                return scheda_;
            });
            fine();
        }
        return *stato_;
    }

    // Waits for the refreshes started to end.
    void fine() {
        ASSERT_TRUE(prove::aspetta([&] { return !stato_->inControllo(); }));
    }

    void aggiorna() {
        stato().aggiorna();
        fine();
    }

    FinestraProgetto& finestra(int larghezza = 720, int altezza = 640) {
        if (!finestra_) {
            finestra_ = std::make_unique<FinestraProgetto>(stato(), progetto_.id());
            finestra_->setAttribute(Qt::WA_DontShowOnScreen);
            finestra_->resize(larghezza, altezza);
            finestra_->show();
            QCoreApplication::processEvents();
        }
        return *finestra_;
    }

    QWidget* sezione(const char* nome) { return finestra().findChild<QWidget*>(QString::fromLatin1(nome)); }
    bool mostra(const char* nome) { return sezione(nome)->isVisibleTo(&finestra()); }

    RigaProblema* riga(const std::string& file) {
        for (auto* r : finestra().findChildren<RigaProblema*>())
            if (r->dati().file == file && r->isVisibleTo(&finestra())) return r;
        return nullptr;
    }

    void installaTrevalco() {
        prove::scrivi(amb_.casa() + "/applicazioni/com.tanviks.trevalco.desktop", "[Desktop Entry]\n");
    }

  private:
    prove::AmbienteProva amb_;
    ProgettoVelmora progetto_;
    std::mutex mutex_;
    SchedaProgetto scheda_;
    std::unique_ptr<StatoApp> stato_;
    std::unique_ptr<FinestraProgetto> finestra_;
};

Scelta scelta(std::string file, std::string perche, std::string dal = "2024-05-02") {
    return Scelta{
        .file = std::move(file), .stato = "voluta", .perche = std::move(perche), .dal = std::move(dal)};
}

// A card with a row of every kind: differences (one missing, one with a probable decision,
// one with a missed update), a broken content rule, notebook alerts, missed updates, and
// choices of every sort.
SchedaProgetto schedaPiena(int quanti = 0) {
    SchedaProgetto s;
    s.controllato = Tempo::adesso() - std::chrono::minutes(5);
    EsitoCoerenza e;
    e.confronto.nascita = Nascita{"c0ffee", "2024-01-10", "2024-01-10T10:00:00+01:00", "Inizio"};
    e.confronto.mancanti = {"templates/partials/footer.php"};
    e.confronto.aggiornamenti_persi = {
        {"a1b2c3d", "2024-02-01", "Piede di pagina nuovo", {"templates/partials/footer.php", "css/app.css"}},
        {"d4e5f6a", "2024-03-15", "Colori del tema più leggibili", {"css/app.css"}},
    };
    Giudizio g;
    g.problemi = {"css/app.css", "templates/partials/footer.php",
                  "src/componenti/moduli/contatti/validazione/ModuloContattiConValidazioneDelServer.php"};
    for (int i = 0; i < quanti; ++i)
        g.problemi.push_back("pagine/pagina-" + std::to_string(i) + ".php");
    g.regole_contenuto = {
        {{"file", "index.php"}, {"deve_contenere", "<main>"}, {"perche", "serve al layout"}}};
    Scelta solvenna = scelta("logo.svg", "il logo del cliente");
    solvenna.da = "solvenna";
    Scelta uguale = scelta("robots.txt", "nessuna indicizzazione durante i lavori");
    uguale.non_serve_piu = "uguale";
    Scelta cambiato = scelta("config/menu.php", "menu ridotto", "2024-04-20");
    cambiato.riferimento_cambiato = {{"2024-06-01", "abc1234", "Nuovo menu"}};
    g.volute = {scelta("css/colori.css", "colori del cliente"), solvenna, uguale, cambiato};
    Scelta rivedere = scelta("js/analisi.js", "da rivedere più avanti");
    rivedere.stato = "da_rivedere";
    rivedere.dal.reset();
    g.da_rivedere = {rivedere};
    e.confronto.giudizio = g;
    e.novita = {Novita{"2024-02-03",
                       "applicata",
                       "Piede di pagina nuovo (a1b2c3d, d4e5f6a, 0badf00)",
                       {{"a1b2c3d", "assente"}, {"d4e5f6a", "in_parte"}, {"0badf00", "presente"}}}};
    s.esito = e;
    s.probabili = {{"css/app.css", Decisione{"css/app.css tiene i colori del cliente", "SOLVENNA.md"}}};
    return s;
}

// schedaPiena(12) with number limits and a brand result beside it, for the pictures.
SchedaProgetto schedaConTutto() {
    SchedaProgetto s = schedaPiena(12);
    auto misura = [](std::string file, int64_t quanto, bool fuori, std::string unita, int64_t massimo) {
        return Misurato{Limite{"", file, std::nullopt, massimo, unita, "AGENTS.md"}, file, quanto, fuori};
    };
    s.limiti = {misura("testi/chi-siamo-e-la-nostra-storia-dal-1958.md", 12500, true, "battute", 12000),
                misura("testi/servizi.md", 640, false, "parole", 800), misura("README.md", 38, false, "righe", 40)};
    s.marchio = EsitoMarchio{
        .marchio = {{"#4338ca", "#1f7a3a", "#b45309", "#ffffff", "#111827"}, {"Inter", "Source Serif Pro"}},
        .fonte = "guida",
        .fileFonte = "STILE.md",
        .voci = {VoceMarchio{"colore", "#4339cb", {"css/app.css", "index.php"}, "#4338ca"},
                 VoceMarchio{"carattere", "Playfair Display", {"templates/partials/footer.php"}},
                 VoceMarchio{"contrasto", "#aaaaaa|#ffffff", {"css/app.css"}, std::nullopt, 2.3, 4.5}},
        .immagini = {{"img/prodotti/torta-millefoglie-con-crema.jpg", {"#f5e6d3", "#c2410c", "#7c2d12"}}},
        .partenza = "2024-01-10"};
    return s;
}

} // namespace

TEST(FinestraProgetto, OgniSezione) {
    Banco b;
    b.installaTrevalco();
    FineLavoro::scriviUltimo(
        b.progetto().percorso,
        {.ai = "antigravity", .data = "2026-03-05T14:07:09Z", .fermati = {{"x", "push forzato"}}});
    b.imposta(schedaPiena());
    FinestraProgetto& f = b.finestra();

    EXPECT_FALSE(b.mostra("nonTrovato"));
    EXPECT_THAT(testi(b.sezione("intestazione")),
                ElementsAre("sito-del-cliente", "Confrontato con sito-base · controllato 5 minuti fa",
                            "Nato il 2024-01-10"));
    EXPECT_TRUE(b.mostra("presa"));
    EXPECT_FALSE(b.mostra("tuttoInOrdine"));
    EXPECT_THAT(
        testi(b.sezione("ultimo")),
        ElementsAre("Ultimo lavoro delle AI", "Antigravity, finito il 5 marzo alle 14:07",
                    "Durante il lavoro Trevalco ha fermato 1 comando: sovrascrittura della copia sul server "
                    "(push forzato).",
                    "Apri Trevalco"));
    // One text per cited commit missing or partial, in the order of the checks.
    EXPECT_THAT(
        testi(b.sezione("allarmi")),
        ElementsAre(
            "Allarmi da Solvenna",
            "Segnata «applicata» il 2024-02-03: Piede di pagina nuovo (a1b2c3d, d4e5f6a, 0badf00) — nei "
            "file non c'è.",
            "Segnata «applicata» il 2024-02-03: Piede di pagina nuovo (a1b2c3d, d4e5f6a, 0badf00) — nei "
            "file c'è solo in parte."));
    auto* problemi = static_cast<SezioneFinestra*>(b.sezione("problemi"));
    EXPECT_EQ(problemi->titolo()->text(), QStringLiteral("Da controllare (4)"));
    EXPECT_EQ(problemi->titolo()->colore(), Stile::arancio());
    EXPECT_TRUE(b.mostra("smista"));
    EXPECT_THAT(testi(problemi), Contains("index.php non contiene «<main>». serve al layout"));

    // The rows: the missing tag, the latest missed update and the probable decision each
    // only where they belong; every row has its reason field and both decisions.
    RigaProblema* css = b.riga("css/app.css");
    RigaProblema* piede = b.riga("templates/partials/footer.php");
    RigaProblema* lungo =
        b.riga("src/componenti/moduli/contatti/validazione/ModuloContattiConValidazioneDelServer.php");
    ASSERT_TRUE(css && piede && lungo);
    EXPECT_THAT(testi(css),
                ElementsAre("css/app.css",
                            "Il riferimento l'ha cambiato il 2024-03-15: «Colori del tema più leggibili»",
                            "È voluta", "Da rivedere", "probabilmente voluta",
                            "dalle decisioni del quaderno di Solvenna",
                            "«css/app.css tiene i colori del cliente»", "Confermi?", "Sì, è voluta", "No"));
    EXPECT_THAT(testi(piede),
                ElementsAre("templates/partials/footer.php", "manca",
                            "Il riferimento l'ha cambiato il 2024-02-01: «Piede di pagina nuovo»", "È voluta",
                            "Da rivedere"));
    EXPECT_THAT(testi(lungo), ElementsAre(lungo->dati().file, "È voluta", "Da rivedere"));
    EXPECT_EQ(lungo->campo()->placeholderText(), QStringLiteral("Perché (facoltativo)"));

    EXPECT_THAT(testi(b.sezione("persi")),
                ElementsAre("Aggiornamenti del riferimento non ricevuti",
                            "2024-02-01 · Piede di pagina nuovo",
                            "templates/partials/footer.php, css/app.css",
                            "2024-03-15 · Colori del tema più leggibili", "css/app.css"));
    const auto volute = testi(b.sezione("volute"));
    EXPECT_THAT(
        volute,
        ElementsAre("Scelte volute (4)",
                    "Si discostano apposta dal riferimento: non sono errori, ma restano in vista.",
                    "css/colori.css", "Togli", "colori del cliente (dal 2024-05-02)",
                    // From the notebook: its tag, no remove link.
                    "logo.svg", "Solvenna", "il logo del cliente (dal 2024-05-02)", "robots.txt", "Togli",
                    "nessuna indicizzazione durante i lavori (dal 2024-05-02)",
                    "Questa scelta non serve più: il file è di nuovo uguale al riferimento. Puoi toglierla.",
                    "config/menu.php", "Togli", "menu ridotto (dal 2024-04-20)",
                    "Il riferimento ha cambiato questo file dopo la tua scelta, il 2024-06-01: «Nuovo "
                    "menu». Controlla se ti serve l'aggiornamento."));
    EXPECT_THAT(testi(b.sezione("daRivedere")),
                ElementsAre("Da rivedere più avanti (1)", "In sospeso finché non decidi.", "js/analisi.js",
                            "Togli", "da rivedere più avanti"));

    // With the guard's link switched off, its line and button go; the agent line stays.
    Collegamenti::imposta("trevalco", false);
    b.aggiorna();
    EXPECT_THAT(testi(b.sezione("ultimo")),
                ElementsAre("Ultimo lavoro delle AI", "Antigravity, finito il 5 marzo alle 14:07"));
    (void)f;
}

TEST(FinestraProgetto, TuttoInOrdineSenzaEsitoNonTrovato) {
    Banco b("en");
    // A result with nothing to check: the all-clear line, and the choices beside it.
    SchedaProgetto s{.esito = EsitoCoerenza{}, .controllato = Tempo::adesso()};
    s.esito->confronto.giudizio = Giudizio{.volute = {scelta("logo.svg", "our logo")}};
    b.imposta(s);
    FinestraProgetto& f = b.finestra();
    EXPECT_THAT(testi(b.sezione("intestazione")),
                ElementsAre("sito-del-cliente", "Compared with sito-base · checked just now"));
    EXPECT_THAT(testi(b.sezione("tuttoInOrdine")),
                ElementsAre("No deviation from the reference's fixed parts."));
    EXPECT_TRUE(b.mostra("tuttoInOrdine"));
    EXPECT_THAT(testi(b.sezione("presa")),
                ElementsAre("Takeover review with AI…",
                            "what's there, what's fragile, what fell behind, with a plan"));
    EXPECT_TRUE(b.mostra("volute"));
    for (const char* n : {"ultimo", "allarmi", "problemi", "persi", "daRivedere"})
        EXPECT_FALSE(b.mostra(n)) << n;

    // A check that failed: no all-clear line, only the header and the takeover row.
    b.imposta({.errore = "never-open", .controllato = Tempo::adesso()});
    b.aggiorna();
    EXPECT_TRUE(b.mostra("intestazione"));
    EXPECT_TRUE(b.mostra("presa"));
    for (const char* n : {"tuttoInOrdine", "ultimo", "allarmi", "problemi", "persi", "volute", "daRivedere"})
        EXPECT_FALSE(b.mostra(n)) << n;

    // Content rules alone: the section without the triage button and without rows.
    s = {.esito = EsitoCoerenza{}};
    s.esito->confronto.giudizio = Giudizio{.regole_contenuto = {{{"file", "index.php"}}}};
    b.imposta(s);
    b.aggiorna();
    EXPECT_TRUE(b.mostra("problemi"));
    EXPECT_FALSE(b.mostra("smista"));
    EXPECT_EQ(b.riga("index.php"), nullptr);

    // The project leaves the registry: the window says so, at its minimum size, and shows
    // the project again when it returns.
    const auto registro = FineLavoro::riferimenti();
    Impostazioni::salvaRiferimenti({});
    b.aggiorna();
    EXPECT_TRUE(b.mostra("nonTrovato"));
    EXPECT_FALSE(f.area()->isVisibleTo(&f));
    EXPECT_THAT(testi(&f), ElementsAre("Project not found."));
    EXPECT_EQ(f.minimumSize(), QSize(640, 520));
    Impostazioni::salvaRiferimenti(registro);
    b.aggiorna();
    EXPECT_FALSE(b.mostra("nonTrovato"));
    EXPECT_TRUE(b.mostra("problemi"));
}

namespace {

// The file-copy row in the last agent work, and the number-limits and brand sections between
// the differences and the missed updates; each made anew only when what it shows changes,
// and gone when there is nothing to show.
TEST(FinestraProgetto, CopiaLimitiMarchio) {
    Banco b("en");
    const StatoCopia copia{.quando = "inizio", .data = "2026-03-05T14:00:00Z", .ai = "codex",
                           .modificati = {"index.html"}, .spariti = {"vecchia.html"}};
    FineLavoro::scriviUltimo(b.progetto().percorso, {.ai = "codex", .data = "2026-03-05T14:07:09Z", .copia = copia});
    SchedaProgetto s = schedaPiena();
    s.limiti = {Misurato{Limite{"", "testi/a.md", std::nullopt, 100, "parole", "AGENTS.md"}, "testi/a.md", 120, true}};
    s.marchio = EsitoMarchio{.marchio = {{"#4338ca"}, {}}, .fonte = "progetto",
                             .voci = {VoceMarchio{"colore", "#ff00aa", {"css/app.css"}}}};
    b.imposta(s);
    FinestraProgetto& f = b.finestra();

    EXPECT_THAT(testi(b.sezione("ultimo")),
                ElementsAre("Last AI work", "Codex, finished on March 5 at 2:07 PM",
                            "1 file changed, 1 gone (compared with before Codex started)", "gone: vecchia.html",
                            "Changed: index.html"));
    EXPECT_THAT(testi(b.sezione("limiti")), Contains("Number limits (1 outside)"));
    EXPECT_THAT(testi(b.sezione("marchio")), Contains("Brand: colors and fonts (1)"));
    const QLayout* colonna = f.area()->widget()->layout();
    const int problemi = colonna->indexOf(b.sezione("problemi")), limiti = colonna->indexOf(b.sezione("limiti")),
              marchio = colonna->indexOf(b.sezione("marchio")), persi = colonna->indexOf(b.sezione("persi"));
    EXPECT_TRUE(problemi < limiti && limiti < marchio && marchio < persi) << problemi << limiti << marchio << persi;

    // The same data again: the same views. New limits: a new section; the others stay.
    auto vista = [&](const char* nome) { return static_cast<Righe*>(b.sezione(nome))->riga(nome); };
    QWidget *primaCopia = vista("copia"), *primiLimiti = vista("limiti"), *primoMarchio = vista("marchio");
    b.aggiorna();
    EXPECT_EQ(vista("copia"), primaCopia);
    EXPECT_EQ(vista("limiti"), primiLimiti);
    EXPECT_EQ(vista("marchio"), primoMarchio);
    s.limiti[0].misura = 90;
    s.limiti[0].fuori = false;
    b.imposta(s);
    b.aggiorna();
    EXPECT_NE(vista("limiti"), primiLimiti);
    EXPECT_THAT(testi(b.sezione("limiti")), Contains("Number limits"));
    EXPECT_EQ(vista("marchio"), primoMarchio);

    // Nothing measured, a brand result with only images, no copy state: all three go.
    s.limiti.clear();
    s.marchio = EsitoMarchio{.fonte = "nessuno", .immagini = {{"logo.png", {"#000000"}}}};
    b.imposta(s);
    FineLavoro::scriviUltimo(b.progetto().percorso, {.ai = "codex", .data = "2026-03-05T14:07:09Z"});
    b.aggiorna();
    for (const char* n : {"copia", "limiti", "marchio"}) EXPECT_FALSE(b.mostra(n)) << n;
    EXPECT_TRUE(b.mostra("ultimo"));
}

// The window at 640 points, the narrowest it can be: nothing wider than the window, and
// each long name shortened in its middle with the whole name as its tool tip. With
// VELMORA_FOTO_CARTELLA set, pictures of the window in both themes go there: as opened,
// whole, and for an all-clear project.
void foto(const std::string& lingua) {
    Banco b(lingua);
    b.installaTrevalco();
    FineLavoro::scriviUltimo(
        b.progetto().percorso,
        {.ai = "claude",
         .data = "2026-03-05T14:07:09Z",
         .fermati = {{"x", "push forzato"}, {"y", "git clean"}},
         .copia = StatoCopia{.quando = "inizio",
                             .data = "2026-03-05T13:50:00Z",
                             .ai = "claude",
                             .modificati = {"index.php", "css/app.css"},
                             .nuovi = {"pagine/ordini-online.php"},
                             .spariti = {"img/prodotti/torte/torta-millefoglie-con-crema-e-fragole.jpg"}}});
    b.imposta(schedaConTutto());
    FinestraProgetto& f = b.finestra(640, 640);
    QCoreApplication::processEvents();
    QWidget* contenuto = f.area()->widget();
    EXPECT_LE(contenuto->minimumSizeHint().width(), f.area()->viewport()->width());
    EXPECT_EQ(contenuto->width(), f.area()->viewport()->width());
    const std::string lungo =
        "src/componenti/moduli/contatti/validazione/ModuloContattiConValidazioneDelServer.php";
    Scritta* nome = b.riga(lungo)->findChild<Scritta*>("file");
    ASSERT_NE(nome, nullptr);
    f.resize(400 + 240, 640);
    QCoreApplication::processEvents();
    EXPECT_TRUE(nome->tagliata());
    EXPECT_EQ(prove::suggerito(nome), lungo);
    EXPECT_EQ(nome->text().toStdString(), lungo);
    EXPECT_FALSE(f.area()->horizontalScrollBar()->isVisibleTo(&f));

    // A name with no place to break a line, in a text that wraps: it breaks inside itself,
    // within the window, which has nothing to scroll sideways.
    SchedaProgetto s = schedaPiena(12);
    const std::string senzaSpazi = std::string(150, 'x') + ".php";
    s.esito->confronto.aggiornamenti_persi[0].file.push_back(senzaSpazi);
    b.imposta(s);
    b.aggiorna();
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.area()->horizontalScrollBar()->isVisibleTo(&f));
    int trovati = 0;
    for (auto* t : f.area()->widget()->findChildren<Scritta*>()) {
        if (!t->text().contains(QString::fromStdString(senzaSpazi))) continue;
        ++trovati;
        EXPECT_LE(t->mapTo(f.area()->viewport(), QPoint(t->width(), 0)).x(), f.area()->viewport()->width());
    }
    EXPECT_GT(trovati, 0);

    // The reason fields' borders, the buttons' frames, the scroll bar and the secondary
    // texts, measured on the window's picture in the kit's themes and on a desktop's own
    // dark palette; and the keyboard's focus on every control.
    for (const auto& [tema, terziario] : prove::temi) {
        setenv("VELMORA_FOTO_TEMA", tema, 1);
        Stile::applicaTema();
        b.imposta(schedaConTutto());
        b.aggiorna();
        f.resize(720, 1000);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        EXPECT_GT(prove::controllaContrasti(&f, f.grab().toImage(), std::string("progetto-") + tema, terziario), 3);
        FinestraProgetto sola(b.stato(), b.progetto().id());
        EXPECT_GT(prove::fuocoDaSola(&sola, {720, 1000}, std::string("progetto-") + tema), 10);
    }
    unsetenv("VELMORA_FOTO_TEMA");
    prove::temaIniziale();

    const char* cartella = std::getenv("VELMORA_FOTO_CARTELLA");
    if (!cartella) return;
    auto scatta = [&](QWidget& w, int larghezza, int altezza, const std::string& nome) {
        w.resize(larghezza, altezza);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        w.grab().save(QString::fromStdString(std::string(cartella) + "/" + nome + ".png"));
    };
    for (const char* tema : {"chiaro", "scuro"}) {
        b.amb();
        setenv("VELMORA_FOTO_TEMA", tema, 1);
        Stile::applicaTema();
        const std::string suffisso = "-" + lingua + "-" + tema;
        b.imposta(schedaConTutto());
        b.aggiorna();
        scatta(f, 720, 640, "progetto" + suffisso);
        scatta(f, 720, contenuto->sizeHint().height() + 40, "progetto-intero" + suffisso);
        scatta(f, 640, contenuto->heightForWidth(640) + 40, "progetto-stretto" + suffisso);
        SchedaProgetto ok{.esito = EsitoCoerenza{}, .controllato = Tempo::adesso() - std::chrono::hours(3)};
        ok.esito->confronto.nascita = Nascita{"c0ffee", "2024-01-10"};
        b.imposta(ok);
        b.aggiorna();
        scatta(f, 720, 640, "progetto-in-ordine" + suffisso);
    }
    unsetenv("VELMORA_FOTO_TEMA");
}

} // namespace

TEST(FinestraProgetto, FotoItaliano) {
    foto("it");
}

TEST(FinestraProgetto, FotoInglese) {
    foto("en");
}

// Decisions taken in the window on a real project: each writes the project's choices file
// as it should and the card that comes back after the refresh shows it; rejecting a probable
// decision changes the card at once and refreshes nothing.
TEST(FinestraProgetto, DecisioniScrivonoLeScelte) {
    prove::AmbienteProva amb;
    const std::string c = amb.casa();
    for (const char* f : {"a.php", "b.php", "c.php"})
        prove::scrivi(c + "/rif/" + f, std::string("<?php // ") + f + "\n");
    prove::scrivi(c + "/siti/alfa/b.php", "<?php // b, il nostro\n");
    prove::scrivi(c + "/siti/alfa/c.php", "<?php // c, il nostro\n");
    prove::scrivi(c + "/siti/SOLVENNA.md",
                  "# Quaderno\n\n## Decisioni\n- b.php resta il nostro\n- c.php ha il nostro piede\n");
    prove::scrivi(c + "/mappa.json",
                  R"({"nome": "Sito base", "file": {"a.php": "fissa", "b.php": "fissa", "c.php": "fissa"}})");
    Impostazioni::salvaRiferimenti({{c + "/rif", InfoRiferimento{.mappa = c + "/mappa.json",
                                                                 .scelte = c + "/scelte",
                                                                 .derivati = {{c + "/siti/alfa"}}}}});
    StatoApp stato;
    auto fine = [&] { ASSERT_TRUE(prove::aspetta([&] { return !stato.inControllo(); })); };
    fine();
    const ProgettoVelmora p = stato.schede().at(0).progetto;
    FinestraProgetto f(stato, p.id());
    f.setAttribute(Qt::WA_DontShowOnScreen);
    f.resize(720, 640);
    f.show();
    auto riga = [&](const std::string& file) -> RigaProblema* {
        for (auto* r : f.findChildren<RigaProblema*>())
            if (r->dati().file == file && r->isVisibleTo(&f)) return r;
        return nullptr;
    };
    auto scelte = [&] {
        std::map<std::string, Scelta> r;
        for (auto& s : Scelta::carica(p.fileScelte()))
            r.emplace(s.file, s);
        return r;
    };
    const std::string oggi = Archivio::oggi();
    ASSERT_TRUE(riga("a.php") && riga("b.php") && riga("c.php"));
    EXPECT_EQ(riga("a.php")->proposta(), nullptr);
    ASSERT_NE(riga("b.php")->proposta(), nullptr);

    // "No": the box goes at once, the row stays, nothing is refreshed or written.
    RigaProblema* rigaC = riga("c.php");
    rigaC->pulsanteNo()->click();
    EXPECT_FALSE(stato.inControllo());
    EXPECT_EQ(rigaC->proposta(), nullptr);
    EXPECT_EQ(riga("c.php"), rigaC);
    EXPECT_THAT(scelte(), IsEmpty());

    // "Sì, è voluta": the decision's text as the reason; the row leaves after the refresh,
    // and the rejected proposal does not come back.
    riga("b.php")->pulsanteSi()->click();
    EXPECT_TRUE(stato.inControllo());
    fine();
    EXPECT_EQ(riga("b.php"), nullptr);
    EXPECT_EQ(riga("c.php")->proposta(), nullptr);
    EXPECT_EQ(scelte().at("b.php"), (Scelta{.file = "b.php",
                                            .stato = "voluta",
                                            .perche = "decisione: b.php resta il nostro",
                                            .dal = oggi,
                                            .decisa_da = "tu, da Velmora, il " + oggi}));

    // "Da rivedere" with two blanks typed: stored as typed.
    digita(riga("c.php")->campo(), "  ");
    EXPECT_EQ(f.motivo().at("c.php"), "  ");
    riga("c.php")->pulsanteDaRivedere()->click();
    fine();
    EXPECT_EQ(riga("c.php"), nullptr);
    EXPECT_EQ(scelte().at("c.php"), (Scelta{.file = "c.php",
                                            .stato = "da_rivedere",
                                            .titolo = "Da rivedere",
                                            .perche = "  ",
                                            .dal = oggi,
                                            .decisa_da = "tu, da Velmora, il " + oggi}));
    EXPECT_THAT(testi(f.findChild<QWidget*>("daRivedere")), Contains("Da rivedere più avanti (1)"));

    // "È voluta" with nothing typed: the default reason. Nothing is left to check.
    riga("a.php")->pulsanteVoluta()->click();
    fine();
    EXPECT_EQ(scelte().at("a.php").perche, "scelta voluta");
    EXPECT_FALSE(f.findChild<QWidget*>("problemi")->isVisibleTo(&f));
    EXPECT_THAT(testi(f.findChild<QWidget*>("volute")), Contains("Scelte volute (2)"));

    // "Togli": the choice goes and the file comes back to check, its typed reason with it.
    QWidget* volute = f.findChild<QWidget*>("daRivedere");
    pulsante(volute, "Togli")->click();
    fine();
    EXPECT_THAT(scelte(), Not(Contains(::testing::Key("c.php"))));
    ASSERT_NE(riga("c.php"), nullptr);
    EXPECT_EQ(riga("c.php")->campo()->text(), QStringLiteral("  "));
    EXPECT_FALSE(volute->isVisibleTo(&f));
}

// A refresh that ends while the user reads and types: rows stay the same widgets, in the
// new order, the typed reason and the scroll position stay; a row whose content changed is
// brought up to date around its field.
TEST(FinestraProgetto, AggiornaSulPosto) {
    Banco b;
    SchedaProgetto s = schedaPiena(12);
    b.imposta(s);
    FinestraProgetto& f = b.finestra();
    QScrollBar* barra = f.area()->verticalScrollBar();
    ASSERT_GT(barra->maximum(), 800);
    barra->setValue(700);
    RigaProblema* css = b.riga("css/app.css");
    RigaProblema* quinta = b.riga("pagine/pagina-5.php");
    QLineEdit* campo = quinta->campo();
    digita(campo, "la nostra versione");

    b.aggiorna();
    EXPECT_EQ(b.riga("pagine/pagina-5.php"), quinta);
    EXPECT_EQ(quinta->campo(), campo);
    EXPECT_EQ(campo->text(), QStringLiteral("la nostra versione"));
    EXPECT_EQ(barra->value(), 700);

    // The decision goes from one row and comes to another; a new file comes first.
    s.probabili = {{"pagine/pagina-5.php", Decisione{"pagina-5.php è la nostra", "CLAUDE.md"}}};
    s.esito->confronto.giudizio->problemi.insert(s.esito->confronto.giudizio->problemi.begin(), "nuovo.php");
    b.imposta(s);
    b.aggiorna();
    QCoreApplication::processEvents();
    EXPECT_EQ(b.riga("css/app.css"), css);
    EXPECT_EQ(css->proposta(), nullptr);
    EXPECT_EQ(b.riga("pagine/pagina-5.php"), quinta);
    EXPECT_EQ(campo->text(), QStringLiteral("la nostra versione"));
    ASSERT_NE(quinta->proposta(), nullptr);
    EXPECT_THAT(testi(quinta->proposta()), Contains("dalle decisioni in CLAUDE.md"));
    auto* righe = static_cast<Righe*>(b.riga("nuovo.php")->parentWidget());
    ASSERT_EQ(righe->tutte().size(), 16u);
    EXPECT_EQ(righe->tutte()[0], b.riga("nuovo.php"));
    EXPECT_EQ(righe->tutte()[1], css);
}

// With the keyboard alone: Tab goes down the page, the area scrolling along; Return presses
// the focused button (the takeover request, a row's "It's intended"), and in a reason field
// chooses nothing, this window having no one main button; Escape closes the window.
TEST(FinestraProgetto, Tastiera) {
    Banco b;
    b.imposta(schedaPiena(8));
    b.aggiorna();
    FinestraProgetto f(b.stato(), b.progetto().id());
    f.resize(720, 640);
    ASSERT_TRUE(prove::attivaConTastiera(&f));
    prove::DelegatoGiudizi d;
    AppDelegate::impostaShared(&d);

    const auto giro = prove::giroTab(&f);
    ASSERT_GE(giro.size(), 4u);
    EXPECT_EQ(giro.front(), pulsante(&f, "Presa in carico con l'AI…"));
    // The last rows lie below the window: reaching them scrolled the area.
    EXPECT_GT(f.area()->verticalScrollBar()->value(), 0);
    giro.front()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(giro.front(), Qt::Key_Return);
    EXPECT_EQ(d.giudizi.size(), 1u);

    RigaProblema* riga = nullptr;
    for (auto* r : f.findChildren<RigaProblema*>())
        if (r->dati().file == "templates/partials/footer.php") riga = r;
    ASSERT_NE(riga, nullptr);
    const auto campo = std::find(giro.begin(), giro.end(), riga->campo());
    const auto voluta = std::find(giro.begin(), giro.end(), riga->pulsanteVoluta());
    ASSERT_NE(campo, giro.end());
    EXPECT_EQ(voluta, campo + 1);
    // A choice taken is stored and the state refreshed; here the project keeps no choices
    // file, so the refresh is what shows it.
    int giri = 0;
    QObject conta;
    QObject::connect(&b.stato(), &StatoApp::inControlloCambiato, &conta, [&] { giri += b.stato().inControllo(); });
    riga->campo()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(riga->campo(), Qt::Key_Return);
    EXPECT_EQ(giri, 0);
    EXPECT_EQ(d.giudizi.size(), 1u);
    riga->pulsanteVoluta()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(riga->pulsanteVoluta(), Qt::Key_Return);
    EXPECT_EQ(giri, 1);
    b.fine();

    prove::premi(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

// The takeover button: nothing before the delegate is there; then every press hands it a
// new takeover request for the project, also without a check result.
TEST(FinestraProgetto, PresaInCarico) {
    Banco b;
    b.imposta({.errore = "non controllato"});
    FinestraProgetto& f = b.finestra();
    QAbstractButton* presa = pulsante(&f, "Presa in carico con l'AI…");
    ASSERT_NE(presa, nullptr);
    presa->click();

    prove::DelegatoGiudizi d;
    AppDelegate::impostaShared(&d);
    presa->click();
    presa->click();
    ASSERT_EQ(d.giudizi.size(), 2u);
    EXPECT_NE(d.giudizi[0], d.giudizi[1]);
    EXPECT_NE(d.giudizi[0]->id(), d.giudizi[1]->id());
    for (const auto& g : d.giudizi) {
        EXPECT_EQ(g->tipo(), TipoGiudizio::presa);
        EXPECT_EQ(g->titolo(), "Presa in carico: sito-del-cliente");
        EXPECT_EQ(g->progetto(), b.progetto().percorso);
        EXPECT_TRUE(prove::aspetta([&] { return g->fase() != GiudizioAI::Fase::preparo; }));
    }
}
