// The application delegate: the start-up sequence with its switches, the window registry
// (a window comes back as the same object), the guide and the canon command.

#include "applicazione/delegato_app.h"

#include "agenti/collega.h"
#include "agenti/fine_lavoro_log.h"
#include "aggiornamenti/aggiornamenti.h"
#include "applicazione/scelta_documenti.h"
#include "app/aiuto.h"
#include "base/impostazioni.h"
#include "base/preferenze.h"
#include "finestre/finestra_giudizio.h"
#include "finestre/finestra_limiti.h"
#include "impostazioni/benvenuto_view.h"
#include "impostazioni/procedura.h"
#include "impostazioni/scelta_cartella.h"
#include "piattaforma/accesso.h"
#include "riferimento/limiti.h"
#include "stato/stato_app.h"
#include "support/installazione_finta.h"
#include "support/prove.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A temporary home with a reference and three projects, two of them named "sito".
struct Casa {
    prove::AmbienteProva amb;
    std::string primo, secondo, blog;

    Casa() {
        // The usable height the windows' sizes are counted from.
        amb.imposta("VELMORA_PROVA_SCHERMO", "900");
        // The consent question for the update checks would come up as an alert.
        Preferenze::imposta(Aggiornamenti::chiaveDomanda, true);
        primo = amb.casa() + "/clienti/a/sito";
        secondo = amb.casa() + "/clienti/b/sito";
        blog = amb.casa() + "/clienti/blog";
        for (const auto& p : {primo, secondo, blog}) fs::create_directories(p);
        fs::create_directories(amb.casa() + "/rif");
        Impostazioni::salvaRiferimenti(
            {{amb.casa() + "/rif", InfoRiferimento{.derivati = std::vector<std::string>{primo, secondo, blog}}}});
    }

    std::vector<std::string> logCodex() const {
        std::vector<std::string> r;
        const std::string log = prove::leggi(FineLavoro::fileLog());
        for (size_t i = log.find("codex: "); i != std::string::npos; i = log.find("codex: ", i + 1))
            r.push_back(log.substr(i, log.find('\n', i) - i));
        return r;
    }
};

// A state whose refreshes check nothing, and update checks that never go out.
struct Servizi {
    StatoApp stato{[](const ProgettoVelmora& p) { return SchedaProgetto{.progetto = p}; }};
    Aggiornamenti aggiornamenti{FeedAggiornamenti::Fonte{.indirizzo = "https://127.0.0.1:1/feed"},
                                [](const std::string&) {}};
    std::vector<Avviso> avvisi;
    std::vector<std::string> aperti;

    DelegatoApp::Servizi per(std::vector<std::string> argomenti, std::string eseguibile) {
        return {.argomenti = std::move(argomenti),
                .eseguibile = std::move(eseguibile),
                .stato = &stato,
                .aggiornamenti = &aggiornamenti,
                .sceltaCartella = [](const std::string&) { return std::nullopt; },
                .avviso = [this](const Avviso& a) {
                    avvisi.push_back(a);
                    return 1;
                },
                .rivela = [](const std::string&) {},
                .apri = [this](const std::string& p) { aperti.push_back(p); },
                .esci = [] {}};
    }
};

// The Codex settings of an older version of ours, whose end-of-session entry waits 30 s.
void codexVecchio(const std::string& casa) {
    prove::scrivi(casa + "/.codex/hooks.json", R"({"hooks": {"SessionEnd": [{"hooks": [
        {"type": "command", "command": "'/opt/velmora-hook' codex", "timeout": 30}]}]}})");
}

std::optional<int64_t> attesaCodex(const std::string& casa) {
    const json j = json::parse(prove::leggi(casa + "/.codex/hooks.json"));
    return j["hooks"]["SessionEnd"][0]["hooks"][0]["timeout"].get<int64_t>();
}

std::string programmaDellaBuild() { return std::string(VELMORA_BIN) + "/Velmora"; }

} // namespace

// Each switch of the start-up on its own, and together: which windows open (the wizard
// last, so in front), and what only the installed application does.
TEST(Delegato, Avvio) {
    prove::CartellaTemporanea t;
    const std::string installata = prove::installazioneFinta(t / "opt");
    const struct Caso {
        const char* nome;
        bool configurato;
        std::vector<std::string> argomenti; // after the program
        bool installato;
        const char* progetto; // "primo", "secondo" or ""
    } casi[] = {
        {"first-time user", false, {}, false, ""},
        {"--apri name: the first of that name", true, {"--apri", "sito"}, false, "primo"},
        {"--apri path, first-time user", false, {"--x", "--apri", "/clienti/b/sito"}, false, "secondo"},
        {"--apri of no project", true, {"--apri", "nessuno"}, false, ""},
        {"--apri as the last argument", true, {"sito", "--apri"}, false, ""},
        {"installed", true, {}, true, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Casa casa;
        Impostazioni::configurazioneCompletata(c.configurato);
        codexVecchio(casa.amb.casa());
        std::vector<std::string> argomenti = {"Velmora"};
        for (std::string a : c.argomenti) argomenti.push_back(a.starts_with("/") ? casa.amb.casa() + a : a);
        Servizi s;
        DelegatoApp d(s.per(argomenti, c.installato ? installata : programmaDellaBuild()));
        d.applicationDidFinishLaunching();

        EXPECT_EQ(AppDelegate::shared(), &d);
        EXPECT_NE(s.aggiornamenti.controller(), nullptr); // update checks started
        EXPECT_TRUE(s.stato.inControllo());
        const std::string progetto = std::string(c.progetto) == "primo"     ? casa.primo
                                     : std::string(c.progetto) == "secondo" ? casa.secondo
                                                                            : "";
        for (const auto& p : {casa.primo, casa.secondo, casa.blog}) {
            QWidget* w = d.finestraProgetto(p);
            EXPECT_EQ(w != nullptr, p == progetto) << p;
            if (w) {
                EXPECT_TRUE(w->isVisible());
            }
        }
        QWidget* benvenuto = d.finestraBenvenuto();
        EXPECT_EQ(benvenuto != nullptr, !c.configurato);
        if (benvenuto) {
            EXPECT_TRUE(benvenuto->isVisible());
            // In front of the project's window when both open.
            EXPECT_TRUE(prove::aspetta([&] { return QApplication::activeWindow() == benvenuto; }, 10));
        }

        // Only the installed application registers at login and repairs Codex's entry.
        EXPECT_EQ(fs::exists(Piattaforma::voceAccesso()), c.installato);
        EXPECT_EQ(attesaCodex(casa.amb.casa()), c.installato ? 3 : 30);
        if (c.installato) {
            EXPECT_THAT(casa.logCodex(),
                        ElementsAre("codex: voce SessionEnd portata a 3 secondi (copia in copie-configurazioni)"));
        } else {
            EXPECT_THAT(casa.logCodex(), IsEmpty());
        }
        EXPECT_THAT(s.avvisi, IsEmpty());
    }
}

// A repair that finds nothing to lower writes no line.
TEST(Delegato, AvvioSenzaRiparazione) {
    Casa casa;
    Impostazioni::configurazioneCompletata(true);
    Servizi s;
    DelegatoApp d(s.per({"Velmora"}, prove::installazioneFinta(casa.amb.radice() + "/opt")));
    d.applicationDidFinishLaunching();
    EXPECT_THAT(casa.logCodex(), IsEmpty());
    EXPECT_FALSE(fs::exists(casa.amb.casa() + "/.codex"));
}

// Project, setup and settings windows are made once and come back, after a close, as the
// same object; opinion and limits windows are new every time. Sizes and titles as opened.
TEST(Delegato, Registro) {
    Casa casa;
    Servizi s;
    auto servizi = s.per({"Velmora"}, programmaDellaBuild());
    servizi.sceltaCartella = [&](const std::string&) { return casa.blog + "/../blog"; };
    DelegatoApp d(servizi);
    // By name: "blog", then the two "sito".
    const auto progetti = Archivio::progetti();
    ASSERT_EQ(progetti.size(), 3u);
    ASSERT_EQ(progetti[0].percorso, casa.blog);

    d.apriProgetto(progetti[1]);
    QWidget* progetto = d.finestraProgetto(progetti[1].id());
    ASSERT_NE(progetto, nullptr);
    EXPECT_EQ(progetto->windowTitle(), QStringLiteral("Velmora · sito"));
    EXPECT_EQ(progetto->size(), QSize(720, 640));
    progetto->close();
    EXPECT_FALSE(progetto->isVisible());
    d.apriProgetto(progetti[1]);
    EXPECT_EQ(d.finestraProgetto(progetti[1].id()), progetto);
    EXPECT_TRUE(progetto->isVisible());
    EXPECT_TRUE(prove::aspetta([&] { return QApplication::activeWindow() == progetto; }, 10));
    // The other project of the same name has a window of its own.
    d.apriProgetto(progetti[2]);
    EXPECT_NE(d.finestraProgetto(progetti[2].id()), progetto);

    Procedura::shared().impostaPasso(3);
    d.apriBenvenuto();
    QWidget* benvenuto = d.finestraBenvenuto();
    ASSERT_NE(benvenuto, nullptr);
    EXPECT_EQ(benvenuto->windowTitle(), QStringLiteral("Benvenuto in Velmora"));
    EXPECT_EQ(benvenuto->size(), QSize(640, 600));
    Procedura::shared().impostaPasso(3);
    d.apriBenvenuto(); // open at step 3: the same window, back at the first step
    EXPECT_EQ(d.finestraBenvenuto(), benvenuto);
    EXPECT_EQ(Procedura::shared().passo(), 0);

    d.apriImpostazioni();
    QWidget* impostazioni = d.finestraImpostazioni();
    ASSERT_NE(impostazioni, nullptr);
    EXPECT_EQ(impostazioni->windowTitle(), QStringLiteral("Impostazioni di Velmora"));
    EXPECT_EQ(impostazioni->size(), QSize(660, 680));
    impostazioni->close();
    d.apriImpostazioni();
    EXPECT_EQ(d.finestraImpostazioni(), impostazioni);
    EXPECT_TRUE(impostazioni->isVisible());

    // Two takeover requests for one project: two windows.
    auto presa = [&] {
        return GiudizioAI::crea(TipoGiudizio::presa, "Presa in carico: sito", progetti[1].percorso, std::nullopt,
                                [] { return std::make_pair(std::string(), std::vector<std::string>{}); });
    };
    auto g1 = presa(), g2 = presa();
    d.apriGiudizio(g1);
    d.apriGiudizio(g2);
    ASSERT_NE(d.finestraGiudizio(g1->id()), nullptr);
    EXPECT_NE(d.finestraGiudizio(g1->id()), d.finestraGiudizio(g2->id()));
    EXPECT_EQ(d.finestraGiudizio(g1->id())->windowTitle(), QStringLiteral("Velmora · Presa in carico: sito"));
    EXPECT_EQ(d.finestraGiudizio(g1->id())->size(), QSize(720, 640));

    // Number limits twice on one folder: two windows, for the folder resolved.
    d.nuoviLimiti();
    d.nuoviLimiti();
    const auto limiti = d.finestreLimiti();
    ASSERT_EQ(limiti.size(), 2u);
    EXPECT_NE(limiti[0], limiti[1]);
    EXPECT_EQ(limiti[0]->windowTitle(), QStringLiteral("Limiti con i numeri"));
    EXPECT_EQ(limiti[0]->size(), QSize(640, 480));
    EXPECT_EQ(limiti[0]->findChild<FinestraLimiti*>()->cartella(), casa.blog);
}

// The windows it opens close with Escape and with Ctrl+W, as on the desktops, and come back
// as they were.
TEST(Delegato, TastiChiudonoLeFinestre) {
    Casa casa;
    Servizi s;
    DelegatoApp d(s.per({"Velmora"}, programmaDellaBuild()));
    const auto progetti = Archivio::progetti();
    auto chiudi = [](QWidget* w, Qt::Key tasto, Qt::KeyboardModifiers modificatori) {
        ASSERT_TRUE(prove::aspetta([&] { return QApplication::activeWindow() == w; }, 10));
        prove::premi(w, tasto, modificatori);
        EXPECT_FALSE(w->isVisible()) << w->windowTitle().toStdString() << " " << tasto;
    };
    for (const auto& [tasto, modificatori] :
         {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_W, Qt::ControlModifier}}) {
        d.apriImpostazioni();
        chiudi(d.finestraImpostazioni(), tasto, modificatori);
        d.apriProgetto(progetti[0]);
        chiudi(d.finestraProgetto(progetti[0].id()), tasto, modificatori);
        d.apriBenvenuto();
        chiudi(d.finestraBenvenuto(), tasto, modificatori);
    }
    d.apriImpostazioni();
    EXPECT_TRUE(d.finestraImpostazioni()->isVisible());
}

namespace {

// What an open picker shows.
struct Visto {
    std::string titolo, istruzione, cartella;
};

// Once the picker is open: what it shows goes into `v`, then it chooses `scelta`, or takes
// Escape.
void rispondi(Visto& v, std::optional<std::string> scelta = std::nullopt) {
    QTimer::singleShot(0, [&v, scelta] {
        ASSERT_TRUE(prove::aspetta([] { return QApplication::activeModalWidget() != nullptr; }, 10));
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        v.titolo = d->windowTitle().toStdString();
        auto* l = d->findChild<QLabel*>(QStringLiteral("istruzione"));
        v.istruzione = l && l->isVisibleTo(d) ? l->text().toStdString() : "";
        v.cartella = fs::canonical(d->directory().absolutePath().toStdString());
        if (!scelta) return prove::premi(d, Qt::Key_Escape);
        d->selectFile(QString::fromStdString(*scelta));
        QMetaObject::invokeMethod(d, "accept");
    });
}

} // namespace

// The pickers: a short title that no title bar cuts and the instruction inside the dialog;
// Escape cancels. The canon's documents start in the project's folder; the folder picker in
// the home folder, and then in the folder last chosen, never in the program's working folder.
TEST(Delegato, Scelte) {
    Casa casa;
    Visto v;
    rispondi(v);
    EXPECT_THAT(sceltaDocumenti(casa.blog, TestiDelegato::sceltaDocumenti()), IsEmpty());
    EXPECT_EQ(v.titolo, "Documenti di riferimento");
    EXPECT_EQ(v.istruzione, TestiDelegato::sceltaDocumenti());
    EXPECT_EQ(v.cartella, fs::canonical(casa.blog));

    const std::string casaUtente = fs::canonical(casa.amb.casa());
    ASSERT_NE(fs::canonical(fs::current_path()), casaUtente);
    rispondi(v, casa.primo);
    EXPECT_EQ(sceltaCartella(TestiDelegato::sceltaLimiti()), casa.primo);
    EXPECT_EQ(v.titolo, "Scegli una cartella");
    EXPECT_EQ(v.istruzione, TestiDelegato::sceltaLimiti());
    EXPECT_EQ(v.cartella, casaUtente);
    rispondi(v);
    EXPECT_EQ(sceltaCartella(TestiDelegato::sceltaCanone()), std::nullopt);
    EXPECT_EQ(v.istruzione, TestiDelegato::sceltaCanone());
    EXPECT_EQ(v.cartella, fs::canonical(casa.primo));
}

// A kept window comes back fitted to the screen it shows on.
TEST(Delegato, RegistroAdattaLoSchermo) {
    Casa casa;
    Servizi s;
    DelegatoApp d(s.per({"Velmora"}, programmaDellaBuild()));
    d.apriImpostazioni();
    QWidget* w = d.finestraImpostazioni();
    w->close();
    casa.amb.imposta("VELMORA_PROVA_SCHERMO", "500");
    d.apriImpostazioni();
    EXPECT_EQ(w->height(), 448);
}

// The setup window's close action hides the window and refreshes, also once the delegate
// is gone.
TEST(Delegato, ChiusuraDellaProcedura) {
    Casa casa;
    Servizi s;
    std::function<void()> chiudi;
    {
        DelegatoApp d(s.per({"Velmora"}, programmaDellaBuild()));
        d.apriBenvenuto();
        chiudi = d.finestraBenvenuto()->findChild<BenvenutoView*>()->chiudi();
        ASSERT_TRUE(prove::aspetta([&] { return !s.stato.inControllo(); }));
        chiudi();
        EXPECT_FALSE(d.finestraBenvenuto()->isVisible());
        EXPECT_TRUE(s.stato.inControllo());
        ASSERT_TRUE(prove::aspetta([&] { return !s.stato.inControllo(); }));
    }
    chiudi();
    EXPECT_TRUE(s.stato.inControllo());
}

// The canon command: a folder, then its documents, then a request window titled by the
// folder with the documents relative to it; a cancelled picker opens nothing.
TEST(Delegato, Canone) {
    Casa casa;
    Servizi s;
    std::optional<std::string> cartella;
    std::vector<std::string> documenti;
    auto servizi = s.per({"Velmora"}, programmaDellaBuild());
    servizi.sceltaCartella = [&](const std::string&) { return cartella; };
    servizi.sceltaDocumenti = [&](const std::string&, const std::string&) { return documenti; };
    DelegatoApp d(servizi);
    d.nuovoCanone(); // no folder
    cartella = casa.blog;
    d.nuovoCanone(); // no documents
    EXPECT_EQ(d.numeroFinestreGiudizi(), 0u);

    prove::scrivi(casa.blog + "/bibbia.md", "Anna ha trent'anni.");
    prove::scrivi(casa.blog + "/capitolo.md", "Anna entra.");
    documenti = {casa.blog + "/bibbia.md"};
    d.nuovoCanone();
    ASSERT_EQ(d.numeroFinestreGiudizi(), 1u);
    FinestraGiudizio* vista = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = w->findChild<FinestraGiudizio*>()) vista = f;
    ASSERT_NE(vista, nullptr);
    const auto& g = *vista->giudizio();
    EXPECT_EQ(vista->window()->windowTitle(), QStringLiteral("Velmora · Canone: blog"));
    EXPECT_EQ(g.tipo(), TipoGiudizio::canone);
    ASSERT_TRUE(prove::aspetta([&] { return g.fase() != GiudizioAI::Fase::preparo; }));
    EXPECT_NE(g.domanda().find("bibbia.md"), std::string::npos);
    EXPECT_NE(g.domanda().find("Anna ha trent'anni."), std::string::npos);
}

// The guide opens in the interface's language when it is there; without it nothing opens.
TEST(Delegato, Guida) {
    Casa casa;
    const std::string prefisso = casa.amb.radice() + "/prefisso";
    const std::string programma = prefisso + "/bin/Velmora";
    const std::string guida = prefisso + "/share/velmora/guida";
    Servizi s;
    DelegatoApp d(s.per({"Velmora"}, programma));
    d.apriGuida(); // no resources at all
    fs::create_directories(guida + "/en");
    d.apriGuida(); // no guide in them
    EXPECT_THAT(s.aperti, IsEmpty());
    prove::scrivi(guida + "/en/index.html", "<html>");
    d.apriGuida(); // the English one is not enough
    EXPECT_THAT(s.aperti, IsEmpty());
    prove::scrivi(guida + "/index.html", "<html>");
    d.apriGuida();
    EXPECT_THAT(s.aperti, ElementsAre(guida + "/index.html")); // Italian interface
}

// The build tree carries the guide where the program finds it, in both languages.
TEST(Delegato, GuidaDellaBuild) {
    const std::string risorse = Piattaforma::risorse(programmaDellaBuild());
    for (const char* f : {"/guida/index.html", "/guida/en/index.html", "/guida/guida.css", "/guida/velmora.png"})
        EXPECT_TRUE(fs::exists(risorse + f)) << f;
}
