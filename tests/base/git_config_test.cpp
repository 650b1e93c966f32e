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
void PrintTo(const VoceConfig& v, std::ostream* o) { *o << v.nome << (v.valore ? " = \"" + *v.valore + "\"" : ""); }
} // namespace velmora::Base

namespace {

// Git's own reading of the file, without following what it includes; absent when Git
// refuses it.
std::optional<Voci> secondoGit(const std::string& file) {
    const auto u = Base::esegui(Base::programmaGit(), {"config", "--file", file, "--no-includes", "-z", "--list"},
                                {.attesa = 30,
                                 .ambiente = std::map<std::string, std::string>{
                                     {"GIT_CONFIG_NOSYSTEM", "1"}, {"GIT_CONFIG_GLOBAL", "/dev/null"}}});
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

} // namespace

TEST(GitConfig, LettoComeLoLeggeGit) {
    prove::CartellaTemporanea t;
    const std::string file = t / "config";
    struct Caso {
        const char* testo;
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
        // Quotes, escapes, a comment sign inside quotes, blanks inside kept as spaces.
        {"[a]\nb = \"x;\\\"y\\\\z\" # c\n", Voci{{"a.b", "x;\"y\\z"}}},
        {"[a]\nb = x  y\tz   \n", Voci{{"a.b", "x  y z"}}},
        {"[a]\nb = \"  dentro  \"\n", Voci{{"a.b", "  dentro  "}}},
        // A value going on on the next line, the blanks before the break and after it kept.
        {"[a]\nb = uno \\\n  due\n", Voci{{"a.b", "uno   due"}}},
        // No "=": no value.
        {"[a]\nb\n[a]c=", Voci{{"a.b", std::nullopt}, {"a.c", ""}}},
        {"[a]\r\nb = c\r\n", Voci{{"a.b", "c"}}},
        {"\xEF\xBB\xBF[a]\nb = c", Voci{{"a.b", "c"}}},
        {"[a \"x\\\"y\\\\z\"] b = c\n", Voci{{"a.x\"y\\z.b", "c"}}},
        {"; nulla\n# altro\n\n", Voci{}},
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
        prove::scrivi(file, c.testo);
        EXPECT_EQ(Base::vociConfig(c.testo), c.atteso) << c.testo;
        EXPECT_EQ(secondoGit(file), c.atteso) << "Git reads otherwise: " << c.testo;
    }
}

// A NUL byte: Git reads on, in ways of its own; such a file is refused here.
TEST(GitConfig, ByteNulRifiutato) {
    EXPECT_FALSE(Base::vociConfig(std::string_view("[a]\nb = c\0d\n", 12)));
}
