// The update feed: which copies fetched from the web are accepted, and how versions compare.

#include "aggiornamenti/feed_aggiornamenti.h"

#include "support/chiave_prova.h"
#include "support/prove.h"
#include "support/server_https.h"

#include <gtest/gtest.h>

using namespace velmora;
using Problema = FeedAggiornamenti::Esito::Problema;

namespace {

// Parsed and fetched by both tests below. They sign it as it stands, so a changed byte here is
// signed again with the rest, but the release expected in Controllo repeats its values and must
// follow.
const std::string corpo =
    R"({"programma": "Velmora", "versione": "2.1", "pagina": "https://tanviks.com/velmora/",)"
    R"( "note": {"it": "Più veloce.", "en": "Faster."}})";

// The signature is computed over the body alone, and the line end after it only separates the two.
// That is why leggi has to be given the body byte for byte.
std::string firmato(const prove::ChiaveProva& chiave, const std::string& corpo) {
    return prove::base64(chiave.firma(corpo)) + "\n" + corpo;
}

} // namespace

TEST(FeedAggiornamenti, Controllo) {
    prove::AmbienteProva amb;
    prove::ChiaveProva chiave, altra;
    prove::ServerHttps server(amb.radice());
    prove::ServerHttps chiaro(amb.radice(), true);

    const std::string buono = firmato(chiave, corpo);
    std::string cambiato = buono;
    // Base64 has no dot, so the first "2.1" found is the version in the body, not part of the
    // signature line. It becomes "9.1", still good JSON and a well-formed version, which leaves
    // the signature as the only ground for refusal.
    cambiato[cambiato.find("2.1")] = '9';
    // A valid feed, signed, but far over the cap.
    const std::string grande =
        firmato(chiave, R"({"programma": "Velmora", "versione": "2.1", "pagina": "https://tanviks.com/", "note": {"en": ")" +
                            std::string(2 << 20, 'x') + "\"}}");
    server.rotta("/buono", {.stato = 200, .corpo = buono, .posizione = {}});
    server.rotta("/cambiato", {.stato = 200, .corpo = cambiato, .posizione = {}});
    server.rotta("/altra-chiave", {.stato = 200, .corpo = firmato(altra, corpo), .posizione = {}});
    // The note alone is 2 << 20 = 2,097,152 characters. The right key signed it, so its size is
    // what gets it refused.
    server.rotta("/grande", {.stato = 200, .corpo = grande, .posizione = {}});
    // The body is acceptable, so this shows that a 500 status is enough to refuse it.
    server.rotta("/errore", {.stato = 500, .corpo = buono, .posizione = {}});
    chiaro.rotta("/buono", {.stato = 200, .corpo = buono, .posizione = {}});
    // The redirect leads to a correctly signed feed: if it were followed and accepted there, the
    // check would report a release instead of senzaRisposta.
    server.rotta("/verso-http", {.stato = 302, .corpo = {}, .posizione = chiaro.indirizzo("/buono")});

    auto controlla = [&](const std::string& indirizzo) {
        return FeedAggiornamenti::controlla(
            {.indirizzo = indirizzo, .chiave = chiave.pubblica(), .certificati = server.ca(), .versione = "1.0"});
    };

    const auto e = controlla(server.indirizzo("/buono"));
    EXPECT_EQ(e.problema, Problema::nessuno);
    // Must stop the test here when there is no release, because the next check dereferences it.
    ASSERT_TRUE(e.rilascio);
    EXPECT_EQ(*e.rilascio, (FeedAggiornamenti::Rilascio{.versione = "2.1",
                                                        .pagina = "https://tanviks.com/velmora/",
                                                        .noteIt = "Più veloce.",
                                                        .noteEn = "Faster."}));
    EXPECT_TRUE(e.nuova("1.0"));
    // 2.1 against 2.0.9 is decided at the second number, 1 over 0; the 9 never counts.
    EXPECT_TRUE(e.nuova("2.0.9"));
    EXPECT_FALSE(e.nuova("2.1.0"));
    EXPECT_FALSE(e.nuova("2.1-beta")); // a version of our own that cannot be compared

    // The status is filled in only for Problema::stato; the other refusals leave it at 0, even
    // where the server answered 200 or 302. No route is set for /mancante, hence its 404.
    const struct {
        std::string indirizzo;
        Problema problema;
        long stato;
    } rifiuti[] = {
        {server.indirizzo("/cambiato"), Problema::nonValido, 0},
        {server.indirizzo("/altra-chiave"), Problema::nonValido, 0},
        {server.indirizzo("/mancante"), Problema::stato, 404},
        {server.indirizzo("/errore"), Problema::stato, 500},
        {chiaro.indirizzo("/buono"), Problema::senzaRisposta, 0},
        {server.indirizzo("/verso-http"), Problema::senzaRisposta, 0},
        {server.indirizzo("/grande"), Problema::senzaRisposta, 0},
    };
    for (const auto& r : rifiuti) {
        const auto e = controlla(r.indirizzo);
        EXPECT_EQ(e.problema, r.problema) << r.indirizzo;
        EXPECT_EQ(e.stato, r.stato) << r.indirizzo;
        EXPECT_FALSE(e.rilascio) << r.indirizzo;
        // With no release to offer, nuova answers false even for a version as old as 1.0.
        EXPECT_FALSE(e.nuova("1.0")) << r.indirizzo;
    }
    // The certificate is checked: without the test CA the same server is not trusted.
    EXPECT_EQ(FeedAggiornamenti::controlla({.indirizzo = server.indirizzo("/buono"), .chiave = chiave.pubblica()}).problema,
              Problema::senzaRisposta);
}

// Bodies signed with the right key, but not of the agreed shape.
TEST(FeedAggiornamenti, Corpi) {
    prove::ChiaveProva chiave;
    const auto k = chiave.pubblica();
    // Supplies the program's name and the closing brace, so a case varies only the remaining
    // fields.
    auto con = [](const std::string& campi) { return R"({"programma": "Velmora", )" + campi + "}"; };
    const struct {
        std::string corpo;
        bool accettato;
    } casi[] = {
        {con(R"("versione": "1.10.3", "pagina": "https://tanviks.com/v")"), true},
        {con(R"("versione": "3", "pagina": "https://tanviks.com", "note": 7)"), true}, // odd notes are left out
        {R"({"versione": "2.1", "pagina": "https://tanviks.com/"})", false},             // names no program
        {R"({"programma": "Solvenna", "versione": "2.1", "pagina": "https://tanviks.com/"})", false},
        {con(R"("versione": "2.1")"), false},
        {con(R"("versione": "2.1", "pagina": "http://tanviks.com/")"), false},
        {con(R"x("versione": "2.1", "pagina": "javascript:alert(1)")x"), false},
        {con(R"("versione": "2.1", "pagina": "https:///x")"), false},
        {con(R"("versione": "2.1", "pagina": "https://tanviks.com/a b")"), false},
        {con(R"("versione": "2.1-beta", "pagina": "https://tanviks.com/")"), false},
        {con(R"("versione": 2.1, "pagina": "https://tanviks.com/")"), false},
        {"[1, 2]", false},
        {"non JSON", false},
    };
    // Each body is signed afresh with the matching key, so a refusal comes from the content and
    // not from the signature.
    for (const auto& c : casi)
        EXPECT_EQ(FeedAggiornamenti::leggi(firmato(chiave, c.corpo), k).has_value(), c.accettato) << c.corpo;

    // The signature covers every byte after the first line, line ends included.
    const std::string buono = firmato(chiave, corpo);
    EXPECT_TRUE(FeedAggiornamenti::leggi(buono, k));
    EXPECT_FALSE(FeedAggiornamenti::leggi(buono + "\n", k));
    // The leading line end leaves the first line empty, and the signature slips into what is read
    // as the body.
    EXPECT_FALSE(FeedAggiornamenti::leggi("\n" + buono, k));
    // A carriage return closing the signature line is tolerated, since it lies outside the signed
    // bytes.
    EXPECT_TRUE(FeedAggiornamenti::leggi(prove::base64(chiave.firma(corpo)) + "\r\n" + corpo, k));
    EXPECT_FALSE(FeedAggiornamenti::leggi(corpo, k));
    EXPECT_FALSE(FeedAggiornamenti::leggi("", k));
}

TEST(FeedAggiornamenti, Versioni) {
    const struct {
        const char *a, *b;
        int segno;
    } casi[] = {
        {"1.10", "1.9", 1},  // numbers, not letters
        {"1.2", "1.2.0", 0}, // a missing number is 0
        {"1.2.0.0", "1.2", 0},
        {"2", "1.99.99", 1},
        {"0.1", "0.1.1", -1},
        {"010", "10", 0},
        {"999999999.1", "999999999", 1},
    };
    for (const auto& c : casi) {
        // The result must be exactly -1, 0 or 1, and swapping the arguments must negate it.
        EXPECT_EQ(FeedAggiornamenti::confronta(c.a, c.b), c.segno) << c.a << " " << c.b;
        EXPECT_EQ(FeedAggiornamenti::confronta(c.b, c.a), -c.segno) << c.b << " " << c.a;
    }
    for (const char* v : {"1", "1.2.3", "0.0", "123456789.1"}) EXPECT_TRUE(FeedAggiornamenti::versioneValida(v)) << v;
    // Nine digits in one number pass above, ten are refused here, and so is a version of ten
    // numbers.
    for (const char* v : {"", ".", "1.", ".1", "1..2", "v1.2", "1.2a", "1,2", "1234567890", "1.2.3.4.5.6.7.8.9.10", " 1"})
        EXPECT_FALSE(FeedAggiornamenti::versioneValida(v)) << v;

    EXPECT_EQ(FeedAggiornamenti::dominio(), "tanviks.com");
    // The built-in key is held as 32 raw bytes; its base64 text would be 44 characters long.
    EXPECT_EQ(FeedAggiornamenti::chiave().size(), 32u);
    // A version of our own that cannot be compared makes nuova answer false, as "2.1-beta" does
    // above, so a badly formed one would keep this copy from ever announcing an update.
    EXPECT_TRUE(FeedAggiornamenti::versioneValida(FeedAggiornamenti::versioneAttuale()));
}
