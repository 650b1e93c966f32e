// Where the application finds the hook program it writes into the agents' settings, whether
// a copy is the installed one, and what uninstalling may move of it.

#include "piattaforma/installazione.h"

#include "support/installazione_finta.h"
#include "support/prove.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace velmora;
using ::testing::ElementsAre;
using Caso = Piattaforma::Rimozione::Caso;

#if !defined(__APPLE__)
TEST(Installazione, ProgrammaHook) {
    prove::CartellaTemporanea t;
    namespace fs = std::filesystem;
    auto eseguibile = [](const std::string& p) {
        prove::scrivi(p, "#!/bin/sh\n");
        fs::permissions(p, fs::perms::owner_all);
    };
    // Installed: "<prefix>/libexec/velmora/velmora-hook", also when a stray copy lies beside.
    eseguibile(t / "usr/bin/Velmora");
    eseguibile(t / "usr/libexec/velmora/velmora-hook");
    eseguibile(t / "usr/bin/velmora-hook");
    EXPECT_EQ(Piattaforma::programmaHook(t / "usr/bin/Velmora"), t / "usr/libexec/velmora/velmora-hook");
    // A build tree: the two programs side by side.
    eseguibile(t / "build/bin/Velmora");
    eseguibile(t / "build/bin/velmora-hook");
    EXPECT_EQ(Piattaforma::programmaHook(t / "build/bin/Velmora"), t / "build/bin/velmora-hook");
    // Neither there yet: the installed place, which is where it will be.
    EXPECT_EQ(Piattaforma::programmaHook(t / "opt/bin/Velmora"), t / "opt/libexec/velmora/velmora-hook");
    EXPECT_EQ(Piattaforma::programmaHook("/bin/Velmora"), "/libexec/velmora/velmora-hook");
}

// The installed application stands beside the hook and the menu entry that the install
// wrote for it, wherever the prefix; a build tree, a package staged for another prefix, or
// an install with a piece gone is not it.
TEST(Installazione, Installata) {
    prove::CartellaTemporanea t;
    namespace fs = std::filesystem;
    const std::string installata = prove::installazioneFinta(t / "casa/.local");
    fs::create_directory_symlink(t / "casa", t / "collegamento");
    const std::string preparata =
        prove::installazioneFinta(t / "pacchetto/opt/velmora", "/opt/velmora/bin/Velmora");
    const std::string senzaHook = prove::installazioneFinta(t / "senza-hook");
    fs::remove(t / "senza-hook/libexec/velmora/velmora-hook");
    const std::string senzaVoce = prove::installazioneFinta(t / "senza-voce");
    fs::remove(t / "senza-voce/share/applications/velmora.desktop");
    // Installed to a prefix given through a link: the entry names it so, the program
    // knows itself by the resolved path.
    const std::string perCollegamento = prove::installazioneFinta(t / "reale", t / "via/bin/Velmora");
    fs::create_directory_symlink(t / "reale", t / "via");
    const std::string nascosta = prove::installazioneFinta(t / "nascosta");
    prove::scrivi(t / "nascosta/share/applications/velmora.desktop",
                  prove::leggi(t / "nascosta/share/applications/velmora.desktop") + "Hidden=true\n");
    // A build tree: the two programs side by side, CMake's cache above them.
    for (const char* f : {"build/bin/Velmora", "build/bin/velmora-hook", "build/CMakeCache.txt"})
        prove::scrivi(t / f, "");
    fs::permissions(t / "build/bin/velmora-hook", fs::perms(0755));

    const struct {
        std::string programma;
        bool installata;
    } casi[] = {
        {installata, true},
        {t / "collegamento/.local/bin/Velmora", true}, // started through a link: the same program
        {perCollegamento, true},
        {preparata, false},
        {senzaHook, false},
        {senzaVoce, false},
        {nascosta, false},
        {t / "build/bin/Velmora", false},
        {VELMORA_BIN "/Velmora", false},
        {t / "altrove/bin/Velmora", false},
        {"", false},
    };
    for (const auto& c : casi)
        EXPECT_EQ(Piattaforma::eInstallata(c.programma), c.installata) << c.programma;
}

// What uninstalling may move: what the install's list names and nothing else (our own
// folders whole where nothing else is in them), the list last.
TEST(Installazione, Rimozione) {
    prove::CartellaTemporanea t;
    namespace fs = std::filesystem;
    const std::string p = t / "le mie app";
    const std::string programma = prove::installazioneFinta(p);
    // Beside it: another program's files, a note of the user's in our folder, lines of the
    // list that lead outside the prefix or name what is gone, and the folders the install made.
    for (const char* f : {"bin/altro", "share/applications/altro.desktop", "share/velmora/mie-note.txt"})
        prove::scrivi(p + "/" + f, "");
    prove::scrivi(t / "fuori", "");
    const std::string elenco = p + "/" + Piattaforma::elencoInstallati;
    prove::scrivi(elenco, prove::leggi(elenco) +
                              "../fuori\n/etc/passwd\nshare/velmora/../../fuori\n\nbin/andato\n"
                              "share/icons/\nshare/icons/hicolor/16x16/apps/\n../\n/etc/\nshare/../../\n");

    auto r = Piattaforma::rimozione(programma);
    EXPECT_EQ(r.caso, Caso::nelCestino);
    EXPECT_EQ(r.cartella, p);
    EXPECT_EQ(r.comando, "make uninstall PREFIX='" + p + "'");
    EXPECT_THAT(r.elementi, ElementsAre(p + "/bin/Velmora", p + "/share/applications/velmora.desktop",
                                        p + "/share/icons/hicolor/16x16/apps/velmora.png",
                                        p + "/libexec/velmora", p + "/share/velmora/guida", elenco));
    // Once those are gone: the folders that may be left empty, what is inside a folder first.
    EXPECT_THAT(r.cartelle, ElementsAre(p + "/share/velmora/guida", p + "/share/velmora",
                                        p + "/share/icons/hicolor/16x16/apps", p + "/share/icons",
                                        p + "/libexec/velmora"));

    fs::remove(p + "/share/velmora/mie-note.txt");
    EXPECT_THAT(Piattaforma::rimozione(programma).elementi,
                ElementsAre(p + "/bin/Velmora", p + "/share/applications/velmora.desktop",
                            p + "/share/icons/hicolor/16x16/apps/velmora.png", p + "/libexec/velmora",
                            p + "/share/velmora"));

    // Without the list nothing is known to be the install's: nothing goes, and no command
    // of the sources' is offered for what a package put there.
    fs::remove(elenco);
    r = Piattaforma::rimozione(programma);
    EXPECT_EQ(r.caso, Caso::altrui);
    EXPECT_EQ(r.comando, "");
    EXPECT_TRUE(r.elementi.empty());
}

// A copy that is not installed: nothing of it goes, and no command is offered for it.
TEST(Installazione, RimozioneNonInstallata) {
    prove::CartellaTemporanea t;
    for (const char* f : {"build/bin/Velmora", "build/CMakeCache.txt", "scaricati/Velmora"})
        prove::scrivi(t / f, "");
    const std::string preparata = prove::installazioneFinta(t / "pacchetto/usr", "/usr/bin/Velmora");
    const struct {
        std::string programma, cartella;
    } casi[] = {
        {t / "build/bin/Velmora", t / "build"},
        {t / "scaricati/Velmora", t / "scaricati"},
        {preparata, t / "pacchetto/usr/bin"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.programma);
        const auto r = Piattaforma::rimozione(c.programma);
        EXPECT_EQ(r.caso, Caso::nonInstallata);
        EXPECT_EQ(r.cartella, c.cartella);
        EXPECT_EQ(r.comando, "");
        EXPECT_TRUE(r.elementi.empty());
    }
}

// An install whose files this user may not move (a system-wide one) stays whole.
TEST(Installazione, RimozioneSenzaPermesso) {
    namespace fs = std::filesystem;
    // The program's folder; a folder of ours that would go whole, whose ".." would change.
    for (const char* chiusa : {"bin", "libexec/velmora"}) {
        SCOPED_TRACE(chiusa);
        prove::CartellaTemporanea t;
        const std::string programma = prove::installazioneFinta(t / "usr");
        fs::permissions(t / "usr" + "/" + chiusa, fs::perms(0555));
        const auto stato = prove::senzaScavalcarePermessi([&] {
            const auto r = Piattaforma::rimozione(programma);
            // Installed from the sources (its list is there): the command that removes it.
            const bool comando = r.comando.rfind("make uninstall ", 0) == 0;
            ::_exit(r.caso == Caso::altrui && r.elementi.empty() && comando ? 10 : 11);
        });
        if (!stato) GTEST_SKIP() << "root's power over permissions cannot be given up here";
        EXPECT_EQ(*stato, 10);
    }
}
#endif
