// Reading the answer and the token count out of each agent's output.
#include "agenti/ai.h"

#include <gtest/gtest.h>

using namespace velmora;

TEST(Leggi, OgniFormato) {
    struct Caso {
        const char* ai;
        std::string uscita;
        std::string risposta;
        std::optional<int64_t> consumo;
        bool leggibile = true;
    };
    const Caso casi[] = {
        // Claude Code: "result", and the four counts of "usage" added up.
        {"claude",
         "\n {\"result\":\"ciao\",\"usage\":{\"input_tokens\":1,\"cache_read_input_tokens\":20,"
         "\"cache_creation_input_tokens\":300,\"output_tokens\":4000}}\n",
         "ciao", 4321},
        {"claude", "{\"result\":\"ciao\"}", "ciao", 0},                           // no usage: 0, not absent
        {"claude", "{\"result\":\"x\",\"usage\":{\"input_tokens\":5.0,\"output_tokens\":\"7\"}}", "x", 0},
        {"claude", "{\"usage\":{\"output_tokens\":3}}", "", 3},                    // no result
        {"claude", "{\"result\":12}", "", 0},                                      // not a string
        {"claude", "  Testo semplice\nsu due righe \n", "Testo semplice\nsu due righe", std::nullopt, false},
        {"claude", "[1,2]", "[1,2]", std::nullopt, false},                        // not an object
        // The object where it stands: after a runtime's warning, before a closing line.
        {"claude", "(node:4242) Warning: x\n{\"result\":\"ciao\",\"usage\":{\"output_tokens\":4}}\n", "ciao", 4},
        {"claude", "{\"result\":\"a\"}\n{\"result\":\"b\"}\nfine", "b", 0},
        {"claude", "(node:4242) Warning: x\n{\"result\":\"ci", "(node:4242) Warning: x\n{\"result\":\"ci",
         std::nullopt, false},
        // Antigravity: "response" and usage.total_tokens.
        {"gemini", "{\"response\":\"r\",\"usage\":{\"total_tokens\":321}}", "r", 321},
        {"gemini", "{\"response\":\"r\"}", "r", std::nullopt},
        {"gemini", "{\"response\":\"r\",\"usage\":{\"total_tokens\":3.5}}", "r", std::nullopt},
        {"gemini", "non json", "non json", std::nullopt, false},
        {"gemini", "Warning: x\n{\n  \"response\": \"r\",\n  \"usage\": {\"total_tokens\": 3}\n}", "r", 3},
        // Cursor agent: the last non-empty line.
        {"cursor",
         "{\"type\":\"system\"}\n\n{\"result\":\"fine\",\"usage\":{\"inputTokens\":5,\"outputTokens\":6,"
         "\"cacheReadTokens\":7}}\n\n",
         "fine", 18},
        {"cursor", "{\"result\":\"r\"}", "r", 0},
        // A last line that is not the object: the last object of the output.
        {"cursor", "{\"result\":\"r\"}\nfine del flusso", "r", 0},
        {"cursor", "{\"result\":\"r\"\nfine", "{\"result\":\"r\"\nfine", std::nullopt, false},
        // Codex: what follows the count after "tokens used"; earlier text is not the answer.
        {"codex", "intestazione\n  tokens used\t\n12,345\n\nla risposta\nsu due righe\n", "la risposta\nsu due righe",
         12345},
        {"codex", "tokens used\n12.345\nr", "r", 12345},
        {"codex", "tokens used\n -7 \nr", "r", -7},
        {"codex", "tokens used\nmolti\nr", "r", std::nullopt},
        {"codex", "solo la risposta\ntokens used", "solo la risposta\ntokens used", std::nullopt},
        {"codex", "solo la risposta", "solo la risposta", std::nullopt},
        {"antigravity", " {\"response\":\"r\"} ", "{\"response\":\"r\"}", std::nullopt},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.ai) + ": " + c.uscita);
        auto l = AI::leggi(c.ai, c.uscita);
        EXPECT_EQ(l.risposta, c.risposta);
        EXPECT_EQ(l.consumo, c.consumo);
        EXPECT_EQ(l.leggibile, c.leggibile);
    }
}
