// Taking the answer object out of an agent's free text.
#include "agenti/ai.h"

#include <gtest/gtest.h>

using namespace velmora;
using nlohmann::json;

TEST(EstraiJSON, Casi) {
    struct Caso {
        std::string testo;
        std::optional<json> atteso;
    };
    const Caso casi[] = {
        {"Ecco: {\"a\":1} e poi {\"b\":1,\"c\":2}.", json{{"b", 1}, {"c", 2}}},
        // Equally many members: the later one.
        {"{\"a\":1,\"b\":2} {\"c\":3,\"d\":4}", json{{"c", 3}, {"d", 4}}},
        {"{\"b\":1,\"c\":2} {\"a\":1}", json{{"b", 1}, {"c", 2}}},
        // Once the outer object parses, the inner one is no candidate of its own.
        {"{\"esterno\":{\"x\":1,\"y\":2,\"z\":3}}", json{{"esterno", {{"x", 1}, {"y", 2}, {"z", 3}}}}},
        // A broken region still yields the valid object inside it.
        {"{rotto {\"dentro\":true} ancora", json{{"dentro", true}}},
        {"{ \"a\": 1, {\"b\":2} }", json{{"b", 2}}},
        // Braces and escaped quotes inside strings do not count.
        {"```json\n{\"t\":\"}\",\"u\":\"a\\\"}b\"}\n```", json{{"t", "}"}, {"u", "a\"}b"}}},
        {"[{\"a\":1},{\"b\":2,\"c\":3}]", json{{"b", 2}, {"c", 3}}},
        {"nessun oggetto qui [1,2]", std::nullopt},
        {"{\"mai chiuso\": 1", std::nullopt},
        {"", std::nullopt},
        {"{}", json::object()},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(AI::estraiJSON(c.testo), c.atteso);
    }
}
