// What the process runner keeps of a program that writes without end on standard error,
// the memory it gives a program, and the runs a GruppiInCorso ends together.
#include "base/esegui.h"
#include "agenti/finto_agente.h"
#include "base/gruppi_in_corso.h"
#include "support/prove.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

using namespace velmora;

TEST(EseguiLimiti, SoloLaCodaDegliErrori) {
    struct Caso {
        std::string script;
        size_t coda;
        std::string atteso;
    };
    const std::string molti = "head -c 3000000 /dev/zero | tr '\\0' x >&2; ";
    const Caso casi[] = {
        // Three megabytes, then the end: only the end is kept.
        {molti + "printf 'ultima riga' >&2", 16, "xxxxxultima riga"},
        // A cut inside a character starts at the next whole one.
        {molti + "printf '\\303\\250fine' >&2", 5, "fine"},
        {molti + "printf '\\303\\250fine' >&2", 6, "\u00e8fine"},
        // Short output is kept whole.
        {"printf 'poco' >&2", 16, "poco"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.script);
        auto u = Base::esegui("/bin/sh", {"-c", c.script}, {.codaErrori = c.coda});
        ASSERT_TRUE(u);
        EXPECT_EQ(u->errori, c.atteso);
        EXPECT_EQ(u->codice, 0);
    }
    // Also when the caller stops reading the output.
    auto u = Base::esegui("/bin/sh", {"-c", molti + "printf fine >&2; printf risposta; sleep 30"},
                          {.uscita = [](std::string_view) { return false; }, .codaErrori = 4});
    ASSERT_TRUE(u);
    EXPECT_EQ(u->codice, -1);
    EXPECT_EQ(u->errori.size(), 4u);
}

TEST(EseguiLimiti, GruppiInCorsoFinisconoInsieme) {
    prove::CartellaTemporanea t;
    const std::string partito = t / "partito";
    Base::GruppiInCorso gruppi;
    std::optional<Base::Uscita> u;
    // A program that leaves a second one of its group holding the output open.
    std::thread corsa([&] {
        u = Base::esegui("/bin/sh", {"-c", "sleep 60 & : > '" + partito + "'; sleep 60"},
                         {.attesa = 120, .gruppi = &gruppi});
    });
    const bool avviato = prove::entro(std::chrono::seconds(30), [&] { return std::filesystem::exists(partito); });
    const auto inizio = std::chrono::steady_clock::now();
    gruppi.terminaTutti();
    corsa.join();
    ASSERT_TRUE(avviato) << "the program did not start";
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count(), 30);
    ASSERT_TRUE(u);
    EXPECT_NE(u->codice, 0);
    // Nothing starts once everything was ended.
    EXPECT_FALSE(Base::esegui("/bin/true", {}, {.gruppi = &gruppi}));
}

#if defined(__linux__)
// The data limit a program is given, never above the runner's own: one it may not raise
// would keep the program from starting at all.
TEST(EseguiLimiti, MemoriaDelProgramma) {
    struct Caso {
        rlim_t morbido, duro; // the runner's own
        std::string atteso;   // the program's, in KiB as the shell gives them
    };
    constexpr rlim_t mib = 1 << 20;
    const Caso casi[] = {
        {RLIM_INFINITY, RLIM_INFINITY, "1048576 1048576\n"},
        {256 * mib, 768 * mib, "262144 786432\n"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.atteso);
        prove::inUnProcessoASe([&]() -> std::string {
            const struct rlimit proprio {c.morbido, c.duro};
            if (::setrlimit(RLIMIT_DATA, &proprio) != 0) return "setrlimit";
            const auto u = Base::esegui("/bin/sh", {"-c", "echo $(ulimit -d) $(ulimit -Hd)"}, {.memoria = 1ull << 30});
            if (!u) return "not started";
            return u->testo == c.atteso ? "" : u->testo;
        });
    }
}
#endif
