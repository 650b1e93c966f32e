// The request to answer in English, appended only for an English interface. The language
// is fixed once per process, so each case needs a process of its own (as CTest runs them).
#include "finto_agente.h"

#include "base/lingua.h"

using namespace velmora;

namespace {

class DomandaInglese : public prove::ConFintoAgente {
protected:
    DomandaInglese() : ConFintoAgente("en") {}
};

class DomandaItaliana : public prove::ConFintoAgente {};

} // namespace

TEST_F(DomandaInglese, RichiestaDopoLaDomanda) {
    if (Lingua::italiano()) GTEST_SKIP() << "language fixed earlier in this process";
    ASSERT_EQ(AI::chiedi("cursor", "La domanda.").errore, std::nullopt);
    EXPECT_EQ(avvio()["argomenti"][1], prove::premessa + "\n\nLa domanda." + prove::inglese);
}

TEST_F(DomandaItaliana, NienteInCoda) {
    if (!Lingua::italiano()) GTEST_SKIP() << "language fixed earlier in this process";
    ASSERT_EQ(AI::chiedi("cursor", "La domanda.").errore, std::nullopt);
    EXPECT_EQ(avvio()["argomenti"][1], prove::premessa + "\n\nLa domanda.");
}
