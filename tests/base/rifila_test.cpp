#include "base/testo.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(Rifila, BlankSonoTabESeparatoriUnicode) {
    struct Caso {
        std::string testo, atteso;
    };
    for (const Caso& c : std::vector<Caso>{
             {" \t a  b \t ", "a  b"},
             // No-break space and ideographic space are space separators.
             {"\xc2\xa0x\xe3\x80\x80", "x"},
             // Line ends are not blanks; neither is the zero-width space (a format character).
             {" \na\r ", "\na\r"},
             {"\xe2\x80\x8bx", "\xe2\x80\x8bx"},
             // An invalid byte ends the trim on its side only.
             {" \xff a \xff ", "\xff a \xff"},
             {" \t", ""},
         }) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(Testo::senzaBlank(c.testo), c.atteso);
    }
    // White space, unlike blanks, takes line ends too.
    EXPECT_EQ(Testo::senzaBianchi(" \na\r "), "a");
}

TEST(Rifila, VistaDentroIlTesto) {
    const std::string s = "\"'Inter\xe2\x80\x99\"";
    std::string_view v = Testo::rifila(s, [](UChar32 c) { return c == '"' || c == '\'' || c == 0x2019; });
    EXPECT_EQ(v, "Inter");
    EXPECT_EQ(v.data(), s.data() + 2);
}
