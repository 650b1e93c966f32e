#include "base/esegui.h"
#include "base/percorsi.h"
#include "piattaforma/lingue.h"
#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Helper programs are built beside bin/, under tests/programmi/.
const std::string programma = Percorso::cartella(VELMORA_BIN) + "/tests/programmi/lingua_prova";

// Runs the probe with exactly these variables, so the caller's locale plays no part.
std::string esegui(const std::map<std::string, std::string>& ambiente) {
    auto u = Base::esegui(programma, {}, {.attesa = 20, .ambiente = ambiente});
    EXPECT_TRUE(u.has_value()) << programma;
    return u ? u->testo : "";
}

} // namespace

TEST(Lingua, SceltaPerProcesso) {
    struct Caso {
        std::map<std::string, std::string> ambiente;
        const char* lingua;
    };
    const Caso casi[] = {
        {{{"VELMORA_LINGUA", "it_IT"}}, "it"},
        {{{"VELMORA_LINGUA", "it"}, {"LANG", "en_US.UTF-8"}}, "it"},
        // Present but empty still wins over the system, and means English.
        {{{"VELMORA_LINGUA", ""}, {"LANG", "it_IT.UTF-8"}}, "en"},
        {{{"VELMORA_LINGUA", "IT"}, {"LANGUAGE", "it"}}, "en"},
        {{{"LANG", "it_IT.UTF-8"}}, "it"},
        {{{"LANG", "en_GB.UTF-8"}}, "en"},
        {{}, "en"},
        {{{"LANGUAGE", "de:it"}, {"LANG", "it_IT.UTF-8"}}, "en"},
        {{{"LANGUAGE", "it_CH:en"}, {"LANG", "en_US.UTF-8"}}, "it"},
        // C and POSIX name no language: the next variable decides.
        {{{"LC_ALL", "C"}, {"LANG", "it_IT.UTF-8"}}, "it"},
        {{{"LANGUAGE", ""}, {"LC_ALL", "POSIX"}, {"LC_MESSAGES", "it_IT"}}, "it"},
        {{{"LC_ALL", "C.UTF-8"}}, "en"},
    };
    for (const auto& c : casi) {
        std::string atteso = std::string(c.lingua) + "\n" + c.lingua + "\n";
        atteso += std::string(c.lingua) == "it" ? "[testo]\n" : "[]\n";
        std::string descrizione;
        for (const auto& [k, v] : c.ambiente) descrizione += k + "=" + v + " ";
        EXPECT_EQ(esegui(c.ambiente), atteso) << descrizione;
    }
}

TEST(Lingua, LinguePreferiteDelSistema) {
    prove::AmbienteProva amb;
    amb.imposta("LANGUAGE", "it_IT:en::C");
    amb.imposta("LC_ALL", std::nullopt);
    amb.imposta("LC_MESSAGES", "it_IT.UTF-8@euro");
    amb.imposta("LANG", "C.UTF-8");
    EXPECT_EQ(Piattaforma::lingue(), (std::vector<std::string>{"it-IT", "en"}));

    amb.imposta("LANGUAGE", std::nullopt);
    amb.imposta("LC_MESSAGES", std::nullopt);
    amb.imposta("LANG", "POSIX");
    EXPECT_TRUE(Piattaforma::lingue().empty());
}
