// The style elements and attribute values of pages, colour functions, and font sizes are read by hand; the regex engine, which read them before,
// is the measure: both must give the same matches on every text.
#include "base/regex.h"
#include "base/testo.h"
#include "marchio/colori.h"
#include "marchio/corrispondenze.h"
#include "marchio/lettori_css.h"
#include "marchio/lettura.h"
#include "marchio/lettori_interno.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <unicode/utf8.h>

using namespace velmora;
namespace fs = std::filesystem;

namespace {

std::string contenuto(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string descrivi(const std::vector<Testo::Tratti>& v) {
    std::string r;
    for (const auto& m : v) {
        r += std::to_string(m.inizio) + "-" + std::to_string(m.fine) + ":";
        for (const auto& g : m.gruppi) r += g ? "[" + std::string(*g) + "]" : "<>";
        r += "\n";
    }
    return r;
}

// Every place where a character starts: the reader must agree with the engine wherever it
// is asked, not only at the places the page reader finds.
std::vector<size_t> ogniCarattere(std::string_view t) {
    std::vector<size_t> r;
    const auto* p = reinterpret_cast<const uint8_t*>(t.data());
    auto n = static_cast<int32_t>(t.size());
    for (int32_t i = 0; i < n;) {
        r.push_back(static_cast<size_t>(i));
        UChar32 c;
        U8_NEXT(p, i, n, c);
    }
    return r;
}

// Every fixture and every file of the html and css corpora (up to a megabyte): how many.
size_t perOgniFileDiProva(const std::function<void(const std::string&, std::string_view)>& fai) {
    size_t letti = 0;
    for (const fs::path& cartella :
         {fs::path(VELMORA_CORPUS) / "html", fs::path(VELMORA_CORPUS) / "css", fs::path(VELMORA_FIXTURES)}) {
        for (const auto& e : fs::recursive_directory_iterator(cartella)) {
            if (!e.is_regular_file() || e.file_size() > (1u << 20)) continue;
            fai(e.path().string(), contenuto(e.path()));
            ++letti;
        }
    }
    return letti;
}

void confronta(const std::string& nome, std::string_view t) {
    const Testo::Regex stile(Marchio::interno::schemaStile, Testo::Regex::senzaMaiuscole);
    for (const auto& posti : {Marchio::interno::forseStile(t), ogniCarattere(t)})
        EXPECT_EQ(descrivi(Marchio::interno::elementiStile(t, posti)), descrivi(stile.trattiDove(t, posti)))
            << nome << ", style elements";
    const std::vector<std::vector<std::string_view>> nomi = {
        {"style"},
        {"bgcolor", "color"},
        {"fill", "stroke", "stop-color", "flood-color", "lighting-color", "color"},
        {"font-family"},
    };
    for (size_t k = 0; k < nomi.size(); ++k) {
        const bool stile = k == 0;
        Marchio::interno::Attributi trovati[] = {{nomi[k], {}}};
        Marchio::interno::attributi(t, trovati);
        Marchio::interno::Attributi ovunque{nomi[k], ogniCarattere(t)};
        for (const auto* g : {&trovati[0], &ovunque}) {
            const Testo::Regex motore(Marchio::interno::schemaAttributi(*g, stile), Testo::Regex::senzaMaiuscole);
            ASSERT_TRUE(motore.valida());
            EXPECT_EQ(descrivi(Marchio::interno::valoriAttributi(t, *g, stile)), descrivi(motore.trattiDove(t, g->posti)))
                << nome << ", names of group " << k << (g == &ovunque ? ", at every character" : "");
        }
        // The places the page reader finds miss no match that a search from every character finds.
        EXPECT_EQ(descrivi(Marchio::interno::valoriAttributi(t, trovati[0], stile)),
                  descrivi(Marchio::interno::valoriAttributi(t, ovunque, stile)))
            << nome << ", places of group " << k;
    }
}

} // namespace

TEST(LettoriPagina, ValoriAttributiComeIlMotoreRegex) {
    const std::vector<std::string> casi = {
        "<STYLE>a{color:red}</Style><style media=x>b</style ><style>c</style>",
        "<style>a</\xC5\xBFtyle>b</st\xEF\xAC\x80yle><style\xEF\xAC\x81>c</\xEF\xAC\x86yle>",
        "<style a='>'>x</style> <style>never closed <style>again</styl",
        "<stylesheet>x</style> <style", "<style>\xFF</style>\xFE<\xC5\xBFtyle></style>",
        R"(<p style="color:red" STYLE = 'b:c' style="" style='x"y' style="x'y">)",
        "<a style=\"unclosed <b style='also",
        " color=\"#fff\" bgcolor = '#000' BgColor=\"x' color=\"\" color='' color=\"a",
        // Characters outside ASCII that fold to ASCII letters: long s, Kelvin, ligatures.
        " \xC5\xBFtyle=\"a:b\" \xEF\xAC\x81ll=\"red\" \xEF\xAC\x82ood-color='x' stro\xE2\x84\xAA" "e=\"y\" \xEF\xAC\x86yle=\"z\"",
        " \xEF\xAC\x80ill=\"no\" colo\xEF\xAC\x81=\"no\" fill\xEF\xAC\x81=\"no\"",
        // White space outside ASCII (line separator, no-break and ideographic space); a
        // zero-width space is none.
        "\xE2\x80\xA8style=\"a\"\xC2\xA0" "color\xE3\x80\x80=\xE3\x80\x80\"b\" color\xE2\x80\x8B=\"c\"\x85" "fill=\"d\"",
        "\t\n style\n=\n\"a\"\r\ncolor\t=\t'b'\f font-family = \"Arial, sans\" FONT-FAMILY='X'",
        // Bytes that start no character.
        "\xFF style=\"a\" color=\"\xFE\xFF\" \xC3 fill='x\xE2\x82' style",
        " style= color=\"x\" fill==\"y\" stop-color = = 'z' lighting-color='w' flood-color=\"v\"",
        // "\r" is "-" with the bit of case cleared, yet no "-": the name after it is the one.
        " stop\rcolor=\"x\" flood\rcolor='y' font\rfamily=\"z\"",
        " color",
        " color=",
        "",
    };
    for (size_t i = 0; i < casi.size(); ++i) confronta("case " + std::to_string(i), casi[i]);

    const size_t letti = perOgniFileDiProva(confronta);
    EXPECT_GT(letti, 20u);
}

TEST(LettoriColori, FunzioniComeIlMotoreRegex) {
    const Testo::Regex motore(Marchio::schemaColore, Testo::Regex::senzaMaiuscole);
    size_t confrontati = 0;
    // At every character but "#", and at every "r" and "h": the hand reader either answers
    // what the engine finds there, or leaves the text to the engine. Only before the last
    // ")", as the colour reader asks (past it, every try of the engine would read on to the
    // end in vain).
    auto confronta = [&](const std::string& nome, std::string_view t) {
        std::vector<size_t> ovunque, lettere;
        const size_t chiusa = t.rfind(')');
        for (size_t k : ogniCarattere(t)) {
            if (chiusa == std::string_view::npos || k >= chiusa) break;
            if (t[k] != '#') ovunque.push_back(k);
            if ((t[k] | 0x20) == 'r' || (t[k] | 0x20) == 'h') lettere.push_back(k);
        }
        for (const auto* posti : {&lettere, &ovunque}) {
            auto aMano = Marchio::interno::funzioniColore(t, *posti);
            if (!aMano) continue;
            EXPECT_EQ(descrivi(*aMano), descrivi(motore.trattiDove(t, *posti)))
                << nome << (posti == &ovunque ? ", at every character" : "");
            ++confrontati;
        }
    };
    const std::vector<std::string> casi = {
        "rgb(1,2,3) RGBA( 1 2 3 / 50%) hSlA(x) Hsl() rgb(rgb(1)) rgb(#fff)",
        "xrgb(1) _rgb(2) 9hsl(3) -rgb(4) .hsl(5) (rgb(6)) ;rgba(7)",
        "rgb (1) rgbaa(1) rgbA(1) rgb(1 hsl(2",
        // Characters outside ASCII that fold to the names' letters; white space outside
        // ASCII (line separator, no-break space) and a zero-width space, which is none.
        "h\xC5\xBFl(1) h\xC5\xBFla(2) rgb(\xE2\x80\xA8 1) rgb(\xC2\xA0\xC2\xA0x) rgb(\xE2\x80\x8B" "1)",
        "rgb(\n\r\n\t1,\v2) hsl(\f) hsl(\xC2\x85" "1)",
        // Bytes that start no character, inside and around.
        "rgb(\xFE\xFF) \xC3 hsl(\xE2\x82)",
        "rgb(", ")rgb(", "rgb()", "",
    };
    for (size_t i = 0; i < casi.size(); ++i) confronta("case " + std::to_string(i), casi[i]);
    // Where a name follows a character outside ASCII, the engine's own word boundary
    // decides (a mark, a letter, a symbol before it).
    for (const char* t : {"\xC3\xA9rgb(1)", "e\xCC\x81rgb(1)", "\xE2\x82\xACrgb(1)", "\xFFhsl(1)"})
        EXPECT_FALSE(Marchio::interno::funzioniColore(t, {0, 1, 2, 3, 4}).has_value()) << t;
    EXPECT_EQ(confrontati, 2 * casi.size());

    const size_t letti = perOgniFileDiProva(confronta);
    EXPECT_GT(letti, 20u);
    EXPECT_GT(confrontati, 2 * casi.size() + letti); // most files are read by hand
}

TEST(LettoriCss, DimensioneComeIlMotoreRegex) {
    // The pattern the size was read with before, and how its match became a size.
    auto comePrima = [](std::string_view valore) -> std::optional<double> {
        auto m = Marchio::tutte(R"(^([0-9.]+)(px|rem|em|pt)$)", Testo::senzaBlank(valore));
        if (m.empty()) return std::nullopt;
        auto n = Marchio::decimale(m[0][1]);
        if (!n) return std::nullopt;
        const std::string unita = Testo::minuscole(m[0][2]);
        if (unita == "px") return *n;
        if (unita == "pt") return *n * 4 / 3;
        return *n * 16;
    };
    const std::vector<std::string> ai = {"", " ", "\t", "\xC2\xA0", "\n"};
    const std::vector<std::string> corpi = {
        "12px", "1.5rem", "2em", "10pt", ".5px", "1.2.3em", "12PX", "12Px", "12pT", "12REM", "12eM", "12", "12p\x18", "12\x10x", "12r\x05m", "px", "12 px", "12pxx", "12remx",
        "1e3px", "-12px", "+12px", "12\xC5\xBFpx", "12pt\n", "12pt\r\n", "12pt\n\n", "12pt\r\r", "12pt\xC2\x85",
        "12pt\xE2\x80\xA8", "12pt\xE2\x80\xA9", "12pt\v", "12pt\f", "12pt\x1C", "12em\n ", "12px\xFF", "\xFF" "12px",
        "12ex", "12%", "..px", "12rem\r"};
    size_t provati = 0;
    for (const auto& a : ai)
        for (const auto& c : corpi)
            for (const auto& z : ai) {
                const std::string v = a + c + z;
                EXPECT_EQ(Marchio::dimensione(v), comePrima(v)) << "[" << v << "]";
                ++provati;
            }
    EXPECT_EQ(Marchio::dimensione("12pt"), 16.0);
}
