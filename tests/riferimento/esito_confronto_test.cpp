// The JSON forms of the comparison's records.

#include "riferimento/esito_confronto.h"

#include <gtest/gtest.h>

using namespace velmora;
using nlohmann::json;

namespace {

EsitoConfronto pieno() {
    EsitoConfronto e;
    e.derivato = "/p";
    e.riferimento = "/r";
    e.regole = "mappa";
    e.profilo = "multi";
    e.lingua = "it";
    e.nascita = Nascita{"abcdef0123", "2024-02-01", "2024-02-01T12:00:00+01:00", "nato | qui"};
    e.identici = {"a.txt"};
    e.diversi = {"b.txt"};
    e.mancanti = {"c.txt"};
    e.aggiornamenti_persi = {{"abc1234", "2024-03-01", "aggiorna", {"b.txt"}, std::nullopt}};
    e.aggiornamenti_ricevuti = {{"def5678", "2024-04-01", "", {"c.txt", "b.txt"}, 0.5}};
    Giudizio g;
    g.problemi = {"b.txt"};
    g.libere_cambiate = {"l.txt"};
    g.opzionali_assenti = {"o.txt"};
    g.regole_contenuto = {{{"file", "a.txt"}, {"deve_contenere", "x"}}};
    g.senza_tipo = {"s.txt"};
    Scelta s;
    s.file = "b.txt";
    s.perche = "voluto";
    s.non_serve_piu = "uguale";
    g.volute = {s};
    s.stato = "da_rivedere";
    g.da_rivedere = {s};
    e.giudizio = g;
    return e;
}

} // namespace

TEST(EsitoConfrontoJson, AndataERitorno) {
    for (const auto& e : {pieno(), EsitoConfronto{}}) {
        json j = e;
        EXPECT_EQ(j.get<EsitoConfronto>(), e) << j.dump();
    }
    json j = pieno();
    EXPECT_EQ(j["aggiornamenti_ricevuti"][0]["quota"], 0.5);
    EXPECT_FALSE(j["aggiornamenti_persi"][0].contains("quota"));
    EXPECT_EQ(j["nascita"]["titolo"], "nato | qui");
    EXPECT_EQ(j["giudizio"]["volute"][0]["non_serve_piu"], "uguale");

    json vuoto = EsitoConfronto{};
    for (const char* k : {"profilo", "lingua", "nascita", "giudizio"}) EXPECT_FALSE(vuoto.contains(k)) << k;
    EXPECT_EQ(vuoto.size(), 8u);
}

TEST(EsitoConfrontoJson, ChiaviMancantiOSbagliate) {
    const json base = pieno();
    // Optional keys may be missing or null.
    for (const char* k : {"profilo", "lingua", "nascita", "giudizio"}) {
        json j = base;
        j.erase(k);
        EXPECT_NO_THROW(j.get<EsitoConfronto>()) << k;
        j[k] = nullptr;
        EXPECT_NO_THROW(j.get<EsitoConfronto>()) << k;
    }
    json q = base;
    q["aggiornamenti_ricevuti"][0]["quota"] = nullptr;
    EXPECT_FALSE(q.get<EsitoConfronto>().aggiornamenti_ricevuti[0].quota);

    // Every other key is required, and of its own type, down to the nested records.
    const std::vector<json::json_pointer> richieste{
        "/derivato"_json_pointer,     "/riferimento"_json_pointer,
        "/regole"_json_pointer,       "/identici"_json_pointer,
        "/diversi"_json_pointer,      "/mancanti"_json_pointer,
        "/aggiornamenti_persi"_json_pointer, "/aggiornamenti_ricevuti"_json_pointer,
        "/nascita/commit"_json_pointer, "/nascita/istante"_json_pointer,
        "/aggiornamenti_persi/0/file"_json_pointer, "/aggiornamenti_persi/0/data"_json_pointer,
        "/giudizio/problemi"_json_pointer, "/giudizio/regole_contenuto"_json_pointer,
        "/giudizio/da_rivedere"_json_pointer, "/giudizio/volute/0/perche"_json_pointer,
    };
    for (const auto& p : richieste) {
        json senza = base;
        senza.at(p.parent_pointer()).erase(p.back());
        EXPECT_THROW(senza.get<EsitoConfronto>(), json::exception) << p.to_string();
        json storta = base;
        storta[p] = 7;
        EXPECT_THROW(storta.get<EsitoConfronto>(), json::exception) << p.to_string();
    }
    json quota = base;
    quota["aggiornamenti_ricevuti"][0]["quota"] = "metà";
    EXPECT_THROW(quota.get<EsitoConfronto>(), json::exception);
    EXPECT_THROW(json::array().get<EsitoConfronto>(), json::exception);
}
