// The tray panel: its texts, the rows of every kind of card, the counters, the header, the
// error banner, the commands and what they reach, the scrolling limit, the tray's label;
// and pictures of it in both themes.

#include "agenti/collega.h"
#include "aggiornamenti/aggiornamenti.h"
#include "app/aiuto.h"
#include "app/misura.h"
#include "app/testi_viste.h"
#include "applicazione/delegato_app.h"
#include "applicazione/velmora_app.h"
#include "base/impostazioni.h"
#include "kit/contatore.h"
#include "kit/istantanea.h"
#include "kit/parte_che_scorre.h"
#include "kit/pulsante.h"
#include "kit/scritta.h"
#include "kit/simbolo.h"
#include "kit/simbolo_velmora.h"
#include "kit/stile.h"
#include "kit/tempo_fa.h"
#include "pannello/icona_barra.h"
#include "pannello/menu_view.h"
#include "stato/app_delegate.h"
#include "stato/stato_app.h"
#include "support/chiave_prova.h"
#include "support/dischi.h"
#include "support/prove.h"
#include "support/server_https.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace T = TestiPannello;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const Tempo::Istante adesso = Tempo::adesso();

SchedaProgetto conDaControllare(const ProgettoVelmora& p, int n, Tempo::Istante controllato = adesso - 3min) {
    SchedaProgetto s{.progetto = p, .esito = EsitoCoerenza{}, .controllato = controllato};
    for (int i = 0; i < n; ++i) s.limiti.push_back(Misurato{Limite{}, "capitolo.md", 120, true});
    return s;
}

// Projects of a reference "modello-base", one card of each kind by the project's name:
// "atelier" has 3 things to check, "bottega" none, "cantiere" a failed check, "darsena" no
// check yet. Agents connected as asked.
struct Banco {
    prove::AmbienteProva amb;
    std::unique_ptr<StatoApp> stato;
    std::unique_ptr<Aggiornamenti> aggiornamenti;

    // `fa`: "atelier" checked that long before each refresh, rather than 3 minutes before
    // the test began.
    explicit Banco(std::vector<std::string> progetti, std::vector<std::string> collegate = {},
                   const std::string& lingua = "it", std::optional<std::chrono::milliseconds> fa = std::nullopt)
        : amb(lingua) {
        amb.imposta("VELMORA_PROVA_SCHERMO", "1000");
        const std::string rif = amb.casa() + "/modello-base";
        fs::create_directories(rif);
        std::vector<std::string> derivati;
        for (const auto& n : progetti) {
            derivati.push_back(amb.casa() + "/lavori/" + n);
            fs::create_directories(derivati.back());
        }
        if (!derivati.empty()) Impostazioni::salvaRiferimenti({{rif, InfoRiferimento{.derivati = derivati}}});
        if (!collegate.empty()) {
            for (const auto& id : collegate) fs::create_directories(fs::path(Collega::fileImpostazioni(amb.casa()).at(id)).parent_path());
            Collega::collega(collegate, "/opt/velmora/velmora-hook", {.casa = amb.casa()});
        }
        stato = std::make_unique<StatoApp>([fa](const ProgettoVelmora& p) {
            const std::string n = p.nome();
            if (n == "atelier") return conDaControllare(p, 3, fa ? Tempo::adesso() - *fa : adesso - 3min);
            if (n == "bottega") return conDaControllare(p, 0);
            if (n == "cantiere")
                return SchedaProgetto{.progetto = p, .errore = std::string("La cartella non si legge."),
                                      .controllato = adesso};
            return SchedaProgetto{.progetto = p};
        });
        aggiornamenti = std::make_unique<Aggiornamenti>(
            FeedAggiornamenti::Fonte{.indirizzo = "https://127.0.0.1:1/feed"}, [](const std::string&) {});
        EXPECT_TRUE(prove::aspetta([&] { return !stato->inControllo(); }));
    }
};

// The update checks with a version found in the background, as the tray shows it.
struct ConAggiornamento {
    prove::ChiaveProva chiave;
    prove::ServerHttps server;
    std::unique_ptr<Aggiornamenti> agg;

    explicit ConAggiornamento(prove::AmbienteProva& amb) : server(amb.radice()) {
        const std::string corpo = R"({"programma": "Velmora", "versione": "2.1", "pagina": "https://tanviks.com/v21"})";
        server.rotta("/feed", {.stato = 200, .corpo = prove::base64(chiave.firma(corpo)) + "\n" + corpo});
        amb.imposta(Aggiornamenti::variabileProva, "0.1");
        agg = std::make_unique<Aggiornamenti>(FeedAggiornamenti::Fonte{.indirizzo = server.indirizzo("/feed"),
                                                                      .chiave = chiave.pubblica(),
                                                                      .certificati = server.ca(),
                                                                      .versione = "1.0"},
                                              [](const std::string&) {});
        agg->avvia(false);
        EXPECT_TRUE(prove::aspetta([&] { return agg->versioneDisponibile().has_value(); }));
    }
};

// Records what the panel asks of the delegate, in order, with the panel's own signal.
struct DelegatoFinto : AppDelegate {
    std::vector<std::string> chiamate;
    void apriProgetto(const ProgettoVelmora& p) override { chiamate.push_back("progetto " + p.nome()); }
    void apriBenvenuto() override { chiamate.push_back("benvenuto"); }
    void apriGiudizio(std::shared_ptr<GiudizioAI>) override { chiamate.push_back("giudizio"); }
    void nuovoCanone() override { chiamate.push_back("canone"); }
    void nuoviLimiti() override { chiamate.push_back("limiti"); }
    void apriImpostazioni() override { chiamate.push_back("impostazioni"); }
    void apriGuida() override { chiamate.push_back("guida"); }
    void disinstalla() override { chiamate.push_back("disinstalla"); }
};

// The panel in a window of its own, shown off screen and laid out.
struct Pannello {
    QWidget finestra;
    MenuView* vista;
    std::vector<std::string> esci;

    Pannello(StatoApp& stato, Aggiornamenti& agg) {
        finestra.setAttribute(Qt::WA_DontShowOnScreen);
        auto* l = new QVBoxLayout(&finestra);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSizeConstraint(QLayout::SetFixedSize);
        vista = new MenuView(stato, agg, [this] { esci.push_back("esci"); });
        l->addWidget(vista);
        finestra.show();
        prove::aspetta([&] { return vista->fisse() > 0; }, 10);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    std::vector<std::string> testiComandi() const {
        std::vector<std::string> r;
        for (auto* c : vista->comandi()) r.push_back(c->text().toStdString());
        return r;
    }
    // Each row: its mark, subtitle and count.
    std::vector<std::string> righe() const {
        std::vector<std::string> r;
        for (auto* riga : vista->sezioneProgetti()->righe())
            r.push_back(riga->simbolo() + " | " + riga->sottotitolo()->text().toStdString() + " | " + riga->conteggio());
        return r;
    }
    std::vector<std::pair<int64_t, bool>> contatori() const {
        std::vector<std::pair<int64_t, bool>> r;
        for (auto* c : vista->contatori()) r.emplace_back(c->valore(), c->evidenzia());
        return r;
    }
};

std::string nbsp(std::string s) {
    for (size_t i = s.find(' '); i != std::string::npos; i = s.find(' ', i)) s.replace(i, 1, "\u00A0");
    return s;
}

} // namespace

// Texts of the header, the subtitle of each kind of card, the limit of the scrolling part.
TEST(Pannello, Testi) {
    prove::AmbienteProva amb;
    EXPECT_EQ(T::titolo(true), "Velmora attivo");
    EXPECT_EQ(T::titolo(false), "Nessuna AI collegata");
    EXPECT_EQ(T::riga({}), "Il controllo a fine lavoro non parte finché non colleghi un'AI.");
    // A name never breaks between its words; names are separated by ", ".
    EXPECT_EQ(T::riga({"Claude Code", "Grok Build (ex Cursor)"}),
              "Controlla a fine lavoro: Claude\u00A0Code, " + nbsp("Grok Build (ex Cursor)"));

    const ProgettoVelmora p{"/lavori/atelier", "/rif/modello-base"};
    const struct {
        const char* cosa;
        SchedaProgetto scheda;
        std::string sottotitolo;
    } casi[] = {
        {"failed check", {.progetto = p, .errore = std::string("La cartella non si legge.")}, "La cartella non si legge."},
        {"not checked yet", {.progetto = p}, "controllo in corso…"},
        {"three to check", conDaControllare(p, 3), "rispetto a modello-base · " + tempoFa(adesso - 3min, adesso)},
        {"nothing to check", conDaControllare(p, 0), "tutto in linea rispetto a modello-base"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(T::sottotitolo(c.scheda, adesso), c.sottotitolo) << c.cosa;
        EXPECT_EQ(T::aiutoRiga(c.scheda, adesso), "atelier · " + c.sottotitolo) << c.cosa;
    }

    const struct {
        double fisse, utile;
        bool foto, prova;
        double limite;
    } limiti[] = {
        {400, 900, false, false, 392},
        {400, 500, false, false, 80}, // never below 80
        {0, 900, false, false, 332},  // nothing reported yet: base 568
        {400, 900, true, true, 392},  // a screenshot run with a test screen height
    };
    for (const auto& l : limiti)
        EXPECT_EQ(limitePannello(l.fisse, l.utile, l.foto, l.prova), l.limite) << l.fisse << " " << l.utile;
    EXPECT_TRUE(std::isinf(limitePannello(400, 900, true, false)));
}

// The tray's attention rule and label: alerts change the icon, never the label.
TEST(IconaBarra, AttenzioneEdEtichetta) {
    prove::AmbienteProva amb("en");
    const struct {
        int64_t allarmi;
        bool collegate, versione;
        bool attenzione;
        const char* etichetta;
    } casi[] = {
        {0, false, false, true, "Velmora: no AI connected"},
        {1, true, false, true, "Velmora: active"},
        {0, true, false, false, "Velmora: active"},
        {0, true, true, false, "Velmora: active · new version available"},
        {2, false, true, true, "Velmora: no AI connected · new version available"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(IconaBarra::attenzione(c.allarmi, c.collegate), c.attenzione) << c.etichetta;
        EXPECT_EQ(IconaBarra::etichetta(c.collegate, c.versione), c.etichetta);
    }
    // The attention icon keeps its own colour; the dot is added only for an update.
    const QImage att = IconaBarra::icona(true, false).pixmap(QSize(54, 54)).toImage();
    bool arancio = false;
    for (int y = 0; y < att.height() && !arancio; ++y)
        for (int x = 0; x < att.width() && !arancio; ++x)
            arancio = att.pixelColor(x, y).alpha() == 255 && att.pixelColor(x, y).rgb() == Stile::iconaAttenzione().rgb();
    EXPECT_TRUE(arancio);
    EXPECT_EQ(IconaBarra::icona(false, false).pixmap(QSize(18, 18)).toImage(),
              iconaVelmora(false).pixmap(QSize(18, 18)).toImage());
    EXPECT_NE(IconaBarra::icona(false, true).pixmap(QSize(18, 18)).toImage(),
              iconaVelmora(false).pixmap(QSize(18, 18)).toImage());
}

// One row per card, of every kind, with the counters and the header of agents connected.
TEST(Pannello, RigheEContatori) {
    Banco b({"atelier", "bottega", "cantiere", "darsena"}, {"claude", "codex"});
    Pannello p(*b.stato, *b.aggiornamenti);
    EXPECT_THAT(p.righe(), ElementsAre("exclamationmark.circle | rispetto a modello-base · " +
                                           tempoFa(adesso - 3min) + " | 3",
                                       "checkmark.circle | tutto in linea rispetto a modello-base | ",
                                       // A failed check: its text, a green mark and no badge.
                                       "checkmark.circle | La cartella non si legge. | ",
                                       "checkmark.circle | controllo in corso… | "));
    EXPECT_EQ(prove::suggerito(p.vista->sezioneProgetti()->righe()[0]),
              "atelier · rispetto a modello-base · " + tempoFa(adesso - 3min));
    EXPECT_TRUE(p.vista->sezioneProgetti()->vuota()->isHidden());
    EXPECT_THAT(p.contatori(), ElementsAre(std::pair<int64_t, bool>{4, false}, std::pair<int64_t, bool>{3, true},
                                           std::pair<int64_t, bool>{0, false}));
    EXPECT_EQ(p.vista->titolo()->text(), QStringLiteral("Velmora attivo"));
    EXPECT_EQ(p.vista->riga()->text().toStdString(), "Controlla a fine lavoro: Claude\u00A0Code, Codex");
    EXPECT_EQ(p.vista->simbolo()->colore(), Stile::colore());
    // Every text fits: nothing of a row is cut at the panel's width.
    for (auto* s : p.vista->findChildren<Scritta*>()) EXPECT_FALSE(s->tagliata()) << s->text().toStdString();
}

// Beside a long name the subtitle stays on its line, cut at its end however short the cut
// leaves it: never left out. Its whole text stays in the row's hover help.
TEST(Pannello, SottotitoliTagliatiAllaFine) {
    const std::vector<std::string> nomi{"atelier", "archivio-dei-cataloghi-della-mostra-di-primavera",
                                        "archivio-dei-cataloghi-della-mostra-di-primavera-e-di-autunno-2025"};
    Banco b(nomi);
    Pannello p(*b.stato, *b.aggiornamenti);
    int tagliati = 0;
    for (auto* riga : p.vista->sezioneProgetti()->righe()) {
        const QString tutto = riga->sottotitolo()->text(), mostrato = riga->sottotitolo()->mostrato();
        SCOPED_TRACE(riga->scheda().progetto.nome() + ": " + mostrato.toStdString());
        ASSERT_FALSE(mostrato.isEmpty());
        EXPECT_TRUE(riga->sottotitolo()->isVisible());
        if (mostrato != tutto) {
            ++tagliati;
            EXPECT_TRUE(mostrato.endsWith(QChar(0x2026)));
            EXPECT_TRUE(tutto.startsWith(mostrato.chopped(1).trimmed()));
        }
        EXPECT_THAT(prove::suggerito(riga), ::testing::EndsWith(tutto.toStdString()));
        // A short name leaves the subtitle whole.
        if (riga->scheda().progetto.nome() == "atelier") {
            EXPECT_EQ(mostrato, tutto);
        }
    }
    EXPECT_GE(tagliati, 2);
}

// No project and no agent: zero counters without highlight, the empty-list text, the
// orange symbol and the hint.
TEST(Pannello, NessunProgetto) {
    Banco b({});
    Pannello p(*b.stato, *b.aggiornamenti);
    EXPECT_THAT(p.righe(), IsEmpty());
    EXPECT_FALSE(p.vista->sezioneProgetti()->vuota()->isHidden());
    EXPECT_THAT(p.contatori(), ElementsAre(std::pair<int64_t, bool>{0, false}, std::pair<int64_t, bool>{0, false},
                                           std::pair<int64_t, bool>{0, false}));
    EXPECT_EQ(p.vista->titolo()->text(), QStringLiteral("Nessuna AI collegata"));
    EXPECT_EQ(p.vista->simbolo()->colore(), Stile::arancio());
    // The whole empty-list text shows: the scrolling part is as high as its content.
    auto* scorre = p.vista->parteCheScorre();
    ASSERT_NE(scorre->area(), nullptr);
    EXPECT_EQ(scorre->area()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scorre->height(), scorre->altezza());
}

// A data folder that cannot be used is said as such, never as an empty list: a damaged
// registry (left as it is), a folder that cannot be read, one that cannot be written (the
// projects still shown below). When it can be used again, the usual state comes back.
TEST(Pannello, ProblemaDellaCartellaDeiDati) {
    Banco b({});
    Pannello p(*b.stato, *b.aggiornamenti);
    auto* sezione = p.vista->sezioneProgetti();
    auto aggiorna = [&] {
        b.stato->aggiorna();
        ASSERT_TRUE(prove::aspetta([&] { return !b.stato->inControllo(); }));
        QCoreApplication::processEvents();
    };
    EXPECT_TRUE(sezione->problema()->isHidden());

    const std::string registro = b.amb.dati() + "/riferimenti.json";
    prove::scrivi(registro, "{\"/modello\": {\"derivati\": [\"/la");
    aggiorna();
    EXPECT_FALSE(sezione->problema()->isHidden());
    EXPECT_TRUE(sezione->vuota()->isHidden());
    EXPECT_EQ(sezione->testoProblema()->text().toStdString(),
              "L'elenco dei progetti è danneggiato, quindi per ora nessun progetto viene controllato. Velmora lo "
              "lascia com'è; se aggiungi di nuovo i progetti dalle Impostazioni, lo mette da parte.\n" + registro);
    EXPECT_EQ(prove::leggi(registro), "{\"/modello\": {\"derivati\": [\"/la");

    // A data folder that lies under a file cannot be read at all.
    prove::scrivi(b.amb.radice() + "/un-file", "x");
    b.amb.imposta("VELMORA_DATI", b.amb.radice() + "/un-file/dati");
    aggiorna();
    EXPECT_EQ(sezione->testoProblema()->text().toStdString(),
              "Velmora non riesce a leggere la sua cartella dei dati (una parte del percorso non è una cartella), "
              "quindi non vede i progetti e non può controllarli.\n" + b.amb.radice() + "/un-file/dati");
    EXPECT_TRUE(sezione->vuota()->isHidden());

    b.amb.imposta("VELMORA_DATI", b.amb.dati());
    fs::remove(registro);
    aggiorna();
    EXPECT_TRUE(sezione->problema()->isHidden());
    EXPECT_FALSE(sezione->vuota()->isHidden());

    // Read-only: the projects are there, the problem above them.
    fs::create_directories(b.amb.casa() + "/lavori/atelier");
    Impostazioni::salvaRiferimenti({{b.amb.casa(), InfoRiferimento{.derivati = std::vector<std::string>{
                                                                        b.amb.casa() + "/lavori/atelier"}}}});
    prove::SolaLettura solaLettura(b.amb.dati());
    if (!solaLettura.disponibile()) GTEST_SKIP() << "no way to make a folder read-only for root here";
    aggiorna();
    EXPECT_EQ(p.righe().size(), 1u);
    EXPECT_FALSE(sezione->problema()->isHidden());
    EXPECT_THAT(sezione->testoProblema()->text().toStdString(),
                ::testing::StartsWith("Velmora non riesce a scrivere nella sua cartella dei dati ("));
    EXPECT_THAT(sezione->testoProblema()->text().toStdString(),
                ::testing::EndsWith("): i controlli a fine lavoro non vengono salvati.\n" + b.amb.dati()));
}

// The commands: their texts, what each reaches (the panel's signal first), the first one's
// text while a check runs; without a delegate nothing happens.
TEST(Pannello, Comandi) {
    Banco b({"atelier"});
    Pannello p(*b.stato, *b.aggiornamenti);
    EXPECT_THAT(p.testiComandi(), ElementsAre("Controlla di nuovo", "Canone di un progetto di testi…",
                                              "Limiti con i numeri…", "Impostazioni…", "Guida",
                                              "Controlla aggiornamenti…", "Esci da Velmora"));
    EXPECT_EQ(p.vista->comandi().back()->toolTip().toStdString(), T::testoUscita());

    int scelte = 0;
    QObject::connect(p.vista, &MenuView::sceltaFatta, [&] { ++scelte; });
    for (size_t i : {1, 2, 3, 4}) p.vista->comandi()[i]->click(); // no delegate yet
    p.vista->sezioneProgetti()->righe()[0]->click();
    EXPECT_EQ(scelte, 5);
    {
        DelegatoFinto d;
        AppDelegate::impostaShared(&d);
        auto c = QObject::connect(p.vista, &MenuView::sceltaFatta, [&] { d.chiamate.push_back("scelta"); });
        for (size_t i : {1, 2, 3, 4}) p.vista->comandi()[i]->click();
        p.vista->sezioneProgetti()->righe()[0]->click();
        EXPECT_THAT(d.chiamate, ElementsAre("scelta", "canone", "scelta", "limiti", "scelta", "impostazioni", "scelta",
                                            "guida", "scelta", "progetto atelier"));
        QObject::disconnect(c);
    }
    EXPECT_EQ(AppDelegate::shared(), nullptr);

    // "Check again" starts a refresh, also while one runs, and leaves the panel open to
    // show it: it opens nothing.
    p.vista->comandi()[0]->click();
    EXPECT_TRUE(b.stato->inControllo());
    EXPECT_EQ(p.vista->comandi()[0]->text(), QStringLiteral("Controllo in corso…"));
    p.vista->comandi()[0]->click();
    EXPECT_TRUE(b.stato->inControllo());
    ASSERT_TRUE(prove::aspetta([&] { return !b.stato->inControllo(); }));
    EXPECT_EQ(p.vista->comandi()[0]->text(), QStringLiteral("Controlla di nuovo"));
    EXPECT_EQ(scelte, 10);

    p.vista->comandi()[6]->click();
    EXPECT_THAT(p.esci, ElementsAre("esci"));
    EXPECT_EQ(scelte, 11);
}

// With the keyboard alone: Tab goes down the rows and then the commands, Return and Space
// press a row or a command, and the focus shows on each at 3:1 or more in every theme.
TEST(Pannello, Tastiera) {
    Banco b({"atelier", "bottega"});
    Pannello p(*b.stato, *b.aggiornamenti);
    // The window the desktop shows and activates, with its keyboard.
    p.finestra.hide();
    p.finestra.setAttribute(Qt::WA_DontShowOnScreen, false);
    ASSERT_TRUE(prove::attivaConTastiera(&p.finestra, false));

    const auto righe = p.vista->sezioneProgetti()->righe();
    const auto comandi = p.vista->comandi();
    std::vector<QWidget*> attesi(righe.begin(), righe.end());
    attesi.insert(attesi.end(), comandi.begin(), comandi.end());
    EXPECT_EQ(prove::giroTab(&p.finestra), attesi);

    DelegatoFinto d;
    AppDelegate::impostaShared(&d);
    const std::pair<QWidget*, Qt::Key> tasti[] = {
        {righe[1], Qt::Key_Return}, {righe[0], Qt::Key_Space}, {comandi[3], Qt::Key_Return}, {comandi[4], Qt::Key_Space}};
    for (const auto& [dove, tasto] : tasti) {
        dove->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dove, tasto);
    }
    EXPECT_THAT(d.chiamate, ElementsAre("progetto bottega", "progetto atelier", "impostazioni", "guida"));

    for (const auto& t : prove::temi) {
        b.amb.imposta("VELMORA_FOTO_TEMA", t.nome);
        Stile::applicaTema();
        EXPECT_EQ(prove::controllaFuoco(&p.finestra, std::string("pannello-") + t.nome), 9);
    }
    b.amb.imposta("VELMORA_FOTO_TEMA", std::nullopt);
    prove::temaIniziale();
}

// The relative times are counted again whenever the panel shows, and every minute while it
// shows: a card checked 58 seconds ago reads "checked just now" at first, and no longer
// once the clock has ticked past the minute (made quick here) or the panel has shown again.
TEST(Pannello, TempiRelativi) {
    Banco b({"atelier"}, {}, "it", 58000ms);
    Pannello p(*b.stato, *b.aggiornamenti);
    auto sottotitolo = [&] { return p.vista->sezioneProgetti()->righe().at(0)->sottotitolo()->text().toStdString(); };
    const std::string adesso = "rispetto a modello-base · controllato adesso";
    EXPECT_EQ(sottotitolo(), adesso);
    ASSERT_TRUE(p.vista->orologio()->isActive());
    EXPECT_EQ(p.vista->orologio()->interval(), 60 * 1000);

    p.vista->orologio()->setInterval(50);
    p.vista->orologio()->start();
    ASSERT_TRUE(prove::aspetta([&] { return sottotitolo() != adesso; }, 10));
    const auto controllato = b.stato->schede().at(0).controllato;
    EXPECT_EQ(sottotitolo(), "rispetto a modello-base · " + tempoFa(controllato));
    EXPECT_EQ(prove::suggerito(p.vista->sezioneProgetti()->righe().at(0)), "atelier · " + sottotitolo());

    // Hidden, the clock stops; shown again, the time is counted at once.
    p.finestra.hide();
    EXPECT_FALSE(p.vista->orologio()->isActive());
    b.stato->aggiorna();
    ASSERT_TRUE(prove::aspetta([&] { return !b.stato->inControllo(); }));
    EXPECT_EQ(sottotitolo(), adesso);
    std::this_thread::sleep_for(2100ms);
    p.finestra.show();
    EXPECT_EQ(sottotitolo(), "rispetto a modello-base · " + tempoFa(b.stato->schede().at(0).controllato));
    EXPECT_TRUE(p.vista->orologio()->isActive());
}

// The error line stays across refreshes until it is dismissed.
TEST(Pannello, Errore) {
    Banco b({"atelier"});
    Pannello p(*b.stato, *b.aggiornamenti);
    EXPECT_TRUE(p.vista->banner()->isHidden());
    b.stato->impostaErrore("Non riesco a scrivere le scelte di atelier.");
    EXPECT_FALSE(p.vista->banner()->isHidden());
    EXPECT_EQ(p.vista->testoErrore()->text(), QStringLiteral("Non riesco a scrivere le scelte di atelier."));
    EXPECT_EQ(prove::suggerito(p.vista->testoErrore()), p.vista->testoErrore()->text().toStdString());
    b.stato->aggiorna();
    ASSERT_TRUE(prove::aspetta([&] { return !b.stato->inControllo(); }));
    EXPECT_FALSE(p.vista->banner()->isHidden());
    p.vista->chiudiErrore()->click();
    EXPECT_EQ(b.stato->errore(), std::nullopt);
    EXPECT_TRUE(p.vista->banner()->isHidden());
}

// What a tool tip shows of a project's folder name or of an error is that text as it is,
// never read as markup.
TEST(Pannello, SuggerimentiInTestoSemplice) {
    const std::string nome = "<b>Forno & Co<img src=x>";
    Banco b({nome});
    Pannello p(*b.stato, *b.aggiornamenti);
    EXPECT_EQ(prove::suggerito(p.vista->sezioneProgetti()->righe()[0]),
              T::aiutoRiga(b.stato->schede().at(0)));
    EXPECT_EQ(T::aiutoRiga(b.stato->schede().at(0)).rfind(nome, 0), 0u);
    const std::string errore = "I can't save the choice: <i>/home/u/a&b</i> <script>";
    b.stato->impostaErrore(errore);
    EXPECT_EQ(prove::suggerito(p.vista->testoErrore()), errore);
}

// The scrolling part takes what the screen leaves under the fixed parts; the quit text
// shows only on a screen at least 760 high.
TEST(Pannello, AltezzaDelloSchermo) {
    std::vector<std::string> venti;
    for (int i = 0; i < 20; ++i) venti.push_back("progetto-" + std::to_string(10 + i));
    Banco b(venti);
    b.amb.imposta("VELMORA_PROVA_SCHERMO", "759");
    Pannello p(*b.stato, *b.aggiornamenti);
    ASSERT_GT(p.vista->fisse(), 0);
    auto* scorre = p.vista->parteCheScorre();
    ASSERT_TRUE(prove::aspetta([&] { return scorre->height() == static_cast<int>(scorre->limite()); }, 10));
    EXPECT_EQ(scorre->limite(), std::max(759 - (p.vista->fisse() + 108), 80.0));
    EXPECT_GT(scorre->area()->verticalScrollBar()->maximum(), 0);
    EXPECT_TRUE(p.vista->testoUscita()->isHidden());

    b.amb.imposta("VELMORA_PROVA_SCHERMO", "1200");
    p.vista->ricalcolaLimite();
    EXPECT_FALSE(p.vista->testoUscita()->isHidden());
    ASSERT_TRUE(prove::aspetta([&] { return scorre->limite() == 1200 - (p.vista->fisse() + 108); }, 10));
}

// Without a tray the panel is an ordinary window: with 20 projects on a screen 600 high it
// keeps within the usable height less a window's title bar and margin, as every window
// does, and its list scrolls.
TEST(Pannello, FinestraSuUnoSchermoBasso) {
    std::vector<std::string> venti;
    for (int i = 0; i < 20; ++i) venti.push_back("progetto-" + std::to_string(10 + i));
    Banco b(venti);
    b.amb.imposta("VELMORA_PROVA_SCHERMO", "600");
    FinestraPannello f(*b.stato, *b.aggiornamenti, false);
    f.setAttribute(Qt::WA_DontShowOnScreen);
    f.apri();
    auto* scorre = f.pannello()->parteCheScorre();
    ASSERT_TRUE(prove::aspetta([&] {
        return f.pannello()->fisse() > 0 && scorre->height() == static_cast<int>(scorre->limite());
    }, 10));
    EXPECT_EQ(scorre->limite(), 600 - 28 - 24 - (f.pannello()->fisse() + 108));
    EXPECT_LE(f.height(), 600 - 28 - 24);
    EXPECT_GT(scorre->area()->verticalScrollBar()->maximum(), 0);
}

// Velmora starts before the desktop's tray (at login): the panel is a window, and once a
// tray comes the icon goes into it and the panel becomes its popup. Whether there is a
// tray is asked again every few seconds; the test answers for the desktop.
TEST(Vassoio, ArrivaDopo) {
    Banco b({"atelier"});
    bool vassoio = false;
    DelegatoApp delegato(DelegatoApp::Servizi{.stato = b.stato.get(), .aggiornamenti = b.aggiornamenti.get()});
    VelmoraApp app(delegato, *b.stato, *b.aggiornamenti, [&] { return vassoio; });
    EXPECT_EQ(app.vassoio(), nullptr);
    ASSERT_FALSE(app.finestra()->popup());
    app.finestra()->setAttribute(Qt::WA_DontShowOnScreen);
    app.finestra()->apri();
    ASSERT_TRUE(app.finestra()->isVisible());

    vassoio = true;
    ASSERT_TRUE(prove::aspetta([&] { return app.vassoio() != nullptr; }, 10));
    EXPECT_TRUE(app.finestra()->popup());
    EXPECT_FALSE(app.finestra()->isVisible());
    EXPECT_FALSE(app.vassoio()->icon().isNull());
    EXPECT_EQ(app.vassoio()->toolTip(), QStringLiteral("Velmora: nessuna AI collegata"));
    // The popup's panel counts from the usable height of the screen, not of a window.
    EXPECT_EQ(app.finestra()->pannello()->parteCheScorre()->limite(),
              limitePannello(app.finestra()->pannello()->fisse(), 1000, false, true));
}

// The tray goes away while Velmora runs (its host ended): the icon goes, and the panel is
// a window again, shown, as at a start without a tray. Closing the popup leaves Velmora in
// its tray; closing the window quits, as nothing of Velmora would be left on screen. A tray
// that comes back gets the icon again.
TEST(Vassoio, SeNeVa) {
    Banco b({"atelier"});
    bool vassoio = true;
    int uscite = 0;
    DelegatoApp delegato(DelegatoApp::Servizi{.stato = b.stato.get(), .aggiornamenti = b.aggiornamenti.get()});
    VelmoraApp app(delegato, *b.stato, *b.aggiornamenti, [&] { return vassoio; }, [&] { ++uscite; });
    ASSERT_NE(app.vassoio(), nullptr);
    ASSERT_TRUE(app.finestra()->popup());
    app.finestra()->apri();
    app.finestra()->close();
    EXPECT_EQ(uscite, 0);

    vassoio = false;
    ASSERT_TRUE(prove::aspetta([&] { return app.vassoio() == nullptr; }, 10));
    ASSERT_FALSE(app.finestra()->popup());
    EXPECT_TRUE(app.finestra()->isVisible());
    EXPECT_EQ(uscite, 0);
    app.finestra()->close();
    EXPECT_EQ(uscite, 1);

    vassoio = true;
    ASSERT_TRUE(prove::aspetta([&] { return app.vassoio() != nullptr; }, 10));
    EXPECT_TRUE(app.finestra()->popup());
    EXPECT_FALSE(app.finestra()->isVisible());
}

// Each opening starts with the focus at the top of the panel, whatever was used last, so
// that the same keys do the same thing every time.
TEST(Pannello, SiApreConIlFuocoInCima) {
    Banco b({"atelier"});
    for (const bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "popup" : "window");
        FinestraPannello f(*b.stato, *b.aggiornamenti, popup, [] {});
        f.setAttribute(Qt::WA_DontShowOnScreen);
        f.apri();
        QWidget* primo = f.pannello()->sezioneProgetti()->righe().at(0);
        EXPECT_EQ(f.focusWidget(), primo);
        f.pannello()->comandi().back()->setFocus(Qt::TabFocusReason);
        ASSERT_NE(f.focusWidget(), primo);
        f.hide();
        f.apri();
        EXPECT_EQ(f.focusWidget(), primo);
    }
}

// An update found in the background: the panel's row shows it.
TEST(Pannello, Aggiornamento) {
    Banco b({"atelier"}, {"claude"});
    ConAggiornamento a(b.amb);
    Pannello p(*b.stato, *a.agg);
    bool riga = false;
    for (auto* s : p.vista->findChildren<Scritta*>())
        riga = riga || (s->isVisible() && s->text().toStdString() == Aggiornamenti::testoRiga("2.1"));
    EXPECT_TRUE(riga);
}

// Pictures of the panel, light and dark: three projects with an error line and an update,
// then nothing at all. Every text fits but the error line, which is cut with its whole text
// as hover help. Written into VELMORA_FOTO_USCITA when it is set, to look at.
void fotografa(const std::string& lingua) {
    const char* uscita = std::getenv("VELMORA_FOTO_USCITA");
    for (bool vuoto : {false, true}) {
        Banco b(vuoto ? std::vector<std::string>{} : std::vector<std::string>{"atelier", "bottega", "cantiere"},
                vuoto ? std::vector<std::string>{} : std::vector<std::string>{"claude", "codex", "cursor"}, lingua);
        std::unique_ptr<ConAggiornamento> a;
        if (!vuoto) {
            a = std::make_unique<ConAggiornamento>(b.amb);
            b.stato->impostaErrore(lingua == "it" ? "Non riesco a scrivere le scelte di atelier: il disco è pieno."
                                                  : "I couldn't write the choices of atelier: the disk is full.");
        }
        for (const auto& [tema, terziario] : prove::temi) {
            b.amb.imposta("VELMORA_FOTO_TEMA", tema);
            Stile::applicaTema();
            MenuView vista(*b.stato, a ? *a->agg : *b.aggiornamenti, [] {});
            const std::string nome = (uscita ? std::string(uscita) : b.amb.radice()) + "/pannello-" + lingua +
                                     (vuoto ? "-vuoto-" : "-") + tema + ".png";
            Istantanea::foto(&vista, 460, nome);
            const QImage img(QString::fromStdString(nome));
            EXPECT_EQ(img.width(), 460);
            EXPECT_EQ(img.height(), std::max(200, vista.height()));
            // The divider, the secondary line, the subtitles and the quit text.
            EXPECT_GE(prove::controllaContrasti(&vista, img, nome, terziario), vuoto ? 3 : 6);
            for (auto* s : vista.findChildren<Scritta*>())
                if (s->isVisibleTo(&vista) && s != vista.testoErrore()) {
                    EXPECT_FALSE(s->tagliata()) << s->text().toStdString();
                }
        }
        b.amb.imposta("VELMORA_FOTO_TEMA", std::nullopt);
        prove::temaIniziale();
    }
}

TEST(Pannello, Foto) { fotografa("it"); }
TEST(PannelloInInglese, Foto) { fotografa("en"); }

// The English texts of the header, the rows and the commands.
TEST(PannelloInInglese, Testi) {
    Banco b({"atelier", "bottega", "darsena"}, {"codex"}, "en");
    Pannello p(*b.stato, *b.aggiornamenti);
    EXPECT_EQ(p.vista->titolo()->text(), QStringLiteral("Velmora is active"));
    EXPECT_EQ(p.vista->riga()->text(), QStringLiteral("Checks at the end of work: Codex"));
    EXPECT_THAT(p.righe(), ElementsAre("exclamationmark.circle | against modello-base · " + tempoFa(adesso - 3min) +
                                           " | 3",
                                       "checkmark.circle | all in line against modello-base | ",
                                       "checkmark.circle | checking… | "));
    EXPECT_THAT(p.testiComandi(), ElementsAre("Check again", "Canon of a writing project…", "Number limits…",
                                              "Settings…", "Guide", "Check for updates…", "Quit Velmora"));
    EXPECT_EQ(T::titolo(false), "No AI connected");
    EXPECT_EQ(T::riga({}), "The end-of-work check won't run until you connect an AI.");
    EXPECT_EQ(T::intestazioneProgetti(), "Your projects");
    EXPECT_EQ(T::nessunProgetto(), "There's no project to check yet. You'll add them from the setup guide.");
    EXPECT_EQ(T::chiudiErrore(), "Dismiss");
    EXPECT_EQ(T::controllaDiNuovo(true), "Checking…");
    EXPECT_EQ(T::testoUscita(),
              "If you quit, the end-of-work check keeps going: connected AIs call Velmora even when the app is closed.");
}
