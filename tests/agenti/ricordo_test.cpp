#include "agenti/ricordo.h"

#include "base/fine_lavoro_base.h"
#include "base/fine_lavoro_nomi.h"
#include "base/errore.h"
#include "base/json.h"
#include "support/prove.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmora;
using FineLavoro::Ricordo;
using FineLavoro::UltimoLavoro;

namespace {

namespace fs = std::filesystem;

Ricordo ricordoPieno() {
    return {.derivato = "/progetti/sito",
            .impronta = std::string(64, 'a'),
            .segnalazioni = {"config.php è cambiato", "logo.svg è sparito"},
            .data = "2025-03-04 09:15:02",
            .ai = "claude",
            .visto = "2025-03-04T08:15:02Z"};
}

StatoCopia statoCopia() {
    return {.quando = "inizio", .data = "2025-03-04T08:00:00.000Z", .ai = "codex",
            .modificati = {"a.txt"}, .nuovi = {}, .spariti = {"b/c.txt"}, .recuperabili = {"b/c.txt"}};
}

// The names of the files in a folder, to see that no temporary file is left behind.
std::vector<std::string> nomi(const std::string& cartella) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(cartella)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

} // namespace

TEST(Ricordo, AndataERitorno) {
    prove::AmbienteProva amb;
    const std::string p = amb.radice() + "/sito";
    const std::string k = FineLavoro::chiave(p);

    Ricordo pieno = ricordoPieno();
    Ricordo senza = pieno;
    senza.impronta.reset();
    senza.visto.reset();
    senza.segnalazioni.clear();
    for (const auto& r : {pieno, senza}) {
        FineLavoro::scriviRicordo(p, r);
        EXPECT_EQ(FineLavoro::leggiRicordo(p), r);
    }
    // Absent optionals leave their keys out; the rest are always there. One line.
    EXPECT_EQ(prove::leggi(amb.dati() + "/fine-lavoro/" + k + ".json"),
              R"({"ai":"claude","data":"2025-03-04 09:15:02","derivato":"/progetti/sito","segnalazioni":[]})");

    UltimoLavoro u{.ai = "cursor", .data = "2025-03-04T08:15:02Z",
                   .fermati = {{"2025-03-04T08:00:00Z", "sudo", "cursor"}, {"2025-03-04T08:01:00.250Z", "", std::nullopt}},
                   .copia = statoCopia()};
    UltimoLavoro senzaCopia{.ai = "codex", .data = "2025-03-04T08:15:02Z", .fermati = {}, .copia = std::nullopt};
    for (const auto& x : {u, senzaCopia}) {
        FineLavoro::scriviUltimo(p, x);
        EXPECT_EQ(FineLavoro::ultimoLavoro(p), x);
    }
    EXPECT_EQ(prove::leggi(FineLavoro::fileUltimo(p)), R"({"ai":"codex","data":"2025-03-04T08:15:02Z","fermati":[]})");
    EXPECT_EQ(FineLavoro::fileUltimo(p), amb.dati() + "/fine-lavoro/" + k + "-ultimo.json");

    // New records are private, and no temporary file stays beside them.
    struct stat st {};
    ASSERT_EQ(::stat(FineLavoro::fileRicordo(p).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(nomi(amb.dati() + "/fine-lavoro"), (std::vector<std::string>{k + "-ultimo.json", k + ".json"}));
}

TEST(Ricordo, TestoNonUtf8NonFermaLaScrittura) {
    prove::AmbienteProva amb;
    const std::string p = amb.radice() + "/sito";
    Ricordo r = ricordoPieno();
    r.segnalazioni = {"file\xff" "rotto.txt è nuovo"};
    FineLavoro::scriviRicordo(p, r);
    auto letto = FineLavoro::leggiRicordo(p);
    ASSERT_TRUE(letto);
    EXPECT_EQ(letto->segnalazioni, (std::vector<std::string>{"file\uFFFDrotto.txt è nuovo"}));

    UltimoLavoro u{.ai = "claude", .data = "d", .fermati = {}, .copia = statoCopia()};
    u.copia->spariti = {"vecchio\xc3.txt"};
    FineLavoro::scriviUltimo(p, u);
    auto lu = FineLavoro::ultimoLavoro(p);
    ASSERT_TRUE(lu && lu->copia);
    EXPECT_EQ(lu->copia->spariti, (std::vector<std::string>{"vecchio\uFFFD.txt"}));
}

TEST(Ricordo, TabellaDiLettura) {
    prove::AmbienteProva amb;
    const std::string p = amb.radice() + "/sito";
    struct Caso {
        const char* json;
        bool legge;
    };
    const std::string base = R"("derivato":"/p","segnalazioni":["x"],"data":"2025-03-04 09:15:02","ai":"claude")";
    const std::vector<std::pair<std::string, bool>> ricordi{
        {"{" + base + R"(,"impronta":"f","visto":"v"})", true},
        {"{" + base + "}", true},                                   // without impronta and visto
        {"{" + base + R"(,"impronta":null,"altro":[1,2]})", true},  // null is absent; unknown keys ignored
        {R"({"ai":"claude","visto":"v","data":"d","segnalazioni":[],"derivato":"/p"})", true}, // any order
        {R"({"derivato":"/p","data":"d","ai":"claude"})", false},   // segnalazioni missing
        {R"({"derivato":"/p","segnalazioni":"x","data":"d","ai":"claude"})", false},
        {R"({"derivato":"/p","segnalazioni":["x",1],"data":"d","ai":"claude"})", false},
        {R"({"segnalazioni":[],"data":"d","ai":"claude"})", false}, // derivato missing
        {R"({"derivato":1,"segnalazioni":[],"data":"d","ai":"claude"})", false},
        {R"({"derivato":"/p","segnalazioni":[],"ai":"claude"})", false},
        {R"({"derivato":"/p","segnalazioni":[],"data":"d"})", false},
        {"{" + base + R"(,"impronta":5})", false},                  // present with the wrong type
        {"{" + base + R"(,"visto":false})", false},
        {"[]", false},
        {"", false},
        {"{" + base, false},
    };
    for (const auto& [testo, legge] : ricordi) {
        prove::scrivi(FineLavoro::fileRicordo(p), testo);
        EXPECT_EQ(FineLavoro::leggiRicordo(p).has_value(), legge) << testo;
    }
    EXPECT_FALSE(FineLavoro::leggiRicordo(amb.radice() + "/mai-visto"));

    const std::string copia = Json::compatto(Json::json(statoCopia()));
    const std::vector<std::pair<std::string, bool>> ultimi{
        {R"({"ai":"claude","data":"d","fermati":[{"ts":"t","motivo":"sudo"}],"copia":)" + copia + "}", true},
        {R"({"ai":"claude","data":"d","fermati":[]})", true},                       // without copia
        {R"({"ai":"claude","data":"d","fermati":[],"copia":null})", true},
        {R"({"ai":"claude","data":"d"})", false},                                   // without fermati
        {R"({"ai":"claude","data":"d","fermati":{}})", false},
        {R"({"ai":"claude","data":"d","fermati":[{"ts":"t"}]})", false},            // a stop without motivo
        {R"({"ai":"claude","data":"d","fermati":[{"ts":"t","motivo":"m","agente":1}]})", false},
        {R"({"ai":"claude","data":"d","fermati":[],"copia":{"quando":"inizio"}})", false},
        {R"({"data":"d","fermati":[]})", false},
        {R"({"ai":"claude","fermati":[]})", false},
    };
    for (const auto& [testo, legge] : ultimi) {
        prove::scrivi(FineLavoro::fileUltimo(p), testo);
        EXPECT_EQ(FineLavoro::ultimoLavoro(p).has_value(), legge) << testo;
    }
}

TEST(Ricordo, UltimoLavoroAttraversoUnCollegamento) {
    prove::AmbienteProva amb;
    const std::string vero = amb.radice() + "/sito", link = amb.radice() + "/scorciatoia";
    fs::create_directories(vero);
    fs::create_symlink(vero, link);
    const UltimoLavoro u{.ai = "antigravity", .data = "2025-03-04T08:15:02Z", .fermati = {}, .copia = std::nullopt};
    FineLavoro::scriviUltimo(vero, u);
    EXPECT_EQ(FineLavoro::ultimoLavoro(link), u);
    EXPECT_NE(FineLavoro::fileUltimo(link), FineLavoro::fileUltimo(vero));
    EXPECT_FALSE(FineLavoro::ultimoLavoro(amb.radice() + "/altro"));
}

TEST(Ricordo, ElencoDegliSpariti) {
    prove::AmbienteProva amb;
    const std::string p = amb.radice() + "/sito";
    EXPECT_EQ(FineLavoro::leggiSpariti(p), std::nullopt);

    FineLavoro::scriviSpariti(p, {"a/x", "b/y"});
    EXPECT_EQ(prove::leggi(FineLavoro::fileSpariti(p)), std::string("a/x\0b/y", 7));
    EXPECT_EQ(FineLavoro::fileSpariti(p), amb.dati() + "/fine-lavoro/" + FineLavoro::chiave(p) + "-spariti.txt");
    EXPECT_EQ(FineLavoro::leggiSpariti(p), FineLavoro::unisciSpariti({"a/x", "b/y"}));

    // A name that is not UTF-8 is stored repaired, so the next check reads back exactly
    // what it compares with and does not announce the same files again.
    const std::vector<std::string> strani{"caff\xe8.txt", "ok.txt"};
    FineLavoro::scriviSpariti(p, strani);
    EXPECT_EQ(FineLavoro::leggiSpariti(p), FineLavoro::unisciSpariti(strani));
    EXPECT_EQ(FineLavoro::unisciSpariti(strani), std::string("caff\uFFFD.txt") + '\0' + "ok.txt");

    EXPECT_EQ(FineLavoro::unisciSpariti({}), "");
    EXPECT_EQ(FineLavoro::unisciSpariti({"solo"}), "solo");
}

// Hooks of several agents may finish on the same project at once: each writer replaces the
// whole file, and a reader in the meantime sees one whole record, never a part of one.
TEST(Ricordo, RiscrittureConcorrenti) {
    prove::AmbienteProva amb;
    const std::string p = amb.radice() + "/sito";
    constexpr int scrittori = 4, volte = 150;

    // Large records of different sizes, so a file caught half-written would not decode.
    auto ricordo = [&](int i) {
        Ricordo r = ricordoPieno();
        r.ai = "agente-" + std::to_string(i);
        r.segnalazioni.assign(static_cast<size_t>(500 + 700 * i), "segnalazione " + std::string(60, static_cast<char>('a' + i)));
        return r;
    };
    FineLavoro::scriviRicordo(p, ricordo(0));

    std::vector<pid_t> figli;
    for (int i = 0; i < scrittori; ++i) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const Ricordo mio = ricordo(i);
            int falliti = 0;
            for (int n = 0; n < volte; ++n) try {
                    FineLavoro::scriviRicordo(p, mio);
                } catch (const Base::ErroreScrittura&) {
                    ++falliti;
                }
            ::_exit(falliti == 0 ? 0 : 1);
        }
        figli.push_back(pid);
    }

    int letture = 0, rotte = 0;
    while (true) {
        auto r = FineLavoro::leggiRicordo(p);
        ++letture;
        if (!r) {
            ++rotte;
        } else {
            const int i = r->ai.back() - '0';
            if (i < 0 || i >= scrittori || *r != ricordo(i)) ++rotte;
        }
        // Peek without reaping, so the children's exit status is still there to check.
        bool vivi = false;
        for (pid_t f : figli) {
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(f), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0) vivi = true;
        }
        if (!vivi) break;
    }
    for (pid_t f : figli) {
        int stato = 0;
        ASSERT_EQ(::waitpid(f, &stato, 0), f);
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << "a writer failed";
    }
    EXPECT_EQ(rotte, 0) << "of " << letture << " reads";
    EXPECT_GT(letture, 10);
    // Only the record is left: every temporary file was renamed into place.
    EXPECT_EQ(nomi(amb.dati() + "/fine-lavoro"), (std::vector<std::string>{FineLavoro::chiave(p) + ".json"}));
}
