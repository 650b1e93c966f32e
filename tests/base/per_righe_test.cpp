// Lines out of bytes that come in pieces.
#include "base/per_righe.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

std::vector<std::string> righe(const std::vector<std::string>& pezzi, size_t massimo) {
    std::vector<std::string> r;
    Testo::PerRighe p(massimo, [&](std::string_view riga) { r.emplace_back(riga); });
    for (const auto& x : pezzi)
        p.aggiungi(x);
    p.fine();
    return r;
}

} // namespace

TEST(PerRighe, Casi) {
    using V = std::vector<std::string>;
    struct Caso {
        V pezzi;
        size_t massimo;
        V attese;
    };
    const Caso casi[] = {
        {{"a\nb\n"}, 10, {"a", "b"}},
        // A line cut across pieces comes out whole; the last one needs no line end.
        {{"ab", "c\nd", "e"}, 10, {"abc", "de"}},
        // Empty lines stay, "\r" is part of the line.
        {{"\n\r\n", "x"}, 10, {"", "\r", "x"}},
        // Exactly the limit is kept; one byte more skips that line only, in one piece or
        // spread over several, and the line after it comes out intact.
        {{"abcd\nabcde\nok\n"}, 4, {"abcd", "ok"}},
        {{"ab", "cd", "e", "fg\nok"}, 4, {"ok"}},
        {{"abcde"}, 4, {}},
        {{"ab", "c", "d\n"}, 4, {"abcd"}},
        {{}, 4, {}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(testing::PrintToString(c.pezzi));
        EXPECT_EQ(righe(c.pezzi, c.massimo), c.attese);
    }
}
