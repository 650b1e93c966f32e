// Installing the Cursor agent's program from a local HTTPS server with a CA made for the
// test: the script runs only when it passed the checks, and every failure has its text.
#include "agenti/stato_ai.h"

#include "piattaforma/piattaforma.h"
#include "support/prove.h"
#include "support/server_https.h"

#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using namespace velmora;
namespace fs = std::filesystem;

namespace {

const std::string host = "downloads.prova.example";
const std::string nonScarica = "Non riesco a scaricare l'installazione di Grok Build (ex Cursor).";
const std::string nonAtteso = "Lo script scaricato non è quello atteso: non lo eseguo.";
const std::string installato = "Programma di Grok Build (ex Cursor) installato.";

class InstallaCursor : public ::testing::Test {
  protected:
    // A proxy of the machine must not stand between the test and its own server; the
    // script is kept in `runtime`.
    InstallaCursor() { prove::perServerLocale(amb); }

    // "#!" first, the host named, and a marker left when it runs.
    std::string script(const std::string& corpo, const std::string& inizio = "#!/bin/bash\n") const {
        return inizio + "# packages come from https://" + host + "/lab/\n" + "touch '" + segno + "'\n" +
               corpo;
    }

    // A script that installs the program.
    std::string buono() const {
        return script("mkdir -p \"$HOME/.local/bin\"\n"
                      "printf '#!/bin/sh\\n' > \"$HOME/.local/bin/cursor-agent\"\n"
                      "chmod 755 \"$HOME/.local/bin/cursor-agent\"\n");
    }

    std::pair<bool, std::string> installa(const std::string& percorso, bool conCa = true) {
        // Held by the completion too, since the installer's thread outlives the wait; a
        // second call would set it twice and end the program.
        auto p = std::make_shared<std::promise<std::pair<bool, std::string>>>();
        StatoAI::installaCursor(
            [p](bool riuscito, const std::string& messaggio) { p->set_value({riuscito, messaggio}); },
            {.indirizzo = server.indirizzo(percorso),
             .host = host,
             .certificati = conCa ? std::optional<std::string>(server.ca()) : std::nullopt});
        return p->get_future().get();
    }

    std::string programma() const { return amb.casa() + "/.local/bin/cursor-agent"; }

    prove::AmbienteProva amb;
    std::string runtime = amb.radice() + "/run";
    std::string segno = amb.radice() + "/eseguito";
    prove::ServerHttps server{amb.radice()};
};

} // namespace

TEST_F(InstallaCursor, ScriptBuono) {
    server.rotta("/install", {.stato = 200, .corpo = buono(), .posizione = {}});
    // Redirects are followed while they stay on https.
    server.rotta("/altrove", {.stato = 302, .corpo = {}, .posizione = server.indirizzo("/install")});

    EXPECT_EQ(installa("/altrove"), std::make_pair(true, installato));
    EXPECT_TRUE(Piattaforma::eseguibileRegolare(programma()));

    // The script stays in the private folder, readable and runnable by this user only.
    struct stat st {};
    ASSERT_EQ(::lstat((runtime + "/velmora-cursor-install.sh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(prove::leggi(runtime + "/velmora-cursor-install.sh").substr(0, 2), "#!");
}

TEST_F(InstallaCursor, Rifiuti) {
    const std::string grande = script("") + std::string(2 << 20, '#');
    server.rotta("/senza-inizio", {.stato = 200, .corpo = script("", "echo ciao\n"), .posizione = {}});
    server.rotta("/senza-host",
                 {.stato = 200, .corpo = "#!/bin/bash\ntouch '" + segno + "'\n", .posizione = {}});
    server.rotta("/non-testo", {.stato = 200, .corpo = script("\xFF\xFE\n"), .posizione = {}});
    server.rotta("/grande", {.stato = 200, .corpo = grande, .posizione = {}});
    // A good script, but only over plain HTTP.
    prove::ServerHttps chiaro(amb.radice(), true);
    chiaro.rotta("/install", {.stato = 200, .corpo = buono(), .posizione = {}});
    server.rotta("/in-chiaro", {.stato = 302, .corpo = {}, .posizione = chiaro.indirizzo("/install")});
    server.rotta("/errore", {.stato = 500, .corpo = script(""), .posizione = {}});
    // Ran, but left no program: its standard error is the message.
    server.rotta("/fallito",
                 {.stato = 200, .corpo = script("echo 'spazio esaurito' >&2\nexit 1\n"), .posizione = {}});

    struct Caso {
        std::string percorso;
        bool conCa;
        std::string messaggio;
        bool eseguito;
    };
    const Caso casi[] = {
        {"/mancante", true, nonScarica, false}, // 404
        {"/errore", true, nonScarica, false},
        {"/in-chiaro", true, nonScarica, false},
        {"/grande", true, nonScarica, false},
        // Without the test's CA the server's certificate does not verify.
        {"/fallito", false, nonScarica, false},
        {"/senza-inizio", true, nonAtteso, false},
        {"/senza-host", true, nonAtteso, false},
        {"/non-testo", true, nonAtteso, false},
        {"/fallito", true, "spazio esaurito\n", true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.percorso);
        fs::remove(segno);
        EXPECT_EQ(installa(c.percorso, c.conCa), std::make_pair(false, c.messaggio));
        EXPECT_EQ(fs::exists(segno), c.eseguito);
    }
    EXPECT_FALSE(fs::exists(programma()));
}

TEST_F(InstallaCursor, NonAttraversoUnLink) {
    // A link planted where the script goes is replaced, never written through.
    const std::string bersaglio = amb.radice() + "/bersaglio";
    prove::scrivi(bersaglio, "intatto");
    fs::create_symlink(bersaglio, runtime + "/velmora-cursor-install.sh");
    server.rotta("/install", {.stato = 200, .corpo = script("exit 3\n"), .posizione = {}});

    EXPECT_EQ(installa("/install"), std::make_pair(false, std::string()));
    EXPECT_TRUE(fs::exists(segno));
    EXPECT_EQ(prove::leggi(bersaglio), "intatto");
    EXPECT_FALSE(fs::is_symlink(runtime + "/velmora-cursor-install.sh"));
}

#if !defined(__APPLE__)
// macOS gives every user a temporary folder of its own; Linux needs the choice below.
TEST(CartellaTemporaneaPrivata, Scelta) {
    prove::AmbienteProva amb;
    const std::string tmp = amb.radice() + "/tmp";
    fs::create_directories(tmp);
    amb.imposta("TMPDIR", tmp);

    auto cartella = [&](const std::string& nome, fs::perms permessi) {
        const std::string c = amb.radice() + "/" + nome;
        fs::create_directories(c);
        fs::permissions(c, permessi, fs::perm_options::replace);
        return c;
    };
    const std::string buona = cartella("buona", fs::perms::owner_all);
    const std::string aperta =
        cartella("aperta", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::create_symlink(buona, amb.radice() + "/link");

    struct Caso {
        std::optional<std::string> runtime;
        bool propria; // the variable's folder is taken as it is
    };
    const Caso casi[] = {
        {buona, true},
        {aperta, false},
        {amb.radice() + "/link", false}, // a link, even to a good folder
        {amb.radice() + "/mancante", false},
        {"relativa", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.runtime.value_or("(assente)"));
        amb.imposta("XDG_RUNTIME_DIR", c.runtime);
        const auto t = Piattaforma::temporaneaPrivata();
        ASSERT_TRUE(t.has_value());
        if (c.propria) {
            EXPECT_EQ(*t, *c.runtime);
            continue;
        }
        // Otherwise a new folder of its own under the temporary folder, closed to others.
        EXPECT_EQ(fs::path(*t).parent_path(), tmp);
        struct stat st {};
        ASSERT_EQ(::lstat(t->c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
}
#endif
