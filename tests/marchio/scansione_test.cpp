#include "base/elenco.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "base/regex.h"
#include "marchio/cache_letture.h"
#include "marchio/file_prova.h"
#include "marchio/raccolta_salvata.h"
#include "marchio/scansione.h"
#include "marchio/stato.h"
#include "support/prove.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using prove::inode;
using prove::scrivi;
using testing::ElementsAre;
using testing::IsEmpty;
namespace fs = std::filesystem;

namespace {

// A sparse file of `dimensione` bytes that begins with `inizio`.
void fileGrande(const std::string& p, const std::string& inizio, int64_t dimensione) {
    scrivi(p, inizio);
    ASSERT_EQ(::truncate(p.c_str(), dimensione), 0);
}

std::set<std::string> chiaviCache(const std::string& progetto) {
    std::set<std::string> r;
    for (const auto& [k, v] : Marchio::leggiCache(progetto)) r.insert(k);
    return r;
}

} // namespace

TEST(Scansione, QualiFileSiLeggono) {
    prove::AmbienteProva amb;
    struct {
        const char* percorso;
        bool letto;
    } casi[] = {
        {"assets/app.css", true},
        {"assets/app.min.css", false},
        {"node_modules/x/style.css", false},
        {"vendor/a.css", false},
        {"Vendor/a.css", true}, // folder names compare exactly
        {"a/dist/b/c.scss", false},
        {"bower_components/x.less", false},
        {"dist.css", true}, // only folders are skipped
        {"config/.env.css", false}, // a secret file
        {"chiavi/server.key", false},
        {"index.HTML", true},
        {"tema.twig", true},
        {"logo.svg", true},
        {"lettera.rtf", true},
        {"opuscolo.PDF", true},
        {"marchio.ai", true},
        {"offerta.docx", true},
        {"libro.epub", true},
        {"logo.png", false}, // images are signed, never read
        {"note.txt", false},
        {"Makefile", false},
    };
    for (const auto& c : casi) EXPECT_EQ(Marchio::daLeggere(c.percorso), c.letto) << c.percorso;
    EXPECT_EQ(Marchio::estensione("a.b/C.TaR.Gz"), "gz");
    EXPECT_EQ(Marchio::estensione("a.b/senza"), "");
}

TEST(Scansione, FirmaDimensioneEMillisecondi) {
    prove::CartellaTemporanea c;
    std::string f = c / "a.css";
    scrivi(f, "12345");
    struct timespec t[2] = {{0, UTIME_OMIT}, {1700000000, 987654321}};
    ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), t, 0), 0);
    EXPECT_EQ(Marchio::firma(f), "5-1700000000987");
    // Before 1970 the milliseconds are cut toward zero: -1.5004 s gives -1500.
    struct timespec prima[2] = {{0, UTIME_OMIT}, {-2, 499600000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), prima, 0), 0);
    EXPECT_EQ(Marchio::firma(f), "5--1500");

    EXPECT_EQ(Marchio::firma(c / "manca.css"), std::nullopt);
    EXPECT_EQ(Marchio::firma(c.percorso()), std::nullopt); // a folder
    ASSERT_EQ(::mkfifo((c / "tubo.css").c_str(), 0600), 0);
    EXPECT_EQ(Marchio::firma(c / "tubo.css"), std::nullopt);
    fs::create_symlink("/dev/null", c / "nulla.css");
    EXPECT_EQ(Marchio::firma(c / "nulla.css"), std::nullopt);
    fs::create_symlink(f, c / "link.css");
    EXPECT_EQ(Marchio::firma(c / "link.css"), Marchio::firma(f)); // a link describes its target
}

TEST(Scansione, LetturaPulita) {
    prove::CartellaTemporanea c;
    scrivi(c / "a.css", R"(
        :root { --primary: #0A84FF; --primary: #0a84ff; --font-titoli: "Playfair Display", serif; }
        h1 { font-family: var(--font-titoli); color: #0a84ff; }
        p { font-family: 'Inter', sans-serif; color: #0A84FF; }
        q { font-family: 'Inter', sans-serif; }
        @import url(https://fonts.googleapis.com/css2?family=Inter:wght@400&family=Roboto+Mono&family=sans-serif);
    )");
    LettoMarchio l = Marchio::leggi(c / "a.css");
    EXPECT_THAT(l.colori, ElementsAre("#0a84ff"));
    EXPECT_THAT(l.caratteri, ElementsAre("Inter", "Roboto Mono"));
    EXPECT_THAT(l.grezzi, ElementsAre("var(--font-titoli)", "Inter"));
    EXPECT_THAT(l.principali.colori, ElementsAre("#0a84ff"));
    EXPECT_THAT(l.principali.caratteri, ElementsAre("Playfair Display"));
    EXPECT_THAT(l.variabili["--primary"], ElementsAre("#0A84FF", "#0a84ff"));

    // RTF font names are cleaned into display names here.
    scrivi(c / "a.rtf", R"({\rtf1{\fonttbl{\f0\fswiss Helvetica;}{\f1\fmodern Menlo-Regular;}}})");
    EXPECT_THAT(Marchio::leggi(c / "a.rtf").caratteri, ElementsAre("Helvetica", "Menlo"));

    // A file that cannot be read, or a package that is no zip, is an incomplete reading.
    bool completo = true;
    EXPECT_EQ(Marchio::leggi(c / "manca.css", completo), LettoMarchio{});
    EXPECT_FALSE(completo);
    scrivi(c / "finto.docx", "non sono uno zip");
    completo = true;
    Marchio::leggi(c / "finto.docx", completo);
    EXPECT_FALSE(completo);
    completo = false;
    Marchio::leggi(c / "a.css", completo);
    EXPECT_TRUE(completo);
}

TEST(Scansione, RaccoltaDelProgetto) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    scrivi(p / "a.css", R"(
        :root { --testo: #777777; --sfondo: #ffffff; --doppia: #111111; --font-main: 'Open Sans'; }
        .a { color: #ab12cd; background: #ffffff; }
        .b { color: #ab12cd; font-family: var(--font-main), sans-serif; }
        .c { color: var(--testo); background-color: var(--sfondo); }
        .d { color: #787878; background-color: #ffffff; font-size: 24px; }
        .e { color: var(--doppia); background-color: #ffffff; font-family: 'Lato-Bold'; }
    )");
    scrivi(p / "b/b.css", R"(
        :root { --doppia: #222222; --font-main: 'Open Sans'; }
        .x { color: #AB12CD; font-family: OpenSans-Regular; }
        .y { font-family: Lato; color: #999999; background-color: #ffffff; }
    )");
    scrivi(p / "c/c.html", R"~(<p style="color:#ab12cd;font-family:var(--font-main)">x</p>)~");
    scrivi(p / "assets/app.min.css", ".z { color: #010101; }");
    scrivi(p / "vendor/v.css", ".z { color: #020202; }");
    scrivi(p / "Vendor/v.css", ".z { color: #030303; }");
    scrivi(p / "img/logo.min.png", "png");
    scrivi(p / "vendor/logo.png", "png");
    scrivi(p / "note.txt", "#040404");

    Marchio::Raccolta r = Marchio::raccogli(p.percorso());
    EXPECT_TRUE(r.elencata);
    EXPECT_EQ(r.letti, 4);
    // Listing order: a folder's own files first, each file once per colour.
    EXPECT_THAT(r.colori["#ab12cd"], ElementsAre("a.css", "b/b.css", "c/c.html"));
    EXPECT_THAT(r.colori["#030303"], ElementsAre("Vendor/v.css"));
    EXPECT_FALSE(r.colori.count("#010101") || r.colori.count("#020202") || r.colori.count("#040404"));

    // Same key, first name met; the property set alike in two files resolves.
    ASSERT_TRUE(r.caratteri.count("opensans"));
    EXPECT_EQ(r.caratteri["opensans"].first, "Open Sans");
    EXPECT_THAT(r.caratteri["opensans"].second, ElementsAre("a.css", "b/b.css", "c/c.html"));
    EXPECT_EQ(r.caratteri["lato"].first, "Lato");
    EXPECT_THAT(r.caratteri["lato"].second, ElementsAre("a.css", "b/b.css"));

    // 4.48 needs 4.5: kept; the same pair as large text needs 3: not kept. A property with
    // two values resolves to nothing, so its pair is dropped.
    std::vector<std::string> chiavi;
    for (const auto& [k, v] : r.coppie) chiavi.push_back(k);
    EXPECT_THAT(chiavi, ElementsAre("#777777|#ffffff", "#999999|#ffffff"));
    const auto& c = r.coppie["#777777|#ffffff"];
    EXPECT_NEAR(c.rapporto, 4.48, 0.01);
    EXPECT_EQ(c.serve, 4.5);
    EXPECT_THAT(c.file, ElementsAre("a.css"));

    EXPECT_THAT(r.principali.caratteri, ElementsAre("Open Sans"));
    EXPECT_THAT(r.immagini, ElementsAre(testing::Key("img/logo.min.png")));
}

TEST(Scansione, LimiteDiDimensione) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    fileGrande(p / "giusto.css", "a { color: #123456 }", Marchio::massimo);
    fileGrande(p / "troppo.css", "a { color: #654321 }", Marchio::massimo + 1);
    Marchio::Raccolta r = Marchio::raccogli(p.percorso());
    EXPECT_EQ(r.letti, 1);
    EXPECT_TRUE(r.colori.count("#123456"));
    EXPECT_FALSE(r.colori.count("#654321"));
    EXPECT_EQ(chiaviCache(p.percorso()), std::set<std::string>{"giusto.css"});
}

TEST(Scansione, FileSpecialiENonAprire) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p, fuori;
    scrivi(p / "a.css", "a { color: #111111 }");
    // A named pipe and a link to a device named like a style sheet must not hang the scan.
    ASSERT_EQ(::mkfifo((p / "tubo.css").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", p / "zero.css");
    // A link whose target lies in a never-open folder is not read.
    scrivi(fuori / "privato/segreto.css", "a { color: #222222 }");
    fs::create_symlink(fuori / "privato/segreto.css", p / "segreto.css");
    scrivi(amb.dati() + "/mai-aprire.json", R"({")" + fuori.percorso() + R"(": ["privato"]})");

    Marchio::Raccolta r = Marchio::raccogli(p.percorso());
    EXPECT_EQ(r.letti, 1);
    EXPECT_THAT(r.colori, ElementsAre(testing::Key("#111111")));

    // A project that is itself never-open, or cannot be listed, scans as empty and leaves
    // no read cache behind.
    scrivi(amb.dati() + "/mai-aprire.json", R"({")" + fuori.percorso() + R"(": ["privato"], ")" +
                                                 p.percorso() + R"(": ["sotto"]})");
    scrivi(p / "sotto/a.css", "a { color: #333333 }");
    Marchio::Raccolta vietata = Marchio::raccogli(p / "sotto");
    EXPECT_FALSE(vietata.elencata);
    EXPECT_EQ(vietata.letti, 0);
    EXPECT_FALSE(fs::exists(Marchio::fileCache(p / "sotto")));
    for (std::string manca : {p / "manca", p / "a.css"}) {
        Marchio::Raccolta vuota = Marchio::raccogli(manca);
        EXPECT_FALSE(vuota.elencata) << manca;
        EXPECT_TRUE(vuota.colori.empty());
        EXPECT_FALSE(fs::exists(Marchio::fileCache(manca)));
    }
}

TEST(Scansione, CacheDelleLetture) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    scrivi(p / "a.css", "a { color: #111111 }");
    scrivi(p / "b.css", "b { color: #222222 }");
    scrivi(p / "c.html", R"(<p style="color:#333333">)");
    Marchio::Raccolta prima = Marchio::raccogli(p.percorso());
    EXPECT_EQ(prima.letti, 3);
    std::string cache = Marchio::fileCache(p.percorso());
    ASSERT_TRUE(fs::exists(cache));
    EXPECT_EQ(chiaviCache(p.percorso()), (std::set<std::string>{"a.css", "b.css", "c.html"}));
    EXPECT_EQ(prove::leggi(cache).find('\n'), std::string::npos); // compact

    // A file rewritten with the same size and time is not read again: its reading comes
    // from the cache, and the cache file is left as it is.
    struct stat st = prove::statDi(p / "a.css");
    scrivi(p / "a.css", "a { color: #999999 }");
    prove::rimettiOra(p / "a.css", st);
    ino_t primo = inode(cache);
    Marchio::Raccolta seconda = Marchio::raccogli(p.percorso());
    EXPECT_EQ(seconda.letti, 3);
    EXPECT_TRUE(seconda.colori.count("#111111"));
    EXPECT_FALSE(seconda.colori.count("#999999"));
    EXPECT_EQ(inode(cache), primo);

    // A vanished file drops out, and the cache is rewritten without it.
    fs::remove(p / "b.css");
    Marchio::Raccolta terza = Marchio::raccogli(p.percorso());
    EXPECT_EQ(terza.letti, 2);
    EXPECT_NE(inode(cache), primo);
    EXPECT_EQ(chiaviCache(p.percorso()), (std::set<std::string>{"a.css", "c.html"}));

    // A changed signature is read afresh.
    scrivi(p / "a.css", "a { color: #444444; }");
    EXPECT_TRUE(Marchio::raccogli(p.percorso()).colori.count("#444444"));

    // A damaged cache reads as empty: everything is read again and the file replaced.
    scrivi(cache, R"({"a.css": {"firma": "1-1"}})");
    EXPECT_EQ(Marchio::raccogli(p.percorso()).letti, 2);
    EXPECT_EQ(chiaviCache(p.percorso()), (std::set<std::string>{"a.css", "c.html"}));
}

TEST(Scansione, LetturaIncompletaNonInCache) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    const std::string docx = std::string(VELMORA_FIXTURES) + "/marchio/python-docx-default.docx";
    fs::copy_file(docx, p / "lettera.docx");
    scrivi(p / "rotto.docx", "non sono uno zip");
    scrivi(p / "a.css", "a { color: #111111 }");

    Marchio::Raccolta r = Marchio::raccogli(p.percorso());
    EXPECT_EQ(r.letti, 3); // examined, though one reading is only partial
    auto buona = Marchio::leggiCache(p.percorso());
    ASSERT_TRUE(buona.count("lettera.docx"));
    EXPECT_FALSE(buona.count("rotto.docx"));
    EXPECT_FALSE(buona["lettera.docx"].letto.caratteri.empty());

    // Nothing changed: the broken package is read again, but the cache is not rewritten.
    std::string cache = Marchio::fileCache(p.percorso());
    ino_t primo = inode(cache);
    Marchio::raccogli(p.percorso());
    EXPECT_EQ(inode(cache), primo);

    // A good document damaged later: its old entry stays, under its old signature, so the
    // next scan reads the file again rather than trusting a partial reading.
    std::string firmaBuona = buona["lettera.docx"].firma;
    scrivi(p / "lettera.docx", "danneggiato");
    Marchio::raccogli(p.percorso());
    auto dopo = Marchio::leggiCache(p.percorso());
    ASSERT_TRUE(dopo.count("lettera.docx"));
    EXPECT_EQ(dopo["lettera.docx"].firma, firmaBuona);
    EXPECT_EQ(dopo["lettera.docx"].letto, buona["lettera.docx"].letto);
}

// Small files on which the readers' patterns once took minutes, kept in the fuzz corpora:
// each is read whole, far within a safety bound, and so is the project that holds them.
TEST(Scansione, FileOstiliLettiInFrettaEPerIntero) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    const std::string ostili[] = {
        "documenti/proprieta_aperte.docx", "documenti/testo_aperto.odt",     "documenti/font_aperti.xlsx",
        "documenti/colori_aperti.docx",    "documenti/facce_senza_famiglia.odt", "documenti/tema_aperto.pptx",
        "documenti/colori_aperti.idml",    "documenti/stili_aperti.epub",    "css/rgb_aperti.css",
        "css/font_su_due_righe.css",       "css/var_aperti.css",             "html/stile_ripetuto.html",
        "html/hsl_aperti.svg",             "rtf/caratteri_senza_nome.rtf",
    };
    const double limite = 5;
    for (const auto& f : ostili) {
        const std::string copia = p / fs::path(f).filename().string();
        fs::copy_file(std::string(VELMORA_CORPUS) + "/" + f, copia);
        const double inizio = prove::secondiCpu();
        bool completo = false;
        Marchio::leggi(copia, completo);
        EXPECT_LT(prove::secondiCpu() - inizio, limite) << f;
        EXPECT_TRUE(completo) << f; // no pattern came near its work limit
    }
    const double inizio = prove::secondiCpu();
    EXPECT_EQ(Marchio::raccogli(p.percorso()).letti, static_cast<int64_t>(std::size(ostili)));
    EXPECT_LT(prove::secondiCpu() - inizio, limite);
    EXPECT_EQ(chiaviCache(p.percorso()).size(), std::size(ostili));
}

// A reading in which some pattern was cut short by its work limit is only part of the
// file: it counts for the scan, but is never cached.
TEST(Scansione, LetturaInterrottaDalLimiteNonInCache) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    std::string tabella = "{\\rtf1{\\colortbl;";
    for (int i = 0; i < 20000; ++i) tabella += "\\red" + std::to_string(i % 256) + "\\green1\\blue2;";
    scrivi(p / "colori.rtf", tabella + "}}");

    {
        // A watch around the scan with a limit that ordinary work passes: the reader's own
        // watch cannot loosen it.
        const Testo::Regex::Sorveglianza stretta(1, 1 << 30);
        bool completo = true;
        EXPECT_FALSE(Marchio::leggi(p / "colori.rtf", completo).colori.empty());
        EXPECT_FALSE(completo);
        EXPECT_EQ(Marchio::raccogli(p.percorso()).letti, 1);
        EXPECT_THAT(chiaviCache(p.percorso()), IsEmpty());
    }
    bool completo = false;
    EXPECT_EQ(Marchio::leggi(p / "colori.rtf", completo).colori.size(), 256u);
    EXPECT_TRUE(completo);
    Marchio::raccogli(p.percorso());
    EXPECT_EQ(chiaviCache(p.percorso()), std::set<std::string>{"colori.rtf"});
}

TEST(Scansione, RisolviProprieta) {
    std::map<std::string, std::set<std::string>> p{
        {"--a", {"#111111"}},          {"--b", {"var(--a)"}},        {"--due", {"#111111", "#222222"}},
        {"--c1", {"var(--c2)"}},       {"--c2", {"var(--c3)"}},      {"--c3", {"var(--c4)"}},
        {"--c4", {"var(--c5)"}},       {"--c5", {"var(--c6)"}},      {"--c6", {"#666666"}},
        {"--font", {"'Inter', serif"}},
    };
    struct {
        std::string valore;
        std::optional<std::string> atteso;
    } casi[] = {
        {"#abcdef", "#abcdef"},
        {"var(--a)", "#111111"},
        {"VAR( --A , #000 )", "#111111"}, // case-insensitive; the fallback is never used
        {"var(--b) !important", "#111111 !important"},
        {"var(--manca, #000)", std::nullopt},
        {"var(--due)", std::nullopt},
        {"var(--a) var(--a)", "#111111 #111111"},
        {"var(--c1)", "var(--c6)"}, // five replacements, then the value as it stands
        {"var(--font)", "'Inter', serif"},
    };
    for (const auto& c : casi) EXPECT_EQ(Marchio::risolvi(c.valore, p), c.atteso) << c.valore;

    // A chain that doubles at every step gives nothing once it passes 4 KiB.
    // (Each value names the next property ten times: unbounded, five steps would give
    // a hundred thousand references.)
    std::map<std::string, std::set<std::string>> bomba;
    for (int i = 0; i < 6; ++i) {
        std::string v;
        for (int k = 0; k < 10; ++k) v += "var(--x" + std::to_string(i + 1) + ") ";
        bomba["--x" + std::to_string(i)] = {v};
    }
    EXPECT_EQ(Marchio::risolvi("var(--x0)", bomba), std::nullopt);
    bomba["--x2"] = {"#123456"}; // two steps stay small and resolve
    EXPECT_EQ(Marchio::risolvi("var(--x1)", bomba)->size(), 80u);
    std::map<std::string, std::set<std::string>> lunga{{"--l", {std::string(5000, 'a')}}};
    EXPECT_EQ(Marchio::risolvi("var(--l)", lunga), std::nullopt);
}

namespace {

// The cache read through a JSON tree and the records' from_json, as the rules say.
std::map<std::string, Marchio::Cache> cacheDaAlbero(const std::string& progetto) {
    auto j = Json::leggiFile(Marchio::fileCache(progetto));
    if (!j || !j->is_object()) return {};
    try {
        return j->get<std::map<std::string, Marchio::Cache>>();
    } catch (const Json::json::exception&) {
        return {};
    }
}

} // namespace

// The scan reads its cache in one pass, without a JSON tree; it must agree with the
// records' own reading on every shape, damaged ones included.
TEST(Scansione, LetturaVeloceDellaCacheComeQuellaCompleta) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    const std::string letto =
        R"~({"colori": ["#111111"], "caratteri": ["Inter"], "grezzi": ["var(--f)"],
            "variabili": {"--f": ["Inter", "Lato"], "--c": []},
            "coppie": [["#000", "#fff", "4.5"], ["#111"]],
            "principali": {"colori": ["#111111"], "caratteri": [], "altro": [1, {"x": null}]}})~";
    // The same reading with one more key at its end (a later key replaces an earlier one).
    auto lettoCon = [&](const std::string& coda) { return letto.substr(0, letto.size() - 1) + ", " + coda + "}"; };
    const std::string buona = R"~({"firma": "10-20", "letto": )~" + letto + R"~(, "extra": {"a": [1, 2]}})~";
    const std::string casi[] = {
        "{}",
        R"~({"a.css": )~" + buona + R"~(, "b/c.html": )~" + buona + "}",
        R"~({"a.css": )~" + buona + R"~(, "a.css": {"firma": "1-2", "letto": )~" + letto + "}}", // last wins
        // A key given twice counts with its last value, also when the first did not decode.
        R"~({"a.css": {"firma": 5}, "a.css": )~" + buona + "}",
        R"~({"a.css": null, "b.css": )~" + buona + R"~(, "a.css": )~" + buona + "}",
        R"~({"a.css": )~" + buona + R"~(, "a.css": {"firma": "1-2"}})~",
        R"~({"a.css": {"firma": [1], "firma": "1-2", "letto": {"letto": 1}, "letto": )~" + letto + "}}",
        R"~({"a.css": {"firma": "1-1", "letto": )~" +
            lettoCon(R"~("colori": ["#1", 2], "coppie": [["#1"], [3]], "colori": ["#2"], "coppie": [["#4"]])~") +
            "}}",
        R"~({"a.css": {"firma": "1-1", "letto": )~" +
            lettoCon(R"~("variabili": {"--x": {"a": 1}, "--x": ["#5"]}, "principali": {}, "principali": )~"
                     R"~({"colori": [], "caratteri": []})~") +
            "}}",
        R"~({"a.css": {"firma": "1-1", "letto": )~" + lettoCon(R"~("coppie": [["#4"]], "coppie": [[[]]])~") + "}}",
        R"~({"a.css": {"firma": "1-1"}})~",                                                     // no letto
        R"~({"a.css": {"firma": 5, "letto": )~" + letto + "}}",
        R"~({"a.css": {"firma": "1-1", "letto": {"colori": []}}})~",
        R"~({"a.css": {"firma": "1-1", "letto": )~" + lettoCon(R"~("coppie": [[1, 2, 3]])~") + "}}",
        R"~({"a.css": {"firma": "1-1", "letto": )~" + lettoCon(R"~("principali": {"colori": []})~") + "}}",
        R"~({"a.css": {"firma": "1-1", "letto": )~" + lettoCon(R"~("variabili": {"--x": "#fff"})~") + "}}",
        R"~({"a.css": {"firma": "1-1", "letto": )~" + lettoCon(R"~("colori": ["#222222"])~") + "}}",
        R"~({"a.css": )~" + buona + R"~(, "b.css": null})~",
        R"~({"a.css": )~" + buona + R"~(, "b.css": []})~",
        R"~({"a.css": )~" + buona,
        "[]",
        "\"testo\"",
        "",
        std::string("{\"a.css\": ") + buona + "}" + std::string(1, '\0') + "{", // a NUL byte is never JSON
    };
    for (const auto& testo : casi) {
        scrivi(Marchio::fileCache(p.percorso()), testo);
        auto completa = cacheDaAlbero(p.percorso());
        auto veloce = Marchio::leggiCache(p.percorso());
        EXPECT_EQ(veloce.size(), completa.size()) << testo;
        for (const auto& [k, v] : completa) {
            ASSERT_TRUE(veloce.count(k)) << testo;
            EXPECT_EQ(veloce[k].firma, v.firma) << testo;
            EXPECT_EQ(veloce[k].letto, v.letto) << testo;
        }
    }
    scrivi(Marchio::fileCache(p.percorso()), R"~({"a.css": )~" + buona + "}");
    EXPECT_THAT(Marchio::leggiCache(p.percorso())["a.css"].letto.coppie,
                ElementsAre(ElementsAre("#000", "#fff", "4.5"), ElementsAre("#111")));
}

namespace {

void ugualiRaccolte(const Marchio::Raccolta& a, const Marchio::Raccolta& b) {
    EXPECT_EQ(a.colori, b.colori);
    EXPECT_EQ(a.caratteri, b.caratteri);
    EXPECT_EQ(a.coppie, b.coppie);
    EXPECT_EQ(a.principali, b.principali);
    EXPECT_EQ(a.immagini, b.immagini);
    EXPECT_EQ(a.letti, b.letti);
    EXPECT_EQ(a.elencata, b.elencata);
    ASSERT_TRUE(a.percorsi && b.percorsi);
    EXPECT_EQ(*a.percorsi, *b.percorsi);
}

} // namespace

// A scan that finds nothing changed takes the collection saved beside the cache, and it is
// the very collection that folding the cache gives, on real documents and on the fuzz
// corpora; a saved collection that is damaged or made from another cache is never taken.
TEST(Scansione, RaccoltaSalvataComeLaCache) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    fs::copy(std::string(VELMORA_FIXTURES) + "/marchio", p / "documenti");
    fs::create_directory(p / "corpus");
    for (const char* c : {"css", "html", "documenti", "rtf"})
        fs::copy(std::string(VELMORA_CORPUS) + "/" + c, p / ("corpus/" + std::string(c)), fs::copy_options::recursive);
    scrivi(p / "stile/a.css", R"(
        :root { --testo: #777777; --sfondo: #ffffff; --doppia: #111111; --font-main: 'Open Sans'; }
        .c { color: var(--testo); background-color: var(--sfondo); font-family: var(--font-main); }
        .e { color: var(--doppia); background-color: #ffffff; font-family: 'Lato-Bold'; }
    )");
    scrivi(p / "stile/b.css", ":root { --doppia: #222222; } .y { font-family: Lato; color: #999; background: #fff; }");
    scrivi(p / "img/logo.png", "png");
    const std::string salvata = Marchio::fileRaccolta(p.percorso());

    const Marchio::Raccolta letta = Marchio::raccogli(p.percorso());
    EXPECT_GT(letta.letti, 20);
    EXPECT_FALSE(fs::exists(salvata)); // files were read: nothing saved yet
    const Marchio::Raccolta dallaCache = Marchio::raccogli(p.percorso());
    ugualiRaccolte(dallaCache, letta);
    ASSERT_TRUE(fs::exists(salvata));
    ASSERT_TRUE(Marchio::RaccoltaSalvata::leggi(p.percorso()).valida());
    ugualiRaccolte(Marchio::raccogli(p.percorso()), dallaCache);
    // With a listing given, as the check passes it.
    auto elenco = Base::elencaConAttributi(Base::reale(p.percorso()));
    ASSERT_TRUE(elenco);
    ugualiRaccolte(Marchio::raccogli(p.percorso(), &*elenco), dallaCache);
    const std::string buona = prove::leggi(salvata);

    // A saved collection is taken as it is: one with a colour of its own shows it. Made
    // for another cache file, or with another signature of a file, it is ignored and
    // replaced by the right one.
    const std::string cache = Marchio::fileCache(p.percorso());
    Marchio::Raccolta finta = dallaCache;
    finta.colori["#0a0b0c"] = {};
    std::vector<std::pair<std::string_view, std::string_view>> firme;
    auto voci = Marchio::leggiCache(p.percorso());
    for (const std::string& f : *finta.percorsi) firme.emplace_back(f, voci.at(f).firma);
    struct stat st = prove::statDi(cache);
    Marchio::RaccoltaSalvata::salva(p.percorso(), Base::Identita::di(st), finta, firme);
    EXPECT_TRUE(Marchio::raccogli(p.percorso()).colori.count("#0a0b0c"));
    Base::Identita altra = Base::Identita::di(st);
    altra.cambiato += 1;
    Marchio::RaccoltaSalvata::salva(p.percorso(), altra, finta, firme);
    ugualiRaccolte(Marchio::raccogli(p.percorso()), dallaCache);
    EXPECT_EQ(prove::leggi(salvata), buona);
    firme.back().second = "1-1";
    Marchio::RaccoltaSalvata::salva(p.percorso(), Base::Identita::di(st), finta, firme);
    ugualiRaccolte(Marchio::raccogli(p.percorso()), dallaCache);
    EXPECT_EQ(prove::leggi(salvata), buona);

    // Damaged anywhere, cut short, or empty: the cache decides.
    for (size_t dove : {size_t{3}, buona.size() / 3, buona.size() / 2, buona.size() - 3}) {
        std::string guasta = buona;
        guasta[dove] = static_cast<char>(guasta[dove] ^ 0x20);
        for (const std::string& t : {guasta, buona.substr(0, dove), std::string()}) {
            scrivi(salvata, t);
            EXPECT_FALSE(Marchio::RaccoltaSalvata::leggi(p.percorso()).valida()) << dove;
            ugualiRaccolte(Marchio::raccogli(p.percorso(), dove % 2 ? &*elenco : nullptr), dallaCache);
            EXPECT_EQ(prove::leggi(salvata), buona) << dove;
        }
    }

    // A changed file: read afresh, the cache rewritten, and the saved collection goes with
    // the cache it was made from, until a scan finds nothing changed again.
    scrivi(p / "stile/b.css", ".y { color: #abcdef; }");
    const Marchio::Raccolta cambiata = Marchio::raccogli(p.percorso());
    EXPECT_TRUE(cambiata.colori.count("#abcdef"));
    EXPECT_FALSE(fs::exists(salvata));
    ugualiRaccolte(Marchio::raccogli(p.percorso()), cambiata);
    EXPECT_TRUE(fs::exists(salvata));
    ugualiRaccolte(Marchio::raccogli(p.percorso()), cambiata);
    // So does a removed cache.
    fs::remove(cache);
    ugualiRaccolte(Marchio::raccogli(p.percorso()), cambiata);
    EXPECT_FALSE(fs::exists(salvata));
}

// An edit that changes no reading (a line of code, no colour nor font) leaves the cache
// file as it is, its entry under the old signature, so later scans read that file again;
// an edit that does change the reading, or more than a few such files, rewrite the cache.
TEST(Scansione, ModificaCheNonCambiaLaLettura) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    for (int i = 0; i < 40; ++i) scrivi(p / ("s" + std::to_string(i) + ".css"), ".a { color: #111111 }\n");
    scrivi(p / "b.css", ".b { font-family: Lato; }\n");
    const std::string cache = Marchio::fileCache(p.percorso()), salvata = Marchio::fileRaccolta(p.percorso());
    const Marchio::Raccolta prima = Marchio::raccogli(p.percorso());
    const auto firma = Marchio::leggiCache(p.percorso()).at("b.css").firma;
    const ino_t primo = inode(cache);

    scrivi(p / "b.css", ".b { font-family: Lato; }\n/* rifatto */\n");
    ugualiRaccolte(Marchio::raccogli(p.percorso()), prima);
    ASSERT_TRUE(prima.caratteri.count("lato"));
    EXPECT_EQ(inode(cache), primo);
    EXPECT_EQ(Marchio::leggiCache(p.percorso()).at("b.css").firma, firma);
    EXPECT_FALSE(fs::exists(salvata));
    ugualiRaccolte(Marchio::raccogli(p.percorso()), prima);
    EXPECT_EQ(inode(cache), primo);

    // The same file changed again, now in what it reads: read afresh and written.
    scrivi(p / "b.css", ".b { font-family: Inter; }\n");
    const Marchio::Raccolta dopo = Marchio::raccogli(p.percorso());
    EXPECT_TRUE(dopo.caratteri.count("inter"));
    EXPECT_FALSE(dopo.caratteri.count("lato"));
    EXPECT_NE(inode(cache), primo);
    EXPECT_NE(Marchio::leggiCache(p.percorso()).at("b.css").firma, firma);

    // Forty files touched with their readings unchanged: past the few kept under an old
    // signature, the cache is written with every signature of now.
    const ino_t secondo = inode(cache);
    for (int i = 0; i < 40; ++i) scrivi(p / ("s" + std::to_string(i) + ".css"), ".a { color: #111111 }\n\n");
    ugualiRaccolte(Marchio::raccogli(p.percorso()), dopo);
    EXPECT_NE(inode(cache), secondo);
    const auto voci = Marchio::leggiCache(p.percorso());
    for (int i = 0; i < 40; ++i) {
        struct stat st = prove::statDi(p / ("s" + std::to_string(i) + ".css"));
        EXPECT_EQ(voci.at("s" + std::to_string(i) + ".css").firma.substr(0, std::to_string(st.st_size).size() + 1),
                  std::to_string(st.st_size) + "-");
    }
}
