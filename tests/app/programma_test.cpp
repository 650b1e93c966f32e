// Velmora started as a user starts it: without a display, and under a bare X server with a
// temporary home (no tray there, so the panel is a window) answering a second start and
// quitting on the quit keys; and the one running instance on its own.

#include "aiuto.h"
#include "applicazione/istanza_unica.h"
#include "applicazione/velmora_app.h"
#include "base/esegui.h"
#include "piattaforma/piattaforma.h"
#include "support/prove.h"

#include <QProcess>
#include <atomic>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace velmora;
using ::testing::ElementsAre;

namespace {

namespace fs = std::filesystem;

const std::string eseguibileVelmora = std::string(VELMORA_BIN) + "/Velmora";

std::string cartellaPrivata(const prove::AmbienteProva& amb) {
    const std::string r = amb.radice() + "/run";
    fs::create_directories(r);
    fs::permissions(r, fs::perms::owner_all, fs::perm_options::replace);
    return r;
}

// This process's environment without a display or a chosen platform, with `display` when
// given and a runtime folder of the test's own.
std::map<std::string, std::string> ambiente(const std::optional<std::string>& display, const std::string& runtime) {
    auto a = Piattaforma::ambiente();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) a.erase(v);
    if (display) a["DISPLAY"] = *display;
    a["XDG_RUNTIME_DIR"] = runtime;
    return a;
}

// An X server without a screen, on a display number it picks and tells.
struct ServerX {
    QProcess p;
    std::string display;

    ServerX() {
        p.start(QStringLiteral("/usr/bin/Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x1024x24"});
        QByteArray letto;
        while (!letto.contains('\n') && p.waitForReadyRead(20000)) letto += p.readAllStandardOutput();
        if (letto.trimmed().isEmpty()) return;
        display = ":" + letto.trimmed().toStdString();
    }
    ~ServerX() {
        p.terminate();
        if (!p.waitForFinished(5000)) p.kill();
        p.waitForFinished(5000);
    }
};

std::string esegui(const std::string& programma, const std::vector<std::string>& argomenti,
                   const std::map<std::string, std::string>& amb) {
    auto e = Base::esegui(programma, argomenti, {.attesa = 30, .ambiente = amb});
    return e && e->codice == 0 ? e->testo : std::string();
}

// The named windows of the display (those with a class: the program's hidden helper
// windows have none), as xwininfo lists them: the top-most first.
std::vector<std::string> finestre(const std::map<std::string, std::string>& amb) {
    std::vector<std::string> r;
    const std::string elenco = esegui("/usr/bin/xwininfo", {"-root", "-children"}, amb);
    size_t i = 0;
    while ((i = elenco.find(" \"", i)) != std::string::npos) {
        const size_t fine = elenco.find("\": (\"", i + 2);
        const size_t riga = elenco.find('\n', i);
        if (fine != std::string::npos && fine < riga) r.push_back(elenco.substr(i + 2, fine - i - 2));
        i = riga == std::string::npos ? elenco.size() : riga;
    }
    return r;
}

} // namespace

// Without a display a normal start says so in one line and ends with status 1.
TEST(ProgrammaVelmora, SenzaSchermo) {
    prove::AmbienteProva amb;
    auto e = Base::esegui(eseguibileVelmora, {}, {.attesa = 30, .ambiente = ambiente(std::nullopt, cartellaPrivata(amb))});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->codice, 1);
    EXPECT_EQ(e->errori, testoSenzaSchermo() + "\n");
    EXPECT_EQ(e->testo, "");
}

// Under a bare X server: the panel as a window, then the setup wizard of a first-time user
// in front of it; a second start ends at once and brings the panel to the front; the quit
// keys end the program with status 0, its socket gone.
TEST(ProgrammaVelmora, SottoUnServerX) {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/xwininfo"})
        if (!Piattaforma::eseguibileRegolare(p)) GTEST_SKIP() << p << " is missing (scripts/install-deps installs it)";
    prove::AmbienteProva amb;
    const std::string runtime = cartellaPrivata(amb);
    ServerX x;
    ASSERT_FALSE(x.display.empty());
    const auto env = ambiente(x.display, runtime);

    QProcess app;
    QProcessEnvironment pe;
    for (const auto& [k, v] : env) pe.insert(QString::fromStdString(k), QString::fromStdString(v));
    app.setProcessEnvironment(pe);
    app.start(QString::fromStdString(eseguibileVelmora), {});
    ASSERT_TRUE(app.waitForStarted(30000));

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
