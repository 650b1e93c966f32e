// Short texts looked for in a file: one of a text's size as texts compare, a larger one in
// pieces, never held whole, a text found across the pieces' edges too.
#include "base/trovati.h"
#include "support/prove.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace velmora;
namespace fs = std::filesystem;

TEST(Trovati, PiccoliEGrandi) {
    prove::CartellaTemporanea t;
    const std::string composta = "citt\xC3\xA0", scomposta = "citta\xCC\x80"; // "città", two ways
    // A large file (sparse) with texts at its start, across the edge of its first 64 KiB, and
    // at its end.
    const std::string grande = t / "grande.bin";
    {
        std::ofstream f(grande, std::ios::binary);
        f << "inizio";
        f.seekp((64 << 10) - 3);
        f << "a cavallo";
        f.seekp((20 << 20) - 5);
        f << "fine";
    }
    prove::scrivi(t / "piccolo.txt", "inizio " + scomposta + " fine\n");
    struct Caso {
        std::string file;
        std::vector<bool> attesi;
    };
    // The composed form stands for the decomposed text of a small file.
    const std::vector<std::string> aghi{"inizio", "a cavallo", composta, "fine", "assente", ""};
    const Caso casi[] = {
        {grande, {true, true, false, true, false, true}},
        {t / "piccolo.txt", {true, false, true, true, false, true}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Base::trovatiNelFile(c.file, aghi), c.attesi);
    }
    EXPECT_FALSE(Base::trovatiNelFile(t / "manca.txt", aghi));
}
