// The file state of a project: Git changes (arguments, reading of NUL-separated status,
// last commit), changes since a file copy, open documents, secret files, identical files.

#include "base/controlli.h"
#include "base/controlli_git.h"

#include "base/copia.h"
#include "base/errore.h"
#include "base/git.h"
#include "base/json.h"
#include "support/git_prova.h"
#include "support/prove.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using prove::RepoProva;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Lista = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

std::string byte(size_t n, char c) { return std::string(n, c); }

// Every Git run is traced in this file; nothing there means no run.
std::string tracciaGit(prove::AmbienteProva& amb) {
    std::string f = amb.radice() + "/traccia-git.txt";
    prove::scrivi(f, "");
    amb.imposta("VELMORA_TRACCIA_GIT", f);
    return f;
}

} // namespace

TEST(ControlliGit, ArgomentiConPathspecEdEsclusioni) {
    const Lista stato{"status", "--porcelain=v1", "-z", "-uall", "--ignore-submodules=dirty", "--"};
    const auto conStato = [&](Lista spec) {
        spec.insert(spec.begin(), stato.begin(), stato.end());
        return spec;
    };
    // At the top of the work tree.
    auto c = Controlli::argomentiStato("", {"build/"});
    EXPECT_EQ(c.stato, conStato({":(literal).", ":(exclude)build"}));
    EXPECT_THAT(c.nonTracciati, IsEmpty());
    // In a subfolder: the place goes before every exclusion; an exclusion that is only
    // slashes covers nothing and is left out.
    EXPECT_EQ(Controlli::argomentiStato("sites/alpha", {"build/", "/", "*.log"}).stato,
              conStato({":(literal)sites/alpha", ":(exclude)sites/alpha/build", ":(exclude)sites/alpha/*.log"}));

    // Never-open folders: the status leaves untracked files out, and the second run lists
    // them with each folder as an anchored ignore pattern, its special characters escaped.
    c = Controlli::argomentiStato("sites/a*", {"*.log"}, {"chiusa/", "[x]\\?"});
    EXPECT_EQ(c.stato, (Lista{"status", "--porcelain=v1", "-z", "-uno", "--ignore-submodules=dirty", "--",
                              ":(literal)sites/a*", ":(exclude)sites/a*/*.log", ":(exclude,literal)sites/a*/chiusa",
                              ":(exclude,literal)sites/a*/[x]\\?"}));
    EXPECT_EQ(c.nonTracciati,
              (Lista{"ls-files", "-z", "--others", "--exclude-standard", "-x", "/sites/a\\*/chiusa/", "-x",
                     "/sites/a\\*/\\[x]\\\\\\?/", "--", ":(literal)sites/a*", ":(exclude)sites/a*/*.log",
                     ":(exclude,literal)sites/a*/chiusa", ":(exclude,literal)sites/a*/[x]\\?"}));

    EXPECT_EQ(Controlli::argomentiCommit("sites/alpha"),
              (Lista{"log", "-1", "--format=%ad|%s", "--date=short", "--", "sites/alpha"}));
    EXPECT_EQ(Controlli::argomentiCommit(""), (Lista{"log", "-1", "--format=%ad|%s", "--date=short", "--", "."}));
}

TEST(ControlliGit, LetturaDelloStatoSeparatoDaNUL) {
    using namespace std::string_literals;
    const std::string uscita =
        " M sites/alpha/index.html\0"s
        "R  sites/alpha/nuovo.txt\0sites/alpha/vecchio.txt\0"s // new name, then the old one
        "C  sites/alpha/copia.txt\0sites/alpha/orig.txt\0"s
        " D sites/alpha/b\0D  sites/alpha/c\0AD sites/alpha/d\0"s
        "A  sites/alpha/e\0"s
        "?? sites/alpha/g \"q\" -> h\\i\tj\0"s // read as it stands: no quoting under -z
        "?? sites/alpha/build/x\0"s           // excluded
        "XY\0 M \0"s                          // three characters or fewer
        "?? \xCC\x81\0"s;                     // a combining accent joins the blank: 3 characters
    StatoGit g;
    Controlli::leggiStato(uscita, "sites/alpha", {"build/"}, g);
    EXPECT_THAT(g.modificati, ElementsAre("index.html", "nuovo.txt", "copia.txt", "e"));
    EXPECT_THAT(g.cancellati, ElementsAre("b", "c", "d"));
    EXPECT_THAT(g.nuovi, ElementsAre("g \"q\" -> h\\i\tj"));

    // At the top, paths stay as Git prints them.
    StatoGit cima;
    Controlli::leggiStato(" M a/b.txt\0?? c\0"s, "", {}, cima);
    EXPECT_THAT(cima.modificati, ElementsAre("a/b.txt"));
    EXPECT_THAT(cima.nuovi, ElementsAre("c"));
}

TEST(ControlliGit, UltimoCommit) {
    EXPECT_EQ(Controlli::ultimoCommit("2024-05-02|sito | seconda parte\n"), (Lista{"2024-05-02", "sito | seconda parte"}));
    EXPECT_EQ(Controlli::ultimoCommit("2024-05-02|"), (Lista{"2024-05-02", ""}));
    EXPECT_FALSE(Controlli::ultimoCommit("2024-05-02 senza barra"));
    EXPECT_FALSE(Controlli::ultimoCommit(" \n"));
}

TEST(StatoFile, ProgettoInUnaSottocartellaDelRepository) {
    if (!Base::gitDisponibile()) GTEST_SKIP() << "git assente";
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    RepoProva r(t / "repo");
    for (auto f : {"index.html", "vecchio.txt", "tolto.txt", "via.txt"}) r.scrivi(std::string("sites/alpha/") + f, f);
    r.scrivi("sites/beta/x.txt", "x");
    r.commit("inizio", "2024-01-01T10:00:00+01:00");
    r.scrivi("sites/alpha/index.html", "cambiato");
    r.commit("sito | seconda parte", "2024-05-02T23:30:00-07:00");
    r.scrivi("sites/beta/x.txt", "dopo");
    r.commit("solo beta", "2024-06-01T10:00:00+00:00");

    r.scrivi("sites/alpha/index.html", "ancora");
    r.git({"mv", "sites/alpha/vecchio.txt", "sites/alpha/spostato.txt"});
    r.togli("sites/alpha/tolto.txt");
    r.git({"rm", "-q", "sites/alpha/via.txt"});
    r.scrivi("sites/alpha/aggiunto.txt", "a");
    r.scrivi("sites/alpha/ad.txt", "ad");
    r.git({"add", "sites/alpha/aggiunto.txt", "sites/alpha/ad.txt"});
    r.togli("sites/alpha/ad.txt");
    r.scrivi("sites/alpha/nuovo.txt", "n");
    r.scrivi("sites/alpha/a \"b\" -> c\\d\t.txt", "strano");
    r.scrivi("sites/alpha/build/out.html", "escluso");
    r.scrivi("sites/beta/x.txt", "fuori dal progetto");

    const std::string traccia = tracciaGit(amb);
    StatoFile s = Controlli::statoFile(r / "sites/alpha", {"build/"});
    ASSERT_TRUE(s.git);
    EXPECT_FALSE(s.copia);
    EXPECT_EQ(s.git->radice, r.percorso());
    EXPECT_THAT(s.git->modificati, ElementsAre("aggiunto.txt", "index.html", "spostato.txt"));
    EXPECT_THAT(s.git->cancellati, ElementsAre("ad.txt", "tolto.txt", "via.txt"));
    EXPECT_THAT(s.git->nuovi, ElementsAre("a \"b\" -> c\\d\t.txt", "nuovo.txt"));
    // The last commit that touched the project, in the author's own calendar.
    EXPECT_EQ(s.git->ultimo_commit, (Lista{"2024-05-02", "sito | seconda parte"}));

    // Git ran on the root, with the project's pathspec and the exclusion below it.
    const std::string corse = prove::leggi(traccia);
    EXPECT_THAT(corse, HasSubstr("status --porcelain=v1 -z -uall --ignore-submodules=dirty -- ':(literal)sites/alpha' "
                                 "':(exclude)sites/alpha/build'"));
    EXPECT_THAT(corse, HasSubstr("log -1 '--format=%ad|%s' --date=short -- sites/alpha"));
}

TEST(StatoFile, RadiceDelRepositoryECartelleMaiAperte) {
    if (!Base::gitDisponibile()) GTEST_SKIP() << "git assente";
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    RepoProva r(t / "repo");
    r.scrivi("a.txt", "a");
    r.commit("primo", "2024-01-01T10:00:00+00:00");
    r.scrivi("a.txt", "b");
    r.scrivi("build/x.txt", "x");
    r.scrivi("segreto/y.txt", "y");
    r.scrivi("nuovo.txt", "n");
    prove::scrivi(amb.dati() + "/mai-aprire.json", R"({")" + r.percorso() + R"(": ["segreto"]})");

    const std::string traccia = tracciaGit(amb);
    StatoFile s = Controlli::statoFile(r.percorso(), {"build/"});
    ASSERT_TRUE(s.git);
    EXPECT_THAT(s.git->modificati, ElementsAre("a.txt"));
    EXPECT_THAT(s.git->nuovi, ElementsAre("nuovo.txt"));
    EXPECT_EQ(s.git->ultimo_commit, (Lista{"2024-01-01", "primo"}));
    // The never-open folder inside the project joins the exclusions, and untracked files
    // are listed by a run that does not enter it.
    const std::string spec = " -- ':(literal).' ':(exclude)build' ':(exclude,literal)segreto'";
    EXPECT_THAT(prove::leggi(traccia), HasSubstr("status --porcelain=v1 -z -uno --ignore-submodules=dirty" + spec));
    EXPECT_THAT(prove::leggi(traccia), HasSubstr("ls-files -z --others --exclude-standard -x /segreto/" + spec));

    // A project inside a never-open folder: refused before Git ever runs.
    prove::scrivi(traccia, "");
    try {
        Controlli::statoFile(r / "segreto");
        FAIL() << "nessun errore";
    } catch (const Base::Errore& e) {
        EXPECT_EQ(e.tipo(), Base::Errore::Tipo::cartellaVietata);
    }
    EXPECT_EQ(prove::leggi(traccia), "");
}

TEST(StatoFile, GliIgnoratiDellUtenteValgonoAncheSenzaLaSuaConfigurazione) {
    // Git runs without the user's configuration file; the ignore file it names still
    // keeps what the user never wants listed out of the new files.
    if (!Base::gitDisponibile()) GTEST_SKIP() << "git assente";
    prove::AmbienteProva amb;
    prove::scrivi(amb.casa() + "/.gitconfig", "[core]\n\texcludesFile = ~/.ignorati\n");
    prove::scrivi(amb.casa() + "/.ignorati", ".DS_Store\n");
    RepoProva r(amb.radice() + "/repo");
    r.scrivi("a.txt", "a");
    r.commit("primo", "2024-01-01T10:00:00+00:00");
    r.scrivi(".DS_Store", "x");
    r.scrivi("sub/.DS_Store", "x");
    r.scrivi("nuovo.txt", "n");
    StatoFile s = Controlli::statoFile(r.percorso());
    ASSERT_TRUE(s.git);
    EXPECT_THAT(s.git->nuovi, ElementsAre("nuovo.txt"));
}

TEST(StatoFile, FileApertiSegretiEFileUguali) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string p = t / "progetto";
    const std::string x = byte(2048, 'x'), y = byte(2048, 'y');
    prove::scrivi(p + "/c/x.png", x);
    prove::scrivi(p + "/b/x.png", x);
    prove::scrivi(p + "/b/a/x.png", x);
    prove::scrivi(p + "/a/y.png", y);
    prove::scrivi(p + "/d/y.png", y);
    prove::scrivi(p + "/e/p.txt", byte(2047, 'z')); // one byte short: never a group
    prove::scrivi(p + "/e/q.txt", byte(2047, 'z'));
    prove::scrivi(p + "/.env", x);                  // a secret: counted, never named
    prove::scrivi(p + "/sub/chiave.key", "k");
    prove::scrivi(p + "/h/.~lock.testo.odt#", x);
    prove::scrivi(p + "/g/~$lettera.docx", x);
    prove::scrivi(p + "/build/x.png", x); // excluded below
    prove::scrivi(p + "/build/y.png", x);
    fs::create_symlink(p + "/a/y.png", p + "/f.png"); // a link never joins its target

    StatoFile s = Controlli::statoFile(p, {"build"});
    EXPECT_EQ(s.cartella, p);
    EXPECT_FALSE(s.git);
    EXPECT_FALSE(s.copia);
    EXPECT_THAT(s.aperti, ElementsAre("g/~$lettera.docx", "h/.~lock.testo.odt#"));
    EXPECT_EQ(s.segreti, 2);
    // Groups ordered by their joined paths; each group's paths in listing order.
    EXPECT_EQ(s.doppi, (std::vector<Lista>{{"a/y.png", "d/y.png"}, {"b/x.png", "b/a/x.png", "c/x.png"}}));
}

TEST(StatoFile, ModificheDallaCopiaSenzaLeEsclusioni) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string p = t / "progetto";
    prove::scrivi(p + "/a.txt", "a");
    prove::scrivi(p + "/build/b.txt", "b");
    prove::scrivi(p + "/via.txt", "v");
    prove::scrivi(p + "/build/via.txt", "v");
    ASSERT_TRUE(Copia::fai(p, "inizio", {.ai = "claude"}));
    prove::scrivi(p + "/a.txt", "cambiato");
    prove::scrivi(p + "/build/b.txt", "cambiato");
    prove::scrivi(p + "/nuovo.txt", "n");
    prove::scrivi(p + "/build/nuovo.txt", "n");
    fs::remove(p + "/via.txt");
    fs::remove(p + "/build/via.txt");

    StatoFile s = Controlli::statoFile(p, {"build/"});
    EXPECT_FALSE(s.git);
    ASSERT_TRUE(s.copia);
    EXPECT_EQ(s.copia->quando, "inizio");
    EXPECT_EQ(s.copia->ai, "claude");
    EXPECT_THAT(s.copia->modificati, ElementsAre("a.txt"));
    EXPECT_THAT(s.copia->nuovi, ElementsAre("nuovo.txt"));
    EXPECT_THAT(s.copia->spariti, ElementsAre("via.txt"));
    EXPECT_THAT(s.copia->recuperabili, ElementsAre("via.txt"));
}

TEST(StatoFile, FormaJson) {
    StatoFile s{.cartella = "/p",
                .git = StatoGit{.radice = "/r", .modificati = {"a"}, .nuovi = {}, .cancellati = {"c"},
                                .ultimo_commit = Lista{"2024-05-02", "x|y"}},
                .aperti = {"~$a.docx"},
                .doppi = {{"a", "b"}},
                .segreti = 3};
    auto j = nlohmann::json(s);
    EXPECT_EQ(Json::compatto(j),
              R"({"aperti":["~$a.docx"],"cartella":"/p","doppi":[["a","b"]],"git":{"cancellati":["c"],)"
              R"("modificati":["a"],"nuovi":[],"radice":"/r","ultimo_commit":["2024-05-02","x|y"]},"segreti":3})");
    EXPECT_EQ(j.get<StatoFile>(), s);

    // Absent optionals are left out, and read back as absent (also when null).
    StatoFile vuoto{.cartella = "/p"};
    auto v = nlohmann::json(vuoto);
    EXPECT_FALSE(v.contains("git"));
    EXPECT_FALSE(v.contains("copia"));
    v["git"] = nullptr;
    EXPECT_EQ(v.get<StatoFile>(), vuoto);

    // A missing or mistyped key makes the whole record unreadable.
    for (const char* chiave : {"cartella", "aperti", "doppi", "segreti"}) {
        auto k = j;
        k.erase(chiave);
        EXPECT_THROW(k.get<StatoFile>(), nlohmann::json::exception) << chiave;
    }
    auto k = j;
    k["segreti"] = 1.5;
    EXPECT_THROW(k.get<StatoFile>(), nlohmann::json::exception);
    k = j;
    k["git"]["ultimo_commit"] = Lista{"solo data"};
    EXPECT_THROW(k.get<StatoFile>(), nlohmann::json::exception);
    k = j;
    k["git"].erase("nuovi");
    EXPECT_THROW(k.get<StatoFile>(), nlohmann::json::exception);
}
