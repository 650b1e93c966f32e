// The agent row: its tag and its extra line for each state, the actions of its buttons,
// and the Codex guidance's texts.

#include "app/aiuto.h"
#include "app/info_ai.h"
#include "impostazioni/procedura.h"
#include "impostazioni/riga_ai.h"
#include "kit/etichetta.h"
#include "kit/icone.h"
#include "support/prove.h"
#include "support/server_https.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <gtest/gtest.h>

using namespace velmora;
namespace fs = std::filesystem;

using prove::infoAI;

TEST(RigaAI, StatoERiga) {
    prove::AmbienteProva amb;
    using R = RigaAI::Riga;
    const struct Caso {
        InfoAI info;
        bool app, programma;
        std::string testo;
        Colore colore;
        R riga;
    } casi[] = {
        // Not installed wins over everything else it says.
        {infoAI("claude", false, false, true), false, false, "non installata", Stile::secondario(),
         R::nonInstallata},
        // Unknown sign-in (always so for Antigravity) never asks for one.
        {infoAI("antigravity", true, std::nullopt, false), false, false, "pronta", Stile::colore(),
         R::nessuna},
        {infoAI("antigravity", true, std::nullopt, true), false, false, "collegata", Stile::verde(),
         R::nessuna},
        // Connected but signed out: the sign-in comes first.
        {infoAI("codex", true, false, true), true, false, "manca l'accesso", Stile::arancio(), R::accesso},
        {infoAI("claude", true, true, false), false, false, "pronta", Stile::colore(), R::nessuna},
        // Cursor's application without its program: the install line replaces any other.
        {infoAI("cursor", true, false, false), true, false, "manca l'accesso", Stile::arancio(),
         R::installaCursor},
        {infoAI("cursor", false, false, false), true, false, "non installata", Stile::secondario(),
         R::installaCursor},
        {infoAI("cursor", true, true, true), true, true, "collegata", Stile::verde(), R::nessuna},
        {infoAI("cursor", false, false, false), false, false, "non installata", Stile::secondario(),
         R::nonInstallata},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.info.id + " " + c.testo);
        const auto s = RigaAI::stato(c.info);
        EXPECT_EQ(s.testo, c.testo);
        EXPECT_TRUE(s.colore == c.colore);
        EXPECT_EQ(RigaAI::riga(c.info, c.app, c.programma), c.riga);
    }
    EXPECT_EQ(RigaAI::pulsanteAccesso(infoAI("claude", true, false, false)), "Collega Claude Code");
    EXPECT_EQ(RigaAI::pulsanteAccesso(infoAI("codex", true, false, false)), "Apri ChatGPT");
    // The sentence itself is the platform's (see the desktop's words).
    EXPECT_NE(AvvisoCodex::testo("Velmora").find("approva le voci di Velmora"), std::string::npos);
    for (const char* n : {"checkmark.shield", "hand.raised", "arrow.uturn.backward.circle", "sparkles",
                          "square.stack.3d.up", "location.north.circle", "folder"})
        EXPECT_TRUE(Icone::esiste(n)) << n;
}

TEST(RigaAI, TestiInInglese) {
    prove::AmbienteProva amb("en");
    EXPECT_NE(AvvisoCodex::testo("X y").find("X y's entries"), std::string::npos);
    EXPECT_EQ(AvvisoCodex::testo("X y").find("{}"), std::string::npos);
    EXPECT_EQ(RigaAI::pulsanteAccesso(infoAI("cursor", true, false, false)),
              "Sign in to Grok Build (ex Cursor)");
}

namespace {

struct Banco {
    prove::AmbienteProva amb;
    std::vector<std::string> accessi, aperte;
    Procedura p{{.aggiorna = [] {}, .leggiAI = [] { return std::vector<InfoAI>{}; }}};

    std::unique_ptr<RigaAI> riga(const InfoAI& i, std::optional<std::string> programmaCursor = std::nullopt) {
        const std::string id = i.id;
        return std::make_unique<RigaAI>(
            i,
            RigaAI::Scelta{.leggi = [this, id] { return p.scelta(id); },
                           .scrivi = [this, id](bool v) { p.impostaScelta(id, v); }},
            p,
            RigaAI::Servizi{.avviaAccesso =
                                [this](const std::string& id) {
                                    accessi.push_back(id);
                                    return true;
                                },
                            .apriApp = [this](const std::string& app) { aperte.push_back(app); },
                            .programmaCursor = [programmaCursor] { return programmaCursor; }});
    }
};

} // namespace

TEST(RigaAI, Azioni) {
    Banco b;
    // Not installed: a disabled checkbox, the line without buttons.
    auto assente = b.riga(infoAI("claude", false, false, false));
    EXPECT_FALSE(assente->casella()->isEnabled());
    EXPECT_EQ(assente->etichetta()->testo().toStdString(), "non installata");
    EXPECT_EQ(assente->rigaMostrata(), RigaAI::Riga::nonInstallata);
    EXPECT_EQ(assente->pulsanteAccessoAgente(), nullptr);

    // Codex signs in through the ChatGPT app, never through its own program.
    auto codex = b.riga(infoAI("codex", true, false, true, "/app/chatgpt.desktop"));
    ASSERT_NE(codex->pulsanteAccessoAgente(), nullptr);
    codex->pulsanteAccessoAgente()->click();
    EXPECT_EQ(b.aperte, std::vector<std::string>{"/app/chatgpt.desktop"});
    EXPECT_TRUE(b.accessi.empty());
    auto claude = b.riga(infoAI("claude", true, false, false));
    EXPECT_EQ(claude->pulsanteAccessoAgente()->text().toStdString(), "Collega Claude Code");
    claude->pulsanteAccessoAgente()->click();
    EXPECT_EQ(b.accessi, std::vector<std::string>{"claude"});
    claude->pulsanteRicontrolla()->click();
    EXPECT_TRUE(b.p.caricamento());
    ASSERT_TRUE(prove::aspetta([&] { return !b.p.caricamento(); }));

    // The checkbox writes the choice, and follows a choice made elsewhere.
    EXPECT_TRUE(claude->casella()->isEnabled());
    claude->casella()->click();
    EXPECT_TRUE(b.p.scelta("claude"));
    b.p.impostaScelta("claude", false);
    EXPECT_FALSE(claude->casella()->isChecked());
}

// The install button starts the installer; while it runs a progress indicator stands in its
// place, and a failure brings the button back with the model's message.
TEST(RigaAI, InstallaCursor) {
    Banco b;
    prove::perServerLocale(b.amb);
    prove::ServerHttps server(b.amb.radice());
    const std::string app = b.amb.radice() + "/cursor.desktop";
    prove::scrivi(app, "[Desktop Entry]\n");
    Procedura p{{.aggiorna = [] {},
                 .leggiAI = [] { return std::vector<InfoAI>{}; },
                 .installaCursor = {.indirizzo = server.indirizzo("/nessuno"), .certificati = server.ca()}}};
    RigaAI r(infoAI("cursor", true, std::nullopt, false, app),
             {.leggi = [] { return false; }, .scrivi = [](bool) {}}, p,
             {.programmaCursor = [] { return std::nullopt; }});
    ASSERT_EQ(r.rigaMostrata(), RigaAI::Riga::installaCursor);
    EXPECT_TRUE(r.casella()->isEnabled());
    EXPECT_FALSE(r.pulsanteInstalla()->isHidden());
    EXPECT_TRUE(r.attesa()->isHidden());
    r.pulsanteInstalla()->click();
    EXPECT_TRUE(p.cursorInInstallazione());
    EXPECT_TRUE(r.pulsanteInstalla()->isHidden());
    EXPECT_FALSE(r.attesa()->isHidden());
    ASSERT_TRUE(prove::aspetta([&] { return !p.cursorInInstallazione(); }));
    EXPECT_FALSE(r.pulsanteInstalla()->isHidden());
    EXPECT_EQ(p.messaggio(), "Non riesco a scaricare l'installazione di Grok Build (ex Cursor).");
    ASSERT_TRUE(prove::aspetta([&] { return !p.caricamento(); }));
}
