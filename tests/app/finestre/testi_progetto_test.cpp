// The project window's texts, in both interface languages: each case gives the Italian and
// the English text of one situation the window shows.

#include "finestre/testi_progetto.h"

#include "base/lingua.h"
#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;
namespace T = TestiProgetto;

namespace {

// Each row pairs a text already produced by the code under test with the Italian and English
// wording expected for it. casi() fills the rows by calling the T functions on one small invented
// project, and prova() compares every row with the column of the language it is given. The texts
// are computed while the table is being built, so the language and the time zone have to be set
// before casi() runs; changing them afterwards would not alter a row.
struct Caso {
    const char* nome;
    std::string valore;
    const char* it;
    const char* en;
};

// Leaving out `cambiato` stands for a choice whose reference has no recorded change. When given,
// the list must have exactly three parts, date, commit and title, for riferimentoCambiato to
// return a text: the rows with two and four parts expect no value.
Scelta scelta(std::optional<std::string> dal,
              std::optional<std::vector<std::string>> cambiato = std::nullopt) {
    return Scelta{.file = "a.php",
                  .perche = "il nostro",
                  .dal = std::move(dal),
                  .riferimento_cambiato = std::move(cambiato)};
}

std::vector<Caso> casi() {
    SchedaProgetto s{.progetto = {"/siti/alfa", "/rif/sito-base"}};
    // The outcome has to exist before the next statement reaches through it to set the judgement.
    s.esito = EsitoCoerenza{};
    // Two problem files and one content rule give the 3 in the title row: 2 + 1. The rule is also
    // read back by index further down, so the list can't be left empty.
    s.esito->confronto.giudizio =
        Giudizio{.problemi = {"a.php", "b.php"},
                 .regole_contenuto = {{{"file", "index.php"}, {"deve_contenere", "<main>"}}}};
    // Between them the two updates cover three situations: c.php is in both, b.php only in this
    // one, a.php in neither.
    const Aggiornamento vecchio{"a1", "2024-02-01", "Piede", {"b.php", "c.php"}};
    const Aggiornamento nuovo{"b2", "2024-03-15", "Colori", {"c.php"}};
    // The older update comes first, so a search that stopped at the first match for c.php would
    // give 2024-02-01 and fail its row, which expects 2024-03-15.
    const std::vector<Aggiornamento> persi{vecchio, nuovo};
    auto perso = [&](const std::string& file) {
        const auto a = T::aggiornamentoPerso(file, persi);
        // The placeholder belongs to the test and is not translated, so its row has the same text
        // in both columns.
        return a ? T::rigaAggiornamento(*a) : "(nessuno)";
    };
    const Novita n{"2024-02-03", "applicata", "Piede nuovo"};
    // Takes the agent's id and the raw timestamp. An unknown id or an unreadable date is expected
    // back as written: "zed" and "ieri sera" appear unchanged inside the translated sentence.
    auto ultimo = [](std::string ai, std::string data) {
        return T::rigaAgente({.ai = std::move(ai), .data = std::move(data)});
    };
    // Only the words around the project's own data change with the language: titles and reasons
    // such as «Piede» or "il nostro" stay as they are in the English column too.
    return {
        {"titolo", T::problemiTitolo(s), "Da controllare (3)", "To check (3)"},
        // A rule without "perche" ends right after the closing quote and its blank.
        {"regola", T::testoRegola(s.esito->confronto.giudizio->regole_contenuto[0]),
         "index.php non contiene «<main>». ", "index.php doesn't contain «<main>». "},
        {"regola vuota", T::testoRegola({}), " non contiene «». ", " doesn't contain «». "},
        // A file that two missed updates touched shows the later one.
        {"aggiornamento", perso("c.php"), "Il riferimento l'ha cambiato il 2024-03-15: «Colori»",
         "The reference changed it on 2024-03-15: «Colori»"},
        {"aggiornamento unico", perso("b.php"), "Il riferimento l'ha cambiato il 2024-02-01: «Piede»",
         "The reference changed it on 2024-02-01: «Piede»"},
        {"senza aggiornamento", perso("a.php"), "(nessuno)", "(nessuno)"},
        {"allarme assente", T::testoAllarme(n, {"a1", "assente"}),
         "Segnata «applicata» il 2024-02-03: Piede nuovo — nei file non c'è.",
         "Marked «applied» on 2024-02-03: Piede nuovo — it isn't in the files."},
        {"allarme in parte", T::testoAllarme(n, {"b2", "in_parte"}),
         "Segnata «applicata» il 2024-02-03: Piede nuovo — nei file c'è solo in parte.",
         "Marked «applied» on 2024-02-03: Piede nuovo — it's only partly in the files."},
        // Times are read with and without fractional seconds and shown in local time (UTC here).
        {"antigravity", ultimo("antigravity", "2026-03-05T14:07:09.120Z"),
         "Antigravity, finito il 5 marzo alle 14:07", "Antigravity, finished on March 5 at 2:07 PM"},
        {"senza frazione", ultimo("claude", "2026-03-05T09:05:00Z"),
         "Claude Code, finito il 5 marzo alle 09:05", "Claude Code, finished on March 5 at 9:05 AM"},
        {"agente ignoto, data illeggibile", ultimo("zed", "ieri sera"), "zed, finito il ieri sera",
         "zed, finished on ieri sera"},
        {"nato", T::natoIl(s).value_or("(niente)"), "(niente)", "(niente)"},
        {"fonte quaderno", T::fonte({"x", "SOLVENNA.md"}), "dalle decisioni del quaderno di Solvenna",
         "from the decisions in the Solvenna notebook"},
        {"fonte istruzioni", T::fonte({"x", "CLAUDE.md"}), "dalle decisioni in CLAUDE.md",
         "from the decisions in CLAUDE.md"},
        {"conferma", T::motivoConferma({"b.php resta il nostro", "SOLVENNA.md"}),
         "decisione: b.php resta il nostro", "decision: b.php resta il nostro"},
        // A reason typed is stored exactly, blanks included; only an empty one takes the default.
        {"voluta vuota", T::motivoVoluta(""), "scelta voluta", "intended choice"},
        {"voluta mai scritta", T::motivoVoluta(std::nullopt), "scelta voluta", "intended choice"},
        {"voluta due spazi", T::motivoVoluta("  "), "  ", "  "},
        {"da rivedere", T::motivoDaRivedere(std::nullopt), "da rivedere più avanti", "to review later"},
        {"perché con data", T::perche(scelta("2024-05-02")), "il nostro (dal 2024-05-02)",
         "il nostro (since 2024-05-02)"},
        {"perché senza data", T::perche(scelta(std::nullopt)), "il nostro", "il nostro"},
        {"riferimento cambiato",
         T::riferimentoCambiato(scelta("x", {{"2024-06-01", "abc1234", "Nuovo menu"}})).value_or(""),
         "Il riferimento ha cambiato questo file dopo la tua scelta, il 2024-06-01: «Nuovo menu». Controlla "
         "se ti serve "
         "l'aggiornamento.",
         "The reference changed this file after your choice, on 2024-06-01: «Nuovo menu». Check whether you "
         "need the "
         "update."},
        {"due parti", T::riferimentoCambiato(scelta("x", {{"2024-06-01", "abc1234"}})).value_or("(niente)"),
         "(niente)", "(niente)"},
        {"quattro parti", T::riferimentoCambiato(scelta("x", {{"a", "b", "c", "d"}})).value_or("(niente)"),
         "(niente)", "(niente)"},
        {"volute", T::voluteTitolo(2), "Scelte volute (2)", "Intended choices (2)"},
        {"da rivedere più avanti", T::rivedereTitolo(1), "Da rivedere più avanti (1)", "To review later (1)"},
    };
}

void prova(bool italiano) {
    // A mismatch doesn't stop the loop, so one run reports every wrong text, each labelled with
    // its row's name.
    for (const auto& c : casi())
        EXPECT_EQ(c.valore, italiano ? c.it : c.en) << c.nome;
}

} // namespace

TEST(TestiProgetto, Italiano) {
    prove::AmbienteProva amb("it");
    // The rows expect 14:07 for a timestamp of 14:07:09Z; one hour east of UTC the same instant
    // would read 15:07.
    amb.imposta("TZ", "UTC");
    // The process may have settled on its language before this case began. Comparing English texts
    // with the Italian column would then fail nearly every row, so the case is skipped.
    if (!Lingua::italiano()) GTEST_SKIP() << "interface language of the process already English";
    prova(true);
}

TEST(TestiProgetto, Inglese) {
    prove::AmbienteProva amb("en");
    // Needed here as well: 09:05Z has to come out as 9:05 AM.
    amb.imposta("TZ", "UTC");
    // The mirror of the Italian guard: in a process that holds to one language, one of the two
    // cases is skipped, and covering both takes separate runs.
    if (Lingua::italiano()) GTEST_SKIP() << "interface language of the process already Italian";
    prova(false);
}
