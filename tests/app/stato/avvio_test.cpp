// Opening at login: the desktop entry in a temporary home, and the flag that records it.

#include "stato/avvio.h"

#include "base/errore.h"
#include "base/preferenze.h"
#include "piattaforma/accesso.h"
#include "piattaforma/piattaforma.h"
#include "support/installazione_finta.h"
#include "support/prove.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace velmora;

#if !defined(__APPLE__)
namespace {

std::optional<bool> flag() { return Preferenze::booleano(Avvio::chiave); }

bool voce() { return std::filesystem::exists(Piattaforma::voceAccesso()); }

} // namespace

TEST(Avvio, Imposta) {
    prove::AmbienteProva amb;
    const std::string installata = prove::installazioneFinta(amb.radice() + "/opt");
    EXPECT_FALSE(Avvio::attivo());
    Avvio::togli(); // nothing there: no error
    Avvio::imposta(true, installata);
    EXPECT_TRUE(Avvio::attivo());
    EXPECT_EQ(flag(), true);
    EXPECT_EQ(prove::leggi(Piattaforma::voceAccesso()), Piattaforma::testoVoceAccesso(installata));
    // Off: the entry goes, the flag stays, so a later launch respects the choice.
    Avvio::imposta(false, installata);
    EXPECT_FALSE(voce());
    EXPECT_FALSE(Avvio::attivo());
    EXPECT_EQ(flag(), true);
    Avvio::controllaAllAvvio(installata);
    EXPECT_FALSE(voce());

    // An entry that starts a copy since removed is not on.
    Avvio::imposta(true, installata);
    std::filesystem::remove(installata);
    EXPECT_TRUE(voce());
    EXPECT_FALSE(Avvio::attivo());
    Avvio::togli();
    EXPECT_FALSE(voce());
}

TEST(Avvio, ErroreLasciaIlFlag) {
    prove::AmbienteProva amb;
    // "autostart" is a file: no entry can be written in it.
    prove::scrivi(amb.casa() + "/.config/autostart", "");
    EXPECT_THROW(Avvio::imposta(true), Base::ErroreScrittura);
    EXPECT_EQ(flag(), std::nullopt);
    EXPECT_THROW(Avvio::imposta(false), Base::ErroreScrittura);
    EXPECT_EQ(flag(), std::nullopt);
    Avvio::togli();
    Avvio::controllaAllAvvio(prove::installazioneFinta(amb.radice() + "/opt")); // errors ignored, flag set
    EXPECT_EQ(flag(), true);
}

// At launch from the installed place: on by default the first time, renewed while on (also
// when it started another installed copy), left off once off; from anywhere else nothing at
// all.
TEST(Avvio, ControllaAllAvvio) {
    prove::CartellaTemporanea t;
    const std::string installata = prove::installazioneFinta(t / "casa/.local");
    const std::string altra = prove::installazioneFinta(t / "opt");
    const std::string fresca = Piattaforma::testoVoceAccesso(installata);
    // An entry that is on but written by an older version.
    const std::string vecchia = "[Desktop Entry]\nType=Application\nExec=" + installata + "\n";
    const std::string nascosta = vecchia + "Hidden=true\n";
    const struct {
        const char* nome;
        std::string eseguibile;
        std::optional<bool> flagPrima;
        std::optional<std::string> vocePrima;
        std::optional<std::string> voceDopo;
        std::optional<bool> flagDopo;
    } casi[] = {
        {"first launch", installata, std::nullopt, std::nullopt, fresca, true},
        {"flag false", installata, false, std::nullopt, fresca, true},
        {"on: renewed", installata, true, vecchia, fresca, true},
        {"on for another install: now this one", installata, true, Piattaforma::testoVoceAccesso(altra),
         fresca, true},
        {"off by the user", installata, true, std::nullopt, std::nullopt, true},
        {"hidden by the desktop", installata, true, nascosta, nascosta, true},
        {"build tree", Piattaforma::eseguibile(), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"build tree, entry off", VELMORA_BIN "/Velmora", true, nascosta, nascosta, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        prove::AmbienteProva amb;
        if (c.flagPrima) Preferenze::imposta(Avvio::chiave, *c.flagPrima);
        if (c.vocePrima) prove::scrivi(Piattaforma::voceAccesso(), *c.vocePrima);
        Avvio::controllaAllAvvio(c.eseguibile);
        EXPECT_EQ(flag(), c.flagDopo);
        if (c.voceDopo)
            EXPECT_EQ(prove::leggi(Piattaforma::voceAccesso()), *c.voceDopo);
        else
            EXPECT_FALSE(voce());
    }
}
#endif
