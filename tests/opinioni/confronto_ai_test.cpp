// The question comparing how the agents worked on the projects made from one reference.
#include "opinioni/confronto_ai.h"

#include "segreti/segreti.h"
#include "base/elenco.h"
#include "base/errore.h"
#include "opinioni/testo.h"
#include "collegati.h"
#include "support/git_prova.h"
#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

using Righe = std::unordered_set<std::string>;

const std::string nascosto(Segreti::nascosto);

// The nine lines of the reference's package form, which also begins with "<?php".
const char* modulo[] = {"$nome = $_POST['nome'];",
                        "$mail = $_POST['mail'];",
                        "if (!$mail) { errore(); }",
                        "$testo = pulisci($testo);",
                        "invia($mail, $testo);",
                        "registra('modulo');",
                        "echo grazie();",
                        "return true;",
                        "// fine del modulo"};

std::string ripeti(const std::string& s, int volte) {
    std::string r;
    for (int i = 0; i < volte; ++i)
        r += s;
    return r;
}

std::string righeDi(std::initializer_list<std::string> r) {
    std::string t;
    for (const auto& x : r)
        t += x + "\n";
    return t;
}

// A reference with a package, and two projects made from it: "sito-a" in its own
// repository, whose commits two agents made, and "sito-b" outside any Git work tree.
struct Famiglia {
    prove::AmbienteProva ambiente;
    prove::CartellaTemporanea c;
    prove::RepoProva rif{c / "rif"};
    prove::RepoProva a{c / "sito-a"};
    std::string b = c / "sito-b";
    std::string base, codex, script;
    std::map<std::string, std::string> contenuti; // own files of sito-a

    Famiglia() {
        rif.scrivi("index.php", "<?php echo 'home';\n");
        rif.scrivi("lib/util.php", "<?php\n");
        std::string pacchetto = "<?php\n";
        for (const char* r : modulo)
            pacchetto += std::string(r) + "\n";
        rif.scrivi("packages/forms/form.php", pacchetto + "}\n");
        rif.scrivi("packages/forms/helpers.js", "export const x = 1;\n");
        rif.commit("Riferimento", "2024-01-01T09:00:00Z");

        // Never own: a reference path, a package file's name, no code, minified, tests,
        // audits, vendored code, a secret file.
        a.scrivi("index.php", "<?php echo 'tutt\\'altro';\n");
        a.scrivi("lib/helpers.js", "del tutto diverso\n");
        a.scrivi("README.md", "# Sito A\n");
        a.scrivi("app.min.js", "function m(){}\n");
        a.scrivi("tests/prova.py", "# Una prova del sito\n");
        a.scrivi("_audit.php", "<?php\n");
        a.scrivi("vendor/lib.php", "<?php\n");
        a.scrivi("config-secrets.php", "<?php $password = 'segreto';\n");
        // 8 of the 10 lines of both together in common (tabs, spaces and short lines do
        // not count): not own; 7 of 10: own.
        a.scrivi("simile.php", righeDi({"<?php", "\t" + std::string(modulo[0]) + "  ", modulo[1], modulo[2],
                                        modulo[3], modulo[4], modulo[5], modulo[6], "}", "  }"}));
        proprio("diverso.php",
                righeDi({"<?php", modulo[0], modulo[1], modulo[2], modulo[3], modulo[4], modulo[5]}));
        // A secret in a comment is masked like any file text.
        proprio("chiave.php",
                "<?php\n// password = \"segreto-lungo\"\nfunction connetti() {}\nfunction chiudi() {}\n");
        base = a.commit("Base", "2024-02-01T10:00:00Z");
        proprio("js/form.js",
                "/**\n * Gestione del modulo di contatto\n */\nfunction apri() {}\nfunction invia() {}\n");
        codex = a.commit("Modulo\n\nCo-authored-by: Codex <codex@openai.com>", "2024-02-02T10:00:00Z");
        // No ".ts" file under the reference's packages: nothing to be alike with.
        proprio("script.ts", "// Tipi condivisi del sito\nexport type A = 1;\n");
        script = a.commit("Tipi", "2024-02-03T10:00:00Z");
        // Never saved: nobody is known to have made it.
        proprio("nuovo.py", "# Script di prova locale\ndef x(): pass\n");

        prove::scrivi(b + "/x.js", "x = 1;\n");
        prove::scrivi(b + "/index.php", "<?php\n");
    }

    void proprio(const std::string& f, const std::string& testo) {
        a.scrivi(f, testo);
        contenuti[f] = testo;
    }

    std::string byte(const std::string& f) const { return std::to_string(contenuti.at(f).size()); }

    // The agents' stores credit the base and the types commits to Claude Code.
    Autori::Codici codici() const {
        return {{"claude", {base.substr(0, 7), script.substr(0, 9)}}, {"codex", {}}};
    }
};

} // namespace

TEST(ConfrontoAI, Righe) {
    struct Caso {
        std::string testo;
        Righe attese;
    };
    const Caso casi[] = {
        // Every line break ends a line: LF, CR LF, VT, FF, NEL, LS, PS.
        {"prima\r\nseconda\vterza\fquarta\u0085quinta\u2028sesta\u2029settima",
         {"prima", "seconda", "terza", "quarta", "quinta", "sesta", "settima"}},
        // Tabs and Unicode spaces trimmed; more than 3 scalars kept, counted as scalars.
        {"\t  riga\u00a0 \n\u3000abcd\nabc\n  ab  \n\u00e8\u00e8\u00e8\u00e8\n\u00e8\u00e8\u00e8",
         {"riga", "abcd", "\u00e8\u00e8\u00e8\u00e8"}},
        {"uguale\nuguale\n", {"uguale"}},
        {"", {}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(ConfrontoAI::righe(c.testo), c.attese);
    }
}

TEST(ConfrontoAI, Descrizione) {
    prove::CartellaTemporanea t;
    using Nomi = std::vector<std::string>;
    std::string tredici;
    Nomi dodici;
    for (int i = 1; i <= 13; ++i) {
        tredici += "function f" + std::to_string(i) + "() {}\n";
        if (i <= 12) dodici.push_back("f" + std::to_string(i));
    }
    struct Caso {
        std::string testo;
        std::string descrizione;
        Nomi funzioni;
    };
    const Caso casi[] = {
        {"// abcdef\n", "abcdef", {}},
        // Five characters after the marker are too few.
        {"// abcde\n", "", {}},
        {"#!/usr/bin/env python\n", "!/usr/bin/env python", {}},
        {"x = 1\n  #   Un commento Python  \n", "Un commento Python", {}},
        // A block comment further down wins over the line comment above it.
        {"// Prima riga di commento\nx();\n/*\n * Blocco pi\u00f9 sotto\n */\n", "Blocco pi\u00f9 sotto", {}},
        {"/** Su una riga sola */", "Su una riga sola */", {}},
        // At most 161 characters of the line.
        {"// " + ripeti("abc ", 50), ripeti("abc ", 40) + "a", {}},
        {"function a() {}\nfunction a() {}\nfunction  b_2(x) {}\nnotfunction c() {}\n",
         "",
         {"a", "a", "b_2"}},
        {tredici, "", dodici},
        // Only the first 20000 scalars are searched.
        {std::string(19995, 'x') + "\n// Troppo in fondo\nfunction tardi() {}\n", "", {}},
        {std::string(19900, '\xc3') + "\n// Ancora dentro\n", "Ancora dentro", {}},
        {"<?php\n// api_key = \"abcdef123456\"\n", "api_key = " + nascosto, {}},
    };
    int n = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo.substr(0, 60));
        const std::string f = t / (std::to_string(n++) + ".php");
        prove::scrivi(f, c.testo);
        auto [d, funzioni] = ConfrontoAI::descrizione(f);
        EXPECT_EQ(d, c.descrizione);
        EXPECT_EQ(funzioni, c.funzioni);
    }
    EXPECT_EQ(ConfrontoAI::descrizione(t / "manca.php"), (std::pair<std::string, Nomi>{}));
}

TEST(ConfrontoAI, FilePropri) {
    Famiglia f;
    EXPECT_EQ(ConfrontoAI::filePropri(f.a.percorso(), f.rif.percorso()),
              (std::vector<std::string>{"chiave.php", "diverso.php", "nuovo.py", "script.ts", "js/form.js"}));
    EXPECT_EQ(ConfrontoAI::filePropri(f.b, f.rif.percorso()), (std::vector<std::string>{"x.js"}));
    // A reference outside any work tree gives nothing to list.
    prove::scrivi(f.c / "sciolto/index.php", "<?php\n");
    EXPECT_TRUE(ConfrontoAI::filePropri(f.a.percorso(), f.c / "sciolto").empty());
}

TEST(ConfrontoAI, Domanda) {
    Famiglia f;
    const std::string d = ConfrontoAI::domanda(f.rif.percorso(), {f.a.percorso(), f.b}, f.codici());
    EXPECT_EQ(d, Testo::istruzioni("confronto-ai") +
                     "\n\n=== RIFERIMENTO: rif ===\n"
                     "\n--- PROGETTO: sito-a (modifiche: Claude Code 2, Codex 1) ---\n"
                     "chiave.php | " +
                     f.byte("chiave.php") + " byte | creato da Claude Code | password = " + nascosto +
                     " | funzioni: connetti, chiudi\n"
                     "diverso.php | " +
                     f.byte("diverso.php") +
                     " byte | creato da Claude Code | - | funzioni: -\n"
                     "nuovo.py | " +
                     f.byte("nuovo.py") +
                     " byte | creato da non si sa | Script di prova locale | funzioni: -\n"
                     "script.ts | " +
                     f.byte("script.ts") +
                     " byte | creato da Claude Code | Tipi condivisi del sito | funzioni: -\n"
                     "js/form.js | " +
                     f.byte("js/form.js") +
                     " byte | creato da Codex | Gestione del modulo di contatto | funzioni: apri, invia\n"
                     "\n--- PROGETTO: sito-b (modifiche: ) ---\n"
                     "x.js | 7 byte | creato da non si sa | - | funzioni: -");
    EXPECT_EQ(d.find("segreto-lungo"), std::string::npos);

    // A reference outside any work tree: each block only its header.
    prove::scrivi(f.c / "sciolto/index.php", "<?php\n");
    EXPECT_EQ(ConfrontoAI::domanda(f.c / "sciolto", {f.a.percorso()}, {}),
              Testo::istruzioni("confronto-ai") +
                  "\n\n=== RIFERIMENTO: sciolto ===\n"
                  "\n--- PROGETTO: sito-a (modifiche: non si sa 2, Codex 1) ---");
}

// Equal counts keep the order of each agent's first commit, newest first.
TEST(ConfrontoAI, ModificheAPari) {
    Famiglia f;
    const std::string d =
        ConfrontoAI::domanda(f.rif.percorso(), {f.a.percorso()}, {{"cursor", {f.script.substr(0, 7)}}});
    EXPECT_NE(d.find("--- PROGETTO: sito-a (modifiche: Grok Build (ex Cursor) 1, Codex 1, non si sa 1) ---"),
              std::string::npos)
        << d;
}

TEST(ConfrontoAI, AlPiuQuattrocentoFile) {
    Famiglia f;
    for (size_t n : {ConfrontoAI::limiteFile, ConfrontoAI::limiteFile + 1}) {
        const std::string p = f.c / ("tanti-" + std::to_string(n));
        for (size_t i = 0; i < n; ++i)
            prove::scrivi(p + "/f" + std::to_string(1000 + i) + ".js", "x\n");
        ASSERT_EQ(ConfrontoAI::filePropri(p, f.rif.percorso()).size(), n);
        const std::string d = ConfrontoAI::domanda(f.rif.percorso(), {p}, {});
        const std::string blocco = d.substr(d.find("--- PROGETTO"));
        EXPECT_EQ(std::count(blocco.begin(), blocco.end(), '\n'), 400);
        EXPECT_NE(blocco.find("f1399.js |"), std::string::npos);
        EXPECT_EQ(blocco.find("f1400.js |"), std::string::npos);
    }
}

TEST(ConfrontoAI, ProgettoInCartellaVietata) {
    Famiglia f;
    prove::scrivi(Base::fileMaiAprire(), R"({")" + f.c.percorso() + R"(": ["sito-b"]})");
    try {
        ConfrontoAI::domanda(f.rif.percorso(), {f.a.percorso(), f.b}, {});
        ADD_FAILURE() << "no error";
    } catch (const Base::Errore& e) {
        EXPECT_EQ(e.tipo(), Base::Errore::Tipo::cartellaVietata);
    }
}

// The issue's link: "src/inside.php" leads to the project's ".env", whose first line is a
// comment. The file is still the project's own, but unreadable: no description, no
// functions, and nothing of any secret file in the question.
TEST(ConfrontoAI, NessunSegretoDaiCollegamenti) {
    prove::AmbienteProva amb;
    const std::string P = amb.radice() + "/p", R = amb.radice() + "/r";
    prove::Collegati collegati(P, R, amb.casa());
    const std::string d = ConfrontoAI::domanda(R, {P}, {});
    for (const auto& s : prove::Collegati::segreti()) EXPECT_EQ(d.find(s), std::string::npos) << s;
    EXPECT_NE(d.find("\nsrc/inside.php | "), std::string::npos) << d;
    EXPECT_TRUE(d.ends_with(" byte | creato da non si sa | - | funzioni: -")) << d;
}
