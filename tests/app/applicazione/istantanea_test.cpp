// Velmora's command-line runs, started as a script starts them, without a display: the
// screenshot set in a temporary home with three projects and the recorded sample answers,
// the zstd check and the takeover test run with the fake agent; how their switches rank;
// and the tray icons with the update dot.

#include "agenti/ai.h"
#include "agenti/finto_agente.h"
#include "aggiornamenti/aggiornamenti.h"
#include "app/aiuto.h"
#include "app/processo.h"
#include "applicazione/delegato_app.h"
#include "applicazione/istantanea_modi.h"
#include "applicazione/velmora_app.h"
#include "base/impostazioni.h"
#include "kit/stile.h"
#include "opinioni/autori.h"
#include "stato/stato_app.h"
#include "support/chiave_prova.h"
#include "support/prove.h"
#include "support/server_https.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace velmora;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAre;

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The size a PNG file's header gives; absent for anything else.
std::optional<QSize> latoPng(const std::string& file) {
    const std::string d = prove::leggi(file);
    if (d.size() < 24 || d.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || d.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    auto numero = [&](size_t i) {
        return static_cast<int>(uint32_t(uint8_t(d[i])) << 24 | uint32_t(uint8_t(d[i + 1])) << 16 |
                                uint32_t(uint8_t(d[i + 2])) << 8 | uint32_t(uint8_t(d[i + 3])));
    };
    return QSize(numero(16), numero(20));
}

// The files of a folder in the order they were written.
std::vector<std::string> perScrittura(const std::string& cartella) {
    std::vector<std::pair<fs::file_time_type, std::string>> r;
    for (const auto& e : fs::directory_iterator(cartella)) r.emplace_back(e.last_write_time(), e.path().filename());
    std::sort(r.begin(), r.end());
    std::vector<std::string> nomi;
    for (auto& [t, n] : r) nomi.push_back(n);
    return nomi;
}

std::string fixture(const std::string& nome) { return prove::leggi(std::string(VELMORA_FIXTURES) + "/giudizi/" + nome); }

// A temporary home with the fake agents, a reference of fixed files with three projects
// (only "Forno Aurora" differs from it), the sample answers under the data folder and the
// sample writing project.
class Modi : public prove::ConFintoAgente {
  protected:
    Modi() {
        const std::string c = amb.casa();
        const std::string rif = c + "/Riferimenti/Core siti";
        const std::map<std::string, std::string> file = {
            {"index.php", "<?php include 'parziali/menu.php'; ?>\n"},
            {"parziali/menu.php", "<nav>Home · Chi siamo · Prenota</nav>\n"},
            {"moduli/prenota.php", "<?php // prenotazioni, date dal calendario\n"},
            {"css/base.css", "body { color: #222; }\n"}};
        json mappa = {{"nome", "Core siti"}, {"file", json::object()}};
        for (const auto& [f, testo] : file) {
            prove::scrivi(rif + "/" + f, testo);
            mappa["file"][f] = "fissa";
            for (const char* p : {"Bottega Lumen", "Forno Aurora", "Cantina Greco"}) prove::scrivi(c + "/Siti/" + p + "/" + f, testo);
        }
        prove::scrivi(c + "/Siti/Forno Aurora/moduli/prenota.php", "<?php // prenotazioni, con i giorni di chiusura\n");
        prove::scrivi(c + "/Siti/Forno Aurora/css/base.css", "body { color: #5a3b1e; }\n");
        prove::scrivi(c + "/mappa.json", mappa.dump());
        Impostazioni::salvaRiferimenti(
            {{rif, InfoRiferimento{.mappa = c + "/mappa.json",
                                   .derivati = std::vector<std::string>{c + "/Siti/Bottega Lumen", c + "/Siti/Forno Aurora",
                                                                      c + "/Siti/Cantina Greco"}}}});
        for (const auto& s : Istantanea::campioni())
            prove::scrivi(amb.dati() + "/" + s.file, fixture(s.etichetta + "-risposta.txt"));
        const std::string scrittura = Istantanea::progettoScrittura(c);
        const std::pair<const char*, int> capitoli[] = {{"01-il-faro.md", 2870}, {"02-punta-sale.md", 2140},
                                                         {"03-la-marea.md", 3412}};
        for (const auto& [nome, parole] : capitoli) {
            std::string testo;
            for (int p = 0; p < parole; ++p) testo += "mare ";
            prove::scrivi(scrittura + "/capitoli/" + nome, testo);
        }
    }

    // Velmora run with `argomenti` in this environment plus `extra`, no display.
    std::optional<Base::Uscita> velmora(const std::vector<std::string>& argomenti,
                                        const std::map<std::string, std::string>& extra = {}) {
        auto env = prove::ambiente(std::nullopt, prove::cartellaPrivata(amb));
        for (const auto& [k, v] : extra) env[k] = v;
        return Base::esegui(prove::eseguibileVelmora, argomenti, {.attesa = 600, .ambiente = env});
    }
};

} // namespace

// The switches of the command-line runs: the first occurrence of each option counts, and a
// run needs everything that follows its option.
TEST(ModiRigaDiComando, Interruttori) {
    using V = std::vector<std::string>;
    const struct Caso {
        V argomenti;
        std::optional<std::string> cartella;
        bool zstd;
        std::optional<V> presa;
    } casi[] = {
        {{"Velmora"}, std::nullopt, false, std::nullopt},
        {{"Velmora", "--istantanea"}, std::nullopt, false, std::nullopt},
        {{"Velmora", "--istantanea", "/tmp/a", "--istantanea", "/tmp/b"}, "/tmp/a", false, std::nullopt},
        // What follows the option is the folder, whatever it reads like.
        {{"Velmora", "--istantanea", "--prova-zstd"}, "--prova-zstd", true, std::nullopt},
        {{"Velmora", "x", "--prova-zstd"}, std::nullopt, true, std::nullopt},
        {{"Velmora", "--prova-presa", "sito", "claude"}, std::nullopt, false, std::nullopt},
        {{"Velmora", "--prova-presa", "sito", "claude", "/tmp/c", "altro"}, std::nullopt, false, V{"sito", "claude", "/tmp/c"}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(::testing::PrintToString(c.argomenti));
        EXPECT_EQ(DelegatoApp::cartellaIstantanea(c.argomenti), c.cartella);
        EXPECT_EQ(DelegatoApp::provaZstd(c.argomenti), c.zstd);
        EXPECT_EQ(DelegatoApp::argomentiPresa(c.argomenti), c.presa);
        EXPECT_EQ(DelegatoApp::modoRigaDiComando(c.argomenti), c.cartella || c.zstd || c.presa);
    }
}

// The whole set, in the order of writing and at its sizes: first as it comes, then dark, on a
// test screen 1400 high, with a chosen project and two more of "VELMORA_FOTO_ALTRI".
TEST_F(Modi, Istantanea) {
    const std::vector<std::string> procedura = {"procedura-1-benvenuto.png", "procedura-2-ai.png",
                                                "procedura-2-ai-non-collegata.png", "procedura-3-progetti.png",
                                                "procedura-5-fatto.png"};
    const std::vector<std::string> giudizi = {"giudizio-presa.png", "giudizio-mappa.png", "giudizio-confronto.png",
                                              "giudizio-canone.png"};
    const struct Caso {
        const char* nome;
        std::map<std::string, std::string> ambiente;
        bool scuro;
        int impostazioni, giudizio;
        std::vector<std::pair<std::string, int>> progetti; // in order, with their heights
    } casi[] = {
        {"as it comes", {}, false, 2300, 1400, {{"progetto-Forno Aurora.png", 1250}}},
        {"dark, chosen project, others",
         {{"VELMORA_FOTO_TEMA", "scuro"},
          {"VELMORA_PROVA_SCHERMO", "1400"},
          {"VELMORA_FOTO_PROGETTO", "Bottega Lumen"},
          // The empty piece between the two bars and a name of no project give nothing.
          {"VELMORA_FOTO_ALTRI", "Cantina Greco||Nessuno|Forno Aurora"}},
         true,
         1348,
         1348,
         {{"progetto-Bottega Lumen.png", 1250}, {"progetto-Cantina Greco.png", 1300}, {"progetto-Forno Aurora.png", 1300}}},
    };
    std::map<std::string, QColor> sfondoChiaro;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const std::string d = amb.radice() + "/foto-" + (c.scuro ? "scuro" : "chiaro");
        // The zstd check after the folder does not run: the screenshot run ends the process.
        auto u = velmora({"--istantanea", d, "--prova-zstd"}, c.ambiente);
        ASSERT_TRUE(u);
        EXPECT_EQ(u->codice, 0) << u->errori;
        EXPECT_EQ(u->testo, "");

        std::vector<std::pair<std::string, std::optional<QSize>>> attesi = {{"pannello.png", std::nullopt}};
        for (const auto& p : procedura) attesi.emplace_back(p, QSize(640, 640));
        attesi.emplace_back("impostazioni.png", QSize(660, c.impostazioni));
        attesi.emplace_back("altri-tool.png", std::nullopt);
        for (const auto& g : giudizi) attesi.emplace_back(g, QSize(720, c.giudizio));
        for (const auto& [p, h] : c.progetti) attesi.emplace_back(p, QSize(720, h));

        std::vector<std::string> nomi;
        for (const auto& [n, l] : attesi) nomi.push_back(n);
        EXPECT_THAT(perScrittura(d), ElementsAreArray(nomi));
        for (const auto& [nome, lato] : attesi) {
            SCOPED_TRACE(nome);
            const auto letto = latoPng(d + "/" + nome);
            ASSERT_TRUE(letto);
            if (lato) {
                EXPECT_EQ(*letto, *lato);
            } else {
                EXPECT_EQ(letto->width(), nome == "pannello.png" ? 460 : 660);
                EXPECT_GE(letto->height(), 200);
            }
            const QImage img(QString::fromStdString(d + "/" + nome));
            const QColor sfondo = img.pixelColor(img.width() - 2, img.height() - 2);
            EXPECT_EQ(Stile::scuro(QPalette(sfondo, sfondo)), c.scuro) << sfondo.name().toStdString();
            if (!c.scuro) sfondoChiaro[nome] = sfondo;
            if (c.scuro && sfondoChiaro.count(nome)) {
                EXPECT_NE(sfondo, sfondoChiaro[nome]);
            }
        }
    }
}

// Without a project or a sample answer: the panel, the wizard, the settings and the other tools only.
TEST_F(Modi, IstantaneaSenzaProgetti) {
    Impostazioni::salvaRiferimenti({});
    fs::remove_all(amb.dati() + "/prese");
    prove::scrivi(amb.dati() + "/" + Istantanea::campioni()[1].file, "Nessun oggetto qui.");
    fs::remove_all(amb.dati() + "/confronti");
    fs::remove_all(amb.dati() + "/canoni");
    const std::string d = amb.radice() + "/foto/nuova";
    auto u = velmora({"--istantanea", d}, {{"VELMORA_FOTO_PROGETTO", "Forno Aurora"}});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->codice, 0) << u->errori;
    std::vector<std::string> attesi = {"pannello.png", "procedura-1-benvenuto.png", "procedura-2-ai.png",
                                       "procedura-2-ai-non-collegata.png", "procedura-3-progetti.png",
                                       "procedura-5-fatto.png", "impostazioni.png", "altri-tool.png"};
    EXPECT_THAT(perScrittura(d), ElementsAreArray(attesi));
}

// The zstd check prints its one line, also when other switches follow, and ends; a ".zst"
// store is read only with a decompressor.
TEST_F(Modi, ProvaZstd) {
    if (!Piattaforma::eseguibileRegolare("/usr/bin/zstd")) GTEST_SKIP() << "zstd is missing (scripts/install-deps installs it)";
    const std::string sessioni = Autori::chat(amb.casa()).at("codex").front() + "/2025/06/12";
    prove::scrivi(sessioni + "/rollout-1.jsonl", R"({"output": "[main a1b2c3d] Calendario delle prenotazioni"})" "\n");
    prove::scrivi(amb.radice() + "/rollout-2.jsonl", R"({"output": "[main (root-commit) 9f8e7d6c] Primo"})" "\n");
    auto z = Base::esegui("/usr/bin/zstd", {"-q", amb.radice() + "/rollout-2.jsonl", "-o", sessioni + "/rollout-2.jsonl.zst"});
    ASSERT_TRUE(z && z->codice == 0);
    const std::string d = amb.radice() + "/presa";
    const std::vector<std::string> argomenti = {"--prova-presa", "Forno Aurora", "claude", d, "--apri", "Forno Aurora",
                                                "--prova-zstd"};

    const auto zstd = Autori::zstd(prove::eseguibileVelmora);
    ASSERT_TRUE(zstd);
    auto u = velmora(argomenti);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->codice, 0) << u->errori;
    EXPECT_EQ(u->testo, "zstd: " + *zstd + " · codici di Codex: 2\n");

    u = velmora(argomenti, {{"VELMORA_SOLO_ZSTD_INTERNO", ""}});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->codice, 0) << u->errori;
    EXPECT_EQ(u->testo, "zstd: nessuno · codici di Codex: 1\n");
    EXPECT_FALSE(fs::exists(d));
    EXPECT_FALSE(fs::exists(registro)); // no agent was asked
}

// The takeover test run with the fake Claude Code: the question's size, the phase reached
// and the answer's lists, then the window's picture; a name of no project, and the switch
// with too few arguments.
TEST_F(Modi, ProvaPresa) {
    const std::string risposta = fixture("presa-risposta.txt");
    amb.imposta("FINTO_AGENTE_RISPOSTA", risposta);
    const json j = *AI::estraiJSON(risposta);
    const std::string d = amb.radice() + "/prova/presa";
    auto u = velmora({"--prova-presa", "Forno Aurora", "claude", d});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->codice, 0) << u->errori;
    std::smatch m;
    const std::regex righe(
        "preparata: ([0-9]+) caratteri, stima ([0-9]+) token\n"
        "fase: fatto, secondi: [0-9]+\\.[0-9]+(e-?[0-9]+)?, consumo: [0-9]+, messaggio: \n"
        "voci: fragile ([0-9]+), indietro ([0-9]+), piano ([0-9]+)\n");
    ASSERT_TRUE(std::regex_match(u->testo, m, righe)) << u->testo;
    EXPECT_EQ(std::stoll(m[2]), std::stoll(m[1]) / 3 + GiudizioAI::tokenFissi);
    EXPECT_EQ(std::stoul(m[4]), j["fragile"].size());
    EXPECT_EQ(std::stoul(m[5]), j["indietro"].size());
    EXPECT_EQ(std::stoul(m[6]), j["piano"].size());
    EXPECT_EQ(avvio()["programma"], "claude");
    EXPECT_EQ(latoPng(d + "/presa-vera.png"), QSize(720, 1600));

    // An agent that fails: the phase it reached and its message, each print one line.
    amb.imposta("FINTO_AGENTE_MODO", "crash");
    amb.imposta("FINTO_AGENTE_ERRORI", "riga uno\nriga due");
    u = velmora({"--prova-presa", "Forno Aurora", "claude", d});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->codice, 0) << u->errori;
    EXPECT_TRUE(std::regex_match(u->testo, std::regex("preparata: [0-9]+ caratteri, stima [0-9]+ token\n"
                                                      "fase: errore, secondi: [0-9.e-]+, consumo: -1, messaggio: [^\n]+\n"
                                                      "voci: fragile 0, indietro 0, piano 0\n")))
        << u->testo;
    amb.imposta("FINTO_AGENTE_MODO", std::nullopt);
    amb.imposta("FINTO_AGENTE_ERRORI", std::nullopt);

    const std::string altrove = amb.radice() + "/prova/nessuno";
    u = velmora({"--prova-presa", "Nessuno", "claude", altrove});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->codice, 0) << u->errori;
    EXPECT_EQ(u->testo, "progetto non trovato\n");
    EXPECT_FALSE(fs::exists(altrove));

    // Two arguments are no test run: a normal start, which without a display says so.
    u = velmora({"--prova-presa", "Forno Aurora", "claude"});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->codice, 1);
    EXPECT_EQ(u->errori, testoSenzaSchermo() + "\n");
}

// A signal from outside during a question: SIGTERM (a session that logs out), SIGHUP (the
// terminal gone), SIGINT (Ctrl-C). The application ends as its own quit ends it, the agent
// and its child with it (a child in a session of its own, both ignoring the request to
// terminate), and then as the signal asks.
TEST_F(Modi, UnSegnaleDuranteUnaDomanda) {
    amb.imposta("FINTO_AGENTE_MODO", "ostinato");
    amb.imposta("FINTO_AGENTE_STACCATO", "1");
    auto ambiente = prove::ambiente(std::nullopt, prove::cartellaPrivata(amb));
    std::vector<std::string> voci;
    for (const auto& [k, v] : ambiente) voci.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& v : voci) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> argomenti = {prove::eseguibileVelmora, "--prova-presa", "Forno Aurora", "claude",
                                          amb.radice() + "/prova/presa"};
    std::vector<char*> argv;
    for (auto& a : argomenti) argv.push_back(a.data());
    argv.push_back(nullptr);

    for (const int segnale : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(::strsignal(segnale));
        fs::remove(registro);
        fs::remove(figlio);
        pid_t app = 0;
        ASSERT_EQ(::posix_spawn(&app, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
        const bool chiesto = prove::entro(120, [&] { return avvio().is_object() && nipote() != 0; });
        ::kill(app, segnale);
        int stato = 0;
        const bool uscito = prove::entro(60, [&] { return ::waitpid(app, &stato, WNOHANG) == app; });
        if (!uscito) {
            ::kill(app, SIGKILL);
            ::waitpid(app, &stato, 0);
        }
        ASSERT_TRUE(chiesto) << "the agent was not asked";
        ASSERT_TRUE(uscito) << "the application did not end";
        EXPECT_TRUE(WIFSIGNALED(stato) && WTERMSIG(stato) == segnale) << stato;
        const int agente = avvio()["pid"].get<int>(), figlioDellAgente = nipote();
        EXPECT_TRUE(prove::finitoOUcciso(agente)) << "the agent outlived the application";
        EXPECT_TRUE(prove::finitoOUcciso(figlioDellAgente)) << "the agent's child outlived the application";
        ::kill(figlioDellAgente, SIGKILL);
        ::kill(agente, SIGKILL);
    }
}

// "--istantanea" with nothing after it is a normal start: under a bare X server the panel
// and, for a first-time user, the setup wizard come up.
TEST_F(Modi, IstantaneaSenzaCartella) {
    if (std::string mancante; !prove::strumentiX(mancante))
        GTEST_SKIP() << mancante << " is missing (scripts/install-deps installs it)";
    prove::ServerX x;
    ASSERT_FALSE(x.display.empty());
    const auto env = prove::ambiente(x.display, prove::cartellaPrivata(amb));
    QProcess app;
    QProcessEnvironment pe;
    for (const auto& [k, v] : env) pe.insert(QString::fromStdString(k), QString::fromStdString(v));
    app.setProcessEnvironment(pe);
    app.start(QString::fromStdString(prove::eseguibileVelmora), {"--istantanea"});
    ASSERT_TRUE(app.waitForStarted(30000));
    EXPECT_TRUE(prove::aspetta([&] {
        const auto f = prove::finestre(env);
        return std::count(f.begin(), f.end(), "Velmora") == 1 &&
               std::count(f.begin(), f.end(), "Benvenuto in Velmora") == 1;
    })) << app.readAllStandardError().toStdString();
    EXPECT_EQ(app.state(), QProcess::Running);
    app.terminate();
    if (!app.waitForFinished(30000)) app.kill();
    app.waitForFinished(30000);
}

// The four icons with the update dot: 192 pixels square, on the theme's ground, the symbol
// in the theme's text colour or the attention orange, the dot in the accent; the
// application's palette is given back.
TEST(Istantanea, IconaConPuntino) {
    prove::AmbienteProva amb;
    const QPalette prima = QApplication::palette();
    Istantanea::iconaConPuntino(amb.radice());
    EXPECT_EQ(QApplication::palette(), prima);
    // To look at them: VELMORA_FOTO_CARTELLA names a folder.
    if (const char* cartella = std::getenv("VELMORA_FOTO_CARTELLA")) Istantanea::iconaConPuntino(cartella);
    for (const auto& [tema, scuro, grigio] : {std::tuple{"chiara", false, 237}, {"scura", true, 41}}) {
        for (bool attenzione : {false, true}) {
            const std::string nome = std::string("icona-puntino-") + tema + (attenzione ? "-arancio" : "") + ".png";
            SCOPED_TRACE(nome);
            const QImage img(QString::fromStdString(amb.radice() + "/" + nome));
            ASSERT_EQ(img.size(), QSize(192, 192));
            EXPECT_EQ(img.pixelColor(2, 2), QColor(grigio, grigio, grigio));
            // The dot's middle, in the top right corner of the 144-pixel icon at (24, 24).
            const int d = static_cast<int>(0.34 * 144);
            EXPECT_EQ(img.pixelColor(24 + 144 - d / 2, 24 + d / 2), Stile::nsColore().per(Stile::paletta(scuro)));
#if defined(__APPLE__)
            const QColor simbolo = attenzione ? Stile::iconaAttenzione() : Stile::paletta(scuro).color(QPalette::WindowText);
#else
            // The plain icon keeps one grey that reads on light and dark trays alike.
            const QColor simbolo = attenzione ? Stile::iconaAttenzione() : Stile::iconaVassoio();
#endif
            int inChiostro = 0;
            for (int y = 24; y < 168; ++y)
                for (int x = 24; x < 168 - d; ++x)
                    if (img.pixelColor(x, y) == simbolo) ++inChiostro;
            EXPECT_GT(inChiostro, 200);
        }
    }
}

// With TANVIKS_PROVA_AGGIORNAMENTO the run starts the update checks itself and, once a
// version is found, writes the four icons before the rest of the set.
TEST(Istantanea, ConAggiornamento) {
    prove::AmbienteProva amb;
    prove::ChiaveProva chiave;
    prove::ServerHttps server(amb.radice());
    const std::string corpo = R"({"programma": "Velmora", "versione": "2.1", "pagina": "https://tanviks.com/v21"})";
    server.rotta("/feed", {.stato = 200, .corpo = prove::base64(chiave.firma(corpo)) + "\n" + corpo});
    amb.imposta(Aggiornamenti::variabileProva, "0.1");
    Aggiornamenti agg(FeedAggiornamenti::Fonte{.indirizzo = server.indirizzo("/feed"),
                                               .chiave = chiave.pubblica(),
                                               .certificati = server.ca(),
                                               .versione = "1.0"},
                      [](const std::string&) {});
    StatoApp stato([](const ProgettoVelmora& p) { return SchedaProgetto{.progetto = p}; });
    const std::string d = amb.radice() + "/foto";
    Istantanea::esegui(d, stato, agg);
    EXPECT_EQ(agg.versioneDisponibile(), "2.1");
    const auto scritti = perScrittura(d);
    ASSERT_GE(scritti.size(), 5u);
    // The icons come within moments of each other, too close for the files' times to order.
    EXPECT_THAT(std::vector<std::string>(scritti.begin(), scritti.begin() + 4),
                UnorderedElementsAre("icona-puntino-chiara.png", "icona-puntino-chiara-arancio.png",
                                     "icona-puntino-scura.png", "icona-puntino-scura-arancio.png"));
    EXPECT_EQ(scritti[4], "pannello.png");
}
