/*
 * Checks how the Trevalco log is read back and reported: which stops Collegamenti::fermati returns
 * for a project and a time window, how their folder is resolved, how a stop converts to and from
 * JSON, and how it is described in Italian and English. The log tests share a fixture that fixes
 * the time zone and builds a temporary project and log folder. Each test then writes day files and
 * compares the stops found. The log folder setting and the zone must be in place before times are
 * parsed or the log is queried. The remaining tests need no day files and call the helper
 * functions directly.
 */
#include "agenti/trevalco.h"

#include "base/json.h"
#include "base/lingua.h"
#include "support/prove.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unicode/timezone.h>

using namespace velmora;
using namespace std::chrono_literals;
using Collegamenti::Fermato;

namespace {

// The guard names its day files by local date. A zone far from UTC (and without summer
// time) makes a check that used UTC dates fail.
class Registro : public ::testing::Test {
protected:
    void SetUp() override {
        // createDefault returns a copy owned by the caller, kept so that TearDown can put the
        // process-wide zone back. adoptDefault takes ownership of what it is given, hence the
        // release() there: letting the pointer also delete the zone would free it twice.
        zonaPrima_.reset(icu::TimeZone::createDefault());
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Tokyo"));
        registro_ = amb_.radice() + "/registro";
        amb_.imposta("TANVIKS_REGISTRO_TREVALCO", registro_);
        progetto_ = amb_.radice() + "/progetto";
        std::filesystem::create_directories(progetto_ + "/sotto");
        // A sibling whose path begins with the project's whole path: a plain string prefix test
        // would wrongly take it as inside the project.
        std::filesystem::create_directories(progetto_ + "-bis");
    }
    void TearDown() override { icu::TimeZone::adoptDefault(zonaPrima_.release()); }

    // A local wall-clock time in the test zone.
    static Tempo::Istante locale(const char* testo) {
        // The fixed POSIX locale keeps the pattern independent of the user's settings. The zone is
        // the process default, so SetUp must have run first: 10:00 here is 01:00 UTC.
        auto t = Tempo::leggi(testo, "yyyy-MM-dd HH:mm:ss", "en_US_POSIX");
        EXPECT_TRUE(t) << testo;
        return t.value_or(Tempo::Istante{});
    }
    static std::string ts(Tempo::Istante t, bool frazione = false) { return Tempo::isoUtc(t, frazione); }

    // One stop line as the guard writes it.
    std::string riga(const std::string& ts, const std::string& motivo = "sudo", const std::string& sotto = "",
                     const char* sessione = nullptr) const {
        // sotto is appended to the project path as it is, so it needs its own slash: "/sotto" is a
        // subfolder, while "-bis" names the sibling folder. The session key is left out altogether
        // when sessione is null.
        Json::json j{{"esito", "bloccato"}, {"ts", ts}, {"cwd", progetto_ + sotto}, {"motivo", motivo}};
        if (sessione) j["sessione"] = sessione;
        return Json::compatto(j);
    }
    // The file name and the times inside the lines are independent, which lets a test put a stop
    // in the "wrong" day's file and see from the result whether that file was opened.
    void giorno(const std::string& data, const std::vector<std::string>& righe) const {
        std::string t;
        for (const auto& r : righe) t += r + "\n";
        prove::scrivi(registro_ + "/" + data + ".jsonl", t);
    }
    // Flattens each stop to "ts motivo" so that one comparison covers the selection, the order and
    // the exact text of the timestamp.
    std::vector<std::string> trovati(Collegamenti::OpzioniFermati o) const {
        std::vector<std::string> r;
        for (const auto& f : Collegamenti::fermati(progetto_, o)) r.push_back(f.ts + " " + f.motivo);
        return r;
    }

    prove::AmbienteProva amb_;
    std::unique_ptr<icu::TimeZone> zonaPrima_;
    std::string registro_, progetto_;
};

using V = std::vector<std::string>;

} // namespace

// The start asked for is 72 hours back, but the window is cut to the 24 hours before the end. With
// the end at 10:00 on the 12th it runs from 10:00 on the 11th, so only the files of the 11th and
// 12th count.
TEST_F(Registro, FinestraDiUnGiornoAlMassimo) {
    const auto a = locale("2025-03-12 10:00:00");
    // The file of two days before holds a stop inside the window: it must not be opened.
    giorno("2025-03-10", {riga(ts(a - 1h), "due-giorni-prima-ma-dentro"), riga(ts(a - 48h), "due-giorni-prima")});
    // The first stop falls exactly on the shortened start and is left out: the start is exclusive.
    // The second, at 14:00 on the 11th, is inside.
    giorno("2025-03-11", {riga(ts(a - 24h), "al-limite"), riga(ts(a - 20h), "ieri")});
    // The end is inclusive: a stop at 10:00:00 is kept and one at 10:00:01 is not.
    giorno("2025-03-12", {riga(ts(a - 1h), "oggi"), riga(ts(a), "alla-fine"), riga(ts(a + 1s), "dopo")});
    EXPECT_EQ(trovati({.da = a - 72h, .a = a}),
              (V{ts(a - 20h) + " ieri", ts(a - 1h) + " oggi", ts(a) + " alla-fine"}));
}

TEST_F(Registro, FinestraNelloStessoGiorno) {
    const auto a = locale("2025-03-12 10:00:00");
    // 09:30 on the 12th is inside the window, yet the stop is not expected: a window from 09:00 to
    // 10:00 doesn't reach back to the file of the 11th.
    giorno("2025-03-11", {riga(ts(a - 30min), "ieri-ma-dentro")});
    giorno("2025-03-12", {riga(ts(a - 1h), "all-inizio"), riga(ts(a - 59min), "dentro"), riga(ts(a), "alla-fine")});
    // The exclusive start holds for a start given by the caller too: the stop at exactly 09:00 is
    // dropped, the one at 09:01 kept.
    EXPECT_EQ(trovati({.da = a - 1h, .a = a}), (V{ts(a - 59min) + " dentro", ts(a) + " alla-fine"}));
}

TEST_F(Registro, FinestraAttraversoLaMezzanotte) {
    // Late evening: stepping a day from the start lands within the hour after the end, so
    // the next day's file is read too. A stop inside the window put there is found.
    const auto a = locale("2025-03-12 23:30:00");
    giorno("2025-03-12", {riga(ts(a - 22h), "sera-prima")});
    giorno("2025-03-13", {riga(ts(a - 10min), "file-di-domani"), riga(ts(a + 10min), "dopo")});
    // The start is 00:30 on the 12th; one day later is 00:30 on the 13th, exactly an hour after
    // the end at 23:30, so that limit is inclusive. The stop at 23:40 sits in the same extra file
    // but is still dropped by its time.
    EXPECT_EQ(trovati({.da = a - 23h, .a = a}), (V{ts(a - 22h) + " sera-prima", ts(a - 10min) + " file-di-domani"}));

    // A session across midnight gathers both days, in time order.
    const auto b = locale("2025-03-14 01:00:00");
    giorno("2025-03-14", {riga(ts(locale("2025-03-14 00:30:00")), "dopo-mezzanotte")});
    giorno("2025-03-13", {riga(ts(locale("2025-03-13 23:00:00")), "prima-di-mezzanotte")});
    EXPECT_EQ(trovati({.da = locale("2025-03-13 22:00:00"), .a = b}),
              (V{ts(locale("2025-03-13 23:00:00")) + " prima-di-mezzanotte",
                 ts(locale("2025-03-14 00:30:00")) + " dopo-mezzanotte"}));

    // Without a start, one day back from the end.
    EXPECT_EQ(trovati({.a = locale("2025-03-14 00:00:00")}), (V{ts(locale("2025-03-13 23:00:00")) + " prima-di-mezzanotte"}));
}

TEST_F(Registro, RigheFuoriEMalformate) {
    const auto a = locale("2025-03-12 10:00:00");
    const std::string dentro = ts(a - 2h), frazione = ts(a - 1h, true);
    // Builds the lines that riga cannot: missing fields, wrong types and other outcomes.
    auto oggetto = [&](Json::json j) { return Json::compatto(j); };
    const std::string cwd = progetto_;
    // A second path to the project's subfolder: a stop logged through it must count as inside the
    // project.
    std::filesystem::create_symlink(progetto_ + "/sotto", amb_.radice() + "/collegamento");
    // Two outcomes count, "bloccato" and "bloccato-senza-risposta", matched exactly and in the
    // esito field: the allowed line carries the word in its motivo and is still skipped. A stop
    // also needs a readable text ts and a text cwd inside the project. A motivo that is missing or
    // not text doesn't discard the stop but becomes empty. Lines that aren't complete JSON objects
    // are skipped without losing the others.
    giorno("2025-03-12", {
        riga(dentro, "con-secondi"),
        riga(frazione, "con-frazione"),
        riga(dentro, "sottocartella", "/sotto"),
        oggetto({{"esito", "bloccato"}, {"ts", dentro}, {"cwd", amb_.radice() + "/collegamento"}, {"motivo", "da-link"}}),
        riga(dentro, "cartella-sorella", "-bis"),
        oggetto({{"esito", "bloccato"}, {"ts", dentro}, {"cwd", "/altrove"}, {"motivo", "fuori"}}),
        oggetto({{"esito", "bloccato"}, {"ts", dentro}, {"motivo", "senza-cwd"}}),
        oggetto({{"esito", "bloccato"}, {"ts", dentro}, {"cwd", 5}, {"motivo", "cwd-numero"}}),
        oggetto({{"esito", "consentito"}, {"ts", dentro}, {"cwd", cwd}, {"motivo", "bloccato"}}),
        oggetto({{"esito", "Bloccato"}, {"ts", dentro}, {"cwd", cwd}, {"motivo", "maiuscola"}}),
        oggetto({{"esito", "bloccato-senza-risposta"}, {"ts", dentro}, {"cwd", cwd}, {"motivo", "senza-risposta"}}),
        oggetto({{"esito", "bloccato"}, {"ts", "ieri"}, {"cwd", cwd}, {"motivo", "ts-illeggibile"}}),
        oggetto({{"esito", "bloccato"}, {"ts", 1741770000}, {"cwd", cwd}, {"motivo", "ts-numero"}}),
        oggetto({{"esito", "bloccato"}, {"ts", dentro}, {"cwd", cwd}}),
        oggetto({{"esito", "bloccato"}, {"ts", dentro}, {"cwd", cwd}, {"motivo", 7}, {"agente", "claude"}}),
        "[\"bloccato\"]",
        "non json bloccato",
        "",
        "{\"esito\":\"bloccato\",\"ts\":\"" + dentro + "\",\"cwd\":\"" + cwd, // cut off
    });
    auto r = Collegamenti::fermati(progetto_, {.da = a - 3h, .a = a});
    V motivi;
    for (const auto& f : r) motivi.push_back(f.motivo);
    // "con-frazione" is second in the file but last here, since its time is an hour later. The
    // other six share one time and keep their file order.
    EXPECT_EQ(motivi, (V{"con-secondi", "sottocartella", "da-link", "senza-risposta", "", "", "con-frazione"}));
    EXPECT_EQ(r[4], (Fermato{dentro, "", std::nullopt}));
    EXPECT_EQ(r[5], (Fermato{dentro, "", "claude"}));
    EXPECT_EQ(r[6].ts, frazione); // kept exactly as written
}

TEST_F(Registro, FileNonUtf8) {
    const auto a = locale("2025-03-12 10:00:00");
    // A day file with bad bytes in a whole line is not read at all.
    prove::scrivi(registro_ + "/2025-03-12.jsonl", riga(ts(a - 2h), "prima") + "\n{\"x\":\"\xff\"}\n" + riga(ts(a - 1h)) + "\n");
    EXPECT_TRUE(trovati({.da = a - 3h, .a = a}).empty());
    // The guard caught in the middle of a character of its last line: only that line goes.
    std::string tagliata = riga(ts(a - 1h), "caff\u00e8");
    // In UTF-8 "è" is the two bytes C3 A8. Cutting just after C3 leaves half a character and also
    // removes the closing quote and brace.
    tagliata.resize(tagliata.find('\xc3') + 1);
    // No newline follows the cut line: that makes it an unfinished last line, unlike the bad line
    // in the middle above.
    prove::scrivi(registro_ + "/2025-03-12.jsonl", riga(ts(a - 2h), "prima") + "\n" + tagliata);
    EXPECT_EQ(trovati({.da = a - 3h, .a = a}), (V{ts(a - 2h) + " prima"}));
    // No log folder at all.
    amb_.imposta("TANVIKS_REGISTRO_TREVALCO", amb_.radice() + "/nessuno");
    // A missing folder gives an empty result, not an error.
    EXPECT_TRUE(trovati({.da = a - 3h, .a = a}).empty());
}

TEST_F(Registro, SessioneEOrdine) {
    const auto a = locale("2025-03-12 10:00:00");
    giorno("2025-03-12", {riga(ts(a - 1h), "terzo", "", "S"), riga(ts(a - 3h), "primo", "", "S"),
                          riga(ts(a - 2h), "altra", "", "T"), riga(ts(a - 1h), "terzo-bis")});
    // The file has the later stop first, so this also checks the sorting. Once a session matches,
    // stops of another session and stops without one are both left out.
    EXPECT_EQ(trovati({.da = a - 4h, .a = a, .sessione = "S"}), (V{ts(a - 3h) + " primo", ts(a - 1h) + " terzo"}));
    // Equal times keep the order of the log.
    const V tutti{ts(a - 3h) + " primo", ts(a - 2h) + " altra", ts(a - 1h) + " terzo", ts(a - 1h) + " terzo-bis"};
    // A session that no stop carries doesn't empty the result: the filter is dropped and the whole
    // window comes back, as with an empty or absent session.
    EXPECT_EQ(trovati({.da = a - 4h, .a = a, .sessione = "X"}), tutti);
    EXPECT_EQ(trovati({.da = a - 4h, .a = a, .sessione = ""}), tutti);
    EXPECT_EQ(trovati({.da = a - 4h, .a = a}), tutti);
}

TEST(Trevalco, CartellaDelRegistro) {
    prove::AmbienteProva amb;
    amb.imposta("TANVIKS_REGISTRO_TREVALCO", std::nullopt);
    EXPECT_EQ(Collegamenti::registroTrevalco(), amb.casa() + "/.local/share/Trevalco/registro");
    // An empty value counts as unset and gives the default folder under the home.
    amb.imposta("TANVIKS_REGISTRO_TREVALCO", "");
    EXPECT_EQ(Collegamenti::registroTrevalco(), amb.casa() + "/.local/share/Trevalco/registro");
    amb.imposta("TANVIKS_REGISTRO_TREVALCO", "/tmp/altro registro");
    EXPECT_EQ(Collegamenti::registroTrevalco(), "/tmp/altro registro");
}

TEST(Trevalco, Dentro) {
    prove::CartellaTemporanea t;
    std::filesystem::create_directories(t / "p/q");
    std::filesystem::create_directories(t / "pq");
    std::filesystem::create_symlink(t / "p", t / "l");
    EXPECT_TRUE(Collegamenti::dentro(t / "p", t / "p"));
    EXPECT_TRUE(Collegamenti::dentro(t / "p/q", t / "p"));
    EXPECT_TRUE(Collegamenti::dentro(t / "l/q", t / "p"));
    // Links are resolved on both sides, in the folder tested and in the container.
    EXPECT_TRUE(Collegamenti::dentro(t / "p/q", t / "l"));
    // "pq" starts with "p" but is a different folder: whole path components must match.
    EXPECT_FALSE(Collegamenti::dentro(t / "pq", t / "p"));
    EXPECT_FALSE(Collegamenti::dentro(t / "p", t / "p/q"));
}

TEST(Trevalco, FermatoComeJson) {
    const Fermato con{"2025-03-12T01:00:00Z", "sudo", "codex"}, senza{"2025-03-12T01:00:00.5Z", "", std::nullopt};
    // An absent agent is left out of the JSON rather than written as null, while an empty motivo
    // is still written.
    EXPECT_EQ(Json::compatto(Json::json(senza)), R"({"motivo":"","ts":"2025-03-12T01:00:00.5Z"})");
    for (const auto& f : {con, senza}) EXPECT_EQ(Json::json(f).get<Fermato>(), f);
    // Reading is more lenient than writing: a null agent means none, and unknown keys are ignored.
    EXPECT_EQ(Json::json::parse(R"({"ts":"t","motivo":"m","agente":null,"altro":1})").get<Fermato>(), (Fermato{"t", "m", std::nullopt}));
    // ts and motivo are both required and must be text; an agent of another type is refused, not
    // treated as absent. This is stricter than reading the log, where a bad motivo becomes empty.
    for (const char* rotto : {R"({"ts":"t"})", R"({"motivo":"m"})", R"({"ts":"t","motivo":1})", R"({"ts":"t","motivo":"m","agente":2})", "[]"})
        EXPECT_THROW(Json::json::parse(rotto).get<Fermato>(), Json::json::exception) << rotto;
}

namespace {

struct Descritto {
    const char* motivo;
    const char* testo;
};

// Prints the motivo on failure, to tell which row of the table is wrong.
void controllaDescrizioni(const std::vector<Descritto>& casi) {
    for (const auto& c : casi) EXPECT_EQ(Collegamenti::descrizione(c.motivo), c.testo) << c.motivo;
}

} // namespace

// The language is fixed per process: each of these two cases needs a process of its own,
// as CTest gives it.
TEST(Trevalco, DescrizioniInItaliano) {
    prove::AmbienteProva amb("it");
    ASSERT_TRUE(Lingua::italiano()) << "language already fixed in this process; run the case alone";
    // Known reasons match exactly: "Sudo" and "sudo " with a trailing space come back unchanged,
    // like any unknown reason. Only the empty one gets a generic wording.
    controllaDescrizioni({
        {"git reset --hard", "annullamento delle modifiche non salvate (git reset --hard)"},
        {"git clean", "cancellazione dei file nuovi non salvati in Git (git clean)"},
        {"ripristino di massa con Git", "ripristino di massa con Git"},
        {"push forzato", "sovrascrittura della copia sul server (push forzato)"},
        {"scarica ed esegue uno script", "script scaricato da internet ed eseguito subito"},
        {"sudo", "uso dei permessi di amministratore (sudo)"},
        {"lettura del Portachiavi", "lettura di una password dal Portachiavi"},
        {"chiavi o credenziali", "apertura di un file con chiavi o password"},
        {"spostamento in /dev/null", "un file buttato via (/dev/null)"},
        {"cancellazione con percorso non verificabile", "cancellazione in un percorso che non si può verificare"},
        {"cancellazione dell'intero progetto", "cancellazione dell'intero progetto"},
        {"cancellazione fuori dal progetto", "cancellazione fuori dal progetto"},
        {"Sudo", "Sudo"},
        {"sudo ", "sudo "},
        {"qualcosa di nuovo", "qualcosa di nuovo"},
        {"", "un comando rischioso"},
    });
    // No stops means no sentence at all, not one that counts zero.
    EXPECT_EQ(Collegamenti::rigaTrevalco({}), std::nullopt);
    EXPECT_EQ(Collegamenti::rigaTrevalco({{"t", "sudo", std::nullopt}}),
              "Durante il lavoro Trevalco ha fermato 1 comando: uso dei permessi di amministratore (sudo).");
    // With several stops the sentence gives the count and describes just the first in the list,
    // here one with an empty reason.
    EXPECT_EQ(Collegamenti::rigaTrevalco({{"t1", "", std::nullopt}, {"t2", "sudo", "claude"}, {"t3", "git clean", std::nullopt}}),
              "Durante il lavoro Trevalco ha fermato 3 comandi, il primo: un comando rischioso.");
}

TEST(Trevalco, DescrizioniInInglese) {
    prove::AmbienteProva amb("en");
    ASSERT_FALSE(Lingua::italiano()) << "language already fixed in this process; run the case alone";
    // The keys stay in Italian, as they are in the log, whatever the display language. The doubled
    // space in "push  forzato" is enough to miss the match.
    controllaDescrizioni({
        {"git reset --hard", "undoing unsaved changes (git reset --hard)"},
        {"git clean", "deleting new files not saved in Git (git clean)"},
        {"ripristino di massa con Git", "a mass restore with Git"},
        {"push forzato", "overwriting the copy on the server (force push)"},
        {"scarica ed esegue uno script", "downloading a script and running it straight away"},
        {"sudo", "using administrator permissions (sudo)"},
        {"lettura del Portachiavi", "reading a password from the Keychain"},
        {"chiavi o credenziali", "opening a file with keys or passwords"},
        {"spostamento in /dev/null", "throwing a file away (/dev/null)"},
        {"cancellazione con percorso non verificabile", "deleting in a path that can't be checked"},
        {"cancellazione dell'intero progetto", "deleting the whole project"},
        {"cancellazione fuori dal progetto", "deleting outside the project"},
        {"push  forzato", "push  forzato"},
        {"", "a risky command"},
    });
    EXPECT_EQ(Collegamenti::rigaTrevalco({{"t", "push forzato", std::nullopt}}),
              "While working, Trevalco stopped 1 command: overwriting the copy on the server (force push).");
    // "altro" is not a known reason, so it appears untranslated within the English sentence.
    EXPECT_EQ(Collegamenti::rigaTrevalco({{"t1", "altro", std::nullopt}, {"t2", "sudo", std::nullopt}}),
              "While working, Trevalco stopped 2 commands, the first: altro.");
}
