// The written reports for the agents: the file state of a project and its comparison with
// the reference, word for word.
#include "opinioni/resoconto.h"

#include "base/controlli.h"
#include "base/copia.h"
#include "base/testo.h"
#include "riferimento/confronto.h"
#include "support/git_prova.h"
#include "support/prove.h"

#include <gtest/gtest.h>
#include <time.h>

using namespace velmora;
using Lista = std::vector<std::string>;

namespace {

// n files "<cartella>/f<i>.txt".
Lista file(const std::string& cartella, int n) {
    Lista r;
    for (int i = 0; i < n; ++i) r.push_back(cartella + "/f" + std::to_string(i) + ".txt");
    return r;
}

std::string corto(const prove::RepoProva& r, const std::string& hash) {
    return Testo::senzaBianchi(r.git({"rev-parse", "--short", hash}));
}

Scelta scelta(std::string file, std::string perche) {
    Scelta s;
    s.file = std::move(file);
    s.perche = std::move(perche);
    return s;
}

} // namespace

TEST(Resoconto, Elenco) {
    const Lista dodici = file("a", 12);
    Lista attese;
    for (const auto& f : dodici) attese.push_back("- `" + f + "`");
    EXPECT_EQ(Resoconto::elenco(dodici, 12), attese);
    Lista tredici = dodici;
    tredici.push_back("a/ultimo.txt");
    attese.push_back("- \u2026 e altri 1");
    EXPECT_EQ(Resoconto::elenco(tredici, 12), attese);
    EXPECT_EQ(Resoconto::elenco({}, 12), Lista{});
    EXPECT_EQ(Resoconto::elenco({"a", "b", "c"}, 0), Lista{"- \u2026 e altri 3"});
}

TEST(Resoconto, PluraleDiLavoroPerCartella) {
    EXPECT_EQ(Resoconto::plurale(1, "gruppo", "gruppi"), "1 gruppo");
    EXPECT_EQ(Resoconto::plurale(0, "gruppo", "gruppi"), "0 gruppi");
    EXPECT_EQ(Resoconto::plurale(2, "gruppo", "gruppi"), "2 gruppi");

    const std::pair<const char*, bool> casi[] = {
        {".claude/settings.json", true}, {"src/.cache/a.js", true}, {".env", false},
        {"a/./b", false}, // "." alone is no hidden folder
        {"src/a.js", false},           {"src/.nascosto", false}, // only folders count
    };
    for (const auto& [percorso, atteso] : casi) EXPECT_EQ(Resoconto::diLavoro(percorso), atteso) << percorso;

    // Most files first; ties keep the order of first appearance.
    EXPECT_EQ(Resoconto::perCartella({"b/1", "a.txt", "c/1", "c/2", "b/2", "/d/1", "c/x/3"}),
              (Lista{"- `c`: 3 file", "- `b`: 2 file", "- `(cartella principale)`: 1 file", "- `d`: 1 file"}));
}

TEST(Resoconto, GiornoOra) {
    prove::AmbienteProva amb;
    amb.imposta("TZ", "UTC");
    ::tzset();
    EXPECT_EQ(Resoconto::giornoOra("2026-03-05T14:07:09.120Z"), "5/3 alle 14:07");
    EXPECT_EQ(Resoconto::giornoOra("2026-03-05T14:07:09Z"), "5/3 alle 14:07");
    EXPECT_EQ(Resoconto::giornoOra("ieri sera"), "ieri sera");
}

// A Git project with every kind of news: a deleted file, a changed one, new files (one in
// an agent's hidden folder), an open document, copies in the open and in hidden folders,
// a secret file.
TEST(Resoconto, StatoDiUnProgettoGit) {
    prove::AmbienteProva amb;
    prove::RepoProva r(amb.radice() + "/sito");
    const std::string foglio(3000, 'a'), nascosto(3000, 'b');
    r.scrivi("index.html", "<p>uno</p>\n");
    r.scrivi("vecchio.txt", "vecchio\n");
    r.scrivi("copia/uno.css", foglio);
    r.scrivi("copia/due.css", foglio);
    r.scrivi(".claude/y.css", nascosto);
    r.scrivi(".cursor/x.css", nascosto);
    r.commit("primo salvataggio", "2024-03-01T10:00:00+01:00");
    r.scrivi("index.html", "<p>due</p>\n");
    r.togli("vecchio.txt");
    r.scrivi("nuovo.txt", "nuovo\n");
    r.scrivi(".claude/note.md", "appunti\n");
    r.scrivi("~$lettera.docx", "blocco");
    r.scrivi(".env", "PASSWORD=x\n");

    EXPECT_EQ(Resoconto::stato(Controlli::statoFile(r.percorso())),
              "## Stato dei file: sito\n"
              "\n"
              "- Ultimo salvataggio in Git: 2024-03-01, «primo salvataggio».\n"
              "- **1 file salvati in Git e poi cancellati dal disco.** Si recuperano dalla storia di Git:\n"
              "  - `vecchio.txt`\n"
              "- **1 file modificato non salvati in Git.** Se un'altra AI lavora sugli stessi file, il rischio di "
              "sovrascrivere è concreto:\n"
              "  - `index.html`\n"
              "- 4 file nuovi, mai salvati in Git:\n"
              "  - `.env`\n"
              "  - `nuovo.txt`\n"
              "  - `~$lettera.docx`\n"
              "  - più 1 file nelle cartelle di lavoro nascoste delle AI (`.claude`)\n"
              "- **Documenti forse aperti adesso** (c'è il file di blocco di Word o LibreOffice). Le correzioni fatte "
              "lì non sono ancora nel file:\n"
              "  - `~$lettera.docx`\n"
              "- **File identici in più posti** (1 gruppo). Può essere voluto, ma spesso è una copia dimenticata:\n"
              "  - `copia/due.css` = `copia/uno.css`\n"
              "- 1 gruppo di file identici solo dentro le cartelle di lavoro nascoste delle AI: normale.\n"
              "- 1 file con password o chiavi (per esempio `.env`, `config-secrets.php`): non li ho letti e non "
              "verranno mai mandati a un'AI.\n");
}

// A project without Git, against the copy made when an agent started.
TEST(Resoconto, StatoSenzaGitConLaCopia) {
    prove::AmbienteProva amb;
    const std::string P = amb.radice() + "/libro";
    prove::scrivi(P + "/capitolo.md", "uno\n");
    prove::scrivi(P + "/vecchio.md", "vecchio\n");
    ASSERT_TRUE(Copia::fai(P, "inizio", {.ai = "claude"}));
    prove::scrivi(P + "/capitolo.md", "uno e due\n");
    std::filesystem::remove(P + "/vecchio.md");
    prove::scrivi(P + "/nuovo.md", "nuovo\n");
    prove::scrivi(P + "/.cursor/piano.md", "piano\n");

    EXPECT_EQ(Resoconto::stato(Controlli::statoFile(P)),
              "## Stato dei file: libro\n"
              "\n"
              "- Non usa Git: Velmora confronta con la sua copia dei file (prima che Claude Code iniziasse).\n"
              "- **1 file sparito dal disco.** Velmora ne ha una copia (1):\n"
              "  - `vecchio.md`\n"
              "- **1 file cambiato.** Se un'altra AI lavora sugli stessi file, il rischio di sovrascrivere è "
              "concreto:\n"
              "  - `capitolo.md`\n"
              "- 2 file nuovi:\n"
              "  - `nuovo.md`\n"
              "  - più 1 file nelle cartelle di lavoro nascoste delle AI\n");
}

TEST(Resoconto, StatoCasi) {
    prove::AmbienteProva amb;
    amb.imposta("TZ", "UTC");
    ::tzset();
    const std::string testa = "## Stato dei file: sito\n\n";
    const std::string tuttoInOrdine = "- Tutto in ordine: niente di non salvato, cancellato, aperto o doppio.\n";
    auto git = [](Lista nuovi = {}) {
        return StatoFile{.cartella = "/x/sito", .git = StatoGit{.radice = "/x/sito", .nuovi = std::move(nuovi)}};
    };
    auto copia = [](std::string quando, std::optional<std::string> ai, std::string data) {
        return StatoFile{.cartella = "/x/sito",
                         .copia = StatoCopia{.quando = std::move(quando), .data = std::move(data), .ai = std::move(ai)}};
    };

    std::vector<std::pair<StatoFile, std::string>> casi;
    // Secret files and copies inside hidden folders do not spoil the all-clear.
    StatoFile pulito = git();
    pulito.segreti = 2;
    pulito.doppi = {{".claude/a", ".cursor/a"}};
    casi.emplace_back(pulito, testa +
                                  "- 1 gruppo di file identici solo dentro le cartelle di lavoro nascoste delle AI: "
                                  "normale.\n"
                                  "- 2 file con password o chiavi (per esempio `.env`, `config-secrets.php`): non li "
                                  "ho letti e non verranno mai mandati a un'AI.\n" +
                                  tuttoInOrdine);
    // Thirteen new files are counted per folder.
    Lista tredici = file("b", 5);
    for (auto& f : file("a", 8)) tredici.push_back(f);
    casi.emplace_back(git(tredici), testa + "- 13 file nuovi, mai salvati in Git:\n  - `a`: 8 file\n  - `b`: 5 file\n");
    casi.emplace_back(git(file("a", 12)), [] {
        std::string t = "## Stato dei file: sito\n\n- 12 file nuovi, mai salvati in Git:\n";
        for (const auto& f : file("a", 12)) t += "  - `" + f + "`\n";
        return t;
    }());
    casi.emplace_back(git({".claude/a.md", ".claude/b.md", ".claude/c/d.md"}),
                      testa + "- 3 file nuovi, mai salvati in Git:\n"
                              "  - più 3 file nelle cartelle di lavoro nascoste delle AI (`.claude`)\n");
    // Thirteen groups with a path in the open: twelve lines and the rest.
    StatoFile doppi = git();
    std::string righeDoppi;
    for (int i = 0; i < 13; ++i) {
        const std::string n = std::to_string(i);
        doppi.doppi.push_back({".cursor/" + n, "src/" + n});
        if (i < 12) righeDoppi += "  - `.cursor/" + n + "` = `src/" + n + "`\n";
    }
    casi.emplace_back(doppi, testa +
                                 "- **File identici in più posti** (13 gruppi). Può essere voluto, ma spesso è una "
                                 "copia dimenticata:\n" +
                                 righeDoppi + "  - \u2026 e altri 1 gruppi\n");
    // An agent missing from the table, a time that does not read, one that does.
    StatoFile sparito = copia("inizio", "sconosciuta", "");
    sparito.copia->spariti = {"a.md", "b.md"};
    casi.emplace_back(sparito, testa +
                                   "- Non usa Git: Velmora confronta con la sua copia dei file (prima che l'AI "
                                   "iniziasse).\n"
                                   "- **2 file spariti dal disco.** Di questi Velmora non ha il contenuto.\n"
                                   "  - `a.md`\n  - `b.md`\n");
    casi.emplace_back(copia("controllo", std::nullopt, "ieri"),
                      testa + "- Non usa Git: Velmora confronta con la sua copia dei file (dal controllo del ieri).\n" +
                          tuttoInOrdine);
    casi.emplace_back(copia("controllo", std::nullopt, "2026-03-05T14:07:09.120Z"),
                      testa +
                          "- Non usa Git: Velmora confronta con la sua copia dei file (dal controllo del 5/3 alle "
                          "14:07).\n" +
                          tuttoInOrdine);
    // Neither Git nor a copy never reads as all clear.
    casi.emplace_back(StatoFile{.cartella = "/x/sito", .segreti = 1},
                      testa +
                          "- **Non usa Git** e Velmora non ha ancora una copia dei file: dal prossimo lavoro di "
                          "un'AI vedrà cosa cambia, cosa è nuovo e cosa sparisce.\n"
                          "- 1 file con password o chiavi (per esempio `.env`, `config-secrets.php`): non li ho letti "
                          "e non verranno mai mandati a un'AI.\n");
    for (const auto& [s, atteso] : casi) EXPECT_EQ(Resoconto::stato(s), atteso);
}

namespace {

// A reference in Git with one update that the project, born from it, never received.
struct Famiglia {
    prove::AmbienteProva amb;
    prove::RepoProva modello{amb.radice() + "/modello"};
    prove::RepoProva sito{amb.radice() + "/sito"};
    std::string aggiornamento;
    Famiglia() {
        for (const char* f : {"index.php", "stile.css", "footer.php", "menu.php", "extra.php"}) modello.scrivi(f, "base\n");
        modello.commit("inizio", "2024-01-10T10:00:00+01:00");
        for (const char* f : {"index.php", "stile.css", "footer.php", "extra.php"}) sito.scrivi(f, "base\n");
        sito.scrivi("config.php", "<?php return ['profile' => 'multi'];\n");
        sito.commit("nato dal modello", "2024-02-01T10:00:00+01:00");
        sito.scrivi("footer.php", "base\nil nostro piede\n");
        modello.scrivi("stile.css", "base\nnuovo stile\n");
        aggiornamento = corto(modello, modello.commit("nuovo stile", "2024-03-01T10:00:00+01:00"));
    }
};

} // namespace

TEST(Resoconto, ConfrontoSenzaMappa) {
    Famiglia f;
    const EsitoConfronto e = Confronto::confronta(f.sito.percorso(), f.modello.percorso());
    EXPECT_EQ(Resoconto::dettagli(e.aggiornamenti_persi.at(0), e), "`stile.css` è diverso");
    EXPECT_EQ(Resoconto::confronto(e),
              "## sito confrontato con modello\n"
              "\n"
              "- Il progetto è nato il 2024-02-01 («nato dal modello»).\n"
              "- Profilo: `multi`.\n"
              "- Dei 5 file del riferimento che vanno nei progetti: 2 identici, 2 cambiati, 1 mancanti.\n"
              "\n"
              "### Aggiornamenti del riferimento arrivati dopo la nascita del progetto\n"
              "\n"
              "Il riferimento è cambiato e in questi file il progetto è diverso o non li ha. Può essere una scelta "
              "voluta: lo dirà la mappa del riferimento (passo 2).\n"
              "\n"
              "- **2024-03-01** «nuovo stile» (`" +
                  f.aggiornamento +
                  "`): `stile.css` è diverso.\n"
                  "\n"
                  "### File del riferimento che il progetto non ha\n"
                  "- `menu.php`\n"
                  "\n"
                  "### File del riferimento cambiati nel progetto\n"
                  "Molti sono personalizzazioni normali (nomi, testi, colori, impostazioni).\n"
                  "- `footer.php`\n"
                  "- `stile.css`\n");
    // Without a map name the reference goes by its folder; a missing file reads "manca".
    Aggiornamento a{.commit = "abc1234", .data = "2024-04-01", .titolo = "t", .file = {"menu.php", "stile.css"}};
    EXPECT_EQ(Resoconto::dettagli(a, e), "`menu.php` manca; `stile.css` è diverso");
}

TEST(Resoconto, ConfrontoConLaMappa) {
    Famiglia f;
    Regole mappa;
    mappa.nome = "Sito base";
    mappa.file = std::map<std::string, std::string>{
        {"index.php", "fissa"}, {"stile.css", "fissa"}, {"footer.php", "libera"}, {"menu.php", "opzionale"}};
    mappa.regoleContenuto = {{{"file", "index.php"}, {"deve_contenere", "<main>"}, {"perche", "Serve ai lettori."}}};
    f.sito.scrivi("extra.php", "nostro\n");
    f.sito.scrivi("index.php", "cambiato\n");

    const EsitoConfronto e =
        Confronto::confronta(f.sito.percorso(), f.modello.percorso(), {.regole = mappa, .scelte = {}});
    const std::string meta = "## sito confrontato con Sito base\n"
                             "\n"
                             "- Il progetto è nato il 2024-02-01 («nato dal modello»).\n"
                             "- Profilo: `multi`.";
    const std::string giudizio = "**3 cose da controllare** nelle parti che devono seguire il riferimento.\n"
                                 "\n"
                                 "### Aggiornamenti del riferimento che il progetto non ha ricevuto\n"
                                 "\n"
                                 "- **2024-03-01** «nuovo stile» (`" +
                                 f.aggiornamento +
                                 "`): `stile.css` è diverso.\n"
                                 "\n"
                                 "### Parti fisse cambiate nel progetto, senza un aggiornamento recente del "
                                 "riferimento\n"
                                 "Il progetto le ha modificate per conto suo: può essere una personalizzazione da "
                                 "riportare nel riferimento, o un errore.\n"
                                 "- `index.php`\n"
                                 "\n"
                                 "- **`index.php` non contiene «<main>».** Serve ai lettori.\n"
                                 "\n"
                                 "### Differenze normali\n"
                                 "- 1 parte libera cambiata, come previsto dalla mappa.\n"
                                 "- Moduli opzionali non usati: `menu.php`.\n"
                                 "- File non ancora nella mappa (da aggiungere): `extra.php`.\n";
    EXPECT_EQ(Resoconto::conMappa(e), giudizio);
    EXPECT_EQ(Resoconto::confronto(e), meta + "\n\n" + giudizio);

    EsitoConfronto senza = e;
    senza.giudizio.reset();
    EXPECT_EQ(Resoconto::conMappa(senza), "");
}

// The intended choices and those to review, and a judgement with nothing to report.
TEST(Resoconto, ConMappaScelte) {
    prove::AmbienteProva amb("it");
    EsitoConfronto e{.derivato = "/x/sito", .riferimento = "/x/modello"};
    e.giudizio = Giudizio{};
    EXPECT_EQ(Resoconto::conMappa(e), "**Nessuno scostamento dalle parti fisse del riferimento.**\n"
                                      "\n"
                                      "### Differenze normali\n"
                                      "- 0 parti libere cambiate, come previsto dalla mappa.\n");
    EXPECT_EQ(Resoconto::confronto(e), "## sito confrontato con modello\n\n\n" + Resoconto::conMappa(e));

    Scelta voluta = scelta("menu.php", "menu nostro");
    voluta.dal = "2024-02-02";
    voluta.fino_a = "fino al rilancio";
    voluta.riferimento_cambiato = Lista{"2024-03-01", "abc1234", "nuovo menu"};
    Scelta senzaData = scelta("logo.svg", "logo del cliente");
    senzaData.non_serve_piu = "uguale";
    Scelta a = scelta("a.php", "da capire"), b = scelta("b.php", "da capire"), c = scelta("c.php", "da capire");
    a.quando = b.quando = "a giugno";
    a.titolo = "Moduli";
    b.non_serve_piu = "sparito";
    e.giudizio->volute = {voluta, senzaData};
    e.giudizio->da_rivedere = {a, c, b};
    e.giudizio->libere_cambiate = {"x.css", "y.css"};
    EXPECT_EQ(Resoconto::conMappa(e),
              "**Nessuno scostamento dalle parti fisse del riferimento.**\n"
              "\n"
              "### Scelte volute di questo progetto\n"
              "Si discostano apposta dal riferimento. Non sono errori, ma restano qui in evidenza.\n"
              "\n"
              "- **`menu.php`**: menu nostro (dal 2024-02-02). Vale fino al rilancio.\n"
              "  - **Attenzione:** il riferimento ha cambiato questo file dopo la tua scelta, il 2024-03-01 («nuovo "
              "menu», `abc1234`). Controlla se ti serve l'aggiornamento.\n"
              "- **`logo.svg`**: logo del cliente (dal ?).\n"
              "  - **Questa scelta non serve più: il file è di nuovo uguale al riferimento. Puoi toglierla.**\n"
              "\n"
              "### Da rivedere più avanti\n"
              "Non sono errori né scelte definitive: restano in sospeso finché non decidi.\n"
              "\n"
              "- **Moduli** (`a.php`, `b.php`): da capire. Da riguardare a giugno.\n"
              "  - `b.php`: **Questa scelta non serve più: il file non c'è più né nel progetto né nel riferimento. "
              "Puoi toglierla.**\n"
              "- **In sospeso** (`c.php`): da capire.\n"
              "\n"
              "### Differenze normali\n"
              "- 2 parti libere cambiate, come previsto dalla mappa.\n");
}
