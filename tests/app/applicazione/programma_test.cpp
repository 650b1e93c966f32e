// Velmora started as a user starts it: without a display, and under a bare X server with a
// temporary home (no tray there, so the panel is a window) answering a second start and
// quitting on the quit keys; and the one running instance on its own.

#include "aggiornamenti/aggiornamenti.h"
#include "app/aiuto.h"
#include "app/processo.h"
#include "applicazione/istanza_unica.h"
#include "applicazione/velmora_app.h"
#include "base/esegui.h"
#include "base/impostazioni.h"
#include "base/preferenze.h"
#include "piattaforma/piattaforma.h"
#include "support/prove.h"

#include <QProcess>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace velmora;
using ::testing::ElementsAre;

namespace fs = std::filesystem;
using namespace velmora::prove;

// Without a display a normal start says so in one line and ends with status 1.
TEST(ProgrammaVelmora, SenzaSchermo) {
    prove::AmbienteProva amb;
    auto e = Base::esegui(eseguibileVelmora, {}, {.attesa = 30, .ambiente = ambiente(std::nullopt, cartellaPrivata(amb))});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->codice, 1);
    EXPECT_EQ(e->errori, testoSenzaSchermo() + "\n");
    EXPECT_EQ(e->testo, "");
}

// A display named but not there (no X server on that number, no compositor behind that
// socket): the program's own line and status 1, not Qt's abort.
TEST(ProgrammaVelmora, SchermoCheNonCe) {
    prove::AmbienteProva amb;
    const std::string runtime = cartellaPrivata(amb);
    const std::vector<std::pair<std::string, std::string>> casi = {
        {":4455", ""}, {"", "velmora-nessuno"}, {":4455", "velmora-nessuno"}};
    for (const auto& [display, wayland] : casi) {
        SCOPED_TRACE(display + " " + wayland);
        auto env = ambiente(std::nullopt, runtime);
        if (!display.empty()) env["DISPLAY"] = display;
        if (!wayland.empty()) env["WAYLAND_DISPLAY"] = wayland;
        auto e = Base::esegui(eseguibileVelmora, {}, {.attesa = 30, .ambiente = env});
        ASSERT_TRUE(e);
        EXPECT_EQ(e->codice, 1);
        EXPECT_EQ(e->errori, testoSchermoIrraggiungibile(display, wayland) + "\n");
        EXPECT_EQ(e->testo, "");
    }
}

// Under a bare X server: the panel as a window, then the setup wizard of a first-time user
// in front of it; a second start ends at once and brings the panel to the front; the quit
// keys end the program with status 0, its socket gone.
TEST(ProgrammaVelmora, SottoUnServerX) {
    if (std::string mancante; !strumentiX(mancante))
        GTEST_SKIP() << mancante << " is missing (scripts/install-deps installs it)";
    prove::AmbienteProva amb;
    const std::string runtime = cartellaPrivata(amb);
    ServerX x;
    ASSERT_FALSE(x.display.empty());
    const auto env = ambiente(x.display, runtime);

    QProcess app;
    ASSERT_TRUE(avviaVelmora(app, env));

    std::string pannello;
    auto cerca = [&] {
        pannello = esegui("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "^Velmora$"}, env);
        while (!pannello.empty() && pannello.back() == '\n') pannello.pop_back();
        return !pannello.empty() && pannello.find('\n') == std::string::npos;
    };
    ASSERT_TRUE(prove::aspetta([&] {
        const auto f = finestre(env);
        return cerca() && std::find(f.begin(), f.end(), "Benvenuto in Velmora") != f.end();
    })) << app.readAllStandardError().toStdString();
    EXPECT_THAT(finestre(env), ElementsAre("Benvenuto in Velmora", "Velmora"));

    auto seconda = Base::esegui(eseguibileVelmora, {}, {.attesa = 60, .ambiente = env});
    ASSERT_TRUE(seconda);
    EXPECT_EQ(seconda->codice, 0) << seconda->errori;
    EXPECT_TRUE(prove::aspetta([&] { return finestre(env) == std::vector<std::string>{"Velmora", "Benvenuto in Velmora"}; }, 30));
    EXPECT_EQ(app.state(), QProcess::Running);

    // The key goes to the panel's window; the tool may then complain that the window is gone.
    Base::esegui("/usr/bin/xdotool", {"key", "--window", pannello, "ctrl+q"}, {.attesa = 30, .ambiente = env});
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
    EXPECT_FALSE(fs::exists(runtime + "/velmora.sock"));
    EXPECT_FALSE(fs::exists(runtime + "/velmora.lock"));
}

// Without a tray, on a screen 720 high, the panel's window with 20 projects stays on the
// screen, also as it grows once the first check has made the rows: its list scrolls
// instead, so the quit command and the last rows stay reachable.
TEST(ProgrammaVelmora, PannelloSuUnoSchermoBasso) {
    if (std::string mancante; !strumentiX(mancante))
        GTEST_SKIP() << mancante << " is missing (scripts/install-deps installs it)";
    prove::AmbienteProva amb;
    std::vector<std::string> progetti;
    for (int i = 0; i < 20; ++i) {
        progetti.push_back(amb.casa() + "/lavori/progetto-" + std::to_string(10 + i));
        fs::create_directories(progetti.back());
    }
    fs::create_directories(amb.casa() + "/modello");
    Impostazioni::salvaRiferimenti({{amb.casa() + "/modello", InfoRiferimento{.derivati = progetti}}});
    Impostazioni::configurazioneCompletata(true);
    Preferenze::imposta(Aggiornamenti::chiaveDomanda, true);
    ServerX x("1280x720x24");
    ASSERT_FALSE(x.display.empty());
    const auto env = ambiente(x.display, cartellaPrivata(amb));
    QProcess app;
    ASSERT_TRUE(avviaVelmora(app, env));

    int alto = 0, sotto = 0;
    ASSERT_TRUE(prove::aspetta([&] {
        std::string id = esegui("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "^Velmora$"}, env);
        if (id.empty() || id.find('\n') != id.size() - 1) return false;
        id.pop_back();
        // "Window N\n  Position: X,Y (screen: 0)\n  Geometry: WxH\n"
        const std::string g = esegui("/usr/bin/xdotool", {"getwindowgeometry", id}, env);
        int px = 0, py = 0, w = 0, h = 0;
        const size_t pos = g.find("Position: "), geo = g.find("Geometry: ");
        if (pos == std::string::npos || geo == std::string::npos ||
            std::sscanf(g.c_str() + pos, "Position: %d,%d", &px, &py) != 2 ||
            std::sscanf(g.c_str() + geo, "Geometry: %dx%d", &w, &h) != 2)
            return false;
        // The window grows to its 20 rows once the first check is done, then settles.
        const bool fermo = h == alto;
        alto = h;
        sotto = py + h;
        return fermo && h > 600;
    })) << app.readAllStandardError().toStdString();
    EXPECT_LE(sotto, 720);
    app.terminate();
    app.waitForFinished(30000);
}

// A later start hands its arguments to the first and ends; the socket is the user's alone;
// once the first has gone, the next start is the first again.
TEST(IstanzaUnica, Consegna) {
    prove::AmbienteProva amb;
    const std::string cartella = cartellaPrivata(amb);
    std::vector<std::vector<std::string>> ricevuti;
    {
        IstanzaUnica prima(cartella);
        ASSERT_EQ(prima.avvia({"Velmora"}), IstanzaUnica::Esito::prima);
        QObject::connect(&prima, &IstanzaUnica::argomentiRicevuti,
                         [&](const std::vector<std::string>& a) { ricevuti.push_back(a); });
        struct stat st {};
        ASSERT_EQ(::stat(prima.socket().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 077, 0u);

        std::atomic<int> esito = -1;
        std::thread seconda([&] {
            IstanzaUnica s(cartella);
            esito = static_cast<int>(s.avvia({"/usr/bin/Velmora", "--apri", "/lavori/sito"}));
        });
        ASSERT_TRUE(prove::aspetta([&] { return esito != -1 && !ricevuti.empty(); }, 30));
        seconda.join();
        EXPECT_EQ(esito, static_cast<int>(IstanzaUnica::Esito::consegnata));
        EXPECT_THAT(ricevuti, ElementsAre(std::vector<std::string>{"/usr/bin/Velmora", "--apri", "/lavori/sito"}));
    }
    IstanzaUnica dopo(cartella);
    EXPECT_EQ(dopo.avvia({"Velmora"}), IstanzaUnica::Esito::prima);
}
