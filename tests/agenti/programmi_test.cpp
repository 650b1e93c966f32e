// Finding the agents' programs: the Claude desktop application's newest Claude Code,
// then the fixed candidates.
#include "finto_agente.h"

#include "piattaforma/programmi_ai.h"

#include <sys/stat.h>

using namespace velmora;

namespace {

class Programmi : public prove::ConFintoAgente {
protected:
    std::string versione(const std::string& v, const std::string& build = "b") const {
        return Piattaforma::cartellaClaudeDesktop() + "/" + v + "/" + build + "/" +
               Piattaforma::programmaClaudeDesktop();
    }
    void crea(const std::string& p) const {
        prove::scrivi(p, "#!/bin/sh\n");
        ::chmod(p.c_str(), 0755);
    }
};

} // namespace

TEST_F(Programmi, ClaudeCodePiuRecente) {
    EXPECT_EQ(AI::claude(), std::nullopt); // the folder does not exist
    EXPECT_EQ(AI::programmi()["claude"], cartellaProgrammi() + "/claude");

    // Compared as lists of numbers, a prefix first; a piece that is no number is 0.
    const std::vector<std::string> ordine{"2.0.10", "2.0.9", "1.2.0", "1.2", "beta"};
    for (const auto& v : ordine) crea(versione(v));
    // A version folder without the program, and a file where a build should be.
    std::filesystem::create_directories(Piattaforma::cartellaClaudeDesktop() + "/9.9/vuota");
    prove::scrivi(Piattaforma::cartellaClaudeDesktop() + "/10.0", "");

    EXPECT_EQ(AI::programmi()["claude"], versione("2.0.10"));
    for (const auto& v : ordine) {
        SCOPED_TRACE(v);
        EXPECT_EQ(AI::claude(), versione(v));
        ::chmod(versione(v).c_str(), 0644); // no longer executable: the next one wins
    }
    EXPECT_EQ(AI::claude(), std::nullopt);
    EXPECT_EQ(AI::programmi()["claude"], cartellaProgrammi() + "/claude");
}

TEST_F(Programmi, VersioniUguali) {
    // "1.02" and "1.2" are the same version: the one listed later is tried first.
    crea(versione("1.02"));
    crea(versione("1.2"));
    EXPECT_EQ(AI::claude(), versione("1.2"));
}

TEST_F(Programmi, CandidatiFissi) {
    const auto trovati = AI::programmi();
    for (const auto& [ai, programma] : prove::programmiAgenti) EXPECT_EQ(trovati.at(ai), cartellaProgrammi() + "/" + programma);

    // A folder or a file without execute permission is no program.
    std::filesystem::remove(cartellaProgrammi() + "/agy");
    std::filesystem::create_directories(cartellaProgrammi() + "/agy");
    std::filesystem::remove(cartellaProgrammi() + "/cursor-agent");
    prove::scrivi(cartellaProgrammi() + "/cursor-agent", "#!/bin/sh\n");
    const auto dopo = AI::programmi();
    EXPECT_NE(dopo.count("gemini") ? dopo.at("gemini") : "", cartellaProgrammi() + "/agy");
    EXPECT_NE(dopo.count("cursor") ? dopo.at("cursor") : "", cartellaProgrammi() + "/cursor-agent");

#if !defined(__APPLE__)
    // Claude Code's own installer puts it under ~/.claude/local.
    std::filesystem::remove(cartellaProgrammi() + "/claude");
    crea(amb.casa() + "/.claude/local/claude");
    EXPECT_EQ(AI::programmi()["claude"], amb.casa() + "/.claude/local/claude");
#endif

    // Only absolute paths.
    for (const auto& [ai, nome] : AI::nomi())
        for (const auto& c : Piattaforma::candidatiAI(ai)) EXPECT_EQ(c.front(), '/') << c;
    EXPECT_TRUE(Piattaforma::candidatiAI("antigravity").empty());
}

#if !defined(__APPLE__)
// The usual Linux ways of installing an agent, each found through a stand-in program: every
// place is tried after those before it, so each one installed (from the last home place
// up) becomes the agent's program while the later ones are still there. nvm's versions
// count as numbers: v20.10.0 before v20.9.0 and v9.11.2.
TEST_F(Programmi, PostiDiLinux) {
    const std::string h = amb.casa();
    for (const auto& [ai, programma] : prove::programmiAgenti) std::filesystem::remove(cartellaProgrammi() + "/" + programma);
    // A comment, a relative prefix and an earlier one: the last valid line counts.
    prove::scrivi(h + "/.npmrc", "; impostazioni\nprefix=/vecchio\ncolor=false\n prefix = \"~/strumenti/npm\" \n");
    const struct {
        const char* come;
        std::vector<std::string> cartelle; // where the stand-in goes; the first is expected
    } posti[] = {
        {"pnpm", {h + "/.local/share/pnpm"}},
        {"Bun", {h + "/.bun/bin"}},
        {"Volta", {h + "/.volta/bin"}},
        {"nvm", {h + "/.nvm/versions/node/v20.10.0/bin", h + "/.nvm/versions/node/v9.11.2/bin",
                 h + "/.nvm/versions/node/v20.9.0/bin"}},
        {"the prefix of ~/.npmrc", {h + "/strumenti/npm/bin"}},
        {"npm's user prefix", {h + "/.npm-global/bin"}},
        {"the user's own folder", {h + "/.local/bin"}},
    };
    for (const auto& p : posti) {
        SCOPED_TRACE(p.come);
        for (const auto& [ai, programma] : prove::programmiAgenti)
            for (const auto& c : p.cartelle) crea(c + "/" + programma);
        const auto trovati = AI::programmi();
        for (const auto& [ai, programma] : prove::programmiAgenti)
            EXPECT_EQ(trovati.count(ai) ? trovati.at(ai) : "", p.cartelle.front() + "/" + programma) << ai;
    }

    // The system's places come after those, Homebrew's first among them and snaps at the
    // end; then PATH's folders not tried yet.
    amb.imposta("PATH", "/usr/bin:" + h + "/sul-path");
    for (const auto& [ai, programma] : prove::programmiAgenti) {
        const auto c = Piattaforma::candidatiAI(ai);
        ASSERT_GE(c.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(c.end() - 5, c.end()),
                  (std::vector<std::string>{"/home/linuxbrew/.linuxbrew/bin/" + programma, "/usr/local/bin/" + programma,
                                            "/usr/bin/" + programma, "/snap/bin/" + programma,
                                            h + "/sul-path/" + programma}));
    }
    prove::scrivi(h + "/.npmrc", "prefix=strumenti\n");
    for (const auto& c : Piattaforma::candidatiAI("claude")) EXPECT_EQ(c.front(), '/') << c;
}

// An agent installed in a folder of no fixed place, one on PATH (a user's own npm prefix,
// any other): found there after the fixed places, and asked. An empty or relative entry
// names the working folder of the moment, and is never looked in.
TEST_F(Programmi, SoloSulPath) {
    for (const auto& [ai, programma] : prove::programmiAgenti)
        std::filesystem::remove(cartellaProgrammi() + "/" + programma);
    const std::string altrove = amb.radice() + "/altrove/bin", qui = amb.radice() + "/qui";
    std::filesystem::create_directories(altrove);
    for (const auto& [ai, programma] : prove::programmiAgenti) {
        std::filesystem::create_symlink(prove::fintoAgente, altrove + "/" + programma);
        crea(qui + "/bin/" + programma);
        crea(qui + "/" + programma);
    }
    // An agent this machine has in a fixed place is found there.
    amb.imposta("PATH", "");
    const auto fissi = AI::programmi();
    const auto prima = std::filesystem::current_path();
    std::filesystem::current_path(qui);
    amb.imposta("PATH", "bin::.:" + altrove + "/");
    const auto trovati = AI::programmi();
    std::filesystem::current_path(prima);
    for (const auto& [ai, programma] : prove::programmiAgenti) {
        if (!fissi.count(ai)) {
            EXPECT_EQ(trovati.count(ai) ? trovati.at(ai) : "", altrove + "/" + programma) << ai;
        }
    }

    if (fissi.count("claude")) return;
    auto r = AI::chiedi("claude", "domanda");
    EXPECT_EQ(r.errore, std::nullopt);
    EXPECT_EQ(r.testo, "Risposta finta di claude");
    EXPECT_EQ(avvio()["programma"], "claude");
}
#endif
