/*
 * Checks Copia::analizzaElenco against a slower second route from the same text to an ElencoCopia:
 * a JSON tree, then the library's conversion. The first test sends a table of handwritten lists,
 * built by small text helpers, through both routes and compares the results with each other and
 * with a verdict written beside each text. The second starts from a filled record instead, turns
 * it into text and expects the reader to give the same record back.
 */
#include "base/copia_lettura.h"
#include "base/json.h"

#include <gtest/gtest.h>

using namespace velmora;
using Json::json;

namespace {

// The general reader: a JSON tree, then from_json.
std::optional<ElencoCopia> completa(const std::string& testo) {
    // Text that is not JSON stops here; well-formed JSON of the wrong shape gets past and is
    // refused by the conversion below.
    auto j = Json::analizza(testo);
    if (!j) return std::nullopt;
    try {
        // A missing key or a value of the wrong type makes the conversion throw. Only the JSON
        // library's exceptions count as a refusal, so any other exception still fails the test.
        return j->get<ElencoCopia>();
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

// The record as its compact JSON, which tells every field and every bit of a time apart.
std::string mostra(const std::optional<ElencoCopia>& e) {
    // Two refusals compare equal, while a refusal never equals a record, whose text starts with a
    // brace. Comparing text is also stricter than comparing doubles: 0.0 == -0.0 holds, but the
    // two are written differently.
    return e ? Json::compatto(json(*e)) : "illeggibile";
}

// Holds just the three required keys with valid values, so a case using it is refused for some
// other reason.
const std::string voceBuona = R"({"dimensione":3,"data":1.5,"copiato":true})";

// A list around the given entries, with the given text before the closing brace.
std::string elenco(const std::string& voci, const std::string& coda = "") {
    // The brace after the entries closes "voci", so coda lands at the top level and must bring its
    // own leading comma. Coming last, a key repeated there overrides the one above: with
    // ,"soloElenco":0 the earlier false no longer counts and the list is refused.
    return R"({"cartella":"/p","quando":"inizio","data":"2026-03-05T14:07:09.120Z","soloElenco":false,"voci":{)" +
           voci + "}" + coda + "}";
}
// The entry is pasted in as raw JSON, so it can be null, an array or an object with broken fields.
std::string conVoce(const std::string& voce) {
    return elenco(R"("a":)" + voce);
}

} // namespace

// The list is read in one pass with a reader of its own; it must agree with the general
// reader on every shape, damaged and odd ones included (keys given twice count with their
// last value, as in a JSON tree).
TEST(CopiaLettura, ComeIlLettoreGenerale) {
    struct Caso {
        std::string testo;
        // Written by hand, not taken from completa, so a mistake shared by both readers still
        // shows.
        bool leggibile;
    };
    // This is 2^64 - 1: too big for a size in int64_t, yet accepted as a time, where it becomes
    // the nearest double.
    const std::string grande = "18446744073709551615";
    // A wrong value cannot be refused on sight, since a later duplicate may replace it: "ai":7
    // followed by "ai":"claude" is readable, the reverse order is not. A second "voci" replaces
    // the first whole, without merging entries. Sizes go by how the number is written: -0 is an
    // integer and passes, -0.0 and 3.0 are not.
    const Caso casi[] = {
        {elenco(R"("a":)" + voceBuona + R"(,"b/c d.txt":{"dimensione":0,"data":2,"copiato":false})"), true},
        {elenco(""), true},
        {elenco("", R"(,"ai":"claude")"), true},
        {elenco("", R"(,"ai":null)"), true},
        {elenco("", R"(,"ai":"claude","ai":null)"), true},
        {elenco("", R"(,"ai":7)"), false},
        {elenco("", R"(,"ai":["claude"])"), false},
        {elenco("", R"(,"ai":7,"ai":"claude")"), true},
        {elenco("", R"(,"altro":{"voci":[1,{"cartella":null}],"x":[[]]},"z":null)"), true},
        {elenco("", R"(,"altro":)" + std::string(60, '[') + std::string(60, ']')), true},
        // Required keys of the list: missing, null, of another type, given twice.
        {R"({"quando":"inizio","data":"d","soloElenco":false,"voci":{}})", false},
        {elenco("", R"(,"cartella":null)"), false},
        {elenco("", R"(,"quando":5)"), false},
        {elenco("", R"(,"data":{"x":1})"), false},
        {elenco("", R"(,"soloElenco":0)"), false},
        {elenco("", R"(,"soloElenco":null)"), false},
        {elenco("", R"(,"soloElenco":true)"), true},
        {elenco("", R"(,"cartella":"/q")"), true},
        {R"({"cartella":5,"quando":"q","data":"d","soloElenco":false,"voci":{},"cartella":"/p"})", true},
        {R"({"cartella":"/p","quando":"q","data":"d","soloElenco":false})", false},
        {elenco("", R"(,"voci":[])"), false},
        {elenco("", R"(,"voci":null)"), false},
        {R"({"cartella":"/p","quando":"q","data":"d","soloElenco":false,"voci":[],"voci":{"a":)" + voceBuona +
             "}}",
         true},
        {elenco(R"("a":5)", R"(,"voci":{"b":)" + voceBuona + "}"), true},
        {elenco(R"("a":)" + voceBuona, R"(,"voci":{"b":)" + voceBuona + "}"), true},
        {elenco(R"("a":)" + voceBuona, R"(,"voci":{"b":"x"})"), false},
        // Entries.
        {conVoce("null"), false},
        {conVoce("[]"), false},
        {conVoce(R"("x")"), false},
        {conVoce(R"({"data":1.5,"copiato":true})"), false},
        {conVoce(R"({"dimensione":3,"copiato":true})"), false},
        {conVoce(R"({"dimensione":3,"data":1.5})"), false},
        {conVoce(R"({"dimensione":3.5,"data":1.5,"copiato":true})"), false},
        {conVoce(R"({"dimensione":3.0,"data":1.5,"copiato":true})"), false},
        {conVoce(R"({"dimensione":"3","data":1.5,"copiato":true})"), false},
        {conVoce(R"({"dimensione":true,"data":1.5,"copiato":true})"), false},
        {conVoce(R"({"dimensione":null,"data":1.5,"copiato":true})"), false},
        {conVoce(R"({"dimensione":[3],"data":1.5,"copiato":true})"), false},
        {conVoce(R"({"dimensione":-5,"data":1.5,"copiato":true})"), true},
        {conVoce(R"({"dimensione":-0,"data":-0.0,"copiato":true})"), true},
        {conVoce(R"({"dimensione":-0.0,"data":-0,"copiato":true})"), false},
        {conVoce(R"({"dimensione":9223372036854775807,"data":1.5,"copiato":true})"), true},
        {conVoce(R"({"dimensione":-9223372036854775808,"data":1.5,"copiato":true})"), true},
        // Beyond int64_t: refused, not wrapped to a negative size.
        {conVoce(R"({"dimensione":9223372036854775808,"data":1.5,"copiato":true})"), false},
        {conVoce(R"({"dimensione":)" + grande + R"(,"data":1.5,"copiato":true})"), false},
        {conVoce(R"({"dimensione":1e3,"data":1.5,"copiato":true})"), false},
        {conVoce(R"({"dimensione":"x","dimensione":3,"data":1.5,"copiato":true})"), true},
        {conVoce(R"({"dimensione":3,"dimensione":"x","data":1.5,"copiato":true})"), false},
        {conVoce(R"({"dimensione":3,"data":"1.5","copiato":true})"), false},
        {conVoce(R"({"dimensione":3,"data":null,"copiato":true})"), false},
        {conVoce(R"({"dimensione":3,"data":-2,"copiato":true})"), true},
        {conVoce(R"({"dimensione":3,"data":)" + grande + R"(,"copiato":true})"), true},
        {conVoce(R"({"dimensione":3,"data":1e308,"copiato":true})"), true},
        {conVoce(R"({"dimensione":3,"data":1797405925.1493754,"copiato":true})"), true},
        {conVoce(R"({"dimensione":3,"data":1.5,"copiato":1})"), false},
        {conVoce(R"({"dimensione":3,"data":1.5,"copiato":null})"), false},
        {conVoce(R"({"dimensione":3,"data":1.5,"copiato":false,"sparito":"2026-03-05T14:07:09.120Z"})"),
         true},
        {conVoce(R"({"dimensione":3,"data":1.5,"copiato":false,"sparito":null})"), true},
        {conVoce(R"({"dimensione":3,"data":1.5,"copiato":false,"sparito":"x","sparito":null})"), true},
        {conVoce(R"({"dimensione":3,"data":1.5,"copiato":false,"sparito":5})"), false},
        {conVoce(R"({"dimensione":3,"data":1.5,"copiato":false,"sparito":{}})"), false},
        {conVoce(R"({"dimensione":3,"data":1.5,"copiato":false,"altro":{"dimensione":"x"},"y":[null]})"),
         true},
        // Paths given twice, out of order, empty, escaped.
        {elenco(R"("a":5,"a":)" + voceBuona), true},
        {elenco(R"("a":)" + voceBuona + R"(,"a":5)"), false},
        {elenco(R"("a":)" + voceBuona + R"(,"a":{"dimensione":9,"data":2,"copiato":false})"), true},
        {elenco(R"("b":)" + voceBuona + R"(,"a":)" + voceBuona +
                R"(,"b":{"dimensione":9,"data":2,"copiato":false})"),
         true},
        {elenco(R"("b":5,"a":)" + voceBuona + R"(,"c":)" + voceBuona + R"(,"b":)" + voceBuona), true},
        {elenco(R"("":)" + voceBuona + R"(,"\u00e9\/x\"y":)" + voceBuona), true},
        // Not a list at all.
        {"{}", false},
        {"[]", false},
        {"null", false},
        {"5", false},
        {R"("testo")", false},
        {"", false},
        {elenco("").substr(0, 40), false},
        {elenco("") + "x", false},
        {elenco("") + " \n", true},
        {elenco("") + std::string(1, '\0') + "{", false}, // a NUL byte is never JSON
        {"{\"cartella\":\"\xff\"}", false},
    };
    for (const auto& c : casi) {
        // The checks below don't say which text they ran on; this adds it to their failure
        // messages.
        SCOPED_TRACE(c.testo);
        const auto attesa = completa(c.testo);
        EXPECT_EQ(attesa.has_value(), c.leggibile);
        EXPECT_EQ(mostra(Copia::analizzaElenco(c.testo)), mostra(attesa));
    }
}

// What the copy code writes reads back as the same record, times to the last bit.
TEST(CopiaLettura, UnElencoScrittoRilettoUguale) {
    ElencoCopia e{
        .cartella = "/home/u/sito", .quando = "controllo", .data = "2026-03-05T14:07:09.120Z", .ai = "codex"};
    for (int i = 0; i < 500; ++i) {
        // Most sevenths have no exact binary form, so these times fill the double's last bits and
        // would show any rounding on the way.
        VoceCopia v{.dimensione = i * 7919LL, .data = 1'797'405'925.0 + i / 7.0, .copiato = i % 3 == 0};
        // The remainder plus one stays within 1 to 9, so the day keeps two digits after the fixed
        // zero: i = 50 gives 5 + 1, day 06.
        if (i % 50 == 0) v.sparito = "2026-03-0" + std::to_string(1 + i % 9) + "T00:00:00.000Z";
        // The file number keeps each path unique, so none of the 500 entries overwrites another; i
        // = 15 gives "cartella 2/file-15.txt".
        e.voci["cartella " + std::to_string(i % 13) + "/file-" + std::to_string(i) + ".txt"] = v;
    }
    // In copia_test.cpp testoElenco is held to these same bytes, so this text stands for a list as
    // written to disk.
    const std::string testo = Json::compatto(json(e));
    // An empty result never equals a record, so a refusal fails here too.
    EXPECT_EQ(Copia::analizzaElenco(testo), e);
    e.soloElenco = true;
    // The second round covers the other state of both fields: no agent id, and soloElenco set.
    e.ai.reset();
    EXPECT_EQ(Copia::analizzaElenco(Json::bello(json(e))), e);
}
