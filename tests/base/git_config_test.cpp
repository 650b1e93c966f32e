// Git's configuration files read here as Git itself reads them: every row is also given to
// Git, and both readings must agree, setting by setting, or both refuse the text.
#include "base/esegui.h"
#include "base/git.h"
#include "base/git_config.h"
#include "base/testo.h"
#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;
using Voci = std::vector<Base::VoceConfig>;

namespace velmora::Base {
void PrintTo(const VoceConfig& v, std::ostream* o) {
    *o << v.nome << (v.valore ? " = \"" + *v.valore + "\"" : "") << (v.scritto ? " or \"" + *v.scritto + "\"" : "");
}
} // namespace velmora::Base

namespace {

// The installed Git run on the configuration file alone.
std::optional<Base::Uscita> gitSulFile(const std::string& file, std::vector<std::string> argomenti) {
    argomenti.insert(argomenti.begin(), {"config", "--file", file});
    return Base::esegui(Base::programmaGit(), argomenti,
                        {.attesa = 30,
                         .ambiente = std::map<std::string, std::string>{{"GIT_CONFIG_NOSYSTEM", "1"},
                                                                         {"GIT_CONFIG_GLOBAL", "/dev/null"}}});
}

// Git's own reading of the file, without following what it includes; absent when Git
// refuses it.
std::optional<Voci> secondoGit(const std::string& file) {
    const auto u = gitSulFile(file, {"--no-includes", "-z", "--list"});
    if (!u || u->codice != 0) return std::nullopt;
    Voci r;
    for (const auto& voce : Testo::dividi(u->testo, '\0', false)) {
        const size_t acapo = voce.find('\n');
        if (acapo == std::string::npos)
            r.push_back({voce, std::nullopt});
        else
            r.push_back({voce.substr(0, acapo), voce.substr(acapo + 1)});
    }
    return r;
}

// The installed Git's reading is among ours: the same settings in order, each value the one
// that Gits before 2.45 read or the one that later Gits read.
bool traLeLetture(const std::optional<Voci>& diGit, const std::optional<Voci>& nostre) {
    if (!diGit || !nostre) return diGit.has_value() == nostre.has_value();
    return std::equal(diGit->begin(), diGit->end(), nostre->begin(), nostre->end(), [](const auto& g, const auto& n) {
        return g.nome == n.nome && (g.valore == n.valore || (n.scritto && g.valore == n.scritto));
    });
}

} // namespace

TEST(GitConfig, LettoComeLoLeggeGit) {
    using namespace std::string_view_literals;
    prove::CartellaTemporanea t;
    const std::string file = t / "config";
    struct Caso {
        std::string_view testo;
        std::optional<Voci> atteso;
    };
    const Caso casi[] = {
        {"[core]\n\texcludesFile = ~/ignora\n", Voci{{"core.excludesfile", "~/ignora"}}},
        // Section and key in any case; the subsection as written.
        {"[InClUdEiF \"gitdir:~/Lavori/\"]\n  PATH = a b.cfg\n", Voci{{"includeif.gitdir:~/Lavori/.path", "a b.cfg"}}},
        // The old form of a subsection goes to lower case.
        {"[filter.Evil]\nclean = x\n", Voci{{"filter.evil.clean", "x"}}},
        {"[include]path=uno\n[include]\n\tpath = due ; commento\n",
         Voci{{"include.path", "uno"}, {"include.path", "due"}}},
        // Quotes, escapes, a comment sign inside quotes.
        {"[a]\nb = \"x;\\\"y\\\\z\" # c\n", Voci{{"a.b", "x;\"y\\z"}}},
        // Blanks inside: each a space before Git 2.45, as written from then on.
        {"[a]\nb = x  y\tz   \n", Voci{{"a.b", "x  y z", "x  y\tz"}}},
        {"[a]\nb = x\ry \t\n", Voci{{"a.b", "x y", "x\ry"}}},
        {"[a]\nb = \"  dentro  \"\n", Voci{{"a.b", "  dentro  "}}},
        // A value going on on the next line, the blanks before the break and after it kept.
        {"[a]\nb = uno \\\n  due\n", Voci{{"a.b", "uno   due"}}},
        // No "=": no value.
        {"[a]\nb\n[a]c=", Voci{{"a.b", std::nullopt}, {"a.c", ""}}},
        {"[a]\r\nb = c\r\n", Voci{{"a.b", "c"}}},
        {"\xEF\xBB\xBF[a]\nb = c", Voci{{"a.b", "c"}}},
        {"[a \"x\\\"y\\\\z\"] b = c\n", Voci{{"a.x\"y\\z.b", "c"}}},
        {"; nulla\n# altro\n\n", Voci{}},
        // A NUL byte in a comment, which Git reads past.
        {"[a]\nb = c ; x\0y\n# \0\n[d]\ne = f #\0\n"sv, Voci{{"a.b", "c"}, {"d.e", "f"}}},
        // Refused by Git, and so here.
        {"[a\nb = c\n", std::nullopt},
        {"[a]\nb = \\q\n", std::nullopt},
        {"[a]\nb = \"aperto\n", std::nullopt},
        {"[a]\n1b = c\n", std::nullopt},
        {"[a b]\nc = d\n", std::nullopt},
        {"[a]\nb c = d\n", std::nullopt},
        {"\xEF\xBB[a]\n", std::nullopt},
    };
    for (const auto& c : casi) {
        prove::scrivi(file, std::string(c.testo));
        EXPECT_EQ(Base::vociConfig(c.testo), c.atteso) << c.testo;
        const auto diGit = secondoGit(file);
        EXPECT_TRUE(traLeLetture(diGit, c.atteso)) << "Git reads otherwise: " << c.testo << "\nGit: "
                                                    << ::testing::PrintToString(diGit);
    }
}

// A NUL byte anywhere but in a comment: Git cuts a value there, or stops; refused here.
TEST(GitConfig, ByteNulFuoriDaUnCommentoRifiutato) {
    using namespace std::string_view_literals;
    for (const auto testo : {"[a]\nb = c\0d\n"sv, "[a]\nb = \"c\0d\"\n"sv, "[a \"x\0y\"]\nb = c\n"sv, "[a]\nb\0 = c\n"sv})
        EXPECT_FALSE(Base::vociConfig(testo)) << ::testing::PrintToString(std::string(testo));
}

// A boolean as the installed Git reads one (`git config --type=bool`), value by value: any
// number C reads, with a unit, within an int; absent where Git stops.
TEST(GitConfig, BooleaniComeLiLeggeGit) {
    prove::CartellaTemporanea t;
    const std::string file = t / "config";
    // As written after "=" ("" for a name without one); quotes keep blanks.
    const char* valori[] = {"",    "true", "YES", "On",   "false", "no",   "OFF",  "\"\"", "1",     "0",
                            "-1",  "0x1",  "0X0", "010",  "08",    "1k",   "1K",   "0k",    "2m",    "1g",
                            "2g",  "-2g",  "+1",  "\" 2\"", "\" true\"", "\"2 \"", "tru", "0x", "1kk", "k",
                            "2147483647", "2147483648", "-2147483647", "-2147483648", "1e3", "0.5"};
    for (const std::string v : valori) {
        const std::string testo = "[a]\n\tb" + (v.empty() ? "" : " = " + v) + "\n";
        prove::scrivi(file, testo);
        const auto voci = Base::vociConfig(testo);
        ASSERT_TRUE(voci && voci->size() == 1) << testo;
        const auto u = gitSulFile(file, {"--type=bool", "--get", "a.b"});
        ASSERT_TRUE(u) << testo;
        const std::optional<bool> diGit =
            u->codice == 0 ? std::optional<bool>(Testo::senzaBianchi(u->testo) == "true") : std::nullopt;
        EXPECT_EQ(Base::booleanoGit(voci->front().valore), diGit) << testo << u->errori;
    }
}
