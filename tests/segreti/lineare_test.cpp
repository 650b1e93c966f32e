// Masking stays linear in the text on one long line of what each rule and reader reacts to:
// four times the text costs about four times the processor's time, never the sixteen
// times of a look-back to the text's start from every trigger. Measured as processor time,
// the best of a few runs, so a busy machine does not change the ratio; the masked text is
// checked too.
#include "segreti/segreti.h"
#include "support/prove.h"
#include "support/ripeti.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

using namespace velmora;

namespace {

const std::string M(Segreti::nascosto);

using prove::ripeti;

// The processor's time that masking the text takes, the best of `volte` runs, and the
// masked text.
std::pair<double, std::string> tempo(const std::string& testo, int volte,
                                     std::string (*copri)(std::string_view) = Segreti::copri) {
    double meglio = 1e9;
    std::string r;
    for (int i = 0; i < volte; ++i) {
        const double inizio = prove::secondiCpu();
        r = copri(testo);
        meglio = std::min(meglio, prove::secondiCpu() - inizio);
    }
    return {meglio, r};
}

// A text of about `byte` bytes and what masking it gives.
struct Caso {
    std::string nome;
    std::function<std::pair<std::string, std::string>(size_t byte)> testo;
    size_t byte = 128u << 10;
};

// `pezzo` repeated to about `byte` bytes, on one line, and masked as `coperto` repeated.
Caso ripetuto(std::string pezzo, std::string coperto, size_t byte = 128u << 10) {
    return {pezzo, [=](size_t n) {
                const size_t volte = std::max<size_t>(1, n / pezzo.size());
                return std::pair{ripeti(pezzo, volte), ripeti(coperto, volte)};
            },
            byte};
}
Caso uguale(std::string pezzo, size_t byte = 128u << 10) { return ripetuto(pezzo, pezzo, byte); }

// A log of lines of about 120 bytes, one in ten with a JSON member "name" naming a secret.
std::pair<std::string, std::string> log(size_t byte) {
    std::string t, c;
    for (size_t i = 0; t.size() < byte; ++i) {
        const std::string ora = "2024-03-01T12:" + std::to_string(10 + i % 50) + ":00Z INFO worker-" + std::to_string(i % 7);
        if (i % 10 == 0) {
            t += ora + " env {\"name\": \"DB_PASSWORD\", \"value\": \"Log-Pw-" + std::to_string(i % 1000) + "\"}\n";
            c += ora + " env {\"name\": \"DB_PASSWORD\", \"value\": \"" + M + "\"}\n";
        } else {
            const std::string riga = ora + " GET /api/ordini/" + std::to_string(i) + " 200 in " + std::to_string(i % 97) +
                                     " ms user=mario@example.it agent=curl/8.1\n";
            t += riga;
            c += riga;
        }
    }
    return {t, c};
}

} // namespace

TEST(Lineare, OgniInnescoSuUnaRigaLunga) {
    const std::string riga = "DB_PASSWORD=hunter2 api_key: x token_count = len(x) url://u:p@h eyJ.eyJ. "
                             "define('AUTH_KEY', 'k') Authorization: Bearer abc\n";
    const Caso casi[] = {
        // Characters the patterns and the reading of quotes react to.
        uguale("\""), uguale("'"), uguale("="), uguale(":"), uguale("://a:"), uguale("['a"), uguale(M + "."),
        {"base64", [](size_t n) { return std::pair{"a " + ripeti("Zm9v", n / 4) + " b", "a " + M + " b"}; }},
        // Names, keys and readers' triggers, each many times over.
        {"a_token=", [](size_t n) { return std::pair{ripeti("a_token=", n / 8), "a_token=" + M}; }},
        {"password:x ", [](size_t n) { return std::pair{ripeti("password:x ", n / 11), "password:" + M + " "}; }},
        {"eyJ", [](size_t n) { return std::pair{ripeti("eyJ", n / 3), M}; }},
        uguale("eyJa_"), uguale("define('"), uguale("Authorization "), uguale("Authorization: Bearer ${T} "),
        // A key's quoted value before a comment left open, looked past for a "value" member.
        uguale("key: \"a\" /* "),
        {"github_pat_", [](size_t n) { return std::pair{ripeti("github_pat_", n / 11), M}; }},
        {"glpat-", [](size_t n) { return std::pair{ripeti("glpat-", n / 6), M}; }},
        ripetuto(riga, "DB_PASSWORD=" + M + "\n"),
        // One JSON line of "name" members that name a secret, beside their values.
        ripetuto("{\"name\": \"DB_PASSWORD\", \"value\": \"Json-Pw-7\"}, ",
                 "{\"name\": \"DB_PASSWORD\", \"value\": \"" + M + "\"}, ", 1u << 20),
        // Bare names with no value beside them, each read to the line's end.
        uguale("- name: DB_PASSWORD ", 32u << 10), uguale("name=API_KEY ", 32u << 10),
        // Lines of password files: a field short of PostgreSQL's, a machine without a password.
        uguale("h:1:d:u: "), uguale("machine x login y "),
        // Command lines: a user and password, a password flag, a program's, stdin.
        ripetuto("-u a:b ", "-u a:" + M + " ", 64u << 10),
        ripetuto("--password Flag-Pw-1 ", "--password " + M + " "),
        uguale("mysql -p shop; "), ripetuto("echo x | sudo -S ", "echo " + M + " | sudo -S "),
        uguale("| docker login --password-stdin "),
        // Calls by position, defaults, shell defaults, Terraform's variables, XML, directives.
        uguale("connect('a', "), uguale("|| '"), uguale("${DB_PASSWORD:-"), uguale("variable \"db_password\" {"),
        uguale("<password>"), ripetuto("<add key=\"SmtpPassword\" ", "<add key=" + M + " "), uguale("IDENTIFIED BY "),
        ripetuto("SetEnv DB_PASSWORD Apache-Pw-1\n", "SetEnv DB_PASSWORD " + M + "\n"),
        // A run of letters and digits with no end, and runs split by dots.
        {"corsa", [](size_t n) { return std::pair{"x " + ripeti("a1B2", n / 4) + " y", "x " + M + " y"}; }},
        uguale("abc.def/"),
        {"log", log, 2u << 20},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome.substr(0, 40));
        const auto [piccolo, copertoPiccolo] = c.testo(c.byte);
        const auto [grande, copertoGrande] = c.testo(4 * c.byte);
        const auto [t1, r1] = tempo(piccolo, 2);
        const auto [t4, r4] = tempo(grande, 1);
        EXPECT_TRUE(r1 == copertoPiccolo && r4 == copertoGrande);
        // Linear is four times; a look-back to the text's start from each trigger is sixteen.
        EXPECT_LE(t4, 8 * t1 + 0.02) << t1 << " s, then " << t4 << " s";
    }
}

// The marks of texts masked to be compared become the mask in one reading, however many
// openings that close nowhere stand before them.
TEST(Lineare, SegniSenzaChiusura) {
    Segreti::Confronto confronto;
    const std::string segnato = confronto.segna("DB_PASSWORD=Vecchia-Pw-1\n");
    ASSERT_EQ(Segreti::Confronto::copri(segnato), "DB_PASSWORD=" + M + "\n");
    const std::string aperto = segnato.substr(12, 3) + "x"; // the mark's opening, no number
    const size_t byte = 128u << 10;
    const auto [t1, r1] = tempo(ripeti(aperto, byte / 4) + segnato, 2, Segreti::Confronto::copri);
    const auto [t4, r4] = tempo(ripeti(aperto, byte) + segnato, 1, Segreti::Confronto::copri);
    EXPECT_TRUE(r1 == ripeti(aperto, byte / 4) + "DB_PASSWORD=" + M + "\n" &&
                r4 == ripeti(aperto, byte) + "DB_PASSWORD=" + M + "\n");
    EXPECT_LE(t4, 8 * t1 + 0.02) << t1 << " s, then " << t4 << " s";
}
