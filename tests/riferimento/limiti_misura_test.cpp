// Number limits: counting, measuring project files, and the texts of limits and
// measurements in both languages.

#include "riferimento/limiti_misura.h"

#include "aiuto.h"
#include "base/esegui.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "riferimento/canone_battute.h"
#include "support/prove.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velmora;
using prove::limite;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using json = nlohmann::json;

namespace {

const std::optional<int64_t> senza = std::nullopt;

// "file=misura" of each measurement, to compare whole lists at a glance.
std::vector<std::string> conti(const std::vector<Misurato>& m) {
    std::vector<std::string> r;
    for (const auto& x : m) r.push_back(x.file + "=" + std::to_string(x.misura));
    return r;
}

const std::string programma = Percorso::cartella(VELMORA_BIN) + "/tests/programmi/limiti_testi";

// The language is fixed once per process, so each language runs in a process of its own;
// the process locale is set to the other language to show that it plays no part.
std::vector<std::string> inLingua(const std::string& lingua, const std::vector<std::string>& argomenti) {
    const std::string locale = lingua == "it" ? "en_US.UTF-8" : "it_IT.UTF-8";
    auto u = Base::esegui(programma, argomenti,
                          {.attesa = 20,
                           .ambiente = std::map<std::string, std::string>{
                               {"VELMORA_LINGUA", lingua}, {"LANG", locale}, {"LC_ALL", locale}}});
    EXPECT_TRUE(u && u->codice == 0) << programma;
    return u ? Testo::dividi(u->testo, '\n', false) : std::vector<std::string>{};
}

} // namespace

TEST(LimitiMisura, Conta) {
    struct Caso {
        std::string testo, unita;
        int64_t atteso;
    };
    const std::vector<Caso> casi{
        // Lines: empty lines inside count, a final line break adds none.
        {"uno\n\ndue\n", "righe", 3},
        {"", "righe", 0},
        {"\n", "righe", 1},
        {"uno", "righe", 1},
        {"uno\r\ndue\r\n", "righe", 2},
        // Sections: lines that begin with "##", so deeper headings too, but no indented one.
        {"## a\n### b\n# c", "sezioni", 2},
        {" ## a\ntesto ## b\n##", "sezioni", 1},
        {"", "sezioni", 0},
        // Words: runs between any Unicode white space, line breaks included.
        {" uno  due\ttre\n", "parole", 3},
        {"uno\xC2\xA0" "due\xE2\x80\x83tre\xE3\x80\x80quattro", "parole", 4}, // no-break, em and ideographic spaces
        {"l'albero e\xCC\x80 qui", "parole", 3},
        {" \n\t", "parole", 0},
        {"a\x1f" "b\vc\fd", "parole", 3},          // of the ASCII controls, only tab to return divide
        {"a\xC2\x85" "b a\xFF" "b", "parole", 3}, // next line (U+0085) divides; a bad byte does not

        // Characters, and any other key counted the same way.
        {"# Titolo\n\nCiao **mondo**", "battute", 18},
        {"# Titolo\n\nCiao **mondo**", "file", 18},
        {"# Titolo\n\nCiao **mondo**", "pagine", 18},
    };
    for (const auto& c : casi) EXPECT_EQ(Limiti::conta(c.testo, c.unita), c.atteso) << c.unita << ": " << c.testo;
}

TEST(LimitiMisura, Battute) {
    const std::vector<std::pair<std::string, int64_t>> casi{
        // 6 letters, 2 line breaks, 10 characters: the heading mark and its blank go.
        {"# Titolo\n\nCiao **mondo**", 18},
        // A line of marks alone takes its line break and the empty lines after it along.
        {"###\n\n\nTesto", 5},
        {"## \n", 0},
        {"##\r\n\r\nx", 1}, // "\s*" also takes CR LF line ends
        {"#Titolo\r\nx", 9},   // inside the text a CR is a character
        // Marks inside a line are text; bold and underline marks go everywhere.
        {"a # b", 5},
        {"__a__ **b**", 3},
        {"***", 1},
        {"*_*_", 4},
        // White space trimmed at both ends only.
        {" \t x  y \n\n", 4},
        // Scalars, not letters: a letter with a combining mark is two.
        {"caff\xC3\xA8", 5},
        {"caffe\xCC\x80", 6},
        {"\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD", 2}, // a waving hand with a skin tone
        {"", 0},
    };
    for (const auto& [testo, atteso] : casi) EXPECT_EQ(Canone::battute(testo), atteso) << testo;
}

TEST(LimitiMisura, FileScelti) {
    prove::AmbienteProva amb;
    const std::string p = amb.casa() + "/progetto";
    prove::albero(p, {
                         {"schede/a.md", "uno due"},
                         {"schede/b.txt", "uno"},
                         {"schede/sub/c.md", "uno due tre"},
                         {"schede/.env", "SEGRETO=1 2 3 4"},
                         {"schede/chiave.pem", "x"},
                         {"altro/a.md", "uno due tre quattro"},
                         {"a.md", ""},
                         {"LEGGIMI", "uno"},
                     });
    prove::pipa(p + "/schede/tubo.md");

    auto misura = [&](const std::string& file, const std::string& unita = "parole") {
        return conti(Limiti::misura(p, {limite(file, senza, 100, unita)}));
    };
    // "*" crosses "/": a folder's pattern measures its subfolders too; a named pipe is
    // listed but unreadable, so it counts as empty and the measuring does not hang.
    EXPECT_THAT(misura("schede/*.md"), ElementsAre("schede/a.md=2", "schede/tubo.md=0", "schede/sub/c.md=3"));
    EXPECT_THAT(misura("*.md"), ElementsAre("a.md=0", "altro/a.md=4", "schede/a.md=2", "schede/tubo.md=0",
                                            "schede/sub/c.md=3"));
    // A name without "/" also matches the last component, at any depth.
    EXPECT_THAT(misura("a.md"), ElementsAre("a.md=0", "altro/a.md=4", "schede/a.md=2"));
    EXPECT_THAT(misura("c.*"), ElementsAre("schede/sub/c.md=3"));
    // A path with "/" matches the whole path only.
    EXPECT_THAT(misura("sub/c.md"), IsEmpty());
    EXPECT_THAT(misura("schede/sub/c.md"), ElementsAre("schede/sub/c.md=3"));
    EXPECT_THAT(misura("LEGGIMI"), ElementsAre("LEGGIMI=1"));
    // Secret files are neither read nor reported...
    EXPECT_THAT(misura("schede/*"),
                ElementsAre("schede/a.md=2", "schede/b.txt=1", "schede/tubo.md=0", "schede/sub/c.md=3"));
    EXPECT_THAT(misura(".env"), IsEmpty());
    // ...but they are files all the same when files are counted.
    EXPECT_THAT(misura("schede/*", "file"), ElementsAre("schede/*=6"));
    EXPECT_THAT(misura("nessuno/*.md", "file"), ElementsAre("nessuno/*.md=0"));

    // Limits keep their order, each with its files in listing order; a file named by two
    // limits is measured for each in its own unit.
    auto m = Limiti::misura(p + "/./", {limite("schede/sub/c.md", senza, 2, "parole"), limite("*.md", 1, senza, "file"),
                                       limite("schede/sub/c.md", senza, 100, "battute")});
    EXPECT_THAT(conti(m), ElementsAre("schede/sub/c.md=3", "*.md=5", "schede/sub/c.md=11"));
    EXPECT_EQ(m[0].limite, limite("schede/sub/c.md", senza, 2, "parole"));

    // The file count names the limit's pattern; outside, with its share of the maximum.
    for (int i = 1; i <= 7; ++i) prove::scrivi(p + "/carte/" + std::to_string(i) + ".md", "x");
    m = Limiti::misura(p, {limite("carte/*.md", senza, 5, "file")});
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].file, "carte/*.md");
    EXPECT_EQ(m[0].misura, 7);
    EXPECT_TRUE(m[0].fuori);
    EXPECT_DOUBLE_EQ(m[0].quota.value_or(0), 1.4);
    EXPECT_EQ(Limiti::segnalazione(m[0]), "Fuori dal limite: 7 file carte/*.md (regola: al massimo 5)");
}

TEST(LimitiMisura, FuoriEQuota) {
    prove::AmbienteProva amb;
    const std::string p = amb.casa() + "/progetto";
    prove::scrivi(p + "/t.md", "uno\ndue\ntre\n"); // 3 lines
    struct Caso {
        std::optional<int64_t> minimo, massimo;
        bool fuori;
        std::optional<double> quota;
    };
    const std::vector<Caso> casi{
        {senza, 3, false, 1.0},
        {senza, 2, true, 1.5},
        {3, senza, false, std::nullopt},
        {4, senza, true, std::nullopt},
        {2, 4, false, 0.75},
        // Below 2 the maximum no longer divides: the count stands for itself.
        {senza, 1, true, 3.0},
        {senza, 0, true, 3.0},
        {senza, -4, true, 3.0},
        // A minimum above the maximum puts every count outside.
        {10, 5, true, 0.6},
        {senza, senza, false, std::nullopt},
    };
    for (const auto& c : casi) {
        auto m = Limiti::misura(p, {limite("t.md", c.minimo, c.massimo, "righe")});
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].misura, 3);
        EXPECT_EQ(m[0].fuori, c.fuori) << c.minimo.value_or(-1) << ".." << c.massimo.value_or(-1);
        EXPECT_EQ(m[0].quota, c.quota) << c.minimo.value_or(-1) << ".." << c.massimo.value_or(-1);
    }
}

// Counts remembered by file identity are taken back only for an unchanged file, counted
// in the same unit; any doubt about the record means counting afresh.
TEST(LimitiMisura, ConteggiRicordati) {
    prove::AmbienteProva amb;
    const std::string p = amb.casa() + "/progetto";
    prove::albero(p, {{"a.md", "uno due tre"}, {"b.md", "quattro cinque"}});
    const std::string radice = Base::reale(p);
    const std::string file = amb.dati() + "/misure.bin";
    const std::vector<Limite> parole{limite("*.md", senza, 100, "parole")};
    auto misura = [&] {
        const auto elenco = Base::elencaConAttributi(radice);
        EXPECT_TRUE(elenco);
        return conti(Limiti::misura(p, parole, elenco ? &*elenco : nullptr, file));
    };
    const std::vector<std::string> contati{"a.md=3", "b.md=2"};
    EXPECT_EQ(misura(), contati);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(misura(), contati);

    // A record giving every file 99, written as if long after the files last changed: what
    // it says is taken without a byte being read.
    auto stato = [](const std::string& f) {
        struct stat st {};
        EXPECT_EQ(::stat(f.c_str(), &st), 0) << f;
        return st;
    };
    auto falso = [&](int64_t istante, const std::string& unita = "parole", const std::string& progetto = "") {
        Limiti::MisureRicordate r;
        for (const char* n : {"a.md", "b.md"}) r.registra(n, unita, Base::Identita::di(stato(p + "/" + n)), 99);
        r.scrivi(file, progetto.empty() ? radice : progetto, istante);
    };
    const int64_t ora = Base::istanteNs(), poi = ora + 3'600'000'000'000;
    falso(poi);
    EXPECT_EQ(misura(), (std::vector<std::string>{"a.md=99", "b.md=99"}));

    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        std::vector<std::string> attesi;
    };
    const Caso casi[] = {
        // Recorded right after the files changed: their times vouch for nothing yet.
        {"appena cambiati", [&] { falso(ora); }, contati},
        {"altra unita", [&] { falso(poi, "righe"); }, contati},
        {"altro progetto", [&] { falso(poi, "parole", radice + "-altro"); }, contati},
        {"guasto", [&] { prove::scrivi(file, "VLMLIM02xyz"); }, contati},
        {"troncato",
         [&] {
             falso(poi);
             std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1);
         },
         contati},
        // Rewritten in place within the same second, size and modification time kept: only
        // its change time tells, and it is counted again; the other file is not.
        {"riscritto",
         [&] {
             falso(poi);
             const struct stat prima = stato(p + "/a.md");
             prove::scrivi(p + "/a.md", "uno-due-tre");
             const struct timespec tempi[2] = {prima.st_atim, prima.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, (p + "/a.md").c_str(), tempi, 0), 0);
             const struct stat dopo = stato(p + "/a.md");
             ASSERT_EQ(dopo.st_size, prima.st_size);
             ASSERT_EQ(dopo.st_ino, prima.st_ino);
         },
         {"a.md=1", "b.md=99"}},
    };
    for (const auto& c : casi) {
        c.prepara();
        EXPECT_EQ(misura(), c.attesi) << c.nome;
    }
}

TEST(LimitiMisura, ProgettoMaiApertoOMancante) {
    prove::AmbienteProva amb;
    const std::string p = amb.casa() + "/privato/libro";
    prove::scrivi(p + "/a.md", "testo");
    ASSERT_EQ(Limiti::misura(p, {limite("a.md", senza, 1)}).size(), 1u);
    prove::scrivi(amb.dati() + "/mai-aprire.json", R"({")" + amb.casa() + R"(": ["privato"]})");
    EXPECT_THAT(Limiti::misura(p, {limite("a.md", senza, 1), limite("*.md", senza, 1, "file")}), IsEmpty());
    EXPECT_THAT(Limiti::misura(amb.casa() + "/nessuno", {limite("a.md", senza, 1)}), IsEmpty());
}

TEST(LimitiMisura, Segnalazione) {
    auto m = [](Limite l, std::string file, int64_t n) { return Misurato{.limite = std::move(l), .file = file, .misura = n}; };
    const std::vector<std::pair<Misurato, std::string>> casi{
        {m(limite("capitoli/*.md", senza, 12000), "capitoli/uno.md", 12500),
         "Fuori dal limite: capitoli/uno.md ha 12500 battute (regola: al massimo 12000)"},
        {m(limite("a.md", 3000, 5000, "parole"), "a.md", 1234567),
         "Fuori dal limite: a.md ha 1234567 parole (regola: da 3000 a 5000)"},
        {m(limite("a.md", 10, senza, "righe"), "a.md", 2), "Fuori dal limite: a.md ha 2 righe (regola: almeno 10)"},
        {m(limite("a.md", senza, senza, "sezioni"), "a.md", 1), "Fuori dal limite: a.md ha 1 sezioni (regola: almeno 0)"},
        // A unit key outside the table reads as characters.
        {m(limite("a.md", senza, 5, "caratteri"), "a.md", 9), "Fuori dal limite: a.md ha 9 battute (regola: al massimo 5)"},
        {m(limite("*.md", 2, 3, "file"), "*.md", 1), "Fuori dal limite: 1 file *.md (regola: da 2 a 3)"},
    };
    for (const auto& [misurato, atteso] : casi) EXPECT_EQ(Limiti::segnalazione(misurato), atteso);
}

TEST(LimitiMisura, PerAI) {
    EXPECT_EQ(Limiti::perAI({}), "");
    const std::vector<Misurato> m{
        {.limite = limite("a.md", senza, 12000), .file = "a.md", .misura = 12500, .fuori = true, .quota = 12500.0 / 12000},
        {.limite = limite("b.md", 2, 40, "righe"), .file = "b.md", .misura = 3},
        {.limite = limite("*.md", 1, senza, "file"), .file = "*.md", .misura = 4},
    };
    EXPECT_EQ(Limiti::perAI(m),
              "Questi limiti li ha contati Velmora, senza AI: i numeri sono esatti. Non ricontarli e non giudicarli: "
              "usali come fatti.\n"
              "- a.md: 12500 battute (regola: al massimo 12000) \xE2\x86\x92 FUORI DAL LIMITE\n"
              "- b.md: 3 righe (regola: almeno 2, al massimo 40) \xE2\x86\x92 va bene\n"
              "- *.md: 4 file (regola: almeno 1) \xE2\x86\x92 va bene");
}

TEST(LimitiMisura, Json) {
    Misurato m{.limite = limite("a.md", 1, 10, "parole"), .file = "a.md", .misura = 12, .fuori = true, .quota = 1.2};
    json j = m;
    EXPECT_EQ(j, json::parse(R"({"limite": {"cosa": "", "file": "a.md", "minimo": 1, "massimo": 10,
        "unita": "parole", "fonte": "AGENTS.md"}, "file": "a.md", "misura": 12, "fuori": true, "quota": 1.2})"));
    EXPECT_EQ(j.get<Misurato>(), m);
    m.quota.reset();
    j = m;
    EXPECT_FALSE(j.contains("quota"));
    EXPECT_EQ(j.get<Misurato>(), m);
}

TEST(LimitiMisura, TestiNelleDueLingue) {
    const std::vector<std::string> argomenti{
        "n:0", "n:999", "n:1000", "n:12000", "n:-1234567",
        "u:battute:1", "u:battute:2", "u:parole:1", "u:parole:0", "u:righe:1", "u:righe:3",
        "u:sezioni:1", "u:sezioni:2", "u:file:1", "u:file:2", "u:caratteri:1", "u:pagine:5",
        R"({"cosa": "", "file": "a.md", "massimo": 12000, "unita": "battute", "fonte": "x"})",
        R"({"cosa": "", "file": "a.md", "minimo": 3000, "massimo": 5000, "unita": "parole", "fonte": "x"})",
        R"({"cosa": "", "file": "a.md", "minimo": 2, "massimo": 1, "unita": "righe", "fonte": "x"})",
        R"({"cosa": "", "file": "a.md", "minimo": 1, "unita": "sezioni", "fonte": "x"})",
        R"({"cosa": "", "file": "a.md", "unita": "file", "fonte": "x"})",
        R"({"cosa": "", "file": "a.md", "massimo": 1, "unita": "caratteri", "fonte": "x"})",
        // The finding line is Italian, its numbers ungrouped, in either language.
        R"({"limite": {"cosa": "", "file": "*.md", "massimo": 12000, "unita": "battute", "fonte": "x"},
            "file": "c.md", "misura": 12500, "fuori": true})",
    };
    EXPECT_THAT(inLingua("it", argomenti),
                ElementsAre("0", "999", "1.000", "12.000", "-1.234.567",
                            "battuta", "battute", "parola", "parole", "riga", "righe",
                            "sezione", "sezioni", "file", "file", "battuta", "battute",
                            "al massimo 12.000 battute", "da 3.000 a 5.000 parole", "da 2 a 1 riga",
                            "almeno 1 sezione", "almeno 0 file", "al massimo 1 battuta",
                            "Fuori dal limite: c.md ha 12500 battute (regola: al massimo 12000)"));
    EXPECT_THAT(inLingua("en", argomenti),
                ElementsAre("0", "999", "1,000", "12,000", "-1,234,567",
                            "character", "characters", "word", "words", "line", "lines",
                            "section", "sections", "file", "files", "character", "characters",
                            "at most 12,000 characters", "3,000 to 5,000 words", "2 to 1 line",
                            "at least 1 section", "at least 0 files", "at most 1 character",
                            "Fuori dal limite: c.md ha 12500 battute (regola: al massimo 12000)"));
}

TEST(LimitiMisura, DaAgentsMdAlleSegnalazioni) {
    prove::AmbienteProva amb;
    const std::string p = amb.casa() + "/lavori/libro";
    prove::albero(p, {
                         {"AGENTS.md", "# Regole del libro\n\n"
                                       "- Ogni scheda in `schede/*.md`: al massimo 5 parole\n"
                                       "- capitoli/*.md: al massimo 3 file\n"
                                       "Scrivere in italiano.\n"},
                         {"schede/a.md", "tre parole soltanto"},
                         {"schede/sub/b.md", "# Titolo\n\nqui le parole sono davvero troppe"},
                         {"capitoli/1.md", "uno"},
                         {"capitoli/2.md", "due"},
                         {"capitoli/parte/3.md", "tre"},
                         {"capitoli/parte/4.md", "quattro"},
                     });
    std::vector<std::string> righe;
    for (const auto& m : Limiti::misura(p, Limiti::tutti(p)))
        if (m.fuori) righe.push_back(Limiti::segnalazione(m));
    EXPECT_THAT(righe, ElementsAre("Fuori dal limite: schede/sub/b.md ha 8 parole (regola: al massimo 5)",
                                   "Fuori dal limite: 4 file capitoli/*.md (regola: al massimo 3)"));
}
