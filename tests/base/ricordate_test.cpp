// Records of what was learnt from reading files, written a piece at a time.

#include "base/binario.h"
#include "base/ricordate.h"

#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;

// The check taken a part at a time is the check of the whole, wherever the parts are cut.
TEST(Ricordate, SommaAPezziComeIntera) {
    std::string t;
    for (int i = 0; i < 1000; ++i) t += static_cast<char>(i * 37 % 256);
    for (size_t taglio : {0u, 1u, 7u, 8u, 9u, 500u, 999u, 1000u}) {
        Base::Binario::Somma s(t.size());
        s.aggiungi(std::string_view(t).substr(0, taglio));
        for (size_t i = taglio; i < t.size(); i += 3) s.aggiungi(std::string_view(t).substr(i, 3));
        EXPECT_EQ(s.fine(), Base::Binario::somma(t)) << taglio;
    }
}

// A record of megabytes, written in pieces, reads back whole; a damaged one reads empty.
TEST(Ricordate, GrandeScrittaAPezzi) {
    prove::CartellaTemporanea cartella;
    const std::string file = cartella / "record";
    const int64_t prima = Base::istanteNs() - 10 * Base::margineIdentita;
    auto identita = [&](int i) {
        return Base::Identita{1, i, i * 10, prima, prima};
    };
    std::vector<std::string> chiavi;
    for (int i = 0; i < 30000; ++i) chiavi.push_back("cartella/sottocartella/file-" + std::to_string(100000 + i) + ".php");
    Base::Ricordate<1, int64_t> r;
    for (int i = 0; i < 30000; ++i) r.registra(chiavi[i], {identita(i)}, i * 3);
    r.scrivi(file, "PROVA001", {"soggetto"}, Base::istanteNs());
    ASSERT_GT(prove::leggi(file).size(), 2u << 20);

    const auto letto = Base::Ricordate<1, int64_t>::leggi(file, "PROVA001", {"soggetto"});
    for (int i = 0; i < 30000; i += 997) EXPECT_EQ(letto.valore(chiavi[i], {identita(i)}), int64_t{i} * 3) << chiavi[i];
    EXPECT_EQ(letto.valore(chiavi[5], {identita(6)}), std::nullopt);

    std::string danneggiato = prove::leggi(file);
    danneggiato[danneggiato.size() / 2] ^= 1;
    prove::scrivi(file, danneggiato);
    const auto rovinato = Base::Ricordate<1, int64_t>::leggi(file, "PROVA001", {"soggetto"});
    EXPECT_EQ(rovinato.valore(chiavi[0], {identita(0)}), std::nullopt);
}
