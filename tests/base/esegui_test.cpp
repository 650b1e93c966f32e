#include "base/dati.h"
#include "base/elenco.h"
#include "base/esegui.h"
#include "base/git.h"
#include "piattaforma/processi.h"
#include "support/git_prova.h"
#include "support/prove.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace velmora;
using namespace std::chrono_literals;
using prove::entro;

namespace {

Base::Uscita sh(const std::string& script, Base::OpzioniEsegui o = {}) {
    auto u = Base::esegui("/bin/sh", {"-c", script}, o);
    EXPECT_TRUE(u.has_value());
    return u.value_or(Base::Uscita{});
}

// Children of this process that still exist (zombies included).
int figliRimasti() {
    int n = 0;
    DIR* d = ::opendir("/proc");
    while (dirent* e = ::readdir(d)) {
        std::ifstream f(std::string("/proc/") + e->d_name + "/stat");
        std::string pid, nome, stato;
        long ppid = 0;
        if (f >> pid >> nome >> stato >> ppid && ppid == ::getpid()) ++n;
    }
    ::closedir(d);
    return n;
}

bool vivo(pid_t pid) { return ::kill(pid, 0) == 0; }

} // namespace

TEST(Esegui, RaccoglieUscitaErroriEStato) {
    auto u = sh("printf 'ciao'; printf 'male' >&2; exit 3");
    EXPECT_EQ(u.codice, 3);
    EXPECT_EQ(u.testo, "ciao");
    EXPECT_EQ(u.errori, "male");
}

TEST(Esegui, ProgrammaOCartellaMancantiNonDannoRisultato) {
    EXPECT_FALSE(Base::esegui("/non/esiste", {}).has_value());
    EXPECT_FALSE(Base::esegui("/bin/true", {}, {.cartella = "/non/esiste"}).has_value());
    EXPECT_FALSE(Base::esegui("/etc", {}).has_value());
}

TEST(Esegui, CartellaDiLavoro) {
    prove::CartellaTemporanea t;
    EXPECT_EQ(sh("pwd", {.cartella = t.percorso()}).testo, t.percorso() + "\n");
}

// The shell's sleeper keeps both pipes open for a minute: a run that ends well before that
// was ended by the time-out, not by the sleeper. The bounds are generous so that a loaded
// machine cannot fail the test; the sleeper's minute is what they are measured against.
TEST(Esegui, TempoScadutoTerminaIlGruppoESiRaccoglie) {
    prove::CartellaTemporanea t;
    int n = 0;
    for (const double attesa : {1.9, 0.9}) {
        const std::string pidFile = t / ("pid" + std::to_string(n++));
        auto inizio = std::chrono::steady_clock::now();
        auto u = sh("sleep 60 & echo $! > " + pidFile + "; echo prima; wait", {.attesa = attesa});
        auto durata = std::chrono::steady_clock::now() - inizio;
        EXPECT_EQ(u.codice, -1);
        EXPECT_EQ(u.testo, "");
        EXPECT_TRUE(u.errori.starts_with("nessuna risposta")) << u.errori;
        EXPECT_GE(durata, std::chrono::duration<double>(attesa) - 50ms);
        EXPECT_LT(durata, std::chrono::duration<double>(attesa) + 20s) << "the run waited for the sleeper";
        const std::string pid = prove::leggi(pidFile);
        ASSERT_FALSE(pid.empty()) << "the shell was stopped before it started its sleeper";
        pid_t dormiente = std::stoi(pid);
        EXPECT_TRUE(entro(20s, [&] { return !vivo(dormiente); })) << "the sleeper outlived the time-out";
    }
    EXPECT_TRUE(entro(20s, [] { return figliRimasti() == 0; })) << "a child was left unreaped";
}

// A program that answers and ends, leaving a child that holds its output (a server, a
// `sleep` in a wrapper, one gone to a session of its own): the run ends a moment after the
// program, with its status and output, not with the child. The child of its group is
// ended; the one that left it only with a run ended whole, and it is not waited for. The
// sleepers' minute is what the bounds are measured against.
TEST(Esegui, FiglioCheTieneApertaLUscitaNonTieneLaCorsa) {
    prove::CartellaTemporanea t;
    struct Caso {
        std::string come;
        double attesa;
        bool discendenti;
        int codice;
        std::string testo;
        bool fermato;
    };
    const Caso casi[] = {
        {"", 30, false, 3, "risposta", true},
        {"setsid ", 30, false, 3, "risposta", false},
        {"setsid ", 30, true, 3, "risposta", true},
        // The time-out comes first: it ends the run in every case.
        {"", 0.5, false, -1, "", true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.come + std::to_string(c.attesa) + (c.discendenti ? " discendenti" : ""));
        const std::string pidFile = t / "pid";
        std::filesystem::remove(pidFile);
        const auto inizio = std::chrono::steady_clock::now();
        auto u = sh("printf risposta; " + c.come + "sh -c 'echo $$ > " + pidFile + "; exec sleep 60' & exit 3",
                    {.attesa = c.attesa, .discendenti = c.discendenti});
        EXPECT_LT(std::chrono::steady_clock::now() - inizio, 30s) << "the run waited for the child";
        EXPECT_EQ(u.codice, c.codice);
        EXPECT_EQ(u.testo, c.testo);
        ASSERT_TRUE(entro(20s, [&] { return !prove::leggi(pidFile).empty(); }));
        const pid_t dormiente = std::stoi(prove::leggi(pidFile));
        if (c.fermato) {
            EXPECT_TRUE(entro(20s, [&] { return !vivo(dormiente); })) << "the child outlived the run";
        } else {
            EXPECT_TRUE(vivo(dormiente));
            ::kill(dormiente, SIGKILL);
        }
    }
    EXPECT_TRUE(entro(20s, [] { return figliRimasti() == 0; })) << "a child was left unreaped";
}

#if defined(__linux__)
// A run ended whole also ends a process that went to a session of its own with a cleared
// environment (no mark), as long as it still descends from the run when the run ends:
// under a parent that ends at the request to terminate (the run's line must be taken
// before that) or only when killed (once taken, it stays of the run), or under the program
// itself on a thread that ends with the run (the program is killed then); whether the
// program ends, goes silent or the run is stopped. The sleepers' minute is what the bounds
// are measured against.
TEST(Esegui, CorsaInteraRaggiungeAncheChiNonHaIlSegno) {
    prove::CartellaTemporanea t;
    struct Caso {
        std::optional<std::string> genitore; // the shell between the program and it
        std::string fine;                    // how the program leaves
        bool fermata, inUnThread;
        int codice;
    };
    const Caso casi[] = {
        {"", "exit 3", false, false, 3},
        {"trap '' TERM; ", "exit 3", false, false, 3},
        {"", "exec sleep 60", true, false, -1},
        {"trap '' TERM; ", "exec sleep 60", true, false, -1},
        {std::nullopt, "exec sleep 60 >&- 2>&-", false, true, -1},
        {std::nullopt, "exec sleep 60", true, true, -1},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.genitore.value_or("-") + c.fine + (c.inUnThread ? " thread" : ""));
        const std::string pidFile = t / "pid";
        std::filesystem::remove(pidFile);
        Base::Interruttore basta;
        std::thread scatto([&] {
            if (c.fermata && entro(20s, [&] { return !prove::leggi(pidFile).empty(); })) basta.scatta();
        });
        // Inside the parent's double quotes its own pid is escaped.
        std::string senzaSegno = "setsid env -i /bin/sh -c 'echo " + std::string(c.genitore ? "\\$\\$" : "$$") +
                                 " > " + pidFile + "; exec sleep 60'";
        if (c.genitore) senzaSegno = "sh -c \"" + *c.genitore + senzaSegno + " & exec sleep 60\"";
        const std::string script = senzaSegno + " >/dev/null 2>&1 & while [ ! -s " + pidFile +
                                   " ]; do sleep 0.05; done; printf risposta; " + c.fine;
        Base::Uscita u;
        const auto corsa = [&] { u = sh(script, {.attesa = 60, .basta = basta.basta(), .discendenti = true}); };
        if (c.inUnThread)
            std::thread(corsa).join();
        else
            corsa();
        scatto.join();
        EXPECT_EQ(u.codice, c.codice);
        ASSERT_FALSE(prove::leggi(pidFile).empty());
        const pid_t pid = std::stoi(prove::leggi(pidFile));
        const auto finito = [&] {
            const auto p = Piattaforma::processo(pid);
            return !p || p->finito;
        };
        EXPECT_TRUE(entro(20s, finito)) << "the process without the mark outlived the run";
        ::kill(pid, SIGKILL);
    }
}
#endif

// A program that closes both its outputs and stays has said all it will: the run ends a
// moment later with what it wrote (not at the time-out, which would keep nothing, nor when
// the program ends, a minute later), and the program with it, also one that ignores the
// request to terminate.
TEST(Esegui, UscitaChiusaEProgrammaCheRestaDaLaRisposta) {
    for (const std::string prima : {"", "trap '' TERM; "}) {
        SCOPED_TRACE(prima);
        auto u = sh(prima + "printf risposta; printf avviso >&2; exec sleep 60 >&- 2>&-", {.attesa = 30});
        EXPECT_TRUE(u.taciuto);
        EXPECT_EQ(u.codice, -1);
        EXPECT_EQ(u.testo, "risposta");
        EXPECT_EQ(u.errori, "avviso");
        EXPECT_TRUE(entro(20s, [] { return figliRimasti() == 0; })) << "the program outlived the run";
    }
    // Closed and ended within the grace: an ordinary end.
    auto u = sh("printf risposta; exec >&- 2>&-; exit 4", {.attesa = 30});
    EXPECT_FALSE(u.taciuto);
    EXPECT_EQ(u.codice, 4);
    EXPECT_EQ(u.testo, "risposta");
}

TEST(Esegui, MegabyteSuErroriSenzaUscita) {
    auto u = sh("head -c 6000000 /dev/zero | tr '\\0' x >&2", {.attesa = 30});
    EXPECT_EQ(u.codice, 0);
    EXPECT_EQ(u.testo, "");
    EXPECT_EQ(u.errori.size(), 6000000u);
}

TEST(Esegui, IngressoGrandeArrivaIntero) {
    std::string dati(3'000'000, 'a');
    dati += "fine";
    auto u = sh("wc -c", {.ingresso = dati, .attesa = 30});
    EXPECT_EQ(std::stoul(u.testo), dati.size());
    // No input means the null device, never the caller's own standard input.
    EXPECT_EQ(sh("wc -c").testo, "0\n");
}

// Output handed over in pieces: all of it, undecoded, and nothing kept in `testo`.
TEST(Esegui, UscitaAPezzi) {
    std::string visto;
    int pezzi = 0;
    auto leggi = [&](std::string_view p) {
        visto.append(p);
        ++pezzi;
        return true;
    };
    auto u = sh("head -c 300000 /dev/zero | tr '\\0' x; printf '\\377'", {.attesa = 30, .uscita = leggi});
    EXPECT_EQ(u.codice, 0);
    EXPECT_EQ(u.testo, "");
    EXPECT_EQ(visto, std::string(300000, 'x') + "\xFF");
    EXPECT_GT(pezzi, 1);
}

// A reader that has enough ends a program that would write for ever: the run is over at
// once (not at its time-out), its group stopped and reaped.
TEST(Esegui, UscitaAPezziFermaIlProgramma) {
    size_t letti = 0;
    auto basta = [&](std::string_view p) {
        letti += p.size();
        return letti < 1'000'000;
    };
    auto u = sh("echo errore >&2; exec yes", {.attesa = 600, .uscita = basta});
    EXPECT_EQ(u.codice, -1);
    EXPECT_EQ(u.testo, "");
    EXPECT_EQ(u.errori.find("nessuna risposta"), std::string::npos);
    EXPECT_GE(letti, 1'000'000u);
    EXPECT_TRUE(entro(20s, [] { return figliRimasti() == 0; })) << "the writer was left running";
}

// Another thread ends a run at once, its whole group with it; once gone off, the switch
// ends any later run as soon as it starts.
TEST(Esegui, InterruttoreFermaLaCorsaEIlGruppo) {
    prove::CartellaTemporanea t;
    Base::Interruttore basta;
    const std::string pidFile = t / "pid";
    std::thread scatto([&] {
        entro(20s, [&] { return !prove::leggi(pidFile).empty(); });
        basta.scatta();
    });
    const auto inizio = std::chrono::steady_clock::now();
    auto u = sh("sleep 60 & echo $! > " + pidFile + "; wait", {.attesa = 60, .basta = basta.basta()});
    scatto.join();
    EXPECT_EQ(u.codice, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - inizio, 30s) << "the run waited for the sleeper";
    const pid_t dormiente = std::stoi(prove::leggi(pidFile));
    EXPECT_TRUE(entro(20s, [&] { return !vivo(dormiente); })) << "the sleeper outlived the switch";
    EXPECT_EQ(sh("sleep 60", {.attesa = 60, .basta = basta.basta()}).codice, -1);
    EXPECT_TRUE(entro(20s, [] { return figliRimasti() == 0; })) << "a child was left unreaped";
}

#if defined(__linux__)
// A program that ignores the time-out's request to terminate does not outlive the thread
// that started it (nor, when that thread lives on, the grace before it is killed).
TEST(Esegui, IlProgrammaNonSopravviveAlThreadCheLoHaAvviato) {
    prove::CartellaTemporanea t;
    const std::string pidFile = t / "pid";
    std::thread([&] {
        sh("trap '' TERM; echo $$ > " + pidFile + "; while :; do sleep 1; done", {.attesa = 3});
    }).join();
    const std::string pid = prove::leggi(pidFile);
    ASSERT_FALSE(pid.empty()) << "the program had not started by its time-out";
    const pid_t ostinato = std::stoi(pid);
    EXPECT_TRUE(entro(20s, [&] { return !vivo(ostinato); })) << "the program outlived its thread";
}
#endif

// A program gets this process's standard three descriptors only: not one another thread
// has just made for a listing, nor one this process made without close-on-exec or got from
// whoever started it.
TEST(Esegui, IlFiglioNonEreditaDescrittori) {
    prove::CartellaTemporanea t;
    for (int i = 0; i < 50; ++i) prove::scrivi(t / ("cartella/" + std::to_string(i) + "/f"), "x");
    const int ereditato = ::open("/dev/null", O_RDONLY);
    ASSERT_GT(ereditato, 2);
    std::atomic<bool> basta{false};
    std::thread elenchi([&] {
        while (!basta) Base::elencaConAttributi(t / "cartella");
    });
    const std::string programma =
        std::filesystem::path(VELMORA_BIN).parent_path().string() + "/tests/programmi/descrittori";
    for (int i = 0; i < 40; ++i) {
        const std::string esito = t / ("esito" + std::to_string(i));
        auto u = Base::esegui(programma, {esito});
        ASSERT_TRUE(u && u->codice == 0);
        EXPECT_EQ(prove::leggi(esito), "sessione=0 nulli=0 aperti=0,1,2\n");
    }
    basta = true;
    elenchi.join();
    ::close(ereditato);
}

TEST(Esegui, AmbienteSostituisceQuelloEreditato) {
    auto u = Base::esegui("/usr/bin/env", {}, {.ambiente = std::map<std::string, std::string>{{"SOLO", "questa"}}});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->testo, "SOLO=questa\n");
}

TEST(Esegui, Utf8NonValidoDiventaCarattereSostitutivo) {
    auto u = sh("printf 'a\\303(b\\377'");
    EXPECT_EQ(u.testo, "a\xEF\xBF\xBD(b\xEF\xBF\xBD");
}

TEST(Esegui, IlFiglioHaSigpipePredefinito) {
    // The runner ignores SIGPIPE for itself; a child must still stop on a closed pipe.
    auto u = sh("yes | head -c 10 >/dev/null; echo ok", {.attesa = 10});
    EXPECT_EQ(u.testo, "ok\n");
}

TEST(Dati, VariabileOCartellaPredefinita) {
    prove::AmbienteProva amb;
    struct Caso {
        std::optional<std::string> valore;
        std::string atteso;
    };
    const std::string predefinita = amb.casa() + "/.local/share/Velmora";
    for (const Caso& c : {Caso{"", predefinita}, Caso{std::nullopt, predefinita}, Caso{"/x/y/", "/x/y/"},
                          Caso{"~/d", "~/d"}}) {
        amb.imposta("VELMORA_DATI", c.valore);
        EXPECT_EQ(Base::dati(), c.atteso);
    }
    amb.imposta("XDG_DATA_HOME", std::nullopt);
    amb.imposta("VELMORA_DATI", std::nullopt);
    EXPECT_EQ(Base::dati(), amb.casa() + "/.local/share/Velmora");
    EXPECT_FALSE(std::filesystem::exists(Base::dati()));
}

TEST(Git, FuoriDaUnRepositoryEAssente) {
    ASSERT_TRUE(Base::gitDisponibile());
    prove::CartellaTemporanea t;
    EXPECT_FALSE(Base::git(t.percorso(), {"status"}).has_value());
    EXPECT_FALSE(Base::radiceGit(t.percorso()).has_value());
}

TEST(Git, RadiceSenzaACapoEUscitaIntatta) {
    prove::CartellaTemporanea t;
    prove::RepoProva repo(t.percorso());
    std::filesystem::create_directories(t / "a/b");
    EXPECT_EQ(Base::radiceGit(t / "a/b"), t.percorso());
    auto s = Base::git(t.percorso(), {"status", "--porcelain"});
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, "");
}
