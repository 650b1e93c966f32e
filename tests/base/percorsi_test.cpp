#include "base/percorsi.h"
#include "support/prove.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace velmora;

TEST(Percorsi, RelativoTesto) {
    struct Caso {
        const char *percorso, *base, *atteso;
    };
    const Caso casi[] = {
        {"/p/a/b", "/p", "a/b"}, {"/p/x", "/p/a/b", "../../x"}, {"/p", "/p", "."},
        {"a/b", ".", "a/b"},     {"a/b", "", "a/b"},            {"p//a/", "/p", "a"},
    };
    for (const auto& c : casi) EXPECT_EQ(Base::relativoTesto(c.percorso, c.base), c.atteso) << c.percorso;
}

TEST(Percorsi, RealeERelativoRisolvonoICollegamenti) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    std::filesystem::create_directories(t / "vera/sotto");
    std::filesystem::create_directory_symlink(t / "vera", t / "link");
    EXPECT_EQ(Base::reale(t / "link/sotto"), t / "vera/sotto");
    EXPECT_EQ(Base::reale(t / "link/manca/../x/"), t / "link/x"); // fallback: standardised
    EXPECT_EQ(Base::relativo(t / "link/sotto", t / "vera"), "sotto");
    EXPECT_EQ(Base::relativo(t / "vera", t / "link"), ".");
    EXPECT_EQ(Base::relativo(t.percorso(), t / "vera/sotto"), "../..");
    EXPECT_EQ(Base::assoluto("~/a/./b/../c"), amb.casa() + "/a/c");
}

TEST(Percorsi, Dentro) {
    EXPECT_TRUE(Percorso::dentro("/a/b", "/a"));
    EXPECT_TRUE(Percorso::dentro("/a", "/a"));
    EXPECT_FALSE(Percorso::dentro("/ab", "/a"));
    EXPECT_TRUE(Percorso::dentro("/x/y", "/"));
    EXPECT_EQ(Percorso::nome("/a/b/"), "b");
    EXPECT_EQ(Percorso::cartella("/a"), "/");
}
