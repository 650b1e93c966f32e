// The end-of-work check called in process, with its notification action replaced so the
// test sees every notification whole; and the fingerprint it decides with.
#include "agenti/ai.h"
#include "agenti/collegamenti.h"
#include "agenti/fine_lavoro_esegui.h"
#include "agenti/fine_lavoro_impronta.h"
#include "agenti/fine_lavoro_log.h"
#include "agenti/notifica.h"
#include "agenti/ricordo.h"
#include "base/copia.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/fine_lavoro_nomi.h"
#include "base/git.h"
#include "base/impostazioni.h"
#include "base/json.h"
#include "base/testo.h"
#include "piattaforma/piattaforma.h"
#include "support/git_prova.h"
#include "support/prove.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

using Avviso = std::pair<std::string, std::string>;

const std::string fissa = "Parte fissa diversa dal riferimento: ";

void orario(const std::string& file, int64_t secondi, long nano) {
    const struct timespec t[2] = {{secondi, nano}, {secondi, nano}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), t, AT_SYMLINK_NOFOLLOW), 0) << file;
}

// A reference "modello" whose map marks a.txt, b.txt and c.txt fixed, and the project
// "sito" made from it, with a few free files of its own.
struct Mondo {
    prove::AmbienteProva amb;
    std::string rif, mappa, siti, sito;
    std::vector<Avviso> avvisi;
    std::function<void(const std::string&, const std::string&)> prima = FineLavoro::notifica;

    Mondo() {
        amb.imposta(std::string(AI::segno), std::nullopt);
        rif = amb.casa() + "/modello";
        siti = amb.casa() + "/siti";
        sito = siti + "/sito";
        for (const char* f : {"a.txt", "b.txt", "c.txt"}) {
            prove::scrivi(rif + "/" + f, std::string("riga di ") + f + "\n");
            prove::scrivi(sito + "/" + f, std::string("riga di ") + f + "\n");
        }
        for (const char* f : {"x.txt", "y.txt", "z.txt"}) prove::scrivi(sito + "/" + f, f);
        mappa = amb.radice() + "/mappa.json";
        prove::scrivi(mappa, R"({"nome":"m","file":{"a.txt":"fissa","b.txt":"fissa","c.txt":"fissa"}})");
        registra({sito});
        FineLavoro::notifica = [this](const std::string& t, const std::string& x) { avvisi.emplace_back(t, x); };
    }
    ~Mondo() { FineLavoro::notifica = prima; }

    void registra(const std::vector<std::string>& progetti) const {
        Impostazioni::salvaRiferimenti({{rif, InfoRiferimento{mappa, std::nullopt, progetti}}});
    }

    void fine(const std::string& cartella) const {
        FineLavoro::esegui("claude", json{{"cwd", cartella}, {"session_id", "s1"}});
    }
    void fine() const { fine(sito); }

    // The event texts of the log since the last call.
    std::vector<std::string> righe() {
        std::vector<std::string> r;
        for (const auto& riga : Testo::righe(prove::leggi(FineLavoro::fileLog())))
            if (riga.size() > 20) r.push_back(riga.substr(20));
        fs::remove(FineLavoro::fileLog());
        return r;
    }
    std::vector<Avviso> avvisiNuovi() { return std::exchange(avvisi, {}); }

    std::string evento(const std::string& testo, const std::string& progetto = "") const {
        return "claude " + (progetto.empty() ? sito : progetto) + ": " + testo;
    }
};

using Righe = std::vector<std::string>;
using Avvisi = std::vector<Avviso>;

} // namespace

TEST(FineDelLavoro, PrimoControlloPoiNuovePoiNienteDiCambiato) {
    Mondo m;
    m.fine();
    EXPECT_EQ(m.righe(), Righe{m.evento("0 segnalazioni, 0 nuove")});
    EXPECT_TRUE(m.avvisiNuovi().empty());
    auto r = FineLavoro::leggiRicordo(m.sito);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->derivato, m.sito);
    EXPECT_EQ(r->ai, "claude");
    EXPECT_TRUE(r->segnalazioni.empty());
    EXPECT_EQ(r->impronta, FineLavoro::improntaLavoro(m.sito));
    EXPECT_TRUE(Copia::leggi(m.sito, "controllo"));

    // Three fixed parts drift: the first in order is shown, the others counted.
    for (const char* f : {"c.txt", "a.txt", "b.txt"}) prove::scrivi(m.sito + "/" + f, "cambiato\n");
    m.fine();
    EXPECT_EQ(m.righe(), Righe{m.evento("3 segnalazioni, 3 nuove")});
    EXPECT_EQ(m.avvisiNuovi(),
              (Avvisi{{"Velmora \u00b7 sito", "Dopo il lavoro di Claude Code: " + fissa + "a.txt (e altre 2)"}}));
    r = FineLavoro::leggiRicordo(m.sito);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->segnalazioni, (Righe{fissa + "a.txt", fissa + "b.txt", fissa + "c.txt"}));

    // Nothing changed: only `visto` moves on, and a missing "controllo" copy is made again.
    r->visto = "2000-01-01T00:00:00Z";
    FineLavoro::scriviRicordo(m.sito, *r);
    fs::remove_all(Copia::dove(m.sito, "controllo"));
    m.fine();
    EXPECT_EQ(m.righe(), Righe{m.evento("niente di cambiato")});
    EXPECT_TRUE(m.avvisiNuovi().empty());
    auto dopo = FineLavoro::leggiRicordo(m.sito);
    ASSERT_TRUE(dopo && dopo->visto);
    EXPECT_NE(dopo->visto, r->visto);
    dopo->visto = r->visto;
    EXPECT_EQ(*dopo, *r);
    EXPECT_TRUE(Copia::leggi(m.sito, "controllo"));
    // The last-work record is this session's, counted from no copy (there was none).
    auto ultimo = FineLavoro::ultimoLavoro(m.sito);
    ASSERT_TRUE(ultimo);
    EXPECT_EQ(ultimo->data, FineLavoro::leggiRicordo(m.sito)->visto);
    EXPECT_FALSE(ultimo->copia);
}

// A damaged end-of-work record, whatever stands at its name, is kept aside and said once;
// the findings of the check are then all announced, since what was known before is not,
// and a new record takes its place. A link to the user's own file is never written through.
TEST(FineDelLavoro, RecordDanneggiatoMessoDaParte) {
    struct Caso {
        const char* nome;
        std::function<void(const std::string& record, const std::string& altrove)> prepara;
    };
    const Caso casi[] = {
        {"troncato", [](const std::string& r, const std::string&) { prove::scrivi(r, "{\"derivato\":\"/s"); }},
        {"cartella", [](const std::string& r, const std::string&) { fs::create_directories(r + "/dentro"); }},
        {"collegamento", [](const std::string& r, const std::string& altrove) { fs::create_symlink(altrove, r); }},
        // One gigabyte that takes no room: refused by its size, never read.
        {"enorme", [](const std::string& r, const std::string&) {
             prove::scrivi(r, "{");
             ASSERT_EQ(::truncate(r.c_str(), 1ll << 30), 0);
         }},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Mondo m;
        const std::string lettera = m.amb.casa() + "/lettera.txt";
        prove::scrivi(lettera, "cara Anna");
        m.fine();
        m.righe();
        prove::scrivi(m.sito + "/a.txt", "cambiato\n");
        const std::string record = FineLavoro::fileRicordo(m.sito);
        fs::remove(record);
        c.prepara(record, lettera);

        m.fine();
        std::vector<std::string> daParte;
        for (const auto& e : fs::directory_iterator(FineLavoro::cartellaFineLavoro()))
            if (e.path().filename().string().rfind(fs::path(record).filename().string() + ".illeggibile-", 0) == 0)
                daParte.push_back(e.path());
        ASSERT_EQ(daParte.size(), 1u);
        EXPECT_EQ(m.righe(), (Righe{m.evento("record danneggiato, messo da parte come " + daParte[0]),
                                    m.evento("1 segnalazioni, 1 nuove")}));
        EXPECT_EQ(m.avvisiNuovi(), (Avvisi{{"Velmora \u00b7 sito", "Dopo il lavoro di Claude Code: " + fissa + "a.txt"}}));
        EXPECT_EQ(prove::leggi(lettera), "cara Anna");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(record)));
        ASSERT_TRUE(FineLavoro::leggiRicordo(m.sito));
        EXPECT_EQ(FineLavoro::leggiRicordo(m.sito)->segnalazioni, Righe{fissa + "a.txt"});

        // Said once: the next check compares with the new record.
        m.fine();
        EXPECT_EQ(m.righe(), Righe{m.evento("niente di cambiato")});
    }
}

// A folder where the last-work record goes is kept aside, and the record written.
TEST(FineDelLavoro, UltimoCheECartella) {
    Mondo m;
    const std::string ultimo = FineLavoro::fileUltimo(m.sito);
    fs::create_directories(ultimo + "/dentro");
    m.fine();
    const auto righe = m.righe();
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_TRUE(Testo::iniziaCon(righe[0], ultimo + ": non era un file, messo da parte come " + ultimo +
                                               ".illeggibile-"))
        << righe[0];
    EXPECT_EQ(righe[1], m.evento("0 segnalazioni, 0 nuove"));
    EXPECT_TRUE(FineLavoro::ultimoLavoro(m.sito));
}

// In Git, when the previous check compared, the walk, the map, the brand scan's cache and
// the comparison start before Git's answer, and are dropped when nothing changed: the
// outcomes are those of the checks one after the other, brand and limits included.
TEST(FineDelLavoro, InGitConESenzaLElencoAnticipato) {
    Mondo m;
    prove::scrivi(m.sito + "/stile.css", ".a { color: #112233; }\n");
    prove::scrivi(m.sito + "/STILE.md", "Colore principale: #112233\n");
    prove::scrivi(m.sito + "/AGENTS.md", "- Le pagine `docs/*.md` hanno al massimo 3 parole.\n");
    prove::RepoProva repo(m.sito);
    repo.commit("primo", "2024-03-01T10:00:00+01:00");
    m.fine();
    EXPECT_EQ(m.righe(), Righe{m.evento("0 segnalazioni, 0 nuove")});
    prove::scrivi(m.sito + "/a.txt", "cambiato\n");
    m.fine(); // after a comparison: walked ahead
    EXPECT_EQ(m.righe(), Righe{m.evento("1 segnalazioni, 1 nuove")});
    m.fine(); // walked ahead, then dropped
    m.fine(); // after a check that found nothing: not walked ahead (unless in the same second)
    EXPECT_EQ(m.righe(), (Righe{m.evento("niente di cambiato"), m.evento("niente di cambiato")}));
    prove::scrivi(m.sito + "/b.txt", "cambiato\n");
    prove::scrivi(m.sito + "/stile.css", ".a { color: #112233; } .b { color: #ab12cd; }\n");
    prove::scrivi(m.sito + "/docs/a.md", "una due tre quattro cinque\n");
    m.fine();
    EXPECT_EQ(m.righe(), Righe{m.evento("4 segnalazioni, 3 nuove")});
    prove::scrivi(m.sito + "/a.txt", "riga di a.txt\n");
    m.fine();
    EXPECT_EQ(m.righe(), Righe{m.evento("3 segnalazioni, 0 nuove")});
    const Righe ora = FineLavoro::leggiRicordo(m.sito)->segnalazioni;
    ASSERT_EQ(ora.size(), 3u);
    EXPECT_TRUE(std::count(ora.begin(), ora.end(), fissa + "b.txt")) << ora[0];
    EXPECT_TRUE(std::any_of(ora.begin(), ora.end(), [](const std::string& r) {
        return r.starts_with("Colore nuovo fuori dal marchio: #ab12cd");
    }));
    EXPECT_TRUE(std::any_of(ora.begin(), ora.end(),
                            [](const std::string& r) { return r.starts_with("Fuori dal limite: docs/a.md ha 5 parole"); }));
}

// Above 50,000 files the steps run one after the other (the reference listed beside the
// map; in Git, after a check that compared, the walk beside git status): the outcomes are
// those of a small project's checks.
TEST(FineDelLavoro, ProgettoGrandeUnPassoAllaVolta) {
    // The same 50,000 small files in the reference and in the project, of no kind.
    auto molti = [](const std::string& cartella) {
        for (int d = 0; d < 100; ++d) {
            const std::string c = cartella + "/molti/d" + std::to_string(d);
            fs::create_directories(c);
            for (int i = 0; i < 500; ++i) {
                const std::string n = std::to_string(d * 500 + i);
                const int fd = ::open((c + "/f" + n + ".txt").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::write(fd, n.data(), n.size()), static_cast<ssize_t>(n.size()));
                ::close(fd);
            }
        }
    };
    for (const bool conGit : {false, true}) {
        SCOPED_TRACE(conGit ? "Git" : "senza Git");
        Mondo m;
        molti(m.rif);
        molti(m.sito);
        std::optional<prove::RepoProva> repo;
        if (conGit) {
            repo.emplace(m.sito);
            repo->commit("primo", "2024-03-01T10:00:00+01:00");
        }
        m.fine();
        EXPECT_EQ(m.righe(), Righe{m.evento("0 segnalazioni, 0 nuove")});
        prove::scrivi(m.sito + "/a.txt", "cambiato\n");
        prove::scrivi(m.sito + "/b.txt", "cambiato\n");
        m.fine();
        EXPECT_EQ(m.righe(), Righe{m.evento("2 segnalazioni, 2 nuove")});
        EXPECT_EQ(FineLavoro::leggiRicordo(m.sito)->segnalazioni, (Righe{fissa + "a.txt", fissa + "b.txt"}));
    }
}

TEST(FineDelLavoro, SparitiAnnunciatiUnaVolta) {
    Mondo m;
    // A start copy newer than any check: every later check counts from it.
    ASSERT_TRUE(Copia::fai(m.sito, "inizio", {.ai = "claude", .adesso = Tempo::adesso() + std::chrono::hours(1)}));
    m.fine();
    m.righe();
    EXPECT_TRUE(m.avvisiNuovi().empty());

    fs::remove(m.sito + "/x.txt");
    fs::remove(m.sito + "/y.txt");
    m.fine();
    EXPECT_EQ(m.righe(), Righe{m.evento("0 segnalazioni, 0 nuove")});
    EXPECT_EQ(m.avvisiNuovi(), (Avvisi{{"Velmora \u00b7 sito", "Dopo il lavoro di Claude Code: Sono spariti 2 file, "
                                                              "il primo: x.txt. Velmora ne ha una copia."}}));
    EXPECT_EQ(prove::leggi(FineLavoro::fileSpariti(m.sito)), std::string("x.txt\0y.txt", 11));

    // The same two files still gone: not announced again.
    m.fine();
    EXPECT_EQ(m.righe(), Righe{m.evento("niente di cambiato")});
    EXPECT_TRUE(m.avvisiNuovi().empty());
    EXPECT_EQ(FineLavoro::ultimoLavoro(m.sito)->copia->spariti, (Righe{"x.txt", "y.txt"}));

    // A third one: the line comes back, for all three.
    fs::remove(m.sito + "/z.txt");
    m.fine();
    EXPECT_EQ(m.avvisiNuovi(), (Avvisi{{"Velmora \u00b7 sito", "Dopo il lavoro di Claude Code: Sono spariti 3 file, "
                                                              "il primo: x.txt. Velmora ne ha una copia."}}));
    EXPECT_EQ(Base::leggiTesto(*Copia::fileNellaCopia(m.sito, "y.txt")), "y.txt");
}

// A project folder that cannot be read is no empty project: nothing is announced as gone,
// its records and its copy stay as they were, the log says it was not checked; once it
// can be read again, nothing in it is new.
TEST(FineDelLavoro, CartellaIlleggibileNonControllata) {
    Mondo m;
    ASSERT_TRUE(Copia::fai(m.sito, "inizio", {.ai = "claude"}));
    m.fine();
    m.righe();
    const std::vector<std::string> tenuti{FineLavoro::fileRicordo(m.sito), FineLavoro::fileUltimo(m.sito),
                                          Copia::dove(m.sito, "inizio") + "/elenco.json",
                                          Copia::dove(m.sito, "controllo") + "/elenco.json"};
    std::vector<std::string> prima;
    for (const auto& f : tenuti) prima.push_back(prove::leggi(f));

    ASSERT_EQ(::chmod(m.sito.c_str(), 0), 0);
    const auto avvisi = prove::senzaScavalcarePermessi([&] {
        m.fine();
        ::_exit(static_cast<int>(m.avvisi.size()));
    });
    ::chmod(m.sito.c_str(), 0755);
    if (!avvisi) GTEST_SKIP() << "root's power over permissions could not be given up";
    EXPECT_EQ(avvisi, 0);
    EXPECT_EQ(m.righe(), Righe{m.evento("non controllato, la cartella non si legge")});
    for (size_t i = 0; i < tenuti.size(); ++i) EXPECT_EQ(prove::leggi(tenuti[i]), prima[i]) << tenuti[i];

    m.fine();
    EXPECT_EQ(m.righe(), Righe{m.evento("niente di cambiato")});
    EXPECT_TRUE(m.avvisiNuovi().empty());
    const auto u = FineLavoro::ultimoLavoro(m.sito);
    ASSERT_TRUE(u && u->copia);
    EXPECT_TRUE(u->copia->nuovi.empty() && u->copia->spariti.empty());
}

TEST(FineDelLavoro, TrevalcoESolvenna) {
    Mondo m;
    const std::string app = m.amb.radice() + "/applicazioni", registro = m.amb.radice() + "/registro";
    const std::string collegamenti = m.amb.radice() + "/collegamenti";
    m.amb.imposta("TANVIKS_APPLICAZIONI", app);
    m.amb.imposta("TANVIKS_REGISTRO_TREVALCO", registro);
    m.amb.imposta("TANVIKS_COLLEGAMENTI", collegamenti);
    for (const char* id : {"trevalco", "solvenna"}) prove::scrivi(app + "/com.tanviks." + id + ".desktop", "");
    // Stopped a minute ago in this project, and in another session in a sibling folder.
    const auto quando = Tempo::adesso() - std::chrono::minutes(1);
    const std::string ts = Tempo::isoUtc(quando, true);
    prove::scrivi(registro + "/" + Tempo::formatta(quando, "yyyy-MM-dd", "en_US_POSIX") + ".jsonl",
                  json{{"esito", "bloccato"}, {"ts", ts}, {"cwd", m.sito + "/sotto"}, {"motivo", "git clean"},
                       {"sessione", "s1"}, {"agente", "claude"}}
                          .dump() +
                      "\n" +
                      json{{"esito", "bloccato"}, {"ts", ts}, {"cwd", m.sito + "2"}, {"motivo", "sudo"}}.dump() +
                      "\n");
    prove::scrivi(m.sito + "/a.txt", "cambiato\n");

    m.fine();
    EXPECT_EQ(m.righe(), (Righe{m.evento("Trevalco ha fermato 1 comandi"), m.evento("1 segnalazioni, 0 nuove"),
                                m.evento("esito per Solvenna")}));
    // A first check announces no finding, but what the guard stopped.
    EXPECT_EQ(m.avvisiNuovi(),
              (Avvisi{{"Velmora \u00b7 sito", "Dopo il lavoro di Claude Code: Durante il lavoro Trevalco ha fermato "
                                              "1 comando: cancellazione dei file nuovi non salvati in Git (git clean)."}}));
    auto u = FineLavoro::ultimoLavoro(m.sito);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->fermati, (std::vector<Collegamenti::Fermato>{{ts, "git clean", "claude"}}));
    auto esito = Json::leggiFile(Collegamenti::fileEsito(m.sito));
    ASSERT_TRUE(esito);
    EXPECT_EQ(esito->at("testo"), "controllato dopo Claude Code: 1 cosa da controllare, " + fissa + "a.txt");
    EXPECT_EQ(esito->at("ai"), "claude");

    // The next check looks only after the previous one: the same stop is not told twice.
    m.fine();
    EXPECT_EQ(m.righe(), Righe{m.evento("niente di cambiato")});
    EXPECT_TRUE(m.avvisiNuovi().empty());
    EXPECT_TRUE(FineLavoro::ultimoLavoro(m.sito)->fermati.empty());
}

TEST(FineDelLavoro, UnProgettoCheFallisceNonFermaGliAltri) {
    Mondo m;
    const std::string vietato = m.siti + "/vietato";
    fs::copy(m.sito, vietato);
    prove::scrivi(vietato + "/a.txt", "altro\n");
    m.registra({vietato, m.sito});
    m.fine(m.siti);
    EXPECT_EQ(m.righe(), (Righe{m.evento("1 segnalazioni, 0 nuove", vietato), m.evento("0 segnalazioni, 0 nuove")}));
    const auto prima = FineLavoro::leggiRicordo(vietato);
    ASSERT_TRUE(prima);

    // The user forbids the first project; both change.
    Impostazioni::aggiungiMaiAprire(vietato);
    prove::scrivi(vietato + "/c.txt", "altro\n");
    prove::scrivi(m.sito + "/b.txt", "cambiato\n");
    m.fine(m.siti);
    EXPECT_EQ(m.righe(),
              (Righe{m.evento("controllo non riuscito: Velmora non apre mai questa cartella: " + vietato, vietato),
                     m.evento("1 segnalazioni, 1 nuove")}));
    EXPECT_EQ(m.avvisiNuovi(), (Avvisi{{"Velmora \u00b7 sito", "Dopo il lavoro di Claude Code: " + fissa + "b.txt"}}));
    // Its findings stay on record: they can neither vanish now nor return later as new.
    EXPECT_EQ(FineLavoro::leggiRicordo(vietato), prima);
    EXPECT_TRUE(FineLavoro::ultimoLavoro(vietato));
}

TEST(FineDelLavoro, VecchiaFormulaDelQuadernoNonENuova) {
    Mondo m;
    prove::RepoProva repo(m.amb.casa() + "/repo");
    repo.scrivi("sito/menu.php", "<nav>\n");
    repo.commit("inizio", "2024-01-10T10:00:00+01:00");
    std::string menu = "<nav>\n";
    for (int i = 1; i <= 6; ++i) menu += "<a href=\"/" + std::to_string(i) + "\">Voce di menu numero " +
                                         std::to_string(i) + " del sito</a>\n";
    repo.scrivi("sito/menu.php", menu);
    const std::string commit = repo.commit("menu", "2024-03-01T10:00:00+01:00").substr(0, 9);
    const std::string alfa = m.amb.casa() + "/note/alfa";
    prove::scrivi(alfa + "/menu.php", "<nav>\n");
    prove::scrivi(m.amb.casa() + "/note/SOLVENNA.md",
                  "# Decisioni\n\n## Novità dal riferimento\n- 2025-03-15 · alfa · applicata · Menu nuovo " + commit +
                      "\n");
    Impostazioni::salvaRiferimenti({{repo / "sito", InfoRiferimento{std::nullopt, std::nullopt, Righe{alfa}}}});

    m.fine(alfa);
    auto r = FineLavoro::leggiRicordo(alfa);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->segnalazioni.size(), 1u);
    const std::string nuova = r->segnalazioni[0];
    ASSERT_TRUE(Testo::iniziaCon(nuova, "Segnata applicata in Solvenna ma nei file non c'è: ")) << nuova;

    // The record of an earlier version worded it "... nel codice ...".
    r->segnalazioni = {Testo::sostituisci(nuova, "nei file", "nel codice")};
    r->impronta = "di prima";
    FineLavoro::scriviRicordo(alfa, *r);
    m.righe();
    m.fine(alfa);
    EXPECT_EQ(m.righe(), Righe{m.evento("1 segnalazioni, 0 nuove", alfa)});
    EXPECT_TRUE(m.avvisiNuovi().empty());
    EXPECT_EQ(FineLavoro::leggiRicordo(alfa)->segnalazioni, Righe{nuova});
}

TEST(Impronta, TestoSenzaGit) {
    prove::AmbienteProva amb;
    const std::string p = amb.radice() + "/p";
    prove::scrivi(p + "/a.txt", "dodici byte!");
    prove::scrivi(p + "/b/c.md", "x");
    prove::scrivi(p + "/node_modules/m.js", "saltato");
    orario(p + "/a.txt", 1700000000, 250000000);
    orario(p + "/b/c.md", 1700000000, 0);
    const std::string testo = "senza-git\na.txt\t12\t1700000000.25\nb/c.md\t1\t1700000000.0\n";
    EXPECT_EQ(FineLavoro::testoImpronta(p, std::nullopt), testo);
    EXPECT_EQ(FineLavoro::improntaLavoro(p), File::sha256(testo));
    EXPECT_EQ(FineLavoro::improntaLavoro(p).size(), 64u);

    const std::pair<double, const char*> secondi[] = {
        {0, "0.0"}, {1700000000, "1700000000.0"}, {1700000000.1, "1700000000.1"}, {0.5, "0.5"}, {-1.25, "-1.25"}};
    for (const auto& [s, t] : secondi) EXPECT_EQ(FineLavoro::secondiTesto(s), t);

    // A project that cannot be listed never matches an earlier fingerprint.
    Impostazioni::aggiungiMaiAprire(p);
    EXPECT_FALSE(FineLavoro::testoImpronta(p, std::nullopt));
    const auto u = FineLavoro::improntaLavoro(p);
    EXPECT_EQ(u.size(), 36u);
    EXPECT_NE(u, FineLavoro::improntaLavoro(p));
}

// The work tree's root and HEAD from one Git run give what the two separate runs give, and
// so the same fingerprint: before the first commit (the one run fails, then the two are
// asked), after it, at the top, after a same-second rewrite, and outside Git (no run).
TEST(Impronta, RadiceEHeadComeDueCorse) {
    prove::AmbienteProva amb;
    prove::RepoProva repo(amb.radice() + "/re po");
    const std::string p = repo / "sito";
    repo.scrivi("sito/a.txt", "a\n");
    repo.scrivi("fuori.txt", "f\n");

    // How many `rev-parse` runs a call makes, as the runs' trace counts them.
    auto corse = [&](const std::function<void()>& chiama) {
        const std::string t = prove::corseGit(amb, chiama);
        size_t n = 0;
        const std::string corsa = "git rev-parse";
        for (size_t i = t.find(corsa); i != std::string::npos; i = t.find(corsa, i + 1)) ++n;
        return n;
    };
    auto uguali = [&](const std::string& cartella, size_t attese, const char* caso) {
        std::optional<Base::RadiceEHead> insieme;
        EXPECT_EQ(corse([&] { insieme = Base::radiceEHead(cartella); }), attese) << caso;
        const auto radice = Base::radiceGit(cartella);
        ASSERT_EQ(insieme.has_value(), radice.has_value()) << caso;
        if (!radice) return;
        EXPECT_EQ(insieme->radice, *radice) << caso;
        EXPECT_EQ(insieme->head, Testo::senzaBianchi(Base::git(*radice, {"rev-parse", "HEAD"}).value_or(""))) << caso;
        EXPECT_EQ(FineLavoro::improntaLavoro(cartella, *insieme), FineLavoro::improntaLavoro(cartella, radice)) << caso;
    };

    uguali(p, 3, "prima del primo commit");
    EXPECT_EQ(Base::radiceEHead(p)->head, "");
    const std::string primo = repo.commit("primo", "2024-03-01T10:00:00+01:00");
    uguali(p, 1, "dopo il primo commit");
    EXPECT_EQ(Base::radiceEHead(p)->head, primo);
    uguali(repo.percorso(), 1, "in cima");
    // Rewritten within the same second, size and time as before: only the file's change
    // time differs.
    struct stat st {};
    ASSERT_EQ(::stat((p + "/a.txt").c_str(), &st), 0);
    repo.scrivi("sito/a.txt", "b\n");
    orario(p + "/a.txt", Piattaforma::modificato(st).tv_sec, Piattaforma::modificato(st).tv_nsec);
    uguali(p, 1, "riscritto nello stesso secondo");
    repo.scrivi("sito/nuovo.txt", "n\n");
    uguali(p, 1, "file nuovo");

    prove::CartellaTemporanea fuori;
    uguali(fuori.percorso(), 0, "fuori da Git");
}

TEST(Impronta, ConGit) {
    prove::AmbienteProva amb;
    prove::RepoProva repo(amb.radice() + "/repo");
    // A project folder whose name Git would read as pathspec magic.
    const std::string p = repo / ":q";
    repo.scrivi(":q/a.txt", "a\n");
    repo.scrivi(":q/b.txt", "b\n");
    repo.scrivi("fuori.txt", "f\n");
    repo.commit("primo", "2024-03-01T10:00:00+01:00");

    std::vector<std::string> viste{FineLavoro::improntaLavoro(p)};
    auto cambia = [&](const char* cosa) {
        const auto nuova = FineLavoro::improntaLavoro(p);
        for (const auto& v : viste) EXPECT_NE(nuova, v) << cosa;
        viste.push_back(nuova);
    };
    EXPECT_EQ(FineLavoro::improntaLavoro(p), viste[0]);
    EXPECT_EQ(FineLavoro::improntaLavoro(p, repo.percorso()), viste[0]);

    repo.scrivi(":q/a.txt", "a2\n");
    cambia("file tracciato cambiato");
    // Changed again: the status line is the same, the time is not.
    repo.scrivi(":q/a.txt", "a3\n");
    orario(p + "/a.txt", 1800000000, 0);
    cambia("cambiato di nuovo");
    repo.scrivi(":q/nuovo \"strano\"\tnome.txt", "n\n");
    cambia("file nuovo");
    repo.scrivi(":q/nuovo \"strano\"\tnome.txt", "n2\n");
    orario(p + "/nuovo \"strano\"\tnome.txt", 1800000000, 0);
    cambia("file nuovo cambiato, nome con virgolette");
    repo.git({"mv", ":q/b.txt", ":q/c.txt"});
    cambia("spostato");
    repo.commit("secondo", "2024-03-02T10:00:00+01:00");
    cambia("commit");

    // Outside the project nothing counts.
    const auto prima = FineLavoro::improntaLavoro(p);
    repo.scrivi("fuori.txt", "f2\n");
    repo.scrivi("altro.txt", "f2\n");
    EXPECT_EQ(FineLavoro::improntaLavoro(p), prima);
}
