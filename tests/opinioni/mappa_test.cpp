// The map of a reference: the question, the check of an answer, the vote, and the approval
// that writes the map file and the registry.
#include "opinioni/mappa.h"

#include "segreti/segreti.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/impostazioni.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "base/regole.h"
#include "base/testo.h"
#include "opinioni/testo.h"
#include "riferimento/archivio.h"
#include "collegati.h"
#include "sezione.h"
#include "support/git_prova.h"
#include "support/prove.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace velmora;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

using Righe = std::vector<std::string>;
using Tipi = std::map<std::string, std::string>;

std::string documento(const std::string& domanda, const std::string& f) {
    return prove::sezione(domanda, "DOCUMENTO", f);
}

// The backups left beside a map file.
Righe copie(const std::string& mappa) {
    Righe r;
    const std::string prefisso = fs::path(mappa).filename().string() + ".prima-";
    for (const auto& v : fs::directory_iterator(fs::path(mappa).parent_path()))
        if (v.path().filename().string().starts_with(prefisso)) r.push_back(v.path());
    return r;
}

json leggiJson(const std::string& percorso) { return json::parse(prove::leggi(percorso)); }

} // namespace

TEST(Mappa, DomandaSenzaGit) {
    prove::AmbienteProva amb;
    const std::string R = amb.radice() + "/_Base_", P = amb.radice() + "/sito";
    const std::map<std::string, std::string> file = {
        {"README.md", "# Base\nIl modello.\n"},
        {"a.md", "token = \"abcdefgh\"\n"},
        {".env.md", "SEGRETO=1\n"},
        {"docs/guida.md", "guida\n"},
        {"docs/Readme-it.md", "leggimi\n"},
        {"index.php", "<?php echo 1;\n"},
        {"css/stile.css", "body{}\n"},
    };
    for (const auto& [f, testo] : file) {
        prove::scrivi(R + "/" + f, testo);
        if (!f.starts_with("docs/")) prove::scrivi(P + "/" + f, f == "css/stile.css" ? "body{color:red}\n" : testo);
    }

    const auto d = Mappa::domanda(R, {P});
    const Righe elenco = {".env.md", "README.md", "a.md", "css/stile.css", "docs/Readme-it.md", "docs/guida.md", "index.php"};
    EXPECT_EQ(d.file, elenco);
    Righe righe = {Testo::istruzioni("mappa"), "", "=== RIFERIMENTO: _Base_ ===", "",
                   "--- ELENCO DEI FILE (byte, ultima modifica, numero di modifiche) ---"};
    // Outside Git: no dates, no counts, no history.
    for (const auto& f : elenco) righe.push_back(f + " | " + std::to_string(file.at(f).size()) + " | - | 0");
    // Shallow documents first, a README before the rest; the secret one is never read.
    for (const std::string& r : Righe{"", "--- STORIA (dal pi\u00f9 recente) ---", "", "--- DOCUMENTO: README.md ---",
                                 "# Base\nIl modello.\n", "", "--- DOCUMENTO: a.md ---",
                                 "token = " + std::string(Segreti::nascosto) + "\n", "",
                                 "--- DOCUMENTO: docs/Readme-it.md ---", "leggimi\n", "", "--- DOCUMENTO: docs/guida.md ---",
                                 "guida\n", "", "--- CONFRONTI CON I DERIVATI ---",
                                 "Derivato sito (profilo None, nato il None)",
                                 "  identici: .env.md, README.md, a.md, index.php", "  cambiati: css/stile.css",
                                 "  mancanti: docs/Readme-it.md, docs/guida.md"})
        righe.push_back(r);
    EXPECT_EQ(d.testo, Testo::unisci(righe, "\n"));
    EXPECT_EQ(d.testo.find("SEGRETO"), std::string::npos);

    // No derived projects: no comparison section.
    EXPECT_EQ(Mappa::domanda(R, {}).testo.find("CONFRONTI"), std::string::npos);
}

TEST(Mappa, DomandaConGit) {
    prove::AmbienteProva amb;
    prove::RepoProva repo(amb.radice() + "/repo");
    const std::string R = repo / "modello";
    for (const char* f : {"modello/a.txt", "modello/b.txt", "modello/con spazio.txt", "modello/via.txt",
                          "modello/privato/x.txt", "fuori.txt"})
        repo.scrivi(f, "uno\n");
    const std::string primo = repo.commit("primo", "2024-03-01T10:00:00+01:00");
    repo.scrivi("modello/a.txt", "due\n");
    repo.scrivi("fuori.txt", "due\n");
    const std::string secondo = repo.commit("menu | footer", "2024-04-02T10:00:00+01:00");
    repo.scrivi("fuori.txt", "tre\n");
    repo.commit("solo fuori", "2024-04-03T10:00:00+01:00");
    // Tracked but gone from disk, not tracked, and in a never-open folder: none is listed.
    repo.togli("modello/via.txt");
    repo.scrivi("modello/nuovo.txt", "nuovo\n");
    Impostazioni::aggiungiMaiAprire(R + "/privato");

    const auto d = Mappa::domanda(R, {});
    EXPECT_EQ(d.file, (Righe{"a.txt", "b.txt", "con spazio.txt"}));
    const auto breve = [&](const std::string& c) { return Testo::senzaBianchi(repo.git({"rev-parse", "--short", c})); };
    EXPECT_NE(d.testo.find("---\na.txt | 4 | 2024-04-02 | 2\nb.txt | 4 | 2024-03-01 | 1\n"
                           "con spazio.txt | 4 | 2024-03-01 | 1\n\n--- STORIA (dal pi\u00f9 recente) ---\n"
                           "2024-04-02 " + breve(secondo) + " menu | footer\n2024-03-01 " + breve(primo) + " primo"),
              std::string::npos)
        << d.testo;
    EXPECT_TRUE(d.testo.ends_with(" primo"));

    // A reference inside a never-open folder is refused.
    Impostazioni::aggiungiMaiAprire(R);
    EXPECT_THROW(Mappa::domanda(R, {}), Base::Errore);
}

// The issue's link: the reference's tracked "notes.md" leads to its ".env"; its section is
// empty, and nothing of the secret files reaches the question.
TEST(Mappa, NessunSegretoDaiCollegamenti) {
    prove::AmbienteProva amb;
    const std::string P = amb.radice() + "/p", R = amb.radice() + "/r";
    prove::Collegati collegati(P, R, amb.casa());
    const auto d = Mappa::domanda(R, {P});
    for (const auto& s : prove::Collegati::segreti()) EXPECT_EQ(d.testo.find(s), std::string::npos) << s;
    std::map<std::string, std::string> documenti;
    for (const auto& [titolo, testo] : prove::sezioni(d.testo))
        if (titolo.starts_with("--- DOCUMENTO: ")) documenti[titolo] = testo;
    EXPECT_EQ(documenti, (std::map<std::string, std::string>{{"--- DOCUMENTO: README.md ---", "# Modello\n"},
                                                             {"--- DOCUMENTO: docs.md ---", "# Documentazione del modello\n"},
                                                             {"--- DOCUMENTO: notes.md ---", ""}}));
}

// Three documents are cut to their own limit, the fourth to what the total leaves, and the
// fifth finds the budget used up.
TEST(Mappa, DocumentiNelBudget) {
    prove::AmbienteProva amb;
    const std::string R = amb.radice() + "/rif";
    std::string lungo;
    for (int i = 0; i < 15000; ++i) lungo += "\u00e8 ";
    for (const char* f : {"a.md", "b.md", "c.md", "d.md", "e.md"}) prove::scrivi(R + "/" + f, lungo);

    const std::string t = Mappa::domanda(R, {}).testo;
    const int64_t avviso = Testo::lunghezza(Mappa::avvisoDocumento);
    for (const char* f : {"a.md", "b.md", "c.md"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(documento(t, f), Testo::primi(lungo, Mappa::limiteDocumento) + std::string(Mappa::avvisoDocumento));
    }
    const int64_t resto = Mappa::limiteDocumenti - 3 * (Mappa::limiteDocumento + avviso);
    EXPECT_EQ(documento(t, "d.md"), Testo::primi(lungo, resto) + std::string(Mappa::avvisoDocumento));
    EXPECT_EQ(documento(t, "e.md"), "(nessuna sezione)");
}

TEST(Mappa, Controlla) {
    const Righe file = {"index.php", "assets/img/logo.png", "assets/css/a.css", "css/b.css", "README.md", "../fuori.txt"};
    struct Caso {
        const char* risposta;
        Righe inventati, dimenticati;
    };
    for (const Caso& c : std::vector<Caso>{
             {R"({"parti": [{"tipo": "fissa", "file": ["index.php", "assets/*"]},
                            {"tipo": "libera", "file": ["vecchio.php", "index.php"]}]})",
              {"vecchio.php"},
              {"README.md", "css/b.css"}},
             // An entry of two parts that matches nothing is reported twice; a path out of
             // the folder never matches, not even a listed one.
             {R"({"parti": [{"tipo": "fissa", "file": ["x.php", "*.md", "/etc/passwd"]}, {"file": ["x.php", "../fuori.txt"]}]})",
              {"x.php", "/etc/passwd", "x.php", "../fuori.txt"},
              {"assets/css/a.css", "assets/img/logo.png", "css/b.css", "index.php"}},
             // Values of another type count as absent.
             {R"({"parti": {"tipo": "fissa", "file": ["index.php"]}})",
              {},
              {"README.md", "assets/css/a.css", "assets/img/logo.png", "css/b.css", "index.php"}},
             {R"({"parti": [{"tipo": "fissa", "file": ["index.php", 3]}, {"tipo": "fissa", "file": "css/b.css"}, {"file": ["*"]}]})",
              {},
              {}},
         }) {
        SCOPED_TRACE(c.risposta);
        const auto r = Mappa::controlla(json::parse(c.risposta), file);
        EXPECT_EQ(r.inventati, c.inventati);
        EXPECT_EQ(r.dimenticati, c.dimenticati);
    }
}

TEST(Mappa, Maggioranza) {
    const Righe file = {"index.php", "a.css", "b.css", "nuovo.txt", "../su.txt", "/etc/passwd"};
    const auto fissa = R"({"parti": [{"tipo": "fissa", "file": ["index.php", "*.css"]}]})";
    const auto libera = R"({"parti": [{"tipo": "libera", "file": ["index.php", "*.css"]}]})";
    struct Caso {
        std::vector<const char*> risposte;
        std::vector<Mappa::Decisione> decisioni;
        Tipi tipi;
        Righe contesi;
    };
    for (const Caso& c : std::vector<Caso>{
             {{fissa, fissa, libera}, {}, {{"index.php", "fissa"}, {"a.css", "fissa"}, {"b.css", "fissa"}}, {"nuovo.txt"}},
             {{fissa, libera}, {}, {}, {"index.php", "a.css", "b.css", "nuovo.txt"}},
             {{libera, fissa, fissa, libera, libera}, {}, {{"index.php", "libera"}, {"a.css", "libera"}, {"b.css", "libera"}},
              {"nuovo.txt"}},
             // The user's decisions come first, whatever the answers say.
             {{fissa, fissa},
              {{"*.css", "libera"}, {"a.css", "fissa"}, {"nuovo.txt", "opzionale"}},
              {{"index.php", "fissa"}, {"a.css", "libera"}, {"b.css", "libera"}, {"nuovo.txt", "opzionale"}},
              {}},
             // One answer naming a file twice with two kinds does not vote for it.
             {{R"({"parti": [{"tipo": "fissa", "file": ["index.php", "a.css"]}, {"tipo": "libera", "file": ["*.php"]}]})"},
              {},
              {{"a.css", "fissa"}},
              {"index.php", "b.css", "nuovo.txt"}},
             // A part without a kind says nothing; malformed answers cast no vote.
             {{R"({"parti": [{"file": ["index.php"]}, {"tipo": "fissa", "file": ["index.php"]}, {"tipo": 1, "file": ["a.css"]}]})",
               R"({"parti": "tutto fisso"})", R"([1, 2])"},
              {},
              {{"index.php", "fissa"}},
              {"a.css", "b.css", "nuovo.txt"}},
             // Paths out of the folder never enter the map, whatever covers them.
             {{R"({"parti": [{"tipo": "fissa", "file": ["*", "../su.txt", "/etc/passwd"]}]})"},
              {{"../su.txt", "fissa"}, {"/etc/passwd", "fissa"}},
              {{"index.php", "fissa"}, {"a.css", "fissa"}, {"b.css", "fissa"}, {"nuovo.txt", "fissa"}},
              {}},
             {{}, {}, {}, {"index.php", "a.css", "b.css", "nuovo.txt"}},
         }) {
        std::vector<json> risposte;
        for (const char* r : c.risposte) risposte.push_back(json::parse(r));
        SCOPED_TRACE(json(risposte).dump());
        const auto v = Mappa::maggioranza(risposte, file, c.decisioni);
        EXPECT_EQ(v.tipi, c.tipi);
        EXPECT_EQ(v.contesi, c.contesi);
    }
}

// A reference file whose name begins with "~" is a file like any other: covered, voted on
// and kept in the approved map; absolute paths and ".." still never enter it.
TEST(Mappa, FileCheInizianoConTilde) {
    prove::AmbienteProva amb;
    const std::string R = amb.radice() + "/Base";
    fs::create_directories(R);
    const Righe file = {"index.php", "~bozza.md", "docs/~appunti.md", "../fuori.md", "/etc/passwd"};
    const json risposta = json::parse(R"({"parti": [
        {"tipo": "fissa", "file": ["index.php", "~bozza.md", "../fuori.md", "/etc/passwd"]},
        {"tipo": "libera", "file": ["docs/*"]}]})");

    const auto c = Mappa::controlla(risposta, file);
    EXPECT_EQ(c.inventati, (Righe{"../fuori.md", "/etc/passwd"}));
    EXPECT_EQ(c.dimenticati, Righe{});
    const Tipi tipi = {{"index.php", "fissa"}, {"~bozza.md", "fissa"}, {"docs/~appunti.md", "libera"}};
    const auto v = Mappa::maggioranza({risposta}, file, {});
    EXPECT_EQ(v.tipi, tipi);
    EXPECT_EQ(v.contesi, Righe{});
    EXPECT_EQ(leggiJson(Mappa::approva(risposta, R, file, "Base", "x"))["file"], json(tipi));
}

TEST(Mappa, Approva) {
    prove::AmbienteProva amb;
    const std::string R = amb.radice() + "/_Base_";
    fs::create_directories(R);
    const InfoRiferimento registrato{std::nullopt, amb.radice() + "/mie-scelte", Righe{amb.radice() + "/sito"}};
    Impostazioni::salvaRiferimenti({{R, registrato}});
    const Righe file = {"css/a.css", "doppio.php", "index.php", "nuovo.txt"};
    const json risposta = json::parse(R"({"riassunto": "x", "parti": [
        {"tipo": "fissa", "nome": "base", "file": ["index.php", "doppio.php"]},
        {"tipo": "libera", "file": ["css/*", "doppio.php"]}]})");

    // A new map: the answer's kinds, the file named in the registry entry, which keeps the rest.
    const std::string mappa = Mappa::approva(risposta, R, file, "Modello", "Proposta da Codex, approvata in Velmora.");
    EXPECT_EQ(mappa, amb.dati() + "/mappe/Base.json");
    const json attesa = {{"nome", "Modello"},
                         {"riferimento", R},
                         {"stato", "approvata"},
                         {"approvata", Archivio::oggi()},
                         {"come", "Proposta da Codex, approvata in Velmora."},
                         {"file", {{"index.php", "fissa"}, {"css/a.css", "libera"}}}};
    EXPECT_EQ(prove::leggi(mappa), Json::bello(attesa));
    EXPECT_TRUE(copie(mappa).empty());
    InfoRiferimento voce = registrato;
    voce.mappa = mappa;
    EXPECT_EQ(FineLavoro::riferimenti(), (std::map<std::string, InfoRiferimento>{{R, voce}}));
    EXPECT_EQ(Regole::carica(mappa).file, (Tipi{{"index.php", "fissa"}, {"css/a.css", "libera"}}));

    // The user gave the map profiles, content rules and exclusions; approving again keeps
    // a copy, carries the profiles and rules, and drops the exclusions.
    json modificata = attesa;
    modificata["profili"] = {{"mono", {{"escludi", {"lang/*"}}}}};
    modificata["regole_contenuto"] = json::array({{{"file", "index.php"}, {"deve_contenere", "menu"}}});
    modificata["escludi"] = {"vecchio/*"};
    prove::scrivi(mappa, modificata.dump());
    const int64_t prima = File::secondiOra();
    const json seconda = {{"parti", json::array({{{"tipo", "opzionale"}, {"file", {"*"}}}})}};
    EXPECT_EQ(Mappa::approva(seconda, R, file, "Modello 2", "a mano"), mappa);
    const Righe c = copie(mappa);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(prove::leggi(c[0]), modificata.dump());
    const int64_t secondi = std::stoll(c[0].substr(c[0].rfind('-') + 1));
    EXPECT_GE(secondi, prima);
    EXPECT_LE(secondi, File::secondiOra());
    json nuova = leggiJson(mappa);
    EXPECT_EQ(nuova["profili"], modificata["profili"]);
    EXPECT_EQ(nuova["regole_contenuto"], modificata["regole_contenuto"]);
    EXPECT_FALSE(nuova.contains("escludi"));
    EXPECT_EQ(nuova["nome"], "Modello 2");
    const Regole r = Regole::carica(mappa);
    EXPECT_EQ(r.file, (Tipi{{"css/a.css", "opzionale"}, {"doppio.php", "opzionale"}, {"index.php", "opzionale"},
                            {"nuovo.txt", "opzionale"}}));
    EXPECT_EQ(r.regoleContenuto.size(), 1u);
    EXPECT_TRUE(r.escludi.empty());
    EXPECT_EQ(FineLavoro::riferimenti().at(R), voce);

    // Another approval in the same second keeps the map it replaces beside the earlier
    // backup, which stays as it was.
    const std::string primaCopia = prove::leggi(c[0]);
    const std::string sostituita = prove::leggi(mappa);
    for (int64_t s = File::secondiOra(); s < File::secondiOra() + 5; ++s) {
        const std::string occupato = mappa + ".prima-" + std::to_string(s);
        if (!fs::exists(occupato)) prove::scrivi(occupato, "occupato");
    }
    EXPECT_EQ(Mappa::approva(seconda, R, file, "Modello 3", "a mano"), mappa);
    EXPECT_EQ(prove::leggi(c[0]), primaCopia);
    Righe seconde;
    for (const auto& f : copie(mappa))
        if (prove::leggi(f) == sostituita) seconde.push_back(f);
    ASSERT_EQ(seconde.size(), 1u);
    EXPECT_TRUE(seconde[0].ends_with("-2"));

    // A reference without an entry gets one; an answer without parts, an empty table.
    const std::string altro = amb.radice() + "/altro";
    const std::string suaMappa = Mappa::approva(json::object(), altro, file, "", "");
    EXPECT_EQ(suaMappa, amb.dati() + "/mappe/altro.json");
    EXPECT_EQ(leggiJson(suaMappa)["file"], json::object());
    EXPECT_EQ(Regole::carica(suaMappa).file, Tipi{});
    EXPECT_EQ(FineLavoro::riferimenti().at(altro),
              (InfoRiferimento{suaMappa, amb.dati() + "/scelte", Righe{}}));
    EXPECT_EQ(FineLavoro::riferimenti().at(R), voce);
}

// Two references whose folders have the same name never share a map file.
TEST(Mappa, StessoNomeDueRiferimenti) {
    prove::AmbienteProva amb;
    const std::string A = amb.radice() + "/uno/_Base_", B = amb.radice() + "/due/Base";
    fs::create_directories(A);
    fs::create_directories(B);
    const json fissa = {{"parti", json::array({{{"tipo", "fissa"}, {"file", {"*"}}}})}};
    const json libera = {{"parti", json::array({{{"tipo", "libera"}, {"file", {"*"}}}})}};
    const std::string comune = amb.dati() + "/mappe/Base.json";
    const std::string propria = amb.dati() + "/mappe/Base-" + FineLavoro::chiave(Base::reale(B)) + ".json";

    EXPECT_EQ(Mappa::approva(fissa, A, {"a.txt"}, "A", ""), comune);
    EXPECT_EQ(Mappa::approva(libera, B, {"a.txt"}, "B", ""), propria);
    EXPECT_TRUE(copie(comune).empty());
    // Each keeps its own file from then on, and each approval backs up only its own.
    EXPECT_EQ(Mappa::approva(libera, B, {"b.txt"}, "B", ""), propria);
    EXPECT_EQ(Mappa::approva(fissa, A, {"c.txt"}, "A", ""), comune);
    EXPECT_EQ(copie(propria).size(), 1u);
    EXPECT_EQ(copie(comune).size(), 1u);
    const auto registro = FineLavoro::riferimenti();
    EXPECT_EQ(Regole::carica(registro.at(A).mappa).file, (Tipi{{"c.txt", "fissa"}}));
    EXPECT_EQ(Regole::carica(registro.at(B).mappa).file, (Tipi{{"b.txt", "libera"}}));

    // A map file that names no reference is not another reference's.
    const std::string C = amb.radice() + "/tre/Solo";
    prove::scrivi(amb.dati() + "/mappe/Solo.json", R"({"nome": "fatta a mano"})");
    EXPECT_EQ(Mappa::approva(fissa, C, {"a.txt"}, "C", ""), amb.dati() + "/mappe/Solo.json");
    // Nor is a file naming the same folder through a link.
    fs::create_directories(amb.radice() + "/quattro");
    fs::create_directory_symlink(A, amb.radice() + "/quattro/_Base_");
    EXPECT_EQ(Mappa::fileMappa(amb.radice() + "/quattro/_Base_"), comune);
}

TEST(Mappa, ApprovaSenzaCartella) {
    prove::AmbienteProva amb;
    prove::scrivi(amb.radice() + "/unfile", "x");
    amb.imposta("VELMORA_DATI", amb.radice() + "/unfile/dati");
    EXPECT_THROW(Mappa::approva(json::object(), amb.radice() + "/rif", {"a.txt"}, "", ""), Base::ErroreScrittura);
}
