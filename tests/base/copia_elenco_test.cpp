#include "base/copia.h"
#include "base/elenco.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "support/prove.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velmora;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// One line per file: what Copia::elenca tells of it.
std::vector<std::string> righe(const std::vector<Copia::FileLetto>& elenco) {
    std::vector<std::string> r;
    for (const auto& f : elenco)
        r.push_back(f.relativo + (f.letto ? "" : " illeggibile") + (f.regolare ? "" : " non regolare") + " " +
                    std::to_string(f.dimensione) + " " + Json::compatto(f.data));
    return r;
}

// The listing and each file's own attributes read by its whole path.
std::vector<std::string> attese(const std::string& progetto) {
    std::vector<Copia::FileLetto> r;
    for (const auto& rel : Base::elencaFile(Base::reale(progetto))) {
        Copia::FileLetto f{.relativo = rel};
        struct stat st {};
        if (::lstat(Percorso::unisci(Base::reale(progetto), rel).c_str(), &st) == 0) {
            f.letto = true;
            f.regolare = S_ISREG(st.st_mode);
            f.dimensione = st.st_size;
            f.data = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
        }
        r.push_back(f);
    }
    return righe(r);
}

} // namespace

// The listing reads each file's attributes through its open folder, and opens each folder
// through its parent (by its whole path below a bounded depth): the same files, in the
// same order, with the same attributes as the plain listing and one lstat per path.
TEST(CopiaElenco, AttributiLettiNelleCartelleComeDalPercorsoIntero) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string p = t / "progetto";
    prove::scrivi(p + "/a.txt", "a");
    std::string profonda = p;
    for (int i = 0; i < 70; ++i) {
        profonda += "/d" + std::to_string(i % 3);
        prove::scrivi(profonda + "/f.txt", std::string(static_cast<size_t>(i), 'x'));
        if (i % 9 == 0) prove::scrivi(profonda + "/lato/g.txt", "g"); // a branch beside the deep one
    }
    prove::scrivi(p + "/z/h.txt", "h"); // walked after the deep branch
    prove::scrivi(p + "/z/y/i.txt", "i");
    prove::scrivi(p + "/vietata/segreto.txt", "s");
    fs::create_symlink(p + "/a.txt", p + "/z/collegamento");
    fs::create_symlink(p + "/manca", p + "/z/rotto");
    fs::create_symlink(p + "/z/y", p + "/z/cartella-collegata");
    ASSERT_EQ(::mkfifo((p + "/z/y/coda").c_str(), 0600), 0);
    prove::scrivi(amb.dati() + "/mai-aprire.json", Json::compatto(Json::json{{p, {"vietata"}}}));

    auto elenco = Copia::elenca(t / "progetto");
    ASSERT_TRUE(elenco);
    EXPECT_EQ(righe(*elenco), attese(p));
    EXPECT_EQ(elenco->size(), 1u + 70 + 8 + 2 + 3);
    EXPECT_EQ(elenco->back().relativo, "z/y/i.txt");
    EXPECT_FALSE(Copia::elenca(p + "/vietata"));
}

// Listing and copy state in one call, the lists read on a second thread: the same as
// elenca, confronta and leggi one after the other, whichever copies there are.
TEST(CopiaElenco, ElencaEConfrontaComeInSequenza) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string p = t / "progetto";
    prove::scrivi(p + "/a.txt", "a");
    prove::scrivi(p + "/sub/b.txt", "b");
    const auto adesso = std::chrono::floor<std::chrono::milliseconds>(Tempo::adesso());

    auto confronta = [&](const std::string& caso) {
        SCOPED_TRACE(caso);
        auto insieme = Copia::elencaEConfronta(p);
        auto elenco = Copia::elenca(p);
        ASSERT_TRUE(elenco && insieme.elenco);
        EXPECT_EQ(righe(*insieme.elenco), righe(*elenco));
        EXPECT_EQ(insieme.stato, Copia::confronta(p));
        EXPECT_EQ(insieme.controllo, Copia::leggi(p, "controllo").has_value());
    };
    confronta("nessuna copia");
    ASSERT_TRUE(Copia::fai(p, "inizio", {.adesso = adesso - 1h}));
    prove::scrivi(p + "/nuovo.txt", "n");
    confronta("solo inizio");
    ASSERT_TRUE(Copia::fai(p, "controllo", {.adesso = adesso}));
    fs::remove(p + "/a.txt");
    confronta("controllo più recente");
    ASSERT_TRUE(Copia::fai(p, "inizio", {.adesso = adesso + 1h}));
    confronta("inizio più recente");
    prove::scrivi(Copia::dove(p, "controllo") + "/elenco.json", "{\"rotto\":");
    confronta("controllo illeggibile");
    EXPECT_FALSE(Copia::elencaEConfronta(p).controllo);
    // A project that cannot be listed has no copy state, whatever its copies.
    prove::scrivi(amb.dati() + "/mai-aprire.json", Json::compatto(Json::json{{t.percorso(), {"progetto"}}}));
    auto vietato = Copia::elencaEConfronta(p);
    EXPECT_FALSE(vietato.elenco);
    EXPECT_FALSE(vietato.stato);
    fs::remove(amb.dati() + "/mai-aprire.json");
    fs::remove_all(Copia::dove(p, "inizio"));
    EXPECT_FALSE(Copia::elencaEConfronta(p).stato);
}
