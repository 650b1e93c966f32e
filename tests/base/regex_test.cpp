#include "base/regex.h"
#include "support/prove.h"

#include <gtest/gtest.h>
#include <thread>

using namespace velmora;
using Testo::Regex;

namespace {

std::vector<std::string> interi(const std::vector<Testo::Corrispondenza>& v) {
    std::vector<std::string> r;
    for (const auto& c : v) r.push_back(c[0]);
    return r;
}

} // namespace

TEST(Regex, SintassiUnicodeEOpzioni) {
    struct Caso {
        const char* schema;
        unsigned opzioni;
        const char* testo;
        std::vector<std::string> attese;
    };
    const Caso casi[] = {
        {R"(\w+)", Regex::nessuna, "la città è bella", {"la", "città", "è", "bella"}},
        {R"(\bè\b)", Regex::nessuna, "città è bella", {"è"}},
        {R"(\bcittà\b)", Regex::nessuna, "cittàx città", {"città"}},
        // Word boundaries fall between a word character and any other, punctuation included.
        {R"(\bcolor\b)", Regex::nessuna, "div.color{}", {"color"}},
        {R"(\buomo\b)", Regex::nessuna, "l'uomo", {"uomo"}},
        {R"(\p{L}+)", Regex::nessuna, "naïve-42_ça", {"naïve", "ça"}},
        {R"(\s+)", Regex::nessuna, "a\u00a0b\u2003c", {"\u00a0", "\u2003"}},
        {R"((?<=€)\d+)", Regex::nessuna, "costa €15 e $20", {"15"}},
        {R"(città)", Regex::nessuna, "CITTÀ Città città", {"città"}},
        {R"(città)", Regex::senzaMaiuscole, "CITTÀ Città città", {"CITTÀ", "Città", "città"}},
        {R"(^\w+)", Regex::nessuna, "uno\ndue\ntre", {"uno"}},
        {R"(^\w+)", Regex::multiriga, "uno\ndue\ntre", {"uno", "due", "tre"}},
        {R"(a.b)", Regex::nessuna, "a\nb", {}},
        {R"(a.b)", Regex::puntoTutto, "a\nb", {"a\nb"}},
    };
    for (const auto& c : casi) {
        Regex r(c.schema, c.opzioni);
        ASSERT_TRUE(r.valida()) << c.schema;
        EXPECT_EQ(interi(r.tutte(c.testo)), c.attese) << c.schema << " on " << c.testo;
        EXPECT_EQ(r.trova(c.testo), !c.attese.empty()) << c.schema;
    }
}

TEST(Regex, InteroETrova) {
    Regex cifre(R"(\d+)");
    EXPECT_TRUE(cifre.intero("123"));
    EXPECT_FALSE(cifre.intero("123a"));
    EXPECT_TRUE(cifre.trova("a123"));
    EXPECT_FALSE(cifre.trova(std::string_view()));
    EXPECT_TRUE(Regex("^$").intero(std::string_view()));
}

TEST(Regex, PosizioniInByteEGruppi) {
    Regex r(R"((\p{L}+)-(\d+)?)");
    // "perché " is 8 bytes: é takes two.
    auto m = r.prima("perché città-");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->inizio, 8u);
    EXPECT_EQ(m->fine, 15u);
    EXPECT_EQ((*m)[1], "città");
    ASSERT_EQ(m->gruppi.size(), 3u);
    EXPECT_FALSE(m->gruppi[2]); // the optional group took no part
    EXPECT_EQ((*m)[2], "");
    EXPECT_EQ((*m)[9], ""); // no such group

    // The second alternative's match leaves the first group out.
    auto ab = Regex("(a)|(b)").tutte("b");
    ASSERT_EQ(ab.size(), 1u);
    EXPECT_EQ(ab[0].gruppi, (std::vector<std::optional<std::string>>{"b", std::nullopt, "b"}));
}

TEST(Regex, PrimaDaUnaPosizione) {
    Regex punto(".");
    const std::string s = "èé";
    struct Caso {
        size_t da;
        std::optional<size_t> inizio;
    };
    const Caso casi[] = {{0, 0}, {1, 2}, {2, 2}, {3, std::nullopt}, {4, std::nullopt}, {5, std::nullopt}};
    for (const auto& c : casi) {
        auto m = punto.prima(s, c.da);
        EXPECT_EQ(m ? std::optional(m->inizio) : std::nullopt, c.inizio) << "da " << c.da;
        if (m) {
            EXPECT_EQ((*m)[0], s.substr(*c.inizio, 2));
        }
    }
    // The text before the starting point still counts for look-behind.
    auto dietro = Regex("(?<=a)b").prima("ab", 1);
    ASSERT_TRUE(dietro);
    EXPECT_EQ(dietro->inizio, 1u);
    // An empty match at the very end.
    auto fine = Regex("$").prima("abc", 3);
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->inizio, 3u);
}

TEST(Regex, OffsetConCaratteriLunghiETestoNonValido) {
    // Characters of two, three and four bytes (the last two UTF-16 units), and the same
    // text with a byte that is not UTF-8: offsets are byte offsets either way.
    const std::string valido = "é€😀x é€😀y";
    for (const std::string& testo : {valido, valido + "\xff z"}) {
        auto tutte = Regex(R"([xyz]|😀)").tutte(testo);
        std::vector<std::pair<size_t, size_t>> posti;
        for (const auto& m : tutte) posti.emplace_back(m.inizio, m.fine);
        std::vector<std::pair<size_t, size_t>> attesi{{5, 9}, {9, 10}, {16, 20}, {20, 21}};
        if (testo.size() > valido.size()) attesi.emplace_back(testo.size() - 1, testo.size());
        EXPECT_EQ(posti, attesi);
        // From inside the four-byte character: on to the next one.
        for (size_t da : {6, 7, 8}) {
            auto m = Regex(".").prima(testo, da);
            ASSERT_TRUE(m);
            EXPECT_EQ(m->inizio, 9u) << da;
        }
        EXPECT_EQ(Regex("€").sostituisci(testo, "E"), "éE😀x éE😀y" + testo.substr(valido.size()));
        auto dove = Regex(R"((?<=😀)\w)").tutteDove(testo, {0, 2, 5, 9, 16, 20});
        ASSERT_EQ(dove.size(), 2u);
        EXPECT_EQ(dove[1].inizio, 20u);
    }
}

TEST(Regex, CorrispondenzeVuoteAvanzanoDiUnCarattere) {
    auto v = Regex("x*").tutte("aéb");
    std::vector<size_t> inizi;
    for (const auto& c : v) inizi.push_back(c.inizio);
    EXPECT_EQ(inizi, (std::vector<size_t>{0, 1, 3, 4}));
}

TEST(Regex, Sostituisci) {
    struct Caso {
        const char* schema;
        const char* testo;
        const char* modello;
        std::string atteso;
    };
    const Caso casi[] = {
        {R"((\w+)@(\w+))", "mario@città, eva@però", "$2 a $1", "città a mario, però a eva"},
        {R"((?<nome>\p{L}+)!)", "ciao! è!", "[${nome}]", "[ciao] [è]"},
        {"€", "10€ e 5€", R"(\$)", "10$ e 5$"},
        {"-", "è-è", "→", "è→è"},
        {"z", "città", "y", "città"},
        // A template that names a group the pattern lacks changes nothing.
        {"(a)", "banana", "$3", "banana"},
        {"(a)", "banana", "$x", "banana"},
        // Bytes that are not UTF-8 outside the matches stay as they were.
        {"b", "a\xff b \xfe", "c", "a\xff c \xfe"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(Regex(c.schema).sostituisci(c.testo, c.modello), c.atteso) << c.schema << " on " << c.testo;
}

TEST(Regex, SchemaNonValidoNonTrovaNulla) {
    for (int volta = 0; volta < 2; ++volta) { // the second time from the cache
        Regex r("(abc");
        EXPECT_FALSE(r.valida());
        EXPECT_FALSE(r.trova("abc"));
        EXPECT_FALSE(r.intero("abc"));
        EXPECT_FALSE(r.prima("abc"));
        EXPECT_TRUE(r.tutte("abc").empty());
        EXPECT_EQ(r.sostituisci("(abc", "x"), "(abc");
    }
}

TEST(Regex, LimiteFermaLoSchemaCatastrofico) {
    const std::string testo = std::string(60, 'a') + "b";
    const double inizio = prove::secondiCpu();
    Regex r("(a+)+$");
    r.limite(5);
    EXPECT_FALSE(r.trova(testo));
    EXPECT_FALSE(r.intero(testo));
    EXPECT_FALSE(r.prima(testo));
    EXPECT_TRUE(r.tutte(testo).empty());
    EXPECT_EQ(r.sostituisci(testo, "x"), testo);
    // What was found before the limit hit is kept.
    Regex alternativa("x|(a+)+$");
    alternativa.limite(5);
    EXPECT_EQ(interi(alternativa.tutte("x x " + testo)), (std::vector<std::string>{"x", "x"}));
    EXPECT_LT(prove::secondiCpu() - inizio, 10);

    // A generous limit does not change an ordinary result.
    EXPECT_EQ(Regex(R"(\d+)").limite(5).sostituisci("a1b22", "#"), "a#b#");
}

TEST(Regex, LimiteDiUnaChiamataNonPassaAllaSeguente) {
    // Both Regex share the compiled pattern; the second has no limit and must search the
    // whole text even right after the first one gave up.
    const std::string testo = std::string(20, 'a') + "b c";
    Regex limitata("(a+)+$|c");
    limitata.limite(1);
    EXPECT_TRUE(limitata.tutte(testo).empty());
    EXPECT_EQ(interi(Regex("(a+)+$|c").tutte(testo)), std::vector<std::string>{"c"});
    EXPECT_TRUE(limitata.tutte(testo).empty());
}

TEST(Regex, SorveglianzaLimitaEAnnotaLeChiamateInterrotte) {
    // Without a limit this would backtrack for hours.
    const std::string testo = std::string(40, 'a') + "b";
    const Regex catastrofico("x|(a+)+$");
    {
        Regex::Sorveglianza fuori;
        {
            Regex::Sorveglianza dentro;
            // What was found before the cut is kept.
            EXPECT_EQ(interi(catastrofico.tutte("x " + testo)), std::vector<std::string>{"x"});
            EXPECT_TRUE(dentro.interrotta());
        }
        EXPECT_TRUE(fuori.interrotta()); // noted by every watch alive
        Regex::Sorveglianza dopo;
        EXPECT_EQ(interi(Regex(R"(\w+)").tutte("uno due")), (std::vector<std::string>{"uno", "due"}));
        EXPECT_FALSE(Regex("(a+)+$").limite(5).trova(testo)); // a call's own limit counts too
        EXPECT_TRUE(dopo.interrotta());
    }
    {
        // The limit grows with the text: an ordinary search of a long text is not cut.
        Regex::Sorveglianza larga;
        const Regex pigro(R"(a[\s\S]*?c)"); // one backtracking point per character
        EXPECT_EQ(pigro.tutte("a" + std::string(2'000'000, 'b') + "c").size(), 1u);
        EXPECT_FALSE(larga.interrotta());
        // A watch inside a tighter one cannot loosen it.
        Regex::Sorveglianza stretta(1, 1 << 30);
        Regex::Sorveglianza ancoraLarga;
        EXPECT_TRUE(pigro.tutte("a" + std::string(100'000, 'b') + "c").empty());
        EXPECT_TRUE(ancoraLarga.interrotta());
        EXPECT_TRUE(larga.interrotta());
    }
    // No watch, no limit.
    EXPECT_EQ(Regex(R"(a[\s\S]*?c)").tutte("a" + std::string(100'000, 'b') + "c").size(), 1u);
}

TEST(Regex, TutteDoveComeTutte) {
    // Tried at every character start, the result is exactly that of `tutte`, also for
    // patterns that look before or after the place (\b, look-behind, ^ and $).
    struct Caso {
        const char* schema;
        unsigned opzioni;
        std::string testo;
    };
    const Caso casi[] = {
        {R"(#([0-9a-f]{6}|[0-9a-f]{3})(?![0-9a-z])|\b(rgba?|hsla?)\(\s*([^)]*)\))", Regex::senzaMaiuscole,
         "#fff;xrgb(1,2,3);rgb(4, 5, 6) #ABCDEF0 città_hsl(1,2,3) é#abc HſL(1,2,3) ;RGBA(0,0,0,.5)"},
        {R"((?<=é)\w+|^a|z$)", Regex::multiriga, "ab\naé\u00e9xé yz\nz"},
        {R"(\bword\b)", Regex::nessuna, "word sword word_ wordy (word)"},
        {R"(x*)", Regex::nessuna, "axxb"},
    };
    for (const auto& c : casi) {
        const Regex r(c.schema, c.opzioni);
        std::vector<size_t> ogni;
        for (size_t i = 0; i <= c.testo.size(); ++i)
            if (i == c.testo.size() || (static_cast<unsigned char>(c.testo[i]) & 0xC0) != 0x80) ogni.push_back(i);
        const auto attese = r.tutte(c.testo);
        const auto avute = r.tutteDove(c.testo, ogni);
        ASSERT_EQ(avute.size(), attese.size()) << c.schema;
        for (size_t i = 0; i < attese.size(); ++i) {
            EXPECT_EQ(avute[i].inizio, attese[i].inizio) << c.schema;
            EXPECT_EQ(avute[i].fine, attese[i].fine) << c.schema;
            EXPECT_EQ(avute[i].gruppi, attese[i].gruppi) << c.schema;
        }
    }
    // Only the given places are tried, and matches do not overlap.
    const Regex parola(R"(\w+)");
    EXPECT_EQ(interi(parola.tutteDove("alfa beta gamma", {1, 2, 10})), (std::vector<std::string>{"lfa", "gamma"}));
    EXPECT_TRUE(parola.tutteDove("alfa", {}).empty());
    // The same pattern searched whole right after keeps its ordinary bounds.
    EXPECT_EQ(interi(Regex(R"(^\w+)").tutteDove("ab cd", {3})), std::vector<std::string>{});
    EXPECT_EQ(interi(Regex(R"(^\w+)").tutte("ab cd")), std::vector<std::string>{"ab"});
    EXPECT_EQ(interi(Regex(R"(\bcd)").tutte("abcd cd")), std::vector<std::string>{"cd"});
}

TEST(Regex, StessoSchemaDaPiuThread) {
    const std::string testo = "#fff, rgb(1, 2, 3) e città #ABCDEF";
    const Regex condivisa(R"(#([0-9a-f]{6}|[0-9a-f]{3})|\b(rgba?)\(\s*([^)]*)\))", Regex::senzaMaiuscole);
    const auto attese = interi(condivisa.tutte(testo));
    ASSERT_EQ(attese, (std::vector<std::string>{"#fff", "rgb(1, 2, 3)", "#ABCDEF"}));
    std::vector<std::thread> thread;
    std::vector<int> errori(8, 0);
    for (int t = 0; t < 8; ++t)
        thread.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                // Patterns are also compiled and looked up while others match.
                Regex propria("città|q" + std::to_string(t * 1000 + i % 50));
                if (interi(condivisa.tutte(testo)) != attese) ++errori[t];
                if (condivisa.sostituisci(testo, "<$1>") != "<fff>, <> e città <ABCDEF>") ++errori[t];
                if (!propria.trova(testo) || propria.prima(testo)->inizio != 21) ++errori[t];
            }
        });
    for (auto& t : thread) t.join();
    EXPECT_EQ(errori, std::vector<int>(8, 0));
}
