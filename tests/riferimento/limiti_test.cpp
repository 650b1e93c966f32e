// Number limits: reading limit sentences, the project's documents and notebook, canon
// entries, map content rules, the saved limits file.

#include "riferimento/limiti.h"

#include "aiuto.h"
#include "base/fine_lavoro_base.h"
#include "base/json.h"
#include "support/prove.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using prove::limite;
using ::testing::IsEmpty;
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// An empty optional says that a bound is absent, which no number could, since zero and negatives
// are values a bound might hold. In the table for intero it also stands for text that cannot be
// read.
const std::optional<int64_t> nessuno = std::nullopt;

// Turns a limit into one line, such as "cap.md [3000, 5000] battute" with "-" for a missing bound,
// so a failed comparison prints something readable. It leaves out fonte and cosa, so tests that
// compare through it must check those two fields separately.
std::string descrivi(const std::optional<Limite>& l) {
    if (!l) return "nessun limite";
    return l->file + " [" + (l->minimo ? std::to_string(*l->minimo) : "-") + ", " +
           (l->massimo ? std::to_string(*l->massimo) : "-") + "] " + l->unita;
}

} // namespace

TEST(Limiti, Tabelle) {
    // The whole text is pinned, order included, because a backtracking regex tries the
    // alternatives from left to right.
    EXPECT_EQ(Limiti::parolaUnita(), "(battute|caratteri|characters|chars|parole|words|righe|lines|sezioni|capitoli|"
                                     "paragrafi|sections|chapters|file|files)");
    // The first alternative takes grouped numbers such as 12.000 and needs at least one separator
    // followed by three digits. Plain runs such as 1500 fall to the second.
    EXPECT_EQ(Limiti::cifre, R"((\d{1,3}(?:[.,]\d{3})+|\d+))");
    EXPECT_EQ(Limiti::documenti().size(), 8u);
    // Synonyms in both languages fold to one key whatever their case, so limits worded differently
    // end up with the same unit.
    EXPECT_EQ(Limiti::chiaveUnita("Capitoli"), "sezioni");
    EXPECT_EQ(Limiti::chiaveUnita("CHARS"), "battute");
    // An unknown word gives an empty result and not a default. The caller decides: a sentence with
    // such a unit yields no limit, while canon entries and map rules fall back to battute.
    EXPECT_FALSE(Limiti::chiaveUnita("pagine"));
}

TEST(Limiti, Intero) {
    // Dots and commas are dropped wherever they stand, so "1.234,5" reads as 12345 and not as a
    // decimal. Both ends of the 64-bit range are accepted and one step beyond gives nothing
    // instead of wrapping. One sign is allowed, and blanks are not trimmed.
    const std::vector<std::pair<std::string, std::optional<int64_t>>> casi{
        {"12.000", 12000}, {"12,000", 12000}, {"12000", 12000}, {"1.234,5", 12345}, {"+7", 7}, {"-7", -7},
        {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", nessuno}, {"", nessuno}, {"+", nessuno}, {"+-3", nessuno}, {"3a", nessuno},
        {" 3", nessuno}, {"\xD9\xA3", nessuno} /* an Arabic-Indic three: digits only in ASCII */};
    for (const auto& [testo, atteso] : casi) EXPECT_EQ(Limiti::intero(testo), atteso) << testo;
}

TEST(Limiti, CercaEFileCitato) {
    // The search ignores case and may match anywhere in the text. Element 0 is the whole match and
    // the groups follow; a group that took no part, here (x)?, stays as an empty string so that
    // later groups keep their index.
    EXPECT_EQ(Limiti::cerca("(a)(x)?B", "zzAb"), (std::vector<std::string>{"Ab", "A", ""}));
    // A pattern that does not compile ends like a search without a match: an empty result, no
    // exception.
    EXPECT_FALSE(Limiti::cerca("(", "testo"));
    EXPECT_FALSE(Limiti::cerca("q", "testo"));

    // A backticked text counts as a file only if it holds a dot or a star; otherwise the search
    // goes on to bare names, which is how README.md wins over `LEGGIMI`. A bare name must end
    // right after a known extension, so "qui.mdx" is not read as "qui.md".
    const std::vector<std::pair<std::string, std::optional<std::string>>> casi{
        {"in `schede/*` al massimo", "schede/*"},
        {"in `LEGGIMI` e README.md", "README.md"}, // a backticked name without "." or "*"
        {"`capitoli` soltanto", std::nullopt},
        {"vedi docs/guide/intro.html, poi", "docs/guide/intro.html"},
        {"ogni schede/*.md conta", "schede/*.md"},
        {"nessun file qui.mdx", std::nullopt},
    };
    for (const auto& [riga, atteso] : casi) EXPECT_EQ(Limiti::fileCitato(riga), atteso) << riga;
}

TEST(Limiti, FrasiDiLimite) {
    struct Caso {
        std::string riga;
        std::optional<Limite> atteso;
    };
    // Builds an expected limit whose source is the same "AGENTS.md" that the loop below passes to
    // leggi.
    auto L = [](std::string f, std::optional<int64_t> mi, std::optional<int64_t> ma, std::string u) {
        return std::optional<Limite>(limite(std::move(f), mi, ma, std::move(u), "AGENTS.md"));
    };
    // A row needs both a cited file and a readable bound with a known unit, or it expects no
    // limit. When minimum and maximum use different unit words, only the maximum stays. For
    // "5123.456-7" no match can start at the 5, because neither 512 nor 5123 leads on to a valid
    // group or dash; starting at the 1 gives 123.456 and 7, sorted to 7 and 123456. In "1.1234-5"
    // the group 1.123 is followed by a 4, so the match starts later, at 1234.
    const std::vector<Caso> casi{
        {"Capitoli: capitolo-1.md tra 3.000 e 5.000 battute", L("capitolo-1.md", 3000, 5000, "battute")},
        {"Ogni scheda in schede/*.md: al massimo 300 parole", L("schede/*.md", nessuno, 300, "parole")},
        {"indice.md: 10–20 capitoli", L("indice.md", 10, 20, "sezioni")},
        {"indice.md: 10 - 20 Sections", L("indice.md", 10, 20, "sezioni")},
        {"README.md: almeno 200 words, at most 150 parole", L("README.md", nessuno, 150, "parole")},
        {"guida.md: almeno 500 parole", L("guida.md", 500, nessuno, "parole")},
        {"scrivere sempre al massimo 300 parole", std::nullopt},
        // Ranges written both ways, in both languages.
        {"cap.md: tra 5.000 e 3.000 battute", L("cap.md", 3000, 5000, "battute")},
        {"intro.md between 100 and 200 words", L("intro.md", 100, 200, "parole")},
        {"intro.md from 4 to 2 chapters", L("intro.md", 2, 4, "sezioni")},
        {"note.txt: da 10 a 50 righe", L("note.txt", 10, 50, "righe")},
        // A range wins over a maximum phrase on the same line.
        {"cap.md: tra 1.000 e 2.000 caratteri, al massimo 100 parole", L("cap.md", 1000, 2000, "battute")},
        {"sommario.md: max. 300 words", L("sommario.md", nessuno, 300, "parole")},
        {"sommario.md: 300 parole al massimo", L("sommario.md", nessuno, 300, "parole")},
        {"sommario.md: 1,500 characters max", L("sommario.md", nessuno, 1500, "battute")},
        {"testo.md: no more than 12.000 chars", L("testo.md", nessuno, 12000, "battute")},
        {"testo.md: AL MASSIMO 40 RIGHE", L("testo.md", nessuno, 40, "righe")},
        {"`docs/*.md`: up to 5 files", L("docs/*.md", nessuno, 5, "file")},
        // Both bounds in the same word are kept as written, even upside down.
        {"x.md: almeno 10 righe, al massimo 5 righe", L("x.md", 10, 5, "righe")},
        {"x.md: at least 10 Lines, at most 20 lines", L("x.md", 10, 20, "righe")},
        // Different words for the same unit still count as a mismatch.
        {"x.md: almeno 10 parole, at most 20 words", L("x.md", nessuno, 20, "parole")},
        // Pages are no unit.
        {"x.md: al massimo 30 pagine", std::nullopt},
        // A number beyond 64 bits is not read; the minimum still is.
        {"x.md: al massimo 99999999999999999999 parole, almeno 5 parole", L("x.md", 5, nessuno, "parole")},
        {"x.md: nessun numero", std::nullopt},
        // A long address before an unquoted file name.
        {"Bozza su https://www.esempio.it/" + std::string(300, 'a') +
             " per capitoli/uno.md: al massimo 5 parole",
         L("capitoli/uno.md", nessuno, 5, "parole")},
        // A number read from inside a run of digits, where a group of three begins.
        {"x.md: 5123.456-7 righe", L("x.md", 7, 123456, "righe")},
        {"x.md: 1.1234-5 righe", L("x.md", 5, 1234, "righe")},
    };
    for (const auto& c : casi) {
        auto l = Limiti::leggi(c.riga, "AGENTS.md");
        EXPECT_EQ(descrivi(l), descrivi(c.atteso)) << c.riga;
        // Both sides are tested before they are dereferenced, since rows without a limit are empty
        // on purpose. The source needs its own check because descrivi does not show it.
        if (l && c.atteso) {
            EXPECT_EQ(l->fonte, "AGENTS.md");
        }
    }
}

TEST(Limiti, CosaDellaFrase) {
    // Tabs and non-breaking spaces trimmed, then leading list marks and blanks.
    auto l = Limiti::leggi("\t\xC2\xA0- * cap.md: al massimo 3 righe\xC2\xA0\t", "CLAUDE.md");
    // This has to be an ASSERT: the next line dereferences the result, which would be undefined on
    // an empty optional.
    ASSERT_TRUE(l);
    // The outer blanks have to go first. Only then does "- * " stand at the front, where it can be
    // removed as list marks.
    EXPECT_EQ(l->cosa, "cap.md: al massimo 3 righe");

    // Cut at 200 user-perceived characters: a letter with its accent counts as one.
    std::string lunga = "cap.md: al massimo 3 righe ";
    while (lunga.size() < 1000) lunga += "e\xCC\x81";
    l = Limiti::leggi(lunga, "CLAUDE.md");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->cosa.substr(0, 27), lunga.substr(0, 27));
    // The opening is 27 one-byte characters, which leaves 173 accented letters of three bytes
    // each: 27 + 519 = 546 bytes. Cutting by bytes would give 200, and cutting by code points
    // would split a letter from its accent.
    EXPECT_EQ(l->cosa.size(), 27u + (200 - 27) * 3);
}

TEST(Limiti, RigaLungaSenzaLimitiNonSiBlocca) {
    // A long run of word characters makes the file-name pattern backtrack; it must end.
    std::string riga(20000, 'a');
    // With no dot in the line, each starting position can run far ahead before it fails, so the
    // work can grow with the square of the length. The bound below is loose: it tells a search
    // that ends from one that hangs.
    const double inizio = prove::secondiCpu();
    EXPECT_FALSE(Limiti::leggi(riga, "AGENTS.md"));
    EXPECT_LT(prove::secondiCpu() - inizio, 20);
}

TEST(Limiti, RigheLungheInFretta) {
    // These runs are long enough to expose number and name patterns that retry from every
    // position. The grouped number built next, a 1 followed by 4000 groups of zeros, is well
    // formed but far beyond 64 bits, so matching it still yields no bound.
    const std::string cifre(16000, '1'), parola(16000, 'a');
    std::string gruppi = "1";
    for (int i = 0; i < 4000; ++i) gruppi += ".000";
    // The rows check results as well as speed: the short range 12-20 must still be found after
    // 16000 digits, and a file name of 16003 bytes must come back whole.
    const struct {
        std::string riga;
        std::optional<Limite> atteso;
    } casi[] = {
        {"capitoli/uno.md: " + cifre + " e " + gruppi + " parole", std::nullopt},
        {"capitoli/uno.md: " + gruppi + "-" + cifre + " righe", std::nullopt}, // beyond 64 bits
        {"capitoli/uno.md: " + cifre + " 12-20 righe " + parola,
         limite("capitoli/uno.md", 12, 20, "righe", "AGENTS.md")},
        {parola + ".md: al massimo 5 parole", limite(parola + ".md", nessuno, 5, "parole", "AGENTS.md")},
        {std::string(8000, '/') + parola + "/a.md " + gruppi + " parole al massimo", std::nullopt},
    };
    for (const auto& c : casi) {
        const double inizio = prove::secondiCpu();
        // Only the first 40 bytes go into the message, or a failure would print a line of many
        // thousands.
        EXPECT_EQ(descrivi(Limiti::leggi(c.riga, "AGENTS.md")), descrivi(c.atteso)) << c.riga.substr(0, 40);
        EXPECT_LT(prove::secondiCpu() - inizio, 5) << c.riga.substr(0, 40);
    }
}

TEST(Limiti, DocumentiDelProgettoEQuaderno) {
    prove::AmbienteProva amb;
    const std::string sopra = amb.casa() + "/lavori";
    const std::string p = sopra + "/libro";
    const std::string frase = "capitoli/*.md: al massimo 12.000 battute";
    // The Windows line ends must not reach the stored sentence. The same sentence stands here
    // twice but is expected once, while its copy in CLAUDE.md is kept, because the source is part
    // of what makes two limits equal.
    prove::scrivi(p + "/AGENTS.md", "# Regole\r\n" + frase + "\r\n" + frase + "\r\nindice.md: 3-5 capitoli\r\n");
    prove::scrivi(p + "/CLAUDE.md", frase + "\n");
    prove::scrivi(p + "/RULES.md/dentro", "una cartella, non un documento");
    // The notebook lies above the project: its folder's documents count too.
    prove::scrivi(sopra + "/SOLVENNA.md", "- schede.md: almeno 2 righe\n");
    // There is no final newline here, so the last line of a document must be read without one.
    prove::scrivi(sopra + "/limiti.md", "note.md: max 10 lines");

    auto l = Limiti::dalProgetto(p);
    // The comparison covers order too: the project's own documents come first, then those beside
    // the notebook. The source is the bare file name, without its folder.
    const std::vector<Limite> attesi{
        limite("capitoli/*.md", nessuno, 12000, "battute", "AGENTS.md", frase),
        limite("indice.md", 3, 5, "sezioni", "AGENTS.md", "indice.md: 3-5 capitoli"),
        limite("capitoli/*.md", nessuno, 12000, "battute", "CLAUDE.md", frase),
        limite("schede.md", 2, nessuno, "righe", "SOLVENNA.md", "schede.md: almeno 2 righe"),
        limite("note.md", nessuno, 10, "righe", "limiti.md", "note.md: max 10 lines"),
    };
    EXPECT_EQ(l, attesi);

    // The notebook in the project folder itself: its documents are read once.
    prove::scrivi(p + "/SOLVENNA.md", "guida.md: almeno 5 parole\n");
    l = Limiti::dalProgetto(p);
    // The project folder is now also the notebook's folder, yet the document counts once. The
    // nearest notebook wins, so the folder above is no longer read and its limiti.md drops out of
    // the next count.
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const Limite& x) { return x.fonte == "SOLVENNA.md"; }), 1);
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const Limite& x) { return x.fonte == "limiti.md"; }), 0);
}

TEST(Limiti, ProgettoMaiAperto) {
    prove::AmbienteProva amb;
    const std::string p = amb.casa() + "/privato/libro";
    prove::scrivi(p + "/AGENTS.md", "cap.md: al massimo 3 righe\n");
    const std::string q = amb.casa() + "/altro";
    prove::scrivi(q + "/AGENTS.md", "cap.md: al massimo 4 righe\n");
    fs::create_directories(amb.casa() + "/aperto");
    // The link sits in a folder that stays open while its target lies in "altro", so the later
    // check depends on where the document really is and not on the path used to reach it.
    fs::create_symlink(q + "/AGENTS.md", amb.casa() + "/aperto/CLAUDE.md");
    // Both folders must yield a limit before the list exists; without this, the empty results
    // below could come from a wrong path and prove nothing.
    ASSERT_EQ(Limiti::dalProgetto(p).size(), 1u);
    ASSERT_EQ(Limiti::dalProgetto(amb.casa() + "/aperto").size(), 1u);

    // The file maps a base folder to names beneath it. It is written after both projects have been
    // read, so the next call has to notice it and not rely on what it found earlier.
    prove::scrivi(amb.dati() + "/mai-aprire.json", R"({")" + amb.casa() + R"(": ["privato", "altro"]})");
    EXPECT_THAT(Limiti::dalProgetto(p), IsEmpty());
    // A document linked from a never-open folder is not read either.
    EXPECT_THAT(Limiti::dalProgetto(amb.casa() + "/aperto"), IsEmpty());
    // The saved limits still join: they are no file of the project.
    Limiti::salva(p, {limite("a.md", 1, nessuno, "righe", "canone")});
    // The single limit is the saved one: the sentence in AGENTS.md stays out here as well.
    EXPECT_EQ(Limiti::tutti(p).size(), 1u);
}

TEST(Limiti, VociDelCanone) {
    prove::AmbienteProva amb("it");
    // Each bound is judged alone. Numbers must be whole, positive and within 64 bits, and text is
    // read as a number, so "1.500" gives 1500 and 10.0 gives 10, while 0, -3, 12.5, true and 1e30
    // are dropped. An entry left with no bound, or with no file name, disappears.
    json risposta = json::parse(R"({"limiti": [
        {"file": "a.md", "massimo": 0},
        {"file": "b.md", "massimo": "1.500"},
        {"file": "c.md", "minimo": -3, "massimo": 200, "unita": "Parole", "cosa": "capitoli", "fonte": "guida"},
        {"file": "", "massimo": 5},
        {"massimo": 5},
        {"file": "d.md", "minimo": 10.0, "massimo": 12.5, "unita": "pagine"},
        {"file": "e.md", "massimo": true},
        {"file": "f.md", "minimo": 1e30, "massimo": 18446744073709551615},
        {"file": "g.md", "minimo": "2", "unita": 7, "cosa": 3}
    ]})");
    // A missing, unknown or non-text unit becomes battute, and a missing source becomes "canone".
    // For c.md the negative minimum goes but the maximum of 200 stays, so one bad field does not
    // cost the entry.
    const std::vector<Limite> attesi{
        limite("b.md", nessuno, 1500, "battute", "canone"),
        limite("c.md", nessuno, 200, "parole", "guida", "capitoli"),
        limite("d.md", 10, nessuno, "battute", "canone"),
        limite("g.md", 2, nessuno, "battute", "canone"),
    };
    EXPECT_EQ(Limiti::dalCanone(risposta), attesi);

    // Anything but an array of objects gives none.
    for (const char* altro : {R"({"limiti": [{"file": "a.md", "massimo": 3}, 4]})", R"({"limiti": "a.md"})", R"({})",
                              R"([{"file": "a.md", "massimo": 3}])"})
        EXPECT_THAT(Limiti::dalCanone(json::parse(altro)), IsEmpty()) << altro;
}

TEST(Limiti, RegoleDiContenutoDellaMappa) {
    prove::AmbienteProva amb("it");
    Regole r;
    // Rules hold text values only, so bounds pass through number reading and "1.200" becomes 1200.
    // The "perche" text ends up as the limit's cosa. A negative minimum survives here, unlike in
    // the canon entries.
    r.regoleContenuto = {
        {{"file", "a.md"}, {"massimo", "1.200"}, {"unita", "Parole"}, {"perche", "breve"}},
        {{"file", "b.md"}, {"minimo", "-5"}},                    // no test of sign here
        {{"file", "c.md"}, {"richiede", "Titolo"}},              // requires a text: no bound
        {{"massimo", "5"}},                                      // no file
        {{"file", "d.md"}, {"massimo", "molti"}},                // unreadable bound
        {{"file", "e.md"}, {"minimo", "3"}, {"unita", "pagine"}}, // unknown unit: characters
    };
    const std::vector<Limite> attesi{
        limite("a.md", nessuno, 1200, "parole", "mappa", "breve"),
        limite("b.md", -5, nessuno, "battute", "mappa"),
        limite("e.md", 3, nessuno, "battute", "mappa"),
    };
    EXPECT_EQ(Limiti::dallaMappa(r), attesi);
}

TEST(Limiti, FileSalvatoAndataERitorno) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string p = t / "progetto";
    fs::create_directories(p);
    fs::create_directory_symlink(p, t / "collegamento");
    // The key comes from the real folder, so a project reached through a link and through its own
    // path shares one saved file. The save and the read below go through different paths to
    // confirm it.
    EXPECT_EQ(Limiti::fileSalvati(t / "collegamento"),
              amb.dati() + "/limiti/" + FineLavoro::chiave(p) + ".json");

    // The accent and the quotes must survive JSON escaping, and the second limit has no minimum,
    // to check that an absent bound comes back absent.
    const std::vector<Limite> lista{limite("a.md", 1, 9, "righe", "canone", "à \"citata\""),
                                    limite("b/*.md", nessuno, 12000, "battute", "canone")};
    Limiti::salva(t / "collegamento", lista);
    const std::string testo = prove::leggi(Limiti::fileSalvati(p));
    EXPECT_EQ(testo.find('\n'), std::string::npos) << "compact";
    auto j = json::parse(testo);
    ASSERT_TRUE(j.is_array());
    // An absent bound is left out of the object altogether, not written as null or zero.
    EXPECT_FALSE(j[1].contains("minimo"));
    EXPECT_EQ(Limiti::salvati(p), lista);

    // Each save replaces the file whole.
    Limiti::salva(p, {lista[1]});
    EXPECT_EQ(Limiti::salvati(p), std::vector<Limite>{lista[1]});

    // Damaged files read as empty: not JSON, not an array, one bad element.
    for (const char* rotto : {"[{", R"({"cosa": "x"})", R"([{"cosa": "x", "file": "a", "unita": "righe"}])",
                              R"([{"cosa": "x", "file": "a", "unita": "righe", "fonte": "f", "massimo": "3"}])"}) {
        // Reading is stricter here than for canon entries: a missing source or a bound given as
        // the text "3" voids the whole list, not just that element.
        prove::scrivi(Limiti::fileSalvati(p), rotto);
        EXPECT_THAT(Limiti::salvati(p), IsEmpty()) << rotto;
    }
    // A project that was never saved reads the same as one with an empty list.
    fs::remove(Limiti::fileSalvati(p));
    EXPECT_THAT(Limiti::salvati(p), IsEmpty());

    // A data folder that cannot hold the file: nothing thrown, nothing written.
    prove::scrivi(t / "un-file", "x");
    // The data folder now names a plain file, so no subfolder can be created under it and the
    // write must fail.
    amb.imposta("VELMORA_DATI", t / "un-file");
    EXPECT_NO_THROW(Limiti::salva(p, lista));
    EXPECT_THAT(Limiti::salvati(p), IsEmpty());
}

TEST(Limiti, TuttiSenzaDoppioni) {
    prove::AmbienteProva amb("it");
    const std::string p = amb.casa() + "/sito";
    prove::scrivi(p + "/AGENTS.md", "pagina.md: al massimo 300 parole\n");
    // Same file, bound and unit as the sentence in AGENTS.md, but another source and description,
    // so the two must not merge.
    const Limite canone = limite("pagina.md", nessuno, 300, "parole", "canone", "pagine");
    Limiti::salva(p, {canone, canone});
    Regole r;
    r.regoleContenuto = {{{"file", "pagina.md"}, {"massimo", "300"}, {"unita", "parole"}, {"perche", "pagine"}}};

    auto l = Limiti::tutti(p, r);
    // Of the four limits gathered, only the repeated canon entry drops out. The order is
    // documents, saved limits, map rules. The ASSERT guards the indexing that follows.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].fonte, "AGENTS.md");
    EXPECT_EQ(l[1], canone);
    EXPECT_EQ(l[2].fonte, "mappa");
    // Without rules passed in, the map adds nothing, leaving the document's limit and the saved
    // one.
    EXPECT_EQ(Limiti::tutti(p).size(), 2u);

    // Canonically equivalent texts are the same limit.
    Limite composto = limite("caffè.md", nessuno, 3, "righe", "canone");
    Limite scomposto = limite("caffe\xCC\x80.md", nessuno, 3, "righe", "canone");
    // The bytes differ: one name is written with a single è, the other with an e and a combining
    // accent. Comparing the raw strings would keep both as separate limits.
    EXPECT_EQ(composto, scomposto);
}
