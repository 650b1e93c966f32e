/*
 * Exercises the saved brand state of a project and the cache of what was read from its files, both
 * stored in a data folder outside the project. Documents are written as raw text or through the
 * saving calls, then read back and compared with whole values, so a lost or extra field shows up.
 * Unusable input has to give an empty result rather than an error. The later tests compare two
 * routes to one result: cache text built from a Magazzino against JSON made from the records, text
 * in pieces against text in one string, and CacheLetta against leggiCache.
 */
#include "base/elenco.h"
#include "base/file.h"
#include "base/json.h"
#include "marchio/cache_letture.h"
#include "marchio/stato.h"
#include "support/prove.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// A complete state document plus one unknown key, "altro". It must stay in step with atteso(),
// which spells out the same values field by field.
const char* statoPieno = R"({
  "partenza": {"data": "2024-05-01", "colori": ["#112233"], "caratteri": ["inter"],
               "coppie": ["#777777|#ffffff"], "immagini": {"img/a.png": "10-1000"}},
  "confermato": {"colori": ["#0a84ff"], "caratteri": ["Inter"]},
  "aggiunti": {"colori": ["#ff0000"], "caratteri": []},
  "voluti": {"colori": [], "caratteri": ["Lato"]},
  "coppieVolute": ["#999999|#ffffff"],
  "altro": 1
})";

// Serves both as the expected result of reading statoPieno and as the input of a save that is read
// back. It has no counterpart for "altro", which is how the reading test shows that unknown keys
// are dropped.
Marchio::Stato atteso() {
    return {
        .partenza = Marchio::Partenza{.data = "2024-05-01",
                                      .colori = {"#112233"},
                                      .caratteri = {"inter"},
                                      .coppie = {"#777777|#ffffff"},
                                      .immagini = {{"img/a.png", "10-1000"}}},
        .confermato = Brand{{"#0a84ff"}, {"Inter"}},
        .aggiunti = Brand{{"#ff0000"}, {}},
        .voluti = Brand{{}, {"Lato"}},
        .coppieVolute = {"#999999|#ffffff"},
    };
}

// Matches on the file name, so a folder name containing the marker does not count. The iterator
// throws if the folder does not exist, so call this after a save has created it. The order of the
// result is unspecified, which is why the caller indexes it only once it knows there is exactly
// one copy.
std::vector<std::string> copieDaParte(const std::string& cartella) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(cartella))
        if (e.path().filename().string().find(".illeggibile-") != std::string::npos) r.push_back(e.path().string());
    return r;
}

} // namespace

// Reading is all or nothing: one missing required key or one value of the wrong type gives the
// empty state, even when the rest is good. Several bad cases carry "#ff0000" in "aggiunti" for
// this reason, since a partial read would keep that colour and differ from the empty state.
TEST(Stato, RegoleDiLettura) {
    prove::AmbienteProva ambiente;
    prove::CartellaTemporanea progetto;
    std::string file = Marchio::fileStato(progetto.percorso());
    // Holds just the three required keys, with "partenza" and "confermato" left out altogether.
    const std::string senzaBase = R"({"aggiunti": {"colori": [], "caratteri": []}, "voluti": {"colori": [], "caratteri": []},
                                      "coppieVolute": []})";
    // The null case expects this value: null for "partenza" and "confermato" counts as absent, and
    // the decisions beside them are kept.
    Marchio::Stato soloDecisioni{.aggiunti = Brand{{"#ff0000"}, {}}};

    struct Caso {
        const char* nome;
        // No value means that no file is written, which is a different case from an empty string,
        // where a file of zero bytes exists.
        std::optional<std::string> contenuto;
        Marchio::Stato atteso;
    } casi[] = {
        {"mancante", std::nullopt, {}},
        {"vuoto", "", {}},
        {"non JSON", "{\"aggiunti\": ", {}},
        {"lista", "[]", {}},
        {"oggetto vuoto: mancano le tre chiavi obbligatorie", "{}", {}},
        {"pieno, chiavi sconosciute ignorate", statoPieno, atteso()},
        {"partenza e confermato null",
         R"({"partenza": null, "confermato": null, "aggiunti": {"colori": ["#ff0000"], "caratteri": []},
             "voluti": {"colori": [], "caratteri": []}, "coppieVolute": []})",
         soloDecisioni},
        {"senza partenza", senzaBase, {}},
        {"partenza senza immagini: vuoto del tutto",
         R"({"partenza": {"data": "2024-05-01", "colori": [], "caratteri": [], "coppie": []},
             "aggiunti": {"colori": ["#ff0000"], "caratteri": []}, "voluti": {"colori": [], "caratteri": []},
             "coppieVolute": []})",
         {}},
        {"immagine non testo",
         R"({"partenza": {"data": "d", "colori": [], "caratteri": [], "coppie": [], "immagini": {"a.png": 1}},
             "aggiunti": {"colori": ["#ff0000"], "caratteri": []}, "voluti": {"colori": [], "caratteri": []},
             "coppieVolute": []})",
         {}},
        {"colore numero",
         R"({"aggiunti": {"colori": [1], "caratteri": []}, "voluti": {"colori": [], "caratteri": []},
             "coppieVolute": []})",
         {}},
        {"confermato senza caratteri",
         R"({"confermato": {"colori": []}, "aggiunti": {"colori": ["#ff0000"], "caratteri": []},
             "voluti": {"colori": [], "caratteri": []}, "coppieVolute": []})",
         {}},
        {"coppieVolute mancante",
         R"({"aggiunti": {"colori": ["#ff0000"], "caratteri": []}, "voluti": {"colori": [], "caratteri": []}})", {}},
    };
    for (const auto& c : casi) {
        std::error_code e;
        // Each case starts without the file, so "mancante" holds wherever it stands in the table.
        // The error_code overload keeps a failed removal from throwing.
        fs::remove(file, e);
        if (c.contenuto) prove::scrivi(file, *c.contenuto);
        EXPECT_EQ(Marchio::stato(progetto.percorso()), c.atteso) << c.nome;
        // Reading never changes the file.
        if (c.contenuto) {
            EXPECT_EQ(prove::leggi(file), *c.contenuto) << c.nome;
        }
    }

    fs::remove(file);
    // Puts a directory where the state file should be: the path exists but cannot be read as a
    // file, and the result must still be the empty state.
    fs::create_directories(file);
    EXPECT_EQ(Marchio::stato(progetto.percorso()), Marchio::Stato{});
}

TEST(Stato, FileSalvatoOrdinatoEPerPercorsoReale) {
    prove::AmbienteProva ambiente;
    prove::CartellaTemporanea radice;
    std::string progetto = radice / "sito";
    fs::create_directories(progetto);
    fs::create_directory_symlink(progetto, radice / "collegamento");

    // Every path of one folder leads to the same files, in "marchio" under the data folder.
    EXPECT_EQ(Marchio::cartellaDati(), ambiente.dati() + "/marchio");
    // The link and its target must give one file name, otherwise a project opened through a link
    // would lose sight of its saved state. The cache check below adds a trailing slash, which must
    // not change the name either.
    EXPECT_EQ(Marchio::fileStato(radice / "collegamento"), Marchio::fileStato(progetto));
    EXPECT_EQ(Marchio::fileCache(radice / "collegamento/"), Marchio::fileCache(progetto));
    std::string nome = fs::path(Marchio::fileStato(progetto)).filename().string();
    EXPECT_THAT(nome, testing::MatchesRegex("[0-9a-f]{16}\\.json"));
    // The first 16 characters are the hexadecimal stem of the state file's name, and the cache
    // reuses that stem with its own ending.
    EXPECT_EQ(Marchio::fileCache(progetto), Marchio::cartellaDati() + "/" + nome.substr(0, 16) + "-letture.json");

    // Saved through the link and read through the real path. An empty state still writes the three
    // required keys, because a file without them would be rejected on reading; "partenza" and
    // "confermato" are left out when unset.
    Marchio::salva(radice / "collegamento", {});
    EXPECT_EQ(prove::leggi(Marchio::fileStato(progetto)), R"({
  "aggiunti": {
    "caratteri": [],
    "colori": []
  },
  "coppieVolute": [],
  "voluti": {
    "caratteri": [],
    "colori": []
  }
})");
    // The mask drops the special bits, such as setgid, so that only the nine access bits are
    // compared: full access for the owner and none for others.
    EXPECT_EQ(fs::status(Marchio::cartellaDati()).permissions() & fs::perms::all, fs::perms::owner_all);

    Marchio::salva(progetto, atteso());
    EXPECT_EQ(Marchio::stato(radice / "collegamento"), atteso());
    auto j = Json::leggiFile(Marchio::fileStato(progetto));
    // Stops here on failure, since the lines below dereference j.
    ASSERT_TRUE(j);
    EXPECT_FALSE(j->contains("altro"));
    EXPECT_EQ((*j)["partenza"]["immagini"], Json::json({{"img/a.png", "10-1000"}}));
}

// Saving must not destroy content that it cannot read: the old file is kept under a new name and
// the new state takes its place. A missing or empty file has nothing to keep, and a readable one
// is simply replaced.
TEST(Stato, FileIlleggibileMessoDaParteQuandoSiSalva) {
    prove::AmbienteProva ambiente;
    prove::CartellaTemporanea progetto;
    std::string file = Marchio::fileStato(progetto.percorso());
    Marchio::Stato nuovo{.voluti = Brand{{"#123456"}, {}}};

    struct Caso {
        const char* nome;
        std::optional<std::string> contenuto;
        bool daParte;
    } casi[] = {
        {"mancante", std::nullopt, false},
        {"vuoto", "", false},
        {"leggibile", statoPieno, false},
        {"non JSON", "{\"partenza\": {\"data\"", true},
        {"non oggetto", "[1, 2]", true},
        // A state that lost one required key still holds the baseline and the decisions.
        {"oggetto senza coppieVolute",
         R"({"partenza": {"data": "2024-05-01", "colori": [], "caratteri": [], "coppie": [], "immagini": {}},
             "aggiunti": {"colori": [], "caratteri": []}, "voluti": {"colori": [], "caratteri": []}})",
         true},
    };
    for (const auto& c : casi) {
        // Clears the state file and the copies set aside by earlier cases, so the count below
        // belongs to this case alone. The write that follows therefore needs prove::scrivi to
        // create the folder again.
        fs::remove_all(Marchio::cartellaDati());
        if (c.contenuto) prove::scrivi(file, *c.contenuto);
        Marchio::salva(progetto.percorso(), nuovo);

        EXPECT_EQ(Marchio::stato(progetto.percorso()), nuovo) << c.nome;
        auto copie = copieDaParte(Marchio::cartellaDati());
        if (!c.daParte) {
            EXPECT_TRUE(copie.empty()) << c.nome;
            continue;
        }
        // Must stop the test on failure, because copie[0] on an empty vector is undefined
        // behaviour.
        ASSERT_EQ(copie.size(), 1u) << c.nome;
        EXPECT_THAT(copie[0], testing::MatchesRegex(".*\\.json\\.illeggibile-[0-9]+"));
        EXPECT_EQ(prove::leggi(copie[0]), *c.contenuto) << c.nome;
    }
}

TEST(Stato, CacheLetture) {
    prove::AmbienteProva ambiente;
    prove::CartellaTemporanea progetto;
    LettoMarchio letto{
        .colori = {"#0a84ff"},
        .caratteri = {"Inter"},
        .grezzi = {"var(--font-main)"},
        .variabili = {{"--primary", {"#0A84FF", "#0a84ff"}}},
        .coppie = {{"#777", "#fff", "4.5"}},
        .principali = Brand{{"#0a84ff"}, {"Inter"}},
    };
    EXPECT_TRUE(Marchio::leggiCache(progetto.percorso()).empty());

    // One entry with every field filled and one with an empty record, so that both extremes make
    // the round trip.
    Marchio::salvaCache(progetto.percorso(), {{"css/a.css", {"120-1700000000000", letto}}, {"b.html", {"1-0", {}}}});
    std::string testo = prove::leggi(Marchio::fileCache(progetto.percorso()));
    EXPECT_EQ(testo.find('\n'), std::string::npos) << testo;
    auto c = Marchio::leggiCache(progetto.percorso());
    // Checked before the lookups because operator[] inserts a default entry for a missing path,
    // and that would pass the "b.html" comparison.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c["css/a.css"].firma, "120-1700000000000");
    EXPECT_EQ(c["css/a.css"].letto, letto);
    EXPECT_EQ(c["b.html"].letto, LettoMarchio{});

    // One bad entry spoils the whole file.
    const std::string vuoto = R"({"colori":[],"caratteri":[],"grezzi":[],"variabili":{},"coppie":[],"principali":{"colori":[],"caratteri":[]}})";
    // In order: a second entry without "letto" beside a good first one, a numeric "firma", a
    // record lacking keys, a number inside a pair, a variable whose value is not a list, a
    // document that is not an object, and text that is not JSON.
    for (const std::string& guasto : std::vector<std::string>{
             R"({"a.css": {"firma": "1-0", "letto": )" + vuoto + R"(}, "b.css": {"firma": "1-0"}})",
             R"({"a.css": {"firma": 1, "letto": )" + vuoto + "}}",
             R"({"a.css": {"firma": "1-0", "letto": {"colori":[]}}})",
             R"({"a.css": {"firma": "1-0", "letto": {"colori":[],"caratteri":[],"grezzi":[],"variabili":{},"coppie":[[1]],"principali":{"colori":[],"caratteri":[]}}}})",
             R"({"a.css": {"firma": "1-0", "letto": {"colori":[],"caratteri":[],"grezzi":[],"variabili":{"--a":"x"},"coppie":[],"principali":{"colori":[],"caratteri":[]}}}})",
             "[]",
             "x",
         }) {
        prove::scrivi(Marchio::fileCache(progetto.percorso()), guasto);
        EXPECT_TRUE(Marchio::leggiCache(progetto.percorso()).empty()) << guasto;
    }
}

// The scan writes the cache from views of what it read; the text must be what the records'
// JSON gives, bytes that are not UTF-8 included (a PDF's font name can hold any).
TEST(Stato, CacheScrittaComeIRecord) {
    // Mixes a stray 0xff, control characters, quotes, backslashes and cut-off multibyte sequences
    // with valid accented and four-byte characters, in paths and signatures as well as in values.
    const std::map<std::string, Marchio::Cache> voci{
        {"a\xff.css", {"1-\x01", LettoMarchio{.colori = {"#fff"}, .caratteri = {"A \"B\" \\ \x7f\t\n\x1f"}}}},
        {"b.pdf",
         {"2-0", LettoMarchio{.caratteri = {"Font\xc3", "\xe2\x82", "caff\xc3\xa8 \xf0\x9f\x98\x80"},
                              .grezzi = {"var(--x)"},
                              .variabili = {{"--a", {}}, {"--b", {"x", "y"}}},
                              .coppie = {{}, {"#777", "#fff", "4.5"}},
                              .principali = Brand{{"#0a84ff"}, {"Inter\xff"}}}}},
        {"c.css", {"3-0", {}}},
    };
    // Every entry in scritte keeps the address of m, so m has to stay alive and in place for as
    // long as scritte is used.
    Marchio::Magazzino m;
    std::vector<Marchio::VoceDaScrivere> scritte;
    // Walking the map hands over the paths in sorted order, the same order in which the JSON
    // object lists its keys.
    for (const auto& [percorso, voce] : voci) scritte.push_back({percorso, voce.firma, &m, m.aggiungi(voce.letto)});
    EXPECT_EQ(Marchio::testoCache(scritte), Json::compatto(Json::json(voci)));
    EXPECT_EQ(Marchio::testoCache({}), "{}");
}

// A cache of megabytes is written in pieces: put together, they are the same text, and the
// file written from them holds it.
TEST(Stato, CacheScrittaAPezzi) {
    std::map<std::string, Marchio::Cache> voci;
    // Each entry holds about 600 bytes of strings, some 1.8 million in all, and the JSON around
    // them takes the text past the 2,097,152 bytes (2 << 20) required below. Shrinking the strings
    // or the count can break that check.
    for (int i = 0; i < 3000; ++i)
        voci["f" + std::to_string(i) + ".css"] = {std::to_string(i) + "-0",
                                                   LettoMarchio{.colori = {"#" + std::string(200, 'a' + i % 26)},
                                                                .caratteri = {std::string(400, 'x'), "\\"}}};
    Marchio::Magazzino m;
    std::vector<Marchio::VoceDaScrivere> scritte;
    for (const auto& [percorso, voce] : voci) scritte.push_back({percorso, voce.firma, &m, m.aggiungi(voce.letto)});
    const std::string intero = Marchio::testoCache(scritte);
    ASSERT_GT(intero.size(), 2u << 20);
    std::string unito;
    size_t pezzi = 0;
    // Each piece arrives as a view, so it is copied into unito within the call instead of being
    // kept.
    Marchio::testoCache(scritte, [&](std::string_view p) {
        unito += p;
        ++pezzi;
    });
    EXPECT_GT(pezzi, 1u);
    EXPECT_EQ(unito, intero);
    unito.clear();
    Marchio::testoCache({}, [&](std::string_view p) { unito += p; });
    EXPECT_EQ(unito, "{}");

    prove::CartellaTemporanea cartella;
    const std::string file = cartella.percorso() + "/cache.json";
    ASSERT_TRUE(File::scriviAtomicoSilenzioso(file, [&](const File::Pezzo& p) { Marchio::testoCache(scritte, p); }));
    EXPECT_EQ(prove::leggi(file), intero);
    // A writer that fails midway leaves the file as it was, and no temporary file beside it.
    EXPECT_FALSE(File::scriviAtomicoSilenzioso(file, [](const File::Pezzo& p) {
        p("{");
        throw std::runtime_error("interrotto");
    }));
    EXPECT_EQ(prove::leggi(file), intero);
    EXPECT_EQ(Base::elencaFile(cartella.percorso()), std::vector<std::string>{"cache.json"});
}

// A cache of megabytes is also read in pieces, cut between entries: whatever the file, what
// is read is what the reader of the JSON library's events reads of it whole.
TEST(Stato, CacheLettaAPezzi) {
    prove::CartellaTemporanea progetto;
    const std::string file = Marchio::fileCache(progetto.percorso());
    std::map<std::string, Marchio::Cache> voci;
    // The font name "a}},"b" imitates the end of one entry and the start of the next. Inside a
    // string its quote is escaped, so the text there reads }},\" and must not be taken for a place
    // to cut.
    for (int i = 0; i < 6000; ++i)
        voci["f" + std::to_string(i) + ".css"] = {
            std::to_string(i) + "-0",
            LettoMarchio{.colori = {"#" + std::string(6, 'a' + i % 6)},
                         .caratteri = {std::string(300, 'x'), "a}},\"b"},
                         .variabili = {{"--a", {"#fff"}}, {"--b", {}}},
                         .coppie = {{"#777", "#fff", "4.5"}},
                         .principali = Brand{{"#fff"}, {"Inter"}}}};
    Marchio::salvaCache(progetto.percorso(), voci);
    const std::string intero = prove::leggi(file);
    ASSERT_GT(intero.size(), 2u << 20);

    const std::string letto = R"({"caratteri":[],"colori":["#000"],"coppie":[],"grezzi":[],"principali":{"caratteri":[],"colori":[]},"variabili":{}})";
    const std::string voce = R"("z.css":{"firma":"1-0","letto":)" + letto + "}";
    // Its keys the other way round: the braces that close its reading come before a comma.
    const std::string rovescia = R"("b.css":{"letto":)" + letto + R"(,"firma":"1-0"})";
    // The checks after the loop use positions 1 and 2 of this table, so new texts belong after
    // those. The second text drops the closing brace of the whole cache, then appends another
    // "f1.css" entry and a new brace.
    const std::string testi[] = {
        intero,
        // A path given again in a later piece counts with its last entry.
        intero.substr(0, intero.size() - 1) + R"(,"f1.css":{"firma":"9-9","letto":{"caratteri":[],"colori":[],"coppie":[],"grezzi":[],"principali":{"caratteri":[],"colori":[]},"variabili":{}}}})",
        // The last place to cut lies inside an entry: the file is read whole.
        "{" + voce + "," + rovescia + "," + voce + "}",
        " " + intero,
        intero + " ",
        intero + "x",
        intero.substr(0, intero.size() / 2),
        "{" + voce + "}",
        "{}",
        "",
    };
    // The form of std::equal with both end iterators also returns false when the lengths differ,
    // so neither map is read past its end.
    auto uguali = [](const std::map<std::string, Marchio::Cache>& a, const std::map<std::string, Marchio::Cache>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
            return x.first == y.first && x.second.firma == y.second.firma && x.second.letto == y.second.letto;
        });
    };
    for (const std::string& testo : testi) {
        // Shows just the two ends of texts that can be megabytes long. The min keeps the
        // subtraction from wrapping on short ones: for "{}" it is 2 - 2 = 0.
        SCOPED_TRACE(testo.substr(0, 80) + " ... " + testo.substr(testo.size() - std::min<size_t>(testo.size(), 80)));
        prove::scrivi(file, testo);
        const auto attese = Marchio::leggiCache(progetto.percorso());
        const auto lette = Marchio::CacheLetta::leggi(progetto.percorso()).tutte();
        // Compared separately so that a failure prints both counts, where the check below would
        // say only false.
        EXPECT_EQ(lette.size(), attese.size());
        EXPECT_TRUE(uguali(lette, attese));
    }
    // The loop proves that the two readers agree, not what they agree on, so these lines pin the
    // values. "f1.css" was saved with "1-0" and must now give "9-9"; the three entries of the
    // other text name "z.css" twice, leaving 2.
    prove::scrivi(file, testi[1]);
    EXPECT_EQ(Marchio::CacheLetta::leggi(progetto.percorso()).tutte().at("f1.css").firma, "9-9");
    prove::scrivi(file, testi[2]);
    EXPECT_EQ(Marchio::CacheLetta::leggi(progetto.percorso()).size(), 2u);
}
