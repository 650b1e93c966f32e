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

// Every file under `cartella`, relative to it.
std::set<std::string> fileSotto(const std::string& cartella) {
    std::set<std::string> r;
    for (const auto& v : fs::recursive_directory_iterator(cartella))
        if (!v.is_directory()) r.insert(fs::relative(v.path(), cartella).string());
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

    const std::set<std::string> elenco = righe(prove::leggi(p + "/" + Piattaforma::elencoInstallati));
    EXPECT_EQ(elenco, fileSotto(p));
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
    EXPECT_THAT(fileSotto(p), UnorderedElementsAre("bin/altro", "share/applications/altro.desktop",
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
