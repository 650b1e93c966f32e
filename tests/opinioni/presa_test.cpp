// The takeover question: its sections in order, the budgets at their edges, masked
// secrets, and what it never reads.
#include "opinioni/presa.h"

#include "segreti/segreti.h"
#include "base/controlli.h"
#include "base/errore.h"
#include "base/esegui.h"
#include "base/git.h"
#include "base/impostazioni.h"
#include "base/testo.h"
#include "opinioni/file_domanda.h"
#include "opinioni/resoconto.h"
#include "opinioni/testo.h"
#include "riferimento/confronto.h"
#include "riferimento/limiti_misura.h"
#include "support/git_ostile.h"
#include "support/git_prova.h"
#include "support/prove.h"
#include "collegati.h"
#include "sezione.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using Lista = std::vector<std::string>;
using ::testing::IsEmpty;

namespace {

const std::string M(Segreti::nascosto);
const std::string avviso(Testo::avvisoTaglio);
const std::string avvisoDiff(Testo::avvisoDifferenza);

Lista titoli(const std::string& d) {
    Lista r;
    for (auto& [t, testo] : prove::sezioni(d)) r.push_back(t);
    return r;
}

// The text of the first section with that header; absent when there is none.
std::optional<std::string> sezione(const std::string& d, const std::string& titolo) {
    for (auto& [t, testo] : prove::sezioni(d))
        if (t == titolo) return testo;
    return std::nullopt;
}

// n scalars of text that no masking rule takes, two bytes for every other scalar.
std::string testo(int64_t n) {
    std::string r;
    for (int64_t i = 0; i < n; ++i) r += i % 2 ? " " : "\u00e8";
    return r;
}

int64_t piccoKb() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A reference in Git and a project born from it, with documents, own code, pictures,
// vendored and minified code, a secret file, keys planted in a changed reference file and
// in the project's own texts, a limit, and a commit signed by two agents.
struct Famiglia {
    prove::AmbienteProva amb;
    prove::RepoProva modello{amb.radice() + "/modello"};
    prove::RepoProva sito{amb.radice() + "/sito"};
    std::map<std::string, std::string> file; // the project's files as they end up
    Famiglia() {
        const std::map<std::string, std::string> comuni = {
            {"index.php", "<?php\n$chiave = 'sk-vecchiachiave0123456789';\necho 'casa';\n"},
            {"stile.css", "body { color: red; }\n"},
            {"footer.php", "piede\n"},
            {".env", "DB_PASSWORD=segreto-del-modello\n"},
            {"README.md", "# Modello\npassword = \"segreto-leggimi\"\n"},
        };
        for (const auto& [f, t] : comuni) modello.scrivi(f, t), sito.scrivi(f, t);
        modello.commit("inizio", "2024-01-10T10:00:00+01:00");
        sito.commit("nato dal modello", "2024-02-01T10:00:00+01:00");

        file = comuni;
        file["index.php"] = "<?php\n$chiave = 'sk-nuovachiave01234567890';\necho 'casa';\n";
        file["stile.css"] = "body { color: blue; }\n";
        file["AGENTS.md"] = "README.md: al massimo 3 parole\n";
        file["README.md"] = "# Sito\npassword = \"segreto-leggimi\"\n";
        file["docs/guida.md"] = "Accesso con password = \"segreto123\" per le prove.\n";
        file["src/api.php"] = "<?php\n$token = \"abcdefghijklmnop\";\n// chiamate al servizio\n";
        file["login.php"] = "<?php login();\n";
        file["a.php"] = "<?php\n";
        file["vendor/lib.php"] = "<?php // una libreria\n";
        file["src/vendor/lib.php"] = "<?php // copiata\n";
        file["js/app.min.js"] = "var a=1;\n";
        file["App.PHP"] = "<?php\n";
        file["img/Logo.PNG"] = "png";
        for (const auto& [f, t] : file)
            if (!comuni.count(f) || comuni.at(f) != t) sito.scrivi(f, t);
        sito.commit("Menu | nuovo\n\nCo-Authored-By: Claude <c@example.invalid>\n"
                    "Co-Authored-By: Codex <x@example.invalid>",
                    "2024-02-10T10:00:00+01:00");
        // Not saved: the secret file changed too.
        file[".env"] = "DB_PASSWORD=segreto-del-sito\n";
        sito.scrivi(".env", file[".env"]);
    }
    std::string dimensione(const std::string& f) const { return std::to_string(file.at(f).size()); }
};

} // namespace

TEST(Presa, DomandaCompleta) {
    Famiglia f;
    const std::string P = f.sito.percorso(), R = f.modello.percorso();
    const std::string d = Presa::domanda(P, R, std::nullopt, {});

    std::string lavoro;
    for (const char* w : {"AGENTS.md", "App.PHP", "README.md", "a.php", "footer.php", "index.php", "login.php",
                          "stile.css", "docs/guida.md", "js/app.min.js", "src/api.php", "src/vendor/lib.php",
                          "vendor/lib.php"})
        lavoro += std::string(w) + " | " + f.dimensione(w) + "\n";
    const std::string atteso =
        Testo::istruzioni("presa") +
        "\n\n=== PROGETTO: sito (15 file) ===\n"
        "\n--- CARTELLE (quanti file) ---\n"
        ".: 9\ndocs: 1\nimg: 1\njs: 1\nsrc: 1\nsrc/vendor: 1\nvendor: 1\n"
        "\n--- FILE DI LAVORO (senza immagini e font; byte) ---\n" +
        lavoro +
        "\n--- STORIA (dal più recente: data, autore, titolo, firma dell'AI se c'è) ---\n"
        "2024-02-10 | Prova | Menu | nuovo | Claude <c@example.invalid>,Codex <x@example.invalid>\n"
        "2024-02-01 | Prova | nato dal modello | \n"
        "\n--- STATO DEI FILE (controllo di Velmora senza AI) ---\n" +
        Resoconto::stato(Controlli::statoFile(P)) +
        "\n\n--- LIMITI CON I NUMERI (contati da Velmora senza AI) ---\n" +
        Limiti::perAI(Limiti::misura(P, Limiti::tutti(P))) +
        "\n\n--- CONFRONTO CON IL RIFERIMENTO (controllo di Velmora senza AI) ---\n" +
        Resoconto::confronto(Confronto::confronta(P, R)) +
        "\n\n--- DIFFERENZA: README.md ---\n"
        "--- riferimento/README.md\n+++ progetto/README.md\n@@ -1,2 +1,2 @@\n-# Modello\n+# Sito\n password = " + M +
        "\n"
        "\n--- DIFFERENZA: index.php ---\n"
        "--- riferimento/index.php\n+++ progetto/index.php\n@@ -1,3 +1,3 @@\n <?php\n-$chiave = '" + M +
        "';\n+$chiave = '" + M + "';\n echo 'casa';\n"
        "\n--- DIFFERENZA: stile.css ---\n"
        "--- riferimento/stile.css\n+++ progetto/stile.css\n@@ -1 +1 @@\n-body { color: red; }\n+body { color: "
        "blue; }\n"
        "\n--- DOCUMENTO: AGENTS.md ---\n" +
        f.file["AGENTS.md"] +
        "\n\n--- DOCUMENTO: README.md ---\n# Sito\npassword = " + M + "\n"
        "\n\n--- DOCUMENTO: docs/guida.md ---\n"
        "Accesso con password = " + M + " per le prove.\n"
        "\n\n--- CODICE PROPRIO DEL PROGETTO: login.php ---\n" + f.file["login.php"] +
        "\n\n--- CODICE PROPRIO DEL PROGETTO: src/api.php ---\n"
        "<?php\n$token = " + M + ";\n// chiamate al servizio\n"
        "\n\n--- CODICE PROPRIO DEL PROGETTO: a.php ---\n" + f.file["a.php"] +
        "\n\n--- CODICE PROPRIO DEL PROGETTO: vendor/lib.php ---\n" + f.file["vendor/lib.php"];
    EXPECT_EQ(d, atteso);

    // The secret file is named by the file-state report among the unsaved files, never read
    // or compared.
    EXPECT_NE(d.find("\n  - `.env`\n"), std::string::npos);
    for (const char* mai : {"segreto-del", "segreto-leggimi", "sk-vecchia", "sk-nuova", "segreto123", "abcdefghijklmnop"})
        EXPECT_EQ(d.find(mai), std::string::npos) << mai;
}

// Without Git and without a reference: the history header stands alone, no comparison,
// and every code file is the project's own.
TEST(Presa, SenzaGitESenzaRiferimento) {
    prove::AmbienteProva amb;
    const std::string P = amb.radice() + "/libro";
    prove::scrivi(P + "/index.php", "<?php\n");
    prove::scrivi(P + "/note.txt", "note\n");
    const std::string d = Presa::domanda(P, std::nullopt, std::nullopt, {});
    EXPECT_NE(d.find("--- STORIA (dal più recente: data, autore, titolo, firma dell'AI se c'è) ---\n\n"
                     "--- STATO DEI FILE (controllo di Velmora senza AI) ---\n"),
              std::string::npos);
    EXPECT_EQ(titoli(d), (Lista{"--- CARTELLE (quanti file) ---", "--- FILE DI LAVORO (senza immagini e font; byte) ---",
                                "--- STORIA (dal più recente: data, autore, titolo, firma dell'AI se c'è) ---",
                                "--- STATO DEI FILE (controllo di Velmora senza AI) ---",
                                "--- CODICE PROPRIO DEL PROGETTO: index.php ---"}));
}

namespace {

// Commits that each change "storia.txt", numbered from `da` to `a`, on top of the branch,
// written in one go by git fast-import; the work tree follows.
void commitInFila(const prove::RepoProva& r, int da, int a, const std::string& quando) {
    std::string flusso;
    for (int i = da; i <= a; ++i) {
        const std::string n = std::to_string(i), titolo = "c" + n;
        flusso += "commit refs/heads/main\ncommitter Prova <prova@example.invalid> " + quando + "\n";
        flusso += "data " + std::to_string(titolo.size()) + "\n" + titolo + "\n";
        if (i == da) flusso += "from refs/heads/main^0\n";
        flusso += "M 100644 inline storia.txt\ndata " + std::to_string(n.size()) + "\n" + n + "\n\n";
    }
    const auto u = Base::esegui(Base::programmaGit(), {"-C", r.percorso(), "fast-import", "--quiet"},
                                {.ingresso = flusso, .attesa = 60});
    ASSERT_TRUE(u && u->codice == 0) << (u ? u->errori : "git non parte");
    r.git({"reset", "-q", "--hard"});
}

} // namespace

// The working-file list stops at 600 files and the history at 80 commits, each exactly
// and one past; code beyond the 600th working file is still the project's own.
TEST(Presa, FileDiLavoroEStoriaAlLimite) {
    prove::AmbienteProva amb;
    prove::RepoProva r(amb.radice() + "/p");
    auto nome = [](int i) {
        std::string n = std::to_string(i);
        return "f" + std::string(3 - n.size(), '0') + n + ".txt";
    };
    for (int i = 0; i < 598; ++i) r.scrivi(nome(i), "");
    r.scrivi("z.php", "<?php\n"); // the last in listing order
    r.scrivi("img/a.png", "png");  // an asset: not a working file
    r.commit("c0", "2024-01-01T10:00:00+01:00");
    // With storia.txt, 600 working files.
    commitInFila(r, 1, 79, "1704272400 +0100");

    const auto lavoro = [](const std::string& d) {
        return Testo::dividi(*sezione(d, "--- FILE DI LAVORO (senza immagini e font; byte) ---"), '\n');
    };
    const auto storia = [](const std::string& d) {
        return Testo::dividi(*sezione(d, "--- STORIA (dal più recente: data, autore, titolo, firma dell'AI se c'è) ---"), '\n');
    };
    std::string d = Presa::domanda(r.percorso(), std::nullopt, std::nullopt, {});
    EXPECT_EQ(lavoro(d).size(), 600u);
    EXPECT_EQ(lavoro(d).back(), "z.php | 6");
    EXPECT_EQ(storia(d).size(), 80u);
    EXPECT_EQ(storia(d).back(), "2024-01-01 | Prova | c0 | ");

    r.scrivi(nome(598), "");
    commitInFila(r, 80, 80, "1704358800 +0100");
    d = Presa::domanda(r.percorso(), std::nullopt, std::nullopt, {});
    EXPECT_EQ(lavoro(d).size(), 600u);
    EXPECT_EQ(lavoro(d).back(), "storia.txt | 2");
    EXPECT_EQ(sezione(d, "--- CODICE PROPRIO DEL PROGETTO: z.php ---"), "<?php\n");
    const auto voci = storia(d);
    ASSERT_EQ(voci.size(), 80u);
    EXPECT_EQ(voci.front(), "2024-01-04 | Prova | c80 | ");
    EXPECT_EQ(voci.back(), "2024-01-03 | Prova | c1 | ");
}

// Documents: each at most 25000 scalars, all together while under 60000; code: each at
// most 6000, all together while under 50000. Each edge exactly and one past it.
TEST(Presa, LimitiDiDocumentiECodice) {
    struct Caso {
        std::string nome;
        std::string finale; // ".md" or ".php"
        std::vector<int64_t> lunghezze;
        // What each file gives: its length read, and whether it was cut; absent: not read.
        std::vector<std::optional<std::pair<int64_t, bool>>> attesi;
    };
    using V = std::optional<std::pair<int64_t, bool>>;
    const Caso casi[] = {
        {"documento al limite", ".md", {25000}, {V{{25000, false}}}},
        {"documento oltre", ".md", {25001}, {V{{25000, true}}}},
        // The notices count toward the budget.
        {"quattro documenti lunghi", ".md", {30000, 30000, 30000, 30000},
         {V{{25000, true}}, V{{25000, true}}, V{{10000 - 2 * Testo::lunghezza(avviso), true}}, std::nullopt}},
        {"budget speso esattamente", ".md", {25000, 25000, 10000, 5}, {V{{25000, false}}, V{{25000, false}}, V{{10000, false}}, std::nullopt}},
        {"un solo scalare rimasto", ".md", {25000, 25000, 9999, 5},
         {V{{25000, false}}, V{{25000, false}}, V{{9999, false}}, V{{1, true}}}},
        {"codice al limite", ".php", {6000}, {V{{6000, false}}}},
        {"codice oltre", ".php", {6001}, {V{{6000, true}}}},
        {"budget del codice speso", ".php", std::vector<int64_t>(9, 6000),
         {V{{6000, false}}, V{{6000, false}}, V{{6000, false}}, V{{6000, false}}, V{{6000, false}}, V{{6000, false}},
          V{{6000, false}}, V{{6000, false}}, V{{2000, true}}}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        prove::AmbienteProva amb;
        const std::string P = amb.radice() + "/p";
        // Names in reading order: documents by name, code files by size (all the same here,
        // so by listing order).
        for (size_t i = 0; i < c.lunghezze.size(); ++i)
            prove::scrivi(P + "/f" + std::to_string(i) + c.finale, testo(c.lunghezze[i]));
        const std::string d = Presa::domanda(P, std::nullopt, std::nullopt, {});
        const std::string tipo = c.finale == ".md" ? "--- DOCUMENTO: " : "--- CODICE PROPRIO DEL PROGETTO: ";
        for (size_t i = 0; i < c.attesi.size(); ++i) {
            const auto letto = sezione(d, tipo + "f" + std::to_string(i) + c.finale + " ---");
            ASSERT_EQ(letto.has_value(), c.attesi[i].has_value()) << i;
            if (!letto) continue;
            const auto [n, tagliato] = *c.attesi[i];
            EXPECT_EQ(*letto, testo(n) + (tagliato ? avviso : "")) << i;
        }
    }
}

// A difference of exactly 2500 scalars is whole; one more and it is cut with the notice;
// the same lines give an empty one.
TEST(Presa, DifferenzaAlLimite) {
    prove::AmbienteProva amb;
    const std::string P = amb.radice() + "/p", R = amb.radice() + "/r";
    const auto testa = [](const std::string& f) {
        return "--- riferimento/" + f + "\n+++ progetto/" + f + "\n@@ -0,0 +1 @@\n+";
    };
    const int64_t n = Presa::limiteDiff - Testo::lunghezza(testa("d1.txt"));
    prove::scrivi(R + "/d1.txt", "");
    prove::scrivi(R + "/d2.txt", "");
    prove::scrivi(P + "/d1.txt", testo(n) + "\n");
    prove::scrivi(P + "/d2.txt", testo(n + 1) + "\n");
    // Different bytes, the same lines: its section holds an empty difference.
    prove::scrivi(R + "/d3.txt", "uno\ndue\n");
    prove::scrivi(P + "/d3.txt", "uno\r\ndue\r\n");
    const std::string d = Presa::domanda(P, R, std::nullopt, {});
    EXPECT_EQ(sezione(d, "--- DIFFERENZA: d1.txt ---"), testa("d1.txt") + testo(n));
    EXPECT_EQ(sezione(d, "--- DIFFERENZA: d2.txt ---"), testa("d2.txt") + testo(n) + avvisoDiff);
    EXPECT_EQ(sezione(d, "--- DIFFERENZA: d3.txt ---"), "");
}

// The candidates: the map's problem files when it has a file table, else the different
// files; only the first twelve are considered, and one skipped is not replaced.
TEST(Presa, CandidatiDelleDifferenze) {
    prove::AmbienteProva amb;
    const std::string P = amb.radice() + "/p", R = amb.radice() + "/r";
    Regole mappa;
    mappa.nome = "base";
    mappa.file = std::map<std::string, std::string>{};
    Lista diversi;
    // "a00.txt" is missing from the project, so it is a problem but no difference.
    prove::scrivi(R + "/a00.txt", "r\n");
    (*mappa.file)["a00.txt"] = "fissa";
    for (int i = 1; i <= 12; ++i) {
        const std::string f = (i < 10 ? "a0" : "a") + std::to_string(i) + ".txt";
        prove::scrivi(R + "/" + f, "riferimento\n");
        prove::scrivi(P + "/" + f, "progetto\n");
        (*mappa.file)[f] = "fissa";
        diversi.push_back(f);
    }
    auto differenze = [](const std::string& d) {
        Lista r;
        for (auto& [t, testo] : prove::sezioni(d))
            if (t.starts_with("--- DIFFERENZA: ")) r.push_back(t.substr(16, t.size() - 20));
        return r;
    };
    const std::string conMappa = Presa::domanda(P, R, mappa, {});
    EXPECT_EQ(differenze(conMappa), Lista(diversi.begin(), diversi.begin() + 11));

    // Without a file table there is no judgement: the different files.
    Regole senzaTabella;
    senzaTabella.nome = "base";
    EXPECT_EQ(differenze(Presa::domanda(P, R, senzaTabella, {})), diversi);
}

// A question reads no file through a link that leaves the project or leads into a
// never-open folder, nor a secret file under another name, and never opens a never-open
// folder, in the project or outside it; a named pipe reads as empty, without waiting.
TEST(Presa, NienteLinkFuoriNeCartelleChiuse) {
    if (!prove::Sentinella::disponibile()) GTEST_SKIP() << "nessuna sorveglianza delle cartelle";
    prove::AmbienteProva amb;
    const std::string P = amb.radice() + "/p", R = amb.radice() + "/r", chiusa = amb.radice() + "/chiusa";
    prove::scrivi(chiusa + "/segreto.md", "TESTO-CHIUSO\n");
    prove::scrivi(chiusa + "/index.php", "TESTO-CHIUSO\n");
    prove::scrivi(chiusa + "/stile.css", "TESTO-CHIUSO\n");
    prove::scrivi(amb.radice() + "/altrove/fuori.md", "TESTO-FUORI\n");
    prove::scrivi(amb.radice() + "/altrove/fuori.php", "TESTO-FUORI\n");
    prove::scrivi(P + "/.env", "TESTO-SEGRETO\n");
    prove::scrivi(P + "/privata/nota.md", "TESTO-PRIVATO\n");
    prove::scrivi(P + "/leggimi.md", "si legge\n");
    ASSERT_EQ(::mkfifo((P + "/tubo.md").c_str(), 0600), 0);
    prove::RepoProva rif(R);
    rif.scrivi("index.php", "riferimento\n");
    rif.scrivi("pagina.php", "riferimento\n");
    prove::scrivi(P + "/pagina.php", "progetto\n");
    namespace fs = std::filesystem;
    fs::create_symlink(chiusa + "/segreto.md", P + "/chiuso.md");
    fs::create_symlink(chiusa, P + "/cartella");
    fs::create_symlink(amb.radice() + "/altrove/fuori.md", P + "/fuori.md");
    fs::create_symlink(amb.radice() + "/altrove/fuori.php", P + "/fuori.php");
    fs::create_symlink(P + "/.env", P + "/ambiente.md");
    // A different file of the reference that the project has only as a link into the
    // closed folder, and one that the reference has only as such a link.
    fs::create_symlink(chiusa + "/index.php", P + "/index.php");
    fs::create_symlink(chiusa + "/stile.css", R + "/stile.css");
    rif.commit("inizio", "2024-01-10T10:00:00+01:00");
    prove::scrivi(P + "/stile.css", "progetto\n");
    Impostazioni::aggiungiMaiAprire(chiusa);
    Impostazioni::aggiungiMaiAprire(P + "/privata");

    prove::Sentinella sentinella({chiusa, P + "/privata"});
    const std::string d = Presa::domanda(P, R, std::nullopt, {});
    EXPECT_THAT(sentinella.aperte(), IsEmpty());
    for (const char* mai : {"TESTO-CHIUSO", "TESTO-FUORI", "TESTO-SEGRETO", "TESTO-PRIVATO"})
        EXPECT_EQ(d.find(mai), std::string::npos) << mai;
    // What may not be read reads as a file that cannot be: an empty text, and the other
    // side alone in a difference. Links out are still listed as working files.
    std::vector<std::pair<std::string, std::string>> letti;
    for (auto& [t, testo] : prove::sezioni(d))
        if (t.starts_with("--- DIFFERENZA") || t.starts_with("--- DOCUMENTO") || t.starts_with("--- CODICE"))
            letti.emplace_back(t, testo);
    const auto diff = [](const std::string& f, const std::string& intestazione, const std::string& riga) {
        return "--- riferimento/" + f + "\n+++ progetto/" + f + "\n" + intestazione + "\n" + riga;
    };
    EXPECT_EQ(letti, (std::vector<std::pair<std::string, std::string>>{
                         {"--- DIFFERENZA: index.php ---", diff("index.php", "@@ -1 +0,0 @@", "-riferimento")},
                         {"--- DIFFERENZA: pagina.php ---", diff("pagina.php", "@@ -1 +1 @@", "-riferimento\n+progetto")},
                         {"--- DIFFERENZA: stile.css ---", diff("stile.css", "@@ -0,0 +1 @@", "+progetto")},
                         {"--- DOCUMENTO: ambiente.md ---", ""},
                         {"--- DOCUMENTO: fuori.md ---", ""},
                         {"--- DOCUMENTO: leggimi.md ---", "si legge\n"},
                         {"--- DOCUMENTO: tubo.md ---", ""},
                         {"--- CODICE PROPRIO DEL PROGETTO: fuori.php ---", ""}}));
    EXPECT_NE(d.find("\nfuori.md | "), std::string::npos);
}

// The issue's links: a page and a code file that link to the project's ".env" or to the
// user's "~/.netrc" read as empty, in their own sections and in the differences.
TEST(Presa, NessunSegretoDaiCollegamenti) {
    prove::AmbienteProva amb;
    const std::string P = amb.radice() + "/p", R = amb.radice() + "/r";
    prove::Collegati collegati(P, R, amb.casa());
    const std::string d = Presa::domanda(P, R, std::nullopt, {});
    for (const auto& s : prove::Collegati::segreti()) EXPECT_EQ(d.find(s), std::string::npos) << s;
    EXPECT_EQ(sezione(d, "--- DOCUMENTO: docs.md ---"), "");
    EXPECT_EQ(sezione(d, "--- CODICE PROPRIO DEL PROGETTO: src/inside.php ---"), "");
    EXPECT_EQ(sezione(d, "--- DIFFERENZA: config.php ---"),
              "--- riferimento/config.php\n+++ progetto/config.php\n@@ -1 +0,0 @@\n-<?php // configurazione del modello");
}

// A huge file costs only what the question takes of it: a document is read up to its
// limit, and a file to compare that no real text file could be counts as unreadable.
TEST(Presa, FileEnorme) {
    prove::AmbienteProva amb;
    const std::string P = amb.radice() + "/p", R = amb.radice() + "/r";
    prove::scrivi(R + "/enorme.txt", "riga\n");
    std::filesystem::create_directories(P);
    // 2 GiB each, sparse; sizes that differ, or the search for identical files reads both.
    for (const auto& [f, dimensione] : {std::pair{"/enorme.md", int64_t{2} << 30}, {"/enorme.txt", (int64_t{2} << 30) + 1}}) {
        const int fd = ::open((P + f).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, dimensione), 0);
        ::close(fd);
    }
    const int64_t prima = piccoKb();
    const std::string d = Presa::domanda(P, R, std::nullopt, {});
    EXPECT_LT(piccoKb() - prima, 256 * 1024);
    EXPECT_EQ(sezione(d, "--- DOCUMENTO: enorme.md ---"), std::string(25000, '\0') + avviso);
    EXPECT_EQ(sezione(d, "--- DIFFERENZA: enorme.txt ---"),
              "--- riferimento/enorme.txt\n+++ progetto/enorme.txt\n@@ -1 +0,0 @@\n-riga");
}

TEST(Presa, CartellaVietata) {
    prove::AmbienteProva amb;
    const std::string P = amb.radice() + "/p";
    prove::scrivi(P + "/a.md", "a");
    Impostazioni::aggiungiMaiAprire(P);
    try {
        Presa::domanda(P, std::nullopt, std::nullopt, {});
        ADD_FAILURE() << "nessun errore";
    } catch (const Base::Errore& e) {
        EXPECT_EQ(e.tipo(), Base::Errore::Tipo::cartellaVietata);
    }
}

// Git runs on a repository whose settings name a program for everything Git can start:
// nothing starts, and the question still has Git's history and the differences.
TEST(Presa, GitSenzaProgrammiDelRepository) {
    prove::AmbienteProva amb;
    prove::RepoOstile h(amb.casa() + "/lavori", amb.radice() + "/spie");
    ASSERT_EQ(h.conGitSemplice(), prove::RepoOstile::tutte());
    h.repo.scrivi("sito/pagina.html", "<main>cambiata</main>\n");
    h.sporca();

    const std::string d = Presa::domanda(h.progetto, h.riferimento, std::nullopt, {});
    EXPECT_THAT(h.corse(), IsEmpty());
    const auto storia = sezione(d, "--- STORIA (dal più recente: data, autore, titolo, firma dell'AI se c'è) ---");
    ASSERT_TRUE(storia);
    EXPECT_TRUE(storia->ends_with("2024-01-10 | Prova | inizio | ")) << *storia;
    EXPECT_TRUE(sezione(d, "--- DIFFERENZA: pagina.html ---"));
}
