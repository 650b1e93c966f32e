#include "base/json_record.h"

#include <gtest/gtest.h>

using namespace velmora;
using Json::json;

namespace {

// What a strict reader made of one key: the value read, "absent", or the exception kind.
template <typename F> std::string esito(const std::string& testo, F leggi) {
    json j = json::parse(testo);
    try {
        return leggi(j);
    } catch (const json::type_error&) {
        return "type_error";
    } catch (const json::out_of_range&) {
        return "out_of_range";
    }
}

std::string mostra(const std::optional<std::string>& v) {
    return v ? *v : "absent";
}
std::string mostra(const std::optional<int64_t>& v) {
    return v ? std::to_string(*v) : "absent";
}

} // namespace

TEST(JsonRecord, RichiestiEFacoltativi) {
    struct Caso {
        const char* testo;
        const char* richiesto;
        const char* facoltativo;
    };
    // Required: missing is out_of_range, null and other types are type_error. Optional: missing
    // and null are absent, other types are type_error. Not an object: type_error, or absent.
    for (const Caso& c : std::initializer_list<Caso>{{R"({"k":"a"})", "a", "a"},
                                                     {R"({})", "out_of_range", "absent"},
                                                     {R"({"k":null})", "type_error", "absent"},
                                                     {R"({"k":1})", "type_error", "type_error"},
                                                     {R"(["k"])", "type_error", "absent"}}) {
        SCOPED_TRACE(c.testo);
        EXPECT_EQ(esito(c.testo, [](const json& j) { return Json::testoRichiesto(j, "k"); }), c.richiesto);
        EXPECT_EQ(esito(c.testo, [](const json& j) { return mostra(Json::testoFacoltativo(j, "k")); }),
                  c.facoltativo);
    }
}

TEST(JsonRecord, InteriSoloInteriNelRangoDiInt64) {
    struct Caso {
        const char* valore;
        const char* letto;
    };
    for (const Caso& c : std::initializer_list<Caso>{{"-9223372036854775808", "-9223372036854775808"},
                                                     {"9223372036854775807", "9223372036854775807"},
                                                     {"9223372036854775808", "type_error"},
                                                     {"1.0", "type_error"},
                                                     {"true", "type_error"},
                                                     {"\"1\"", "type_error"}}) {
        SCOPED_TRACE(c.valore);
        const std::string testo = std::string(R"({"k":)") + c.valore + "}";
        EXPECT_EQ(esito(testo, [](const json& j) { return std::to_string(Json::interoRichiesto(j, "k")); }),
                  c.letto);
        EXPECT_EQ(esito(testo, [](const json& j) { return mostra(Json::interoFacoltativo(j, "k")); }),
                  c.letto);
    }
    EXPECT_EQ(esito(R"({"k":null})", [](const json& j) { return mostra(Json::interoFacoltativo(j, "k")); }),
              "absent");
}

TEST(JsonRecord, ListeEBooleaniControllatiAMano) {
    EXPECT_EQ(Json::testiRichiesti(json::parse(R"({"k":["a","b"]})"), "k"),
              (std::vector<std::string>{"a", "b"}));
    EXPECT_THROW(Json::testiRichiesti(json::parse(R"({"k":["a",1]})"), "k"), json::type_error);
    EXPECT_THROW(Json::testiRichiesti(json::parse(R"({"k":"a"})"), "k"), json::type_error);
    EXPECT_TRUE(Json::booleanoRichiesto(json::parse(R"({"k":true})"), "k"));
    EXPECT_THROW(Json::booleanoRichiesto(json::parse(R"({"k":1})"), "k"), json::type_error);
}

TEST(JsonRecord, FacoltativoConLaConversioneDiNlohmann) {
    std::optional<double> quota = 0.5;
    Json::facoltativo(json::parse(R"({"quota":null})"), "quota", quota);
    EXPECT_FALSE(quota);
    Json::facoltativo(json::parse(R"({"quota":2})"), "quota", quota);
    EXPECT_EQ(quota, 2.0);
    std::optional<std::string> testo;
    EXPECT_THROW(Json::facoltativo(json::parse(R"({"t":3})"), "t", testo), json::type_error);
}
