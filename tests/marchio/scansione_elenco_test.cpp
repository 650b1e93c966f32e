// The scan given the caller's listing finds what it finds walking the folder itself: the
// end-of-work check in Git starts it before its own walk is done, without a listing.
#include "base/elenco.h"
#include "base/file.h"
#include "base/percorsi.h"
#include "marchio/file_prova.h"
#include "marchio/scansione.h"
#include "support/prove.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace velmora;
using prove::scrivi;
namespace fs = std::filesystem;

namespace {

void uguali(const Marchio::Raccolta& a, const Marchio::Raccolta& b, const char* caso) {
    EXPECT_EQ(a.colori, b.colori) << caso;
    EXPECT_EQ(a.caratteri, b.caratteri) << caso;
    EXPECT_EQ(a.coppie, b.coppie) << caso;
    EXPECT_EQ(a.principali, b.principali) << caso;
    EXPECT_EQ(a.immagini, b.immagini) << caso;
    EXPECT_EQ(a.letti, b.letti) << caso;
    EXPECT_EQ(a.elencata, b.elencata) << caso;
}

} // namespace

TEST(ScansioneElenco, ConESenzaLElencoDelChiamante) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    fs::create_directories(p / "tema");
    fs::copy_file(std::string(VELMORA_FIXTURES) + "/marchio/jquery-ui-1.14.2-theme.css", p / "tema/jquery-ui.css");
    scrivi(p / "a.css", ":root { --t: #777777; --f: 'Open Sans'; } .a { color: var(--t); background: #ffffff; "
                        "font-family: var(--f); }");
    scrivi(p / "b/pagina.html", R"(<p style="color:#ab12cd;font-family:Lato">x</p>)");
    scrivi(p / "b/icona.svg", R"(<svg><rect fill="#123456"/></svg>)");
    scrivi(p / "img/logo.png", "png");
    scrivi(p / "node_modules/x.css", ".z { color: #010101; }");
    scrivi(p / "note.txt", "#040404");
    ASSERT_EQ(::symlink("a.css", (p / "collegato.css").c_str()), 0);
    const std::string radice = Base::reale(p.percorso());

    auto confronta = [&](const char* caso) {
        const auto elenco = Base::elencaConAttributi(radice);
        ASSERT_TRUE(elenco);
        const Marchio::Raccolta conElenco = Marchio::raccogli(p.percorso(), &*elenco);
        const Marchio::Raccolta senza = Marchio::raccogli(p.percorso());
        EXPECT_FALSE(senza.colori.empty()) << caso;
        uguali(conElenco, senza, caso);
    };
    confronta("prima lettura");
    confronta("dalla cache");
    // Rewritten with the same size and time: both take the cached reading.
    const struct stat st = prove::statDi(p / "a.css");
    std::string testo = prove::leggi(p / "a.css");
    testo.replace(testo.find("#777777"), 7, "#888888");
    scrivi(p / "a.css", testo);
    prove::rimettiOra(p / "a.css", st);
    confronta("riscritto nello stesso istante");
    scrivi(p / "b/pagina.html", R"(<p style="color:#ab12ce;font-family:Lato">xy</p>)");
    fs::remove(p / "img/logo.png");
    confronta("cambiato e tolto");

    // What the last scan left, read ahead, counts for its own folder only: here another
    // folder's page has the same name, size and time, and another colour.
    prove::CartellaTemporanea altra;
    std::string pagina = prove::leggi(p / "b/pagina.html");
    pagina.replace(pagina.find("#ab12ce"), 7, "#0a0b0c");
    scrivi(altra / "b/pagina.html", pagina);
    prove::rimettiOra(altra / "b/pagina.html", prove::statDi(p / "b/pagina.html"));
    (void)Marchio::raccogli(altra.percorso());
    const Marchio::Raccolta altrove = Marchio::raccogli(p.percorso(), nullptr, Marchio::leggiPrecedente(altra.percorso()));
    EXPECT_FALSE(altrove.colori.count("#0a0b0c"));
    uguali(altrove, Marchio::raccogli(p.percorso()), "letto in un'altra cartella");

    // Read ahead before the files change, it is checked like the cache read at the scan.
    auto letto = Marchio::leggiPrecedente(p.percorso());
    scrivi(p / "b/pagina.html", R"(<p style="color:#ab12cf;font-family:Lato">xyz</p>)");
    const auto elenco = Base::elencaConAttributi(radice);
    ASSERT_TRUE(elenco);
    const Marchio::Raccolta anticipato = Marchio::raccogli(p.percorso(), &*elenco, std::move(letto));
    const Marchio::Raccolta senza = Marchio::raccogli(p.percorso());
    EXPECT_TRUE(senza.colori.count("#ab12cf"));
    uguali(anticipato, senza, "letto prima del cambio");
}
