// The one reader of records: what it makes of whatever stands at a record's name, that a
// huge one is refused by its size alone, and how a damaged one is kept aside.
#include "base/record.h"

#include "agenti/finto_agente.h"
#include "base/errore.h"
#include "base/fine_lavoro_base.h"
#include "base/file.h"
#include "base/impostazioni.h"
#include "support/prove.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
namespace fs = std::filesystem;
using Record::Stato;

namespace {

// The bytes this process has read from files and pipes so far (the kernel's count).
uint64_t byteLetti() {
    std::ifstream io("/proc/self/io");
    std::string chiave;
    uint64_t valore = 0;
    while (io >> chiave >> valore)
        if (chiave == "rchar:") return valore;
    return 0;
}

std::vector<std::string> messiDaParte(const std::string& cartella, const std::string& nome) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(cartella))
        if (e.path().filename().string().rfind(nome + ".illeggibile-", 0) == 0) r.push_back(e.path());
    return r;
}

} // namespace

TEST(Record, CosaStaAlNome) {
    prove::CartellaTemporanea t;
    prove::scrivi(t / "fuori/lettera.json", "{\"a\":1}");
    struct Caso {
        const char* nome;
        std::function<void(const std::string&)> prepara;
        Stato stato;
    };
    const Caso casi[] = {
        {"nulla", [](const std::string&) {}, Stato::assente},
        {"buono", [](const std::string& f) { prove::scrivi(f, "{\"a\":1}"); }, Stato::letto},
        {"vuoto", [](const std::string& f) { prove::scrivi(f, ""); }, Stato::danneggiato},
        {"troncato", [](const std::string& f) { prove::scrivi(f, "{\"a\":"); }, Stato::danneggiato},
        {"cartella", [](const std::string& f) { fs::create_directories(f + "/dentro"); }, Stato::danneggiato},
        // A link is not followed, not even to a good file: records are never links.
        {"collegamento", [&](const std::string& f) { fs::create_symlink(t / "fuori/lettera.json", f); },
         Stato::danneggiato},
        {"dispositivo", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }, Stato::danneggiato},
        // A pipe with no writer would block a reader that opened it plainly.
        {"tubo", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, Stato::danneggiato},
        {"sotto un file", [&](const std::string&) {}, Stato::illeggibile},
    };
    for (const auto& c : casi) {
        const std::string f = std::string(c.nome) == "sotto un file" ? t / "fuori/lettera.json/r.json"
                                                                     : t / (std::string(c.nome) + ".json");
        c.prepara(f);
        const auto l = Record::json(f);
        EXPECT_EQ(l.stato, c.stato) << c.nome;
        EXPECT_EQ(l.valore.has_value(), c.stato == Stato::letto) << c.nome;
    }
    // A file the user keeps, such as an approved map, is read through its link.
    fs::create_symlink(t / "fuori/lettera.json", t / "mappa.json");
    const auto mappa = Record::json(t / "mappa.json", {.seguiCollegamento = true});
    EXPECT_EQ(mappa.valore, Json::json::parse("{\"a\":1}"));
    // Of its shape or not.
    using Mappa = std::map<std::string, int>;
    EXPECT_EQ(Record::leggi<Mappa>(t / "buono.json").stato, Stato::letto);
    EXPECT_EQ(Record::leggi<std::vector<int>>(t / "buono.json").stato, Stato::danneggiato);
}

TEST(Record, EnormeRifiutatoSenzaLeggerlo) {
    prove::CartellaTemporanea t;
    const std::string f = t / "r.json";
    {
        std::ofstream o(f);
        o << "{\"a\":\"";
    }
    // One gigabyte that takes no room on the disk.
    ASSERT_EQ(::truncate(f.c_str(), 1ll << 30), 0);
    const uint64_t prima = byteLetti();
    const auto l = Record::json(f);
    EXPECT_EQ(l.stato, Stato::danneggiato);
    EXPECT_LT(byteLetti() - prima, 4096u);
    // Kept aside without a byte copied.
    const auto daParte = Record::mettiDaParte(f, l.trovato);
    ASSERT_TRUE(daParte);
    EXPECT_EQ(fs::file_size(*daParte), 1ull << 30);
    EXPECT_LT(byteLetti() - prima, 4096u);
}

// A damaged record is kept aside under a dated name; only what the reading found, never a
// good record another writer put there since.
TEST(Record, MessoDaParte) {
    prove::CartellaTemporanea t;
    const std::string f = t / "r.json";
    prove::scrivi(f, "rotto");
    const int64_t prima = File::secondiOra();
    const auto l = Record::json(f);
    const auto daParte = Record::mettiDaParte(f, l.trovato);
    ASSERT_TRUE(daParte);
    EXPECT_EQ(prove::leggi(*daParte), "rotto");
    EXPECT_GE(std::stoll(daParte->substr(f.size() + std::string(".illeggibile-").size())), prima);
    // A regular file stays at its name too, until the record is written again.
    EXPECT_EQ(prove::leggi(f), "rotto");

    // A second reading of the same file keeps it under the next free name.
    EXPECT_NE(Record::mettiDaParte(f, Record::json(f).trovato), daParte);
    EXPECT_EQ(messiDaParte(t.percorso(), "r.json").size(), 2u);

    const auto vecchia = Record::json(f);
    fs::remove(f);
    prove::scrivi(f, "{}");
    EXPECT_FALSE(Record::mettiDaParte(f, vecchia.trovato));
    EXPECT_EQ(messiDaParte(t.percorso(), "r.json").size(), 2u);

    // What is no file leaves the name, so that the record can be written there.
    prove::CartellaTemporanea u;
    fs::create_directories(u / "r.json/dentro");
    const auto cartella = Record::mettiDaParte(u / "r.json", Record::json(u / "r.json").trovato);
    ASSERT_TRUE(cartella);
    EXPECT_TRUE(fs::is_directory(*cartella + "/dentro"));
    EXPECT_FALSE(fs::exists(u / "r.json"));
}

TEST(Record, PrimaDiSostituire) {
    struct Caso {
        const char* contenuto;
        bool messo;
    };
    for (const Caso& c : {Caso{"[]", true}, Caso{"non json", true}, Caso{"", false}, Caso{"{\"a\":1}", false}}) {
        prove::CartellaTemporanea d;
        prove::scrivi(d / "f.json", c.contenuto);
        EXPECT_TRUE(Record::primaDiSostituire(d / "f.json"));
        const auto copie = messiDaParte(d.percorso(), "f.json");
        ASSERT_EQ(copie.size(), c.messo ? 1u : 0u) << c.contenuto;
        if (c.messo) {
            EXPECT_EQ(prove::leggi(copie[0]), c.contenuto);
        }
    }
    // Of the writer's own shape.
    prove::CartellaTemporanea d;
    prove::scrivi(d / "f.json", "{\"a\":1}");
    EXPECT_TRUE(Record::primaDiSostituire(d / "f.json", [](const Json::json& j) { return j.is_array(); }));
    EXPECT_EQ(messiDaParte(d.percorso(), "f.json").size(), 1u);

    // A record that cannot be read may hold anything the rewrite would lose: kept aside too.
    // (No descriptor left to open it with stands in for a file the user may not read, which
    // root could read.)
    prove::CartellaTemporanea n;
    prove::scrivi(n / "f.json", "{\"a\":1}");
    prove::inUnProcessoASe([&]() -> std::string {
        struct rlimit limite {};
        ::getrlimit(RLIMIT_NOFILE, &limite);
        limite.rlim_cur = std::min<rlim_t>(limite.rlim_cur, 256);
        ::setrlimit(RLIMIT_NOFILE, &limite);
        std::vector<int> presi;
        for (int fd; (fd = ::dup(0)) >= 0;) presi.push_back(fd);
        const auto l = Record::json(n / "f.json");
        const bool messo = Record::primaDiSostituire(n / "f.json");
        for (int fd : presi) ::close(fd);
        if (!messo) return "non messo da parte";
        if (l.stato != Stato::illeggibile) return "letto";
        const auto copie = messiDaParte(n.percorso(), "f.json");
        if (copie.size() != 1) return std::to_string(copie.size()) + " messi da parte";
        return prove::leggi(copie[0]) == "{\"a\":1}" ? "" : "non lo stesso";
    });

    // A link to a device is moved aside as the link it is: nothing is read from it.
    prove::CartellaTemporanea t;
    fs::create_symlink("/dev/zero", t / "g.json");
    EXPECT_TRUE(Record::primaDiSostituire(t / "g.json"));
    const auto copie = messiDaParte(t.percorso(), "g.json");
    ASSERT_EQ(copie.size(), 1u);
    EXPECT_EQ(fs::read_symlink(copie[0]), "/dev/zero");
    EXPECT_FALSE(fs::exists(fs::symlink_status(t / "g.json")));
}

// Kept aside it must be, or the rewrite must not go on: with every name it could take
// already taken, a damaged record stays as it is, and a writer that must replace it fails
// with the reason rather than overwrite it.
TEST(Record, PrimaDiSostituireCheNonPuoMettereDaParte) {
    prove::AmbienteProva amb;
    const std::string registro = FineLavoro::fileRiferimenti();
    prove::scrivi(registro, "non json");
    for (int64_t s = File::secondiOra(), fine = s + 600; s < fine; ++s)
        prove::scrivi(registro + ".illeggibile-" + std::to_string(s), "");
    EXPECT_FALSE(Record::primaDiSostituire(registro));
    EXPECT_THROW(Impostazioni::salvaRiferimenti({}), Base::ErroreScrittura);
    EXPECT_EQ(prove::leggi(registro), "non json");
}
