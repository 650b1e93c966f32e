// The application installed from this build tree as a user or a packager installs it, into
// folders of the test's own: the prefix chosen when installing, the menu entry and the list
// that the install writes, the installed program knowing itself installed (it opens at
// login from there), and uninstalling it into the test's own Trash.

#include "app/applicazione/prova_disinstalla.h"
#include "app/processo.h"
#include "base/esegui.h"
#include "piattaforma/accesso.h"
#include "piattaforma/installazione.h"
#include "support/prove.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

using namespace velmora;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

namespace fs = std::filesystem;

// `cmake --install` of this build tree under `prefisso`, staged under `destdir` when given.
// The default component is named, so the list of what was installed goes to a file of that
// component's in the build tree, and a developer's own install_manifest.txt there is left as
// it was; it holds every install step.
std::optional<Base::Uscita> installa(const std::string& prefisso,
                                     const std::optional<std::string>& destdir = {}) {
    auto env = Piattaforma::ambiente();
    env.erase("DESTDIR");
    if (destdir) env["DESTDIR"] = *destdir;
    return Base::esegui(VELMORA_CMAKE,
                        {"--install", VELMORA_BUILD, "--prefix", prefisso, "--component", "Unspecified"},
                        {.attesa = 600, .ambiente = env});
}

// Every file under `cartella`, relative to it; with `cartelle`, every folder too, followed
// by "/".
std::set<std::string> fileSotto(const std::string& cartella, bool cartelle = false) {
    std::set<std::string> r;
    for (const auto& v : fs::recursive_directory_iterator(cartella)) {
        const std::string relativo = fs::relative(v.path(), cartella).string();
        if (!v.is_directory())
            r.insert(relativo);
        else if (cartelle)
            r.insert(relativo + "/");
    }
    return r;
}

std::set<std::string> righe(const std::string& testo) {
    std::set<std::string> r;
    for (size_t i = 0; i < testo.size();) {
        const size_t j = std::min(testo.find('\n', i), testo.size());
        r.insert(testo.substr(i, j - i));
        i = j + 1;
    }
    return r;
}

// The lines of the install's list under `prefisso`: the files, or the folders it made.
std::set<std::string> elencate(const std::string& prefisso, bool cartelle) {
    std::set<std::string> r;
    for (const auto& riga : righe(prove::leggi(prefisso + "/" + Piattaforma::elencoInstallati)))
        if (riga.ends_with('/') == cartelle) r.insert(riga);
    return r;
}

// The program started for its command-line zstd check, which goes through the start-up
// (opening at login among it) and needs no display.
void avvia(const std::string& programma, const prove::AmbienteProva& amb) {
    const auto u =
        Base::esegui(programma, {"--prova-zstd"},
                     {.attesa = 120, .ambiente = prove::ambiente(std::nullopt, prove::cartellaPrivata(amb))});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->codice, 0) << u->errori;
}

std::optional<std::string> avviatoAllAccesso() {
    if (!fs::exists(Piattaforma::voceAccesso())) return std::nullopt;
    return Piattaforma::programmaVoce(prove::leggi(Piattaforma::voceAccesso())).value_or("(none)");
}

} // namespace

// Into a prefix chosen when installing (with a space, which the menu entry must quote):
// the entry names the program there, the list names exactly what was installed, the program
// run from there opens at login; uninstalling moves exactly the listed files to the Trash.
TEST(InstallazioneVera, PrefissoScelto) {
    prove::AmbienteProva amb;
    const std::string p = amb.radice() + "/le mie app";
    const auto u = installa(p);
    ASSERT_TRUE(u);
    ASSERT_EQ(u->codice, 0) << u->testo << u->errori;
    const std::string programma = p + "/bin/Velmora";

    const std::string voce = prove::leggi(p + "/share/applications/velmora.desktop");
    EXPECT_NE(voce.find("\nTryExec=" + programma + "\n"), std::string::npos) << voce;
    EXPECT_NE(voce.find("\nExec=\"" + programma + "\"\n"), std::string::npos) << voce;

    // A fresh prefix: every folder in it is the install's, those inside our own folders
    // (ours whole) needing no line.
    const std::set<std::string> elenco = elencate(p, false);
    EXPECT_EQ(elenco, fileSotto(p));
    std::set<std::string> cartelle = fileSotto(p, true);
    std::erase_if(cartelle, [](const std::string& c) {
        const bool dentroNostra = (c.starts_with("share/velmora/") && c != "share/velmora/") ||
                                  (c.starts_with("libexec/velmora/") && c != "libexec/velmora/");
        return !c.ends_with('/') || dentroNostra;
    });
    EXPECT_EQ(elencate(p, true), cartelle);
    for (const char* f : {"bin/Velmora", "libexec/velmora/velmora-hook", "share/applications/velmora.desktop",
                          "share/icons/hicolor/48x48/apps/velmora.png", "share/velmora/guida/index.html"})
        EXPECT_TRUE(elenco.count(f)) << f;

    EXPECT_TRUE(Piattaforma::eInstallata(programma));
    avvia(programma, amb);
    EXPECT_EQ(avviatoAllAccesso(), programma);

    // Another program's files beside ours, and a note of the user's in our folder.
    for (const char* f : {"bin/altro", "share/applications/altro.desktop", "share/velmora/mie-note.txt"})
        prove::scrivi(p + "/" + f, "");
    prove::ProvaDisinstalla d(programma);
    d.d->disinstalla();
    ASSERT_EQ(d.avvisi.size(), 2u);
    EXPECT_EQ(d.avvisi[1].informativo, "");
    EXPECT_FALSE(fs::exists(Piattaforma::voceAccesso()));
    // Gone also the folders that the install made and left empty.
    EXPECT_THAT(fileSotto(p, true),
                UnorderedElementsAre("bin/", "bin/altro", "share/", "share/applications/",
                                     "share/applications/altro.desktop", "share/velmora/",
                                     "share/velmora/mie-note.txt"));
    // In the Trash, each item whole: together they hold every listed file.
    std::set<std::string> spostati;
    for (const auto& f : prove::origineNelCestino(amb.casa() + "/.local/share")) {
        ASSERT_EQ(f.rfind(p + "/", 0), 0u) << f;
        const std::string r = f.substr(p.size() + 1);
        for (const auto& e : elenco)
            if (e == r || e.starts_with(r + "/")) spostati.insert(e);
    }
    EXPECT_EQ(spostati, elenco);
}

// Staged for a package (DESTDIR): the entry names the program at the prefix itself, so the
// staged copy is not the installed one and opens nothing at login; moved to that prefix, as
// the package manager does, it is.
TEST(InstallazioneVera, Destdir) {
    prove::AmbienteProva amb;
    const std::string finale = amb.radice() + "/opt/velmora";
    const std::string stadio = amb.radice() + "/pacchetto";
    const auto u = installa(finale, stadio);
    ASSERT_TRUE(u);
    ASSERT_EQ(u->codice, 0) << u->testo << u->errori;
    EXPECT_FALSE(fs::exists(finale));
    const std::string preparato = stadio + finale;

    EXPECT_EQ(Piattaforma::programmaVoce(prove::leggi(preparato + "/share/applications/velmora.desktop")),
              finale + "/bin/Velmora");
    // A staging folder says nothing of the folders at the prefix: none is named.
    EXPECT_EQ(righe(prove::leggi(preparato + "/" + Piattaforma::elencoInstallati)), fileSotto(preparato));

    EXPECT_FALSE(Piattaforma::eInstallata(preparato + "/bin/Velmora"));
    avvia(preparato + "/bin/Velmora", amb);
    EXPECT_EQ(avviatoAllAccesso(), std::nullopt);

    fs::create_directories(fs::path(finale).parent_path());
    fs::rename(preparato, finale);
    EXPECT_TRUE(Piattaforma::eInstallata(finale + "/bin/Velmora"));
    avvia(finale + "/bin/Velmora", amb);
    EXPECT_EQ(avviatoAllAccesso(), finale + "/bin/Velmora");
}

// `make install` and `make uninstall` with a prefix holding a space, as a user types them.
// Configuring and building a Release tree of its own would take many minutes: a stand-in for
// cmake takes their place, and installs this build tree where it is asked. An install over an
// earlier one still knows the folders the first one made.
TEST(InstallazioneVera, AttraversoMake) {
    const std::string make = "/usr/bin/make";
    if (!Piattaforma::eseguibileRegolare(make)) GTEST_SKIP() << "make is missing";
    prove::AmbienteProva amb;
    const std::string p = amb.radice() + "/mie cose/My Programs";
    const std::string registro = amb.radice() + "/argomenti";
    const std::string cmake = amb.radice() + "/cmake";
    prove::scrivi(cmake, "#!/bin/sh\n"
                         "printf '%s\\0' \"$@\" >> '" + registro + "'\n"
                         "if [ \"$1\" = --install ]; then\n"
                         "  shift 2\n"
                         "  exec '" VELMORA_CMAKE "' --install '" VELMORA_BUILD "' --component Unspecified \"$@\"\n"
                         "fi\n");
    fs::permissions(cmake, fs::perms(0755));
    // The user's own before the install: a folder in the prefix, an icon beside ours.
    fs::create_directories(p + "/bin");
    prove::scrivi(p + "/share/icons/hicolor/48x48/apps/altro.png", "");

    auto env = Piattaforma::ambiente();
    // Not the jobs of a make that runs these tests.
    for (const char* v : {"MAKEFLAGS", "MFLAGS", "MAKELEVEL", "MAKEFILES", "DESTDIR"}) env.erase(v);
    const auto fa = [&](const std::string& obiettivo) {
        // The packages are there already (the tests were built): their check is skipped.
        return Base::esegui(make, {"-C", VELMORA_SORGENTI, "-o", "deps", obiettivo, "PREFIX=" + p,
                                   "RELEASE=" + amb.radice() + "/release", "CMAKE=" + cmake},
                            {.attesa = 600, .ambiente = env});
    };
    for (int volta = 0; volta < 2; ++volta) {
        const auto u = fa("install");
        ASSERT_TRUE(u);
        ASSERT_EQ(u->codice, 0) << u->testo << u->errori;
    }
    EXPECT_NE(prove::leggi(registro).find(std::string(1, '\0') + "-DCMAKE_INSTALL_PREFIX=" + p + '\0'),
              std::string::npos);
    EXPECT_TRUE(Piattaforma::eInstallata(p + "/bin/Velmora"));
    EXPECT_FALSE(fs::exists(amb.radice() + "/mie"));
    EXPECT_TRUE(elencate(p, true).count("share/icons/hicolor/16x16/apps/"));
    EXPECT_FALSE(elencate(p, true).count("bin/"));

    const auto u = fa("uninstall");
    ASSERT_TRUE(u);
    ASSERT_EQ(u->codice, 0) << u->testo << u->errori;
    EXPECT_THAT(fileSotto(p, true),
                UnorderedElementsAre("bin/", "share/", "share/icons/", "share/icons/hicolor/",
                                     "share/icons/hicolor/48x48/", "share/icons/hicolor/48x48/apps/",
                                     "share/icons/hicolor/48x48/apps/altro.png"));
}
