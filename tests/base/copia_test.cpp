#include "base/collegamenti_data.h"
#include "base/copia.h"
#include "base/esegui.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/identita.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "support/git_prova.h"
#include "support/prove.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace velmora;
namespace fs = std::filesystem;
using Lista = std::vector<std::string>;
using namespace std::chrono_literals;

namespace {

// Now, to the millisecond that copy lists store, so that ages compare exactly.
Tempo::Istante oraAlMillisecondo() {
    return std::chrono::floor<std::chrono::milliseconds>(Tempo::adesso());
}

// Sets the item's own modification time (links not followed).
void tempo(const std::string& p, Tempo::Istante t) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    struct timespec ts[2] = {{ns / 1'000'000'000, ns % 1'000'000'000},
                             {ns / 1'000'000'000, ns % 1'000'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), ts, AT_SYMLINK_NOFOLLOW), 0) << p;
}

// A file of that many bytes without writing them (sparse), so big sizes cost nothing here.
void dimensiona(const std::string& p, int64_t n) {
    fs::create_directories(fs::path(p).parent_path());
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << p;
    ASSERT_EQ(::ftruncate(fd, n), 0);
    ::close(fd);
}

Lista nomiIn(const std::string& cartella) {
    Lista r;
    std::error_code e;
    for (const auto& v : fs::directory_iterator(cartella, e))
        r.push_back(v.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

Lista copiati(const ElencoCopia& e) {
    Lista r;
    for (const auto& [rel, v] : e.voci)
        if (v.copiato) r.push_back(rel);
    return r;
}

} // namespace

TEST(Copia, ElencoScrittoCompattoERilettoUguale) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string p = t / "progetto";
    prove::scrivi(p + "/a.txt", "uno");
    prove::scrivi(p + "/sub/b.txt", "due");
    tempo(p + "/a.txt", Tempo::Istante(1'741'183'629'123'456'789ns));
    fs::create_symlink(p, t / "collegamento");
    const auto adesso = Tempo::Istante(1'772'719'629'120ms); // 2026-03-05T14:07:09.120Z

    auto e = Copia::fai(t / "collegamento", "inizio", {.adesso = adesso});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->cartella, p);
    EXPECT_EQ(e->quando, "inizio");
    EXPECT_EQ(e->data, "2026-03-05T14:07:09.120Z");
    EXPECT_FALSE(e->ai);
    EXPECT_FALSE(e->soloElenco);
    EXPECT_EQ(copiati(*e), (Lista{"a.txt", "sub/b.txt"}));
    EXPECT_EQ(e->voci.at("a.txt").dimensione, 3);

    // Where it lives: copie/<key of the resolved path>/inizio, nothing left beside it.
    const std::string dove = amb.dati() + "/copie/" + FineLavoro::chiave(p) + "/inizio";
    EXPECT_EQ(Copia::dove(t / "collegamento", "inizio"), dove);
    EXPECT_EQ(nomiIn(Copia::cartella(p)), (Lista{"inizio"}));
    EXPECT_EQ(prove::leggi(dove + "/file/sub/b.txt"), "due");

    // Compact, "ai" left out, and the times read back as the very same doubles.
    const std::string testo = prove::leggi(dove + "/elenco.json");
    EXPECT_EQ(testo.find('\n'), std::string::npos);
    EXPECT_EQ(testo.find("\"ai\""), std::string::npos);
    EXPECT_EQ(Copia::leggi(p, "inizio"), e);
    EXPECT_EQ(Copia::base(p), e);

    // The agent id is kept when given.
    auto c = Copia::fai(p, "controllo", {.ai = "codex", .adesso = adesso});
    ASSERT_TRUE(c);
    EXPECT_EQ(Copia::leggi(p, "controllo")->ai, "codex");

    // Written straight from the record, byte for byte what the JSON library writes.
    ElencoCopia strano{.cartella = "/p/\"x\"\\\t\x01\xff",
                       .quando = "inizio",
                       .data = "2026-03-05T14:07:09.120Z",
                       .ai = "a\nb",
                       .voci = {{"uno", {.dimensione = 0, .data = 0, .copiato = true}},
                                {"due/\u00e8 \"q\"", {.dimensione = -1, .data = 1741183629.1234567, .copiato = false}},
                                {"tre", {.dimensione = INT64_MAX, .data = 1e21, .copiato = true, .sparito = "ieri"}},
                                {"quattro\xc3", {.dimensione = 5, .data = -0.5, .copiato = false}}},
                       .soloElenco = true};
    for (ElencoCopia l : {*e, *c, strano, ElencoCopia{}}) EXPECT_EQ(testoElenco(l), Json::compatto(nlohmann::json(l)));
}

TEST(Copia, ElenchiIlleggibili) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    const std::string buona =
        R"({"cartella":"/x","quando":"inizio","data":"2026-03-05T14:07:09.120Z","soloElenco":false,"voci":{"a":{"dimensione":3,"data":1.5,"copiato":true}}})";
    const std::string elenco = Copia::dove(p.percorso(), "inizio") + "/elenco.json";
    prove::scrivi(elenco, buona);
    ASSERT_TRUE(Copia::leggi(p.percorso(), "inizio")); // "ai" may be missing
    for (const auto& [cosa, con] : std::vector<std::pair<std::string, std::string>>{
             {R"("soloElenco":false,)", ""},
             {R"("soloElenco":false)", R"("soloElenco":0)"},
             {R"("copiato":true)", R"("copiato":"si")"},
             {R"("dimensione":3)", R"("dimensione":3.5)"},
             {R"("data":1.5)", R"("data":"1.5")"},
             {R"("quando":"inizio",)", R"("quando":"inizio","ai":7,)"},
             {R"("voci":{)", R"("voci":[],"x":{)"},
         }) {
        std::string rotta = buona;
        auto i = rotta.find(cosa);
        ASSERT_NE(i, std::string::npos) << cosa;
        prove::scrivi(elenco, rotta.replace(i, cosa.size(), con));
        EXPECT_FALSE(Copia::leggi(p.percorso(), "inizio")) << rotta;
        EXPECT_FALSE(Copia::confronta(p.percorso())) << rotta;
    }
}

TEST(Copia, NessunaCopiaNelLavoroGit) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string p = t / "progetto";
    prove::scrivi(p + "/sub/a.txt", "a");
    ASSERT_TRUE(Copia::fai(p, "inizio"));
    // A leftover that any housekeeping pass would remove.
    const std::string avanzo = Copia::cartella(p) + "/.controllo-0000abcd.tmp";
    fs::create_directories(avanzo);
    tempo(avanzo, Tempo::adesso() - 2h);

    prove::RepoProva repo(p);
    EXPECT_FALSE(Copia::fai(p, "controllo"));
    EXPECT_FALSE(Copia::fai(p + "/sub", "controllo"));
    EXPECT_EQ(nomiIn(Copia::cartella(p)), (Lista{".controllo-0000abcd.tmp", "inizio"}));
    EXPECT_FALSE(fs::exists(Copia::cartella(p + "/sub")));

    // The copy made earlier still serves the comparison.
    prove::scrivi(p + "/b.txt", "b");
    auto s = Copia::confronta(p);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->nuovi, (Lista{"b.txt"}));
    EXPECT_TRUE(s->modificati.empty() && s->spariti.empty());
}

TEST(Copia, LimiteDelNumeroDiFile) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    for (int i = 0; i < 20'000; ++i)
        prove::scrivi(p / ("d" + std::to_string(i / 1000) + "/f" + std::to_string(i)), "x");

    auto e = Copia::fai(p.percorso(), "inizio");
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->soloElenco);
    EXPECT_EQ(copiati(*e).size(), 20'000u);

    prove::scrivi(p / "uno-di-troppo", "x");
    e = Copia::fai(p.percorso(), "controllo");
    ASSERT_TRUE(e);
    EXPECT_TRUE(e->soloElenco);
    EXPECT_EQ(e->voci.size(), 20'001u);
    EXPECT_TRUE(copiati(*e).empty());
    EXPECT_TRUE(nomiIn(Copia::dove(p.percorso(), "controllo") + "/file").empty());
}

// Writes about 1 GiB of copied bytes: the per-project limit can only be reached for real.
TEST(Copia, LimitiDiDimensioneAiBordi) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    constexpr int64_t mib20 = 20'971'520;
    dimensiona(p / "00.bin", mib20);     // exactly the limit: copied
    dimensiona(p / "01.bin", mib20 + 1); // one byte more: listed only
    for (int i = 2; i <= 51; ++i)
        dimensiona(p / (std::to_string(i) + ".bin"), mib20);
    dimensiona(p / "52.bin", 4'193'480); // 51 x 20 MiB + this = 1,073,741,000 bytes
    dimensiona(p / "x1", 825);           // would pass 1 GiB by one byte
    dimensiona(p / "x2", 100);           // a later, smaller file still fits
    dimensiona(p / "x3", 725);           // one byte too many again
    dimensiona(p / "x4", 724);           // fills the copy exactly
    prove::scrivi(p / ".env", "K=1");
    prove::scrivi(p / "conf/prod.key", "k");

    auto e = Copia::fai(p.percorso(), "inizio");
    ASSERT_TRUE(e);
    std::map<std::string, bool> atteso{{"00.bin", true}, {"01.bin", false}, {"52.bin", true},
                                       {"x1", false},    {"x2", true},      {"x3", false},
                                       {"x4", true},     {".env", false},   {"conf/prod.key", false}};
    for (const auto& [rel, copiato] : atteso)
        EXPECT_EQ(e->voci.at(rel).copiato, copiato) << rel;
    int64_t somma = 0;
    for (const auto& [rel, v] : e->voci)
        if (v.copiato) somma += v.dimensione;
    EXPECT_EQ(somma, Copia::massimoPerProgetto);
    EXPECT_EQ(e->voci.at("01.bin").dimensione, mib20 + 1);
    EXPECT_EQ(fs::file_size(Copia::dove(p.percorso(), "inizio") + "/file/00.bin"), uint64_t(mib20));
    EXPECT_FALSE(fs::exists(Copia::dove(p.percorso(), "inizio") + "/file/.env"));
}

TEST(Copia, ConfrontoPerDimensioneTempoEContenuto) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string p = t / "p";
    const auto prima = Tempo::Istante(1'700'000'000'250'000'000ns), dopo = prima + 90s;
    for (const char* f : {"uguale.txt", "toccato.txt", "riscritto.txt", "allungato.txt", "stesso-tempo.txt",
                          "perso-in-copia.txt", "via.txt", "diventa-link.txt", ".env", "sub/.env"}) {
        prove::scrivi(p + "/" + f, "abc");
        tempo(p + "/" + f, prima);
    }
    auto e = Copia::fai(p, "inizio", {.ai = "claude"});
    ASSERT_TRUE(e);

    tempo(p + "/toccato.txt", dopo);               // same bytes, new time: unchanged
    prove::scrivi(p + "/riscritto.txt", "abd");    // same size, other bytes
    prove::scrivi(p + "/allungato.txt", "abcd");   // other size
    prove::scrivi(p + "/stesso-tempo.txt", "xyz"); // same size and time: taken as unchanged
    tempo(p + "/stesso-tempo.txt", prima);
    tempo(p + "/.env", dopo);               // touched, bytes never saved
    tempo(p + "/perso-in-copia.txt", dopo); // touched, saved bytes gone
    fs::remove(Copia::dove(p, "inizio") + "/file/perso-in-copia.txt");
    fs::remove(p + "/via.txt");          // vanished, bytes saved
    fs::remove(p + "/sub/.env");         // vanished, bytes never saved
    fs::remove(p + "/diventa-link.txt"); // replaced by a link: vanished
    fs::create_symlink(p + "/uguale.txt", p + "/diventa-link.txt");
    fs::create_symlink(p + "/uguale.txt", p + "/link-nuovo"); // a link is no file: not new
    prove::scrivi(p + "/nuovo.txt", "n");

    auto s = Copia::confronta(p);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->quando, "inizio");
    EXPECT_EQ(s->data, e->data);
    EXPECT_EQ(s->ai, "claude");
    EXPECT_EQ(s->modificati, (Lista{".env", "allungato.txt", "perso-in-copia.txt", "riscritto.txt"}));
    EXPECT_EQ(s->nuovi, (Lista{"nuovo.txt"}));
    EXPECT_EQ(s->spariti, (Lista{"diventa-link.txt", "sub/.env", "via.txt"}));
    EXPECT_EQ(s->recuperabili, (Lista{"diventa-link.txt", "via.txt"}));
    EXPECT_EQ(Copia::fileNellaCopia(p, "via.txt"), Copia::dove(p, "inizio") + "/file/via.txt");
    EXPECT_FALSE(Copia::fileNellaCopia(p, "sub/.env"));
    EXPECT_FALSE(Copia::fileNellaCopia(p, "perso-in-copia.txt"));

    // A project that cannot be listed, or without any copy, gives nothing.
    prove::scrivi(amb.dati() + "/mai-aprire.json", R"({")" + t.percorso() + R"(": ["p"]})");
    EXPECT_FALSE(Copia::confronta(p));
    EXPECT_FALSE(Copia::fai(p, "controllo"));
    EXPECT_FALSE(Copia::confronta(t / "altro"));
}

TEST(Copia, LaBaseELaCopiaPiuRecente) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea p;
    prove::scrivi(p / "a", "a");
    const auto t0 = oraAlMillisecondo();
    ASSERT_TRUE(Copia::fai(p.percorso(), "controllo", {.adesso = t0}));
    EXPECT_EQ(Copia::base(p.percorso())->quando, "controllo");
    ASSERT_TRUE(Copia::fai(p.percorso(), "inizio", {.adesso = t0}));
    EXPECT_EQ(Copia::base(p.percorso())->quando, "inizio"); // a tie goes to "inizio"
    ASSERT_TRUE(Copia::fai(p.percorso(), "controllo", {.adesso = t0 + 1ms}));
    EXPECT_EQ(Copia::base(p.percorso())->quando, "controllo");
    // Replacing a copy leaves the two copies, and the replaced one waiting to be made into
    // the next.
    EXPECT_EQ(nomiIn(Copia::cartella(p.percorso())), (Lista{".riuso-controllo", "controllo", "inizio"}));
}

TEST(Copia, RigheNelleDueLingue) {
    const std::string programma = Percorso::cartella(VELMORA_BIN) + "/tests/programmi/copia_testi";
    const Lista stati{
        R"({"quando":"controllo","data":"2026-03-05T14:07:09.120Z","modificati":["a"],"nuovi":["b","c"],"spariti":[],"recuperabili":[]})",
        R"({"quando":"inizio","data":"x","ai":"codex","modificati":["a","b"],"nuovi":[],"spariti":["x"],"recuperabili":[]})",
        R"({"quando":"inizio","data":"x","ai":"sconosciuto","modificati":[],"nuovi":["a"],"spariti":["x","y"],"recuperabili":[]})",
        R"({"quando":"inizio","data":"x","modificati":[],"nuovi":[],"spariti":[],"recuperabili":[]})",
        R"({"quando":"controllo","data":"2026-03-05T09:05:00Z","modificati":[],"nuovi":[],"spariti":["x"],"recuperabili":["x"]})",
    };
    auto inLingua = [&](const std::string& lingua) {
        auto u =
            Base::esegui(programma, stati,
                         {.attesa = 20, .ambiente = {{{"VELMORA_LINGUA", lingua}, {"TZ", "Europe/Rome"}}}});
        EXPECT_TRUE(u && u->codice == 0) << programma;
        return u ? u->testo : "";
    };
    EXPECT_EQ(inLingua("it"), "1 file cambiato, 2 nuovi\tdal controllo del 5/3 alle 15:07\n"
                              "2 file cambiati, 1 sparito\trispetto a prima che Codex iniziasse\n"
                              "1 nuovo, 2 spariti\trispetto a prima che l'AI iniziasse\n"
                              "-\trispetto a prima che l'AI iniziasse\n"
                              "1 sparito\tdal controllo del 5/3 alle 10:05\n");
    EXPECT_EQ(inLingua("en"), "1 file changed, 2 new\tsince the check on 3/5 at 3:07 PM\n"
                              "2 files changed, 1 gone\tcompared with before Codex started\n"
                              "1 new, 2 gone\tcompared with before the AI started\n"
                              "-\tcompared with before the AI started\n"
                              "1 gone\tsince the check on 3/5 at 10:05 AM\n");
}

TEST(Copia, PuliziaDiAvanziCopieVecchieETotale) {
    prove::AmbienteProva amb;
    const auto adesso = oraAlMillisecondo();
    const std::string radice = Copia::cartellaCopie();
    auto copia = [&](const std::string& dove, Tempo::Istante quando, int64_t dimensione) {
        ElencoCopia e{.cartella = "/p",
                      .quando = "inizio",
                      .data = Tempo::isoUtc(quando, true),
                      .voci = {{"a", {.dimensione = dimensione, .copiato = true}}, {"b", {.dimensione = 5}}}};
        prove::scrivi(radice + "/" + dove + "/elenco.json", Json::compatto(nlohmann::json(e)));
    };
    auto avanzo = [&](const std::string& dove, Tempo::Istante quando) {
        fs::create_directories(radice + "/" + dove + "/file");
        tempo(radice + "/" + dove, quando);
    };
    // Leftovers of killed runs go whatever their age; one that a live run holds stays.
    avanzo("k1/.inizio-aaaaaaaa.tmp", adesso - 2h);
    avanzo("k1/.vecchia-inizio-bbbbbbbb", adesso - 30min);
    avanzo("k1/.controllo-cccccccc.tmp", adesso);
    File::Descrittore tenuto(::open((radice + "/k1/.controllo-cccccccc.tmp").c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(File::tieniTemporaneo(tenuto.fd(), radice + "/k1/.controllo-cccccccc.tmp"));
    copia("k1/inizio", adesso - 15 * 24h, 1);
    copia("k1/controllo", adesso - 14 * 24h, 1);              // exactly 14 days: kept
    copia("k5/inizio", adesso - 14 * 24h - 1ms, 1);           // a moment older: removed
    copia("k5/.riuso-inizio", adesso, 1);                     // goes with the copy it would become
    copia("k1/.riuso-controllo", adesso, 1);                  // stays with its copy
    prove::scrivi(radice + "/k2/controllo/elenco.json", "{"); // unreadable: left alone, not counted
    // A summary that is not about the list there now is not believed.
    prove::scrivi(radice + "/k2/controllo/riassunto.json",
                  Json::compatto(Json::json{{"data", Tempo::isoUtc(adesso - 20 * 24h, true)}, {"byte", 1}, {"elenco", "1:2:3:4"}}));
    prove::scrivi(radice + "/k2/inizio/elenco.json",
                  R"({"cartella":"/p","quando":"inizio","data":"ieri","voci":{},"soloElenco":false})");
    avanzo(".k6", adesso - 48h); // not a project's folder
    Copia::pulisci(adesso);
    EXPECT_EQ(nomiIn(radice + "/k1"), (Lista{".controllo-cccccccc.tmp", ".riuso-controllo", "controllo"}));
    EXPECT_EQ(nomiIn(radice + "/k2"), (Lista{"controllo", "inizio"}));
    EXPECT_TRUE(nomiIn(radice + "/k5").empty());
    EXPECT_TRUE(fs::exists(radice + "/.k6"));

    // Four copies of 1 GiB: the oldest goes, and at exactly 3 GiB the pass stops.
    fs::remove_all(radice + "/k1");
    const int64_t gib = 1'073'741'824;
    copia("k3/inizio", adesso - 4 * 24h, gib);
    copia("k3/controllo", adesso - 3 * 24h, gib);
    copia("k4/inizio", adesso - 2 * 24h, gib);
    copia("k4/controllo", adesso - 1 * 24h, gib);
    Copia::pulisci(adesso);
    EXPECT_EQ(nomiIn(radice + "/k3"), (Lista{"controllo"}));
    EXPECT_EQ(nomiIn(radice + "/k4"), (Lista{"controllo", "inizio"}));
    EXPECT_EQ(nomiIn(radice + "/k2"), (Lista{"controllo", "inizio"}));

    // A copy waiting to be reused counts with the bytes no copy shares, and over the limit
    // it goes before any copy.
    const std::string riuso = radice + "/k4/.riuso-controllo";
    prove::scrivi(radice + "/k4/controllo/file/a", "condiviso");
    fs::create_directories(riuso + "/file");
    fs::create_hard_link(radice + "/k4/controllo/file/a", riuso + "/file/a");
    Copia::pulisci(adesso);
    EXPECT_EQ(nomiIn(radice + "/k4"), (Lista{".riuso-controllo", "controllo", "inizio"}));
    prove::scrivi(riuso + "/file/b", "x");
    Copia::pulisci(adesso);
    EXPECT_EQ(nomiIn(radice + "/k3"), (Lista{"controllo"}));
    EXPECT_EQ(nomiIn(radice + "/k4"), (Lista{"controllo", "inizio"}));

    // A copy that a live run is making counts towards the limit: one byte more, and the
    // oldest copy goes. Once its run is gone, it goes too.
    const std::string inCorso = radice + "/k4/.inizio-dddddddd.tmp";
    dimensiona(inCorso + "/file/a", 1);
    tenuto = File::Descrittore(::open(inCorso.c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(File::tieniTemporaneo(tenuto.fd(), inCorso));
    Copia::pulisci(adesso);
    EXPECT_TRUE(nomiIn(radice + "/k3").empty());
    EXPECT_EQ(nomiIn(radice + "/k4"), (Lista{".inizio-dddddddd.tmp", "controllo", "inizio"}));
    tenuto = File::Descrittore();
    Copia::pulisci(adesso);
    EXPECT_EQ(nomiIn(radice + "/k4"), (Lista{"controllo", "inizio"}));
}

// A file unchanged since well before a copy was made shares that copy's saved bytes; one
// written since, even to the same size and time, is copied again.
TEST(Copia, FileInvariatiCondividonoIByteSalvati) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string p = t / "p";
    const auto prima = Tempo::Istante(1'700'000'000'250'000'000ns);
    for (const char* f : {"fermo.txt", "riscritto.txt", "cambiato.txt", "toccato.txt", "sub/fermo.txt"}) {
        prove::scrivi(p + "/" + f, "abc");
        tempo(p + "/" + f, prima);
    }
    auto inode = [](const std::string& f) {
        struct stat st {};
        return ::lstat(f.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    auto salvato = [&](const std::string& quando, const std::string& rel) {
        return Copia::dove(p, quando) + "/file/" + rel;
    };
    // Files changed within the last moments are never trusted by their times alone.
    ASSERT_TRUE(Copia::fai(p, "inizio"));
    ASSERT_TRUE(Copia::fai(p, "controllo"));
    EXPECT_NE(inode(salvato("controllo", "fermo.txt")), inode(salvato("inizio", "fermo.txt")));

    std::this_thread::sleep_for(std::chrono::milliseconds(Base::margineIdentita / 1'000'000 + 100));
    ASSERT_TRUE(Copia::fai(p, "inizio"));
    prove::scrivi(p + "/riscritto.txt", "xyz"); // same size and time, other bytes
    tempo(p + "/riscritto.txt", prima);
    prove::scrivi(p + "/cambiato.txt", "abcd");
    tempo(p + "/toccato.txt", prima + 1s);
    auto e = Copia::fai(p, "controllo");
    ASSERT_TRUE(e);
    for (const char* f : {"fermo.txt", "sub/fermo.txt"})
        EXPECT_EQ(inode(salvato("controllo", f)), inode(salvato("inizio", f))) << f;
    for (const char* f : {"riscritto.txt", "cambiato.txt", "toccato.txt"})
        EXPECT_NE(inode(salvato("controllo", f)), inode(salvato("inizio", f))) << f;
    for (const auto& [rel, v] : e->voci) {
        EXPECT_TRUE(v.copiato) << rel;
        EXPECT_EQ(prove::leggi(salvato("controllo", rel)), prove::leggi(p + "/" + rel)) << rel;
    }
    EXPECT_EQ(Copia::confronta(p)->modificati, Lista{});

    // The replaced copy is made into the next one: what it holds as the files are now is
    // kept, the rest written again or dropped, so the copy is what a new one would be.
    auto fileSalvati = [&] {
        Lista r;
        for (const auto& v : fs::recursive_directory_iterator(Copia::dove(p, "controllo") + "/file"))
            if (v.is_regular_file()) r.push_back(fs::relative(v.path(), Copia::dove(p, "controllo") + "/file"));
        std::sort(r.begin(), r.end());
        return r;
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(Base::margineIdentita / 1'000'000 + 100));
    for (int giro = 0; giro < 3; ++giro) {
        SCOPED_TRACE(giro);
        prove::scrivi(p + "/cambiato.txt", "giro " + std::to_string(giro));
        if (giro == 1) fs::remove(p + "/toccato.txt");
        if (giro == 1) prove::scrivi(p + "/.env", "K=1"); // never saved
        if (giro == 1) {
            // A folder becomes a file of its name, while the reused copy holds the folder.
            fs::remove_all(p + "/sub");
            prove::scrivi(p + "/sub", "ora un file");
        }
        if (giro == 2) prove::scrivi(p + "/toccato.txt", "di nuovo");
        e = Copia::fai(p, "controllo");
        ASSERT_TRUE(e);
        if (giro >= 1) {
            EXPECT_TRUE(e->voci.at("sub").copiato);
        }
        Lista attesi;
        for (const auto& [rel, v] : e->voci) {
            if (!v.copiato) continue;
            attesi.push_back(rel);
            EXPECT_EQ(prove::leggi(salvato("controllo", rel)), prove::leggi(p + "/" + rel)) << rel;
        }
        EXPECT_EQ(fileSalvati(), attesi);
        EXPECT_EQ(Copia::confronta(p)->modificati, Lista{});
    }
    // Saved bytes that two copies share are never written over in place.
    ASSERT_EQ(inode(salvato("controllo", "fermo.txt")), inode(salvato("inizio", "fermo.txt")));
    EXPECT_FALSE(File::copia(p + "/cambiato.txt", salvato("controllo", "fermo.txt")));
    EXPECT_EQ(prove::leggi(salvato("inizio", "fermo.txt")), "abc");
}

// The end-of-work check tells the user that a vanished file is kept; after the next
// check's copy and the next session's copy the bytes must still be there.
TEST(Copia, IlFileSparitoPromessoRestaRecuperabile) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string p = t / "p", lettera = "doc/lettera.txt";
    prove::scrivi(p + "/tenuto.txt", "t");
    prove::scrivi(p + "/" + lettera, "originale");
    const auto t0 = oraAlMillisecondo();
    const auto giorno = 24h;
    auto contenuto = [&]() -> std::string {
        auto f = Copia::fileNellaCopia(p, lettera);
        return f ? prove::leggi(*f) : "(nessuna copia)";
    };

    ASSERT_TRUE(Copia::fai(p, "inizio", {.ai = "codex", .adesso = t0}));
    fs::remove(p + "/" + lettera);
    auto s = Copia::confronta(p);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->recuperabili, (Lista{lettera})); // "Velmora ne ha una copia."

    auto c = Copia::fai(p, "controllo", {.ai = "codex", .adesso = t0 + 1h});
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->voci.count(lettera)); // "inizio" still holds it
    EXPECT_EQ(contenuto(), "originale");

    auto i = Copia::fai(p, "inizio", {.ai = "codex", .adesso = t0 + giorno});
    ASSERT_TRUE(i);
    EXPECT_EQ(i->voci.at(lettera), (VoceCopia{.dimensione = 9,
                                              .data = i->voci.at(lettera).data,
                                              .copiato = true,
                                              .sparito = Tempo::isoUtc(t0 + giorno, true)}));
    EXPECT_EQ(contenuto(), "originale");
    EXPECT_EQ(*Copia::fileNellaCopia(p, lettera), Copia::dove(p, "inizio") + "/file/" + lettera);
    // Kept bytes are not a change of the project...
    s = Copia::confronta(p);
    ASSERT_TRUE(s);
    EXPECT_EQ(*s, (StatoCopia{.quando = "inizio", .data = i->data, .ai = "codex"}));
    // ...and a file that comes back under that name is new since the copy.
    prove::scrivi(p + "/" + lettera, "di nuovo");
    EXPECT_EQ(Copia::confronta(p)->nuovi, (Lista{lettera}));
    fs::remove(p + "/" + lettera);

    // Carried on by later copies, dropped 14 days after it vanished.
    ASSERT_TRUE(Copia::fai(p, "controllo", {.adesso = t0 + 2 * giorno}));
    ASSERT_TRUE(Copia::fai(p, "inizio", {.adesso = t0 + 15 * giorno}));
    EXPECT_EQ(contenuto(), "originale");
    i = Copia::fai(p, "inizio", {.adesso = t0 + 15 * giorno + 1ms});
    ASSERT_TRUE(i);
    EXPECT_FALSE(i->voci.count(lettera));
    EXPECT_EQ(contenuto(), "(nessuna copia)");
    EXPECT_TRUE(i->voci.count("tenuto.txt"));
}

// A file counts as gone only when it is: one behind a folder that cannot be read now keeps
// its entry and its saved bytes in the next copy, and is not new once the folder can be
// read again; one whose place a link took is gone. A project folder that cannot be read
// gets no copy and no comparison, and its copy stays as it was.
TEST(Copia, UnFileFuoriPortataNonESparito) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string p = t / "progetto", esito = t / "esito.json";
    prove::scrivi(p + "/a.txt", "a");
    prove::scrivi(p + "/chiusa/b.txt", "b");
    prove::scrivi(p + "/c.txt", "c");
    const auto t0 = oraAlMillisecondo();
    ASSERT_TRUE(Copia::fai(p, "controllo", {.adesso = t0}));
    fs::remove(p + "/c.txt");
    fs::create_symlink(p + "/a.txt", p + "/c.txt");

    ASSERT_EQ(::chmod((p + "/chiusa").c_str(), 0), 0);
    auto fatto = prove::senzaScavalcarePermessi([&] {
        auto s = Copia::confronta(p);
        auto c = Copia::fai(p, "controllo", {.adesso = t0 + 1h});
        if (s && c) prove::scrivi(esito, nlohmann::json(*s).dump());
    });
    ::chmod((p + "/chiusa").c_str(), 0755);
    if (!fatto) GTEST_SKIP() << "root's power over permissions could not be given up";
    ASSERT_EQ(fatto, 0);
    const auto s = nlohmann::json::parse(prove::leggi(esito)).get<StatoCopia>();
    EXPECT_EQ(s.spariti, Lista{"c.txt"});
    EXPECT_EQ(s.recuperabili, Lista{"c.txt"});
    auto c = Copia::leggi(p, "controllo");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->voci.at("chiusa/b.txt"), (VoceCopia{.dimensione = 1, .data = c->voci.at("chiusa/b.txt").data, .copiato = true}));
    EXPECT_EQ(prove::leggi(*Copia::fileNellaCopia(p, "chiusa/b.txt")), "b");
    EXPECT_TRUE(c->voci.at("c.txt").sparito);
    // Readable again: nothing is new, nothing changed.
    EXPECT_EQ(*Copia::confronta(p), (StatoCopia{.quando = "controllo", .data = c->data}));

    // The whole project out of reach.
    const std::string elenco = prove::leggi(Copia::dove(p, "controllo") + "/elenco.json");
    ASSERT_EQ(::chmod(p.c_str(), 0), 0);
    fatto = prove::senzaScavalcarePermessi([&] {
        if (Copia::confronta(p) || Copia::fai(p, "controllo", {.adesso = t0 + 2h})) ::_exit(2);
    });
    ::chmod(p.c_str(), 0755);
    EXPECT_EQ(fatto, 0);
    EXPECT_EQ(prove::leggi(Copia::dove(p, "controllo") + "/elenco.json"), elenco);
}
