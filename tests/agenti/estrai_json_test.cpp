// Taking the answer object out of an agent's free text: the cases of its definition, the
// same choice as the plain reading of that definition on random and real answers, the work
// done on answers built to make the plain reading slow, and the last object of a kind.
#include "agenti/ai.h"
#include "agenti/ai_interno.h"
#include "base/json.h"
#include "support/prove.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>

using namespace velmora;
using nlohmann::json;

namespace {

// The definition read as it stands: every "{" tried on its own, to its balanced "}".
std::optional<json> comeDefinito(std::string_view testo) {
    auto chiusura = [&](size_t inizio) {
        int profondita = 0;
        bool inStringa = false, escape = false;
        for (size_t i = inizio; i < testo.size(); ++i) {
            const char c = testo[i];
            if (inStringa) {
                if (escape)
                    escape = false;
                else if (c == '\\')
                    escape = true;
                else if (c == '"')
                    inStringa = false;
            } else if (c == '"') {
                inStringa = true;
            } else if (c == '{') {
                ++profondita;
            } else if (c == '}' && --profondita == 0) {
                return i;
            }
        }
        return std::string_view::npos;
    };
    std::optional<json> scelto;
    size_t i = 0;
    while (i < testo.size()) {
        if (testo[i] != '{') {
            ++i;
            continue;
        }
        const size_t fine = chiusura(i);
        if (fine == std::string_view::npos) {
            ++i;
            continue;
        }
        auto j = Json::analizza(testo.substr(i, fine - i + 1));
        if (j && j->is_object()) {
            if (!scelto || j->size() >= scelto->size()) scelto = std::move(j);
            i = fine + 1;
        } else {
            ++i;
        }
    }
    return scelto;
}

// The answers the fixtures keep, as agents wrote them.
std::vector<std::string> risposteVere() {
    std::vector<std::string> r;
    for (const auto& f : std::filesystem::directory_iterator(std::string(VELMORA_FIXTURES) + "/giudizi"))
        r.push_back(prove::leggi(f.path().string()));
    return r;
}

// The bytes that steer the search: structure, quotes, escapes, blanks, a NUL, letters and
// digits, a multibyte letter and a byte that is never UTF-8.
const std::string alfabeto = std::string("{{{}}}[]\"\"\\::,, \n\tatrue1-e.0") + '\0' + "\xC3\xA8\xFF";

std::string aCaso(std::mt19937& g, size_t lunghezza) {
    std::uniform_int_distribution<size_t> pesca(0, alfabeto.size() - 1);
    std::string s;
    for (size_t i = 0; i < lunghezza; ++i) s += alfabeto[pesca(g)];
    return s;
}

// A real answer with a few bytes put in, taken out or changed.
std::string guastata(std::mt19937& g, std::string s) {
    std::uniform_int_distribution<int> quante(1, 6);
    for (int n = quante(g); n > 0 && !s.empty(); --n) {
        const size_t dove = std::uniform_int_distribution<size_t>(0, s.size() - 1)(g);
        switch (std::uniform_int_distribution<int>(0, 2)(g)) {
        case 0: s.insert(dove, aCaso(g, 1)); break;
        case 1: s.erase(dove, 1); break;
        default: s[dove] = aCaso(g, 1)[0];
        }
    }
    return s;
}

std::string volte(std::string_view pezzo, size_t n) {
    std::string r;
    r.reserve(pezzo.size() * n);
    for (size_t i = 0; i < n; ++i) r += pezzo;
    return r;
}

// Nesting at the parser's limit (400 levels of arrays and objects) and one past it.
std::string annidato(size_t livelli, const std::string& intorno = "") {
    return intorno + volte("{\"a\":", livelli - 1) + "[]" + std::string(livelli - 1, '}') + intorno;
}

} // namespace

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
        // An outer object that fails after a finished inner one, and inside a string of it.
        {"{\"a\":{\"b\":1,\"c\":2}, x}", json{{"b", 1}, {"c", 2}}},
        {"{\"a\":\"{\\\"b\\\":1}\" x {\"c\":1}", json{{"c", 1}}},
        {"{\"a\":\"{\"b\":1,\"c\":2}\" x", json{{"b", 1}, {"c", 2}}},
        // Braces and escaped quotes inside strings do not count.
        {"```json\n{\"t\":\"}\",\"u\":\"a\\\"}b\"}\n```", json{{"t", "}"}, {"u", "a\"}b"}}},
        {"[{\"a\":1},{\"b\":2,\"c\":3}]", json{{"b", 2}, {"c", 3}}},
        {"nessun oggetto qui [1,2]", std::nullopt},
        {"{\"mai chiuso\": 1", std::nullopt},
        {"", std::nullopt},
        {"{}", json::object()},
        // Duplicate keys count once, as the parsed object holds them.
        {"{\"a\":1,\"a\":2,\"a\":3} {\"b\":1,\"c\":1}", json{{"b", 1}, {"c", 1}}},
        // Too deep by itself: the objects inside it that are not.
        {annidato(400), json::parse(annidato(400))},
        {annidato(401), json::parse(annidato(400))},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo.substr(0, 200));
        EXPECT_EQ(AI::estraiJSON(c.testo), c.atteso);
    }
}

TEST(EstraiJSON, SceltaComeDaDefinizione) {
    std::mt19937 g(53);
    std::vector<std::string> testi;
    for (int i = 0; i < 20000; ++i) testi.push_back(aCaso(g, std::uniform_int_distribution<size_t>(0, 60)(g)));
    // Longer texts made of pieces that parse, so that objects finish, nest and break.
    const std::vector<std::string> pezzi = {"{", "}", "{\"a\":", "{\"b\":1}", "\"", "\\\"", "[", "]", ",", ":",
                                            "\"x\"", "1", " ", "{\"c\":[{\"d\":\"}\"}]}", "\\", "x", "{}"};
    for (int i = 0; i < 5000; ++i) {
        std::string s;
        for (int n = std::uniform_int_distribution<int>(1, 40)(g); n > 0; --n)
            s += pezzi[std::uniform_int_distribution<size_t>(0, pezzi.size() - 1)(g)];
        testi.push_back(std::move(s));
    }
    for (const auto& vera : risposteVere()) {
        testi.push_back(vera);
        for (int i = 0; i < 300; ++i) testi.push_back(guastata(g, vera));
    }
    for (size_t livelli : {399, 400, 401, 402}) {
        testi.push_back(annidato(livelli, "x{"));
        testi.push_back("[" + annidato(livelli) + "]");
        testi.push_back(volte("{\"a\":[", livelli) + "{\"b\":1}");
    }
    for (const auto& t : testi) {
        auto atteso = comeDefinito(t);
        auto trovato = AI::estraiJSON(t);
        ASSERT_EQ(trovato, atteso) << json(t).dump(-1, ' ', true, json::error_handler_t::replace);
    }
}

TEST(EstraiJSON, LavoroLineare) {
    // Read as the definition reads, each takes from seconds to hours (the unclosed runs of
    // 200,000 and 800,000 "{" took 15 s and three and a half minutes): the bytes gone
    // through grow with the square of the length. Here each byte is gone through five times
    // at most: twice by readings of the parser, once by the scan of a key, and twice more
    // (its scan and its parsing) when it lies in an object found.
    const std::pair<std::string, std::string> casi[] = {
        {"200000 graffe aperte", std::string(200000, '{')},
        {"800000 graffe aperte", std::string(800000, '{')},
        {"chiavi mai chiuse", volte("{\"a\":", 400000)},
        {"annidati che falliscono in fondo", volte("{\"a\":", 200000) + "1 x" + std::string(200000, '}')},
        {"annidati troppo a fondo", volte("{\"a\":", 200000) + "1" + std::string(200000, '}')},
        {"graffe nelle stringhe", volte("{\"a{", 300000)},
        {"stringhe che si alternano", "{\"k\":[" + volte("\"{\",\":\",", 200000)},
        {"oggetti in fila", volte("{\"a\":{\"b\":[1,{\"c\":2}]}} ", 20000)},
    };
    for (const auto& [nome, testo] : casi) {
        size_t letti = 0;
        AI::interno::oggetti(testo, [](json&&) {}, &letti);
        EXPECT_LE(letti, 5 * testo.size()) << nome;
    }
}

// The last object that has a member "result": what stands after it, another object or a
// closing line, does not hide it.
TEST(EstraiJSON, LUltimoOggettoScelto) {
    struct Caso {
        std::string testo;
        std::optional<json> atteso;
    };
    const Caso casi[] = {
        // A runtime's warning line before the answer, and one after it.
        {"(node:4242) Warning: something\n{\"result\":\"r\",\"usage\":{}}",
         json{{"result", "r"}, {"usage", json::object()}}},
        {"{\"result\":1,\"b\":2}\n{\"c\":3}\nfine", json{{"result", 1}, {"b", 2}}},
        {"{\"result\":1}\n{\"result\":2}\n", json{{"result", 2}}},
        // Objects inside one that was found are never looked at on their own.
        {"{\"result\":1} {\"b\":{\"result\":2}}", json{{"result", 1}}},
        {"{\"result\":1} {\"rotto\": ", json{{"result", 1}}},
        {"{\"a\":1}", std::nullopt},
        {"nessuno {", std::nullopt},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(AI::interno::ultimoJSON(c.testo, [](const json& j) { return j.contains("result"); }), c.atteso);
    }
}
