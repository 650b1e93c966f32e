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
        bool oggetto = true;
        bool errore = false;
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
        // The result object where it stands: after a runtime's warning, before a closing
        // line or a telemetry object, never one of those.
        {"claude", "(node:4242) Warning: x\n{\"result\":\"ciao\",\"usage\":{\"output_tokens\":4}}\n", "ciao", 4},
        {"claude", "{\"result\":\"a\"}\n{\"result\":\"b\"}\nfine", "b", 0},
        {"claude",
         "{\"type\":\"result\",\"result\":\"ciao\",\"usage\":{\"output_tokens\":4}}\n"
         "{\"type\":\"system\",\"subtype\":\"telemetry\",\"result\":\"no\"}",
         "ciao", 4},
        {"claude", R"({"type":"system","subtype":"init"})" "\nfine", R"({"type":"system","subtype":"init"})" "\nfine",
         std::nullopt, false},
        {"claude", "(node:4242) Warning: x\n{\"result\":\"ci", "(node:4242) Warning: x\n{\"result\":\"ci",
         std::nullopt, false},
        // The agent's own failure: its text is the answer, marked.
        {"claude", "{\"type\":\"result\",\"is_error\":true,\"result\":\"API Error: 500\"}", "API Error: 500", 0,
         true, true},
        {"claude", "{\"type\":\"result\",\"is_error\":\"true\",\"result\":\"r\"}", "r", 0}, // not a boolean
        // Antigravity: "response" and usage.total_tokens.
        {"gemini", "{\"response\":\"r\",\"usage\":{\"total_tokens\":321}}", "r", 321},
        {"gemini", "{\"response\":\"r\"}", "r", std::nullopt},
        {"gemini", "{\"response\":\"r\",\"usage\":{\"total_tokens\":3.5}}", "r", std::nullopt},
        {"gemini", "non json", "non json", std::nullopt, false},
        {"gemini", "Warning: x\n{\n  \"response\": \"r\",\n  \"usage\": {\"total_tokens\": 3}\n}", "r", 3},
        {"gemini", "{\"response\":\"r\"}\n{\"type\":\"telemetry\"}", "r", std::nullopt},
        // Cursor agent: its result line among the progress lines.
        {"cursor",
         "{\"type\":\"system\"}\n\n{\"result\":\"fine\",\"usage\":{\"inputTokens\":5,\"outputTokens\":6,"
         "\"cacheReadTokens\":7}}\n\n",
         "fine", 18},
        {"cursor", "{\"result\":\"r\"}", "r", 0},
        {"cursor", "{\"result\":\"r\"}\nfine del flusso", "r", 0},
        {"cursor", "{\"type\":\"result\",\"result\":\"r\"}\n{\"type\":\"system\",\"subtype\":\"telemetry\"}", "r", 0},
        {"cursor", "{\"result\":\"r\"\nfine", "{\"result\":\"r\"\nfine", std::nullopt, false},
        // Codex: what follows the count after "tokens used"; earlier text is not the answer.
        {"codex", "intestazione\n  tokens used\t\n12,345\n\nla risposta\nsu due righe\n", "la risposta\nsu due righe",
         12345, false},
        {"codex", "tokens used\n12.345\nr", "r", 12345, false},
        {"codex", "tokens used\n -7 \nr", "r", -7, false},
        {"codex", "tokens used\nmolti\nr", "r", std::nullopt, false},
        {"codex", "solo la risposta\ntokens used", "solo la risposta\ntokens used", std::nullopt, false},
        {"codex", "solo la risposta", "solo la risposta", std::nullopt, false},
        {"antigravity", " {\"response\":\"r\"} ", "{\"response\":\"r\"}", std::nullopt, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(std::string(c.ai) + ": " + c.uscita);
        auto l = AI::leggi(c.ai, c.uscita);
        EXPECT_EQ(l.risposta, c.risposta);
        EXPECT_EQ(l.consumo, c.consumo);
        EXPECT_EQ(l.oggetto, c.oggetto);
        EXPECT_EQ(l.errore, c.errore);
    }
}
