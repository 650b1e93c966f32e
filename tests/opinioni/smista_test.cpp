// The triage: the question built from a comparison's problem files, and the answer's
// customisations as choices to confirm.
#include "opinioni/smista.h"

#include "segreti/segreti.h"
#include "base/json.h"
#include "opinioni/testo.h"
#include "riferimento/archivio.h"
#include "collegati.h"
#include "riferimento/confronto.h"
#include "sezione.h"
#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;
using nlohmann::json;

namespace {

using Righe = std::vector<std::string>;

// A reference and a project made from it, and the comparison that the triage reads.
struct Coppia {
    prove::AmbienteProva ambiente;
    std::string R = ambiente.radice() + "/_Base_", P = ambiente.radice() + "/sito";
    EsitoConfronto esito{.derivato = P, .riferimento = R, .giudizio = Giudizio{}};

    void problema(const std::string& f, const std::optional<std::string>& rif, const std::optional<std::string>& sito) {
        if (rif) prove::scrivi(R + "/" + f, *rif);
        if (sito) prove::scrivi(P + "/" + f, *sito);
        esito.giudizio->problemi.push_back(f);
    }
};

std::string intestazione(const std::string& nome) {
    return Testo::istruzioni("smista") + "\n\n=== PROGETTO sito, RIFERIMENTO " + nome + " ===";
}

// Lines that differ in every line: a difference about twice as long as one text.
std::string righe(int n, const std::string& come) {
    std::string t;
    for (int i = 0; i < n; ++i) t += "riga " + std::to_string(i) + " " + come + "\n";
    return t;
}

std::string sezione(const std::string& domanda, const std::string& f) {
    return prove::sezione(domanda, "FILE", f);
}

} // namespace

TEST(Smista, SenzaGiudizioSoloIntestazione) {
    Coppia c;
    c.problema("a.txt", "a\n", "b\n");
    struct Caso {
        std::string regole;
        bool giudizio;
        std::string nome;
    };
    for (const Caso& k : std::vector<Caso>{
             {"", false, "_Base_"},
             {"Modello", false, "Modello"},
             // A map without a name: the reference folder names it, as it stands.
             {"", true, "_Base_"},
         }) {
        SCOPED_TRACE(k.regole);
        EsitoConfronto e = c.esito;
        e.regole = k.regole;
        if (!k.giudizio) e.giudizio.reset();
        const auto d = Smista::domanda(e);
        EXPECT_EQ(d.file, k.giudizio ? Righe{"a.txt"} : Righe{});
        if (k.giudizio)
            EXPECT_TRUE(d.testo.starts_with(intestazione(k.nome) + "\n\n--- FILE: a.txt ---\n"));
        else
            EXPECT_EQ(d.testo, intestazione(k.nome));
    }
}

TEST(Smista, Domanda) {
    Coppia c;
    c.esito.regole = "Modello";
    c.problema("a.txt", "uno\ndue\ntre\n", "uno\nDUE\ntre\napi_key = \"sk-abcdefghijklmnopqrst\"\n");
    c.problema(".env", "A=1\n", "A=2\n");
    c.problema("conf/.env.locale", "A=1\n", "A=2\n");
    c.problema("manca.txt", "c'era\n", std::nullopt);
    c.problema("uguale.txt", "uguale\n", "uguale\r\n");
    c.esito.aggiornamenti_persi = {
        {"1a2b3c4", "2024-05-02", "Nuovo menu", {"a.txt"}, std::nullopt},
        {"2b3c4d5", "2024-05-03", "Niente", {}, std::nullopt},
        {"3c4d5e6", "2024-05-09", "Footer", {"manca.txt", "a.txt"}, 0.25},
    };

    const auto d = Smista::domanda(c.esito);
    // Secret files get no section; a file the project lacks still does.
    EXPECT_EQ(d.file, (Righe{"a.txt", "manca.txt", "uguale.txt"}));
    EXPECT_EQ(d.testo, intestazione("Modello") +
                           "\n\n--- FILE: a.txt ---\n"
                           "Aggiornamenti del riferimento forse non ricevuti: 2024-05-02 \u00abNuovo menu\u00bb; "
                           "2024-05-09 \u00abFooter\u00bb\n"
                           "--- riferimento/a.txt\n+++ progetto/a.txt\n@@ -1,3 +1,4 @@\n uno\n-due\n+DUE\n tre\n"
                           "+api_key = " +
                           std::string(Segreti::nascosto) +
                           "\n\n--- FILE: manca.txt ---\n"
                           "Aggiornamenti del riferimento forse non ricevuti: 2024-05-09 \u00abFooter\u00bb\n"
                           "(il file manca nel progetto)"
                           // Lines equal but for their line ends: an empty difference, sent as it is.
                           "\n\n--- FILE: uguale.txt ---\n");
}

// Each difference is cut to its limit, and the cut text is what the total counts; a
// difference that no longer fits is replaced, the replacement counts too, and a later
// small one that fits is still sent.
TEST(Smista, LimitiDelleDifferenze) {
    Coppia c;
    const int grandi = 19;
    for (int i = 0; i < grandi + 1; ++i) c.problema("g" + std::to_string(100 + i) + ".txt", righe(400, "uguale"), righe(400, "cambiata"));
    const std::string piccolaR = "x\n";
    const std::string testa = Testo::differenza(piccolaR, "\n", "riferimento/p1.txt", "progetto/p1.txt", 1);
    const int64_t tagliata = Smista::limiteDiff + Testo::lunghezza(Testo::avvisoDifferenza);
    const int64_t restano = Smista::limiteTotale - grandi * tagliata - Testo::lunghezza(Smista::troppo);
    ASSERT_GT(restano, Testo::lunghezza(testa));
    // p1 fills the budget exactly; p2 is one scalar too many.
    std::string riempie;
    while (Testo::lunghezza(testa) + static_cast<int64_t>(riempie.size()) < restano) riempie += riempie.size() % 2 ? " " : "a";
    c.problema("p1.txt", piccolaR, riempie + "\n");
    c.problema("p2.txt", piccolaR, "b\n");

    const auto d = Smista::domanda(c.esito);
    ASSERT_EQ(d.file.size(), static_cast<size_t>(grandi + 3));
    for (int i = 0; i < grandi; ++i) {
        const std::string s = sezione(d.testo, "g" + std::to_string(100 + i) + ".txt");
        EXPECT_EQ(Testo::lunghezza(s), tagliata);
        EXPECT_TRUE(s.ends_with(Testo::avvisoDifferenza));
    }
    EXPECT_EQ(sezione(d.testo, "g119.txt"), Smista::troppo);
    const std::string p1 = sezione(d.testo, "p1.txt");
    EXPECT_EQ(Testo::lunghezza(p1), restano);
    EXPECT_TRUE(p1.starts_with("--- riferimento/p1.txt\n"));
    EXPECT_EQ(sezione(d.testo, "p2.txt"), Smista::troppo);
}

TEST(Smista, Proposte) {
    const Righe chiesti = {"a.txt", "css/tema.css", "caff\u00e8.txt"};
    const json risposta = json::parse(R"({"riassunto": "ok", "voci": [
        {"file": "a.txt", "tipo": "personalizzazione", "spiegazione": "il menu del cliente"},
        {"file": "css/tema.css", "tipo": "personalizzazione"},
        {"file": "a.txt", "tipo": "problema", "spiegazione": "manca un aggiornamento"},
        {"file": "css/tema.css", "tipo": "dubbio"},
        {"file": ["a.txt"], "tipo": "personalizzazione"},
        {"tipo": "personalizzazione", "spiegazione": "senza file"},
        {"file": "a.txt", "tipo": "Personalizzazione"},
        {"file": "altro.txt", "tipo": "personalizzazione", "spiegazione": "non era nella domanda"},
        {"file": "/etc/passwd", "tipo": "personalizzazione"},
        {"file": "css/../../fuori.txt", "tipo": "personalizzazione"},
        {"file": "caffe\u0300.txt", "tipo": "personalizzazione", "spiegazione": 3}
    ]})");
    const auto s = Smista::proposte(risposta, "Codex", "2024-06-01", chiesti);
    const std::string da = "proposta da Codex, da confermare";
    EXPECT_EQ(s, (std::vector<Scelta>{
                     {.file = "a.txt", .stato = "voluta", .perche = "personalizzazione: il menu del cliente",
                      .dal = "2024-06-01", .decisa_da = da},
                     {.file = "css/tema.css", .stato = "voluta", .perche = "personalizzazione: ", .dal = "2024-06-01",
                      .decisa_da = da},
                     // Named in the other Unicode form: the choice names the file as the question did.
                     {.file = "caff\u00e8.txt", .stato = "voluta", .perche = "personalizzazione: ",
                      .dal = "2024-06-01", .decisa_da = da},
                 }));

    // Answers of another shape give nothing, and nothing leaves the question's files.
    for (const char* r : {R"({})", R"([])", R"({"voci": {"file": "a.txt", "tipo": "personalizzazione"}})",
                          R"({"voci": [{"file": "a.txt", "tipo": "personalizzazione"}, 3]})"}) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(Smista::proposte(json::parse(r), "Codex", "2024-06-01", chiesti).empty());
    }
    EXPECT_TRUE(Smista::proposte(risposta, "Codex", "2024-06-01", {"../a.txt", "/etc/passwd"}).empty());
}

// An answer's path is read as the question spelled its files: "./x" and "x" are one file;
// what could lead elsewhere, or was not asked about, is no file of the question.
TEST(Smista, FileChiesto) {
    const Righe chiesti = {"css/header.css", "~bozza.md", "caff\u00e8.txt"};
    const std::vector<std::pair<const char*, std::optional<std::string>>> casi = {
        {"css/header.css", "css/header.css"},
        {"./css/header.css", "css/header.css"},
        {"././css/./header.css", "css/header.css"},
        {"css//header.css", "css/header.css"},
        {"./~bozza.md", "~bozza.md"},
        {"./caffe\u0300.txt", "caff\u00e8.txt"},
        {"/css/header.css", std::nullopt},
        {"css/../css/header.css", std::nullopt},
        {"../css/header.css", std::nullopt},
        {"./altro.css", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [risposta, atteso] : casi) {
        SCOPED_TRACE(risposta);
        EXPECT_EQ(Smista::fileChiesto(risposta, chiesti), atteso);
    }
}

// The proposals the user confirms go into the project's choices file: what the file held
// stays, keys this program does not know included, and a file already chosen keeps its
// choice.
TEST(Smista, ProposteNelFileDelleScelte) {
    Coppia c;
    const std::string cartellaScelte = c.ambiente.dati() + "/scelte";
    const ProgettoVelmora progetto{c.P, c.R, std::nullopt, cartellaScelte};
    const std::string file = cartellaScelte + "/sito.json";
    const json prima = {{"versione", 2},
                        {"sito", c.P},
                        {"scelte", json::array({{{"file", "b.txt"}, {"perche", "nostro"}, {"colore", "blu"}}})}};
    prove::scrivi(file, prima.dump());

    const json risposta = {{"voci", json::array({{{"file", "a.txt"}, {"tipo", "personalizzazione"}, {"spiegazione", "x"}},
                                                 {{"file", "b.txt"}, {"tipo", "personalizzazione"}}})}};
    const auto proposte = Smista::proposte(risposta, "Claude Code", "2024-06-01", {"a.txt", "b.txt"});
    ASSERT_EQ(proposte.size(), 2u);
    EXPECT_EQ(Archivio::aggiungiScelte(progetto, proposte), std::vector<Scelta>{proposte[0]});

    json atteso = prima;
    atteso["scelte"].push_back(json(proposte[0]));
    EXPECT_EQ(prove::leggi(file), Json::bello(atteso));
    const auto lette = Scelta::carica(file);
    ASSERT_EQ(lette.size(), 2u);
    EXPECT_EQ(lette[1].decisa_da, "proposta da Claude Code, da confermare");
}

// The issue's links: the project's "config.php" to its own ".env", its "docs.md" to the
// user's "~/.netrc", the reference's tracked "notes.md" to the reference's ".env". Each
// reads as empty, so its difference shows the other side alone.
TEST(Smista, NessunSegretoDaiCollegamenti) {
    prove::AmbienteProva amb;
    const std::string P = amb.radice() + "/p", R = amb.radice() + "/r";
    prove::Collegati collegati(P, R, amb.casa());
    Regole mappa;
    mappa.nome = "Modello";
    mappa.file = std::map<std::string, std::string>{{"config.php", "fissa"}, {"docs.md", "fissa"}, {"notes.md", "fissa"}};
    const auto d = Smista::domanda(Confronto::confronta(P, R, {.regole = mappa}));
    for (const auto& s : prove::Collegati::segreti()) EXPECT_EQ(d.testo.find(s), std::string::npos) << s;
    EXPECT_EQ(d.file, (Righe{"config.php", "docs.md", "notes.md"}));
    const auto diff = [](const std::string& f, const std::string& corpo) {
        return "--- riferimento/" + f + "\n+++ progetto/" + f + "\n" + corpo;
    };
    EXPECT_EQ(sezione(d.testo, "config.php"), diff("config.php", "@@ -1 +0,0 @@\n-<?php // configurazione del modello"));
    EXPECT_EQ(sezione(d.testo, "docs.md"), diff("docs.md", "@@ -1 +0,0 @@\n-# Documentazione del modello"));
    EXPECT_EQ(sezione(d.testo, "notes.md"), diff("notes.md", "@@ -0,0 +1 @@\n+# Note del progetto"));
}
