// The check and the vote of map answers of any size: the same results as trying every
// entry against every file, on random answers, and a few seconds at most for answers of
// tens of thousands of entries.
#include "opinioni/mappa.h"

#include "base/json.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "opinioni/risposta.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <random>

using namespace velmora;
using nlohmann::json;

namespace {

struct Parte {
    std::vector<std::string> file;
    std::optional<std::string> tipo;
};

std::vector<Parte> parti(const json& risposta) {
    std::vector<Parte> r;
    for (const auto& p : Risposta::oggetti(risposta, "parti"))
        r.push_back({Json::testi(p, "file").value_or(std::vector<std::string>{}), Json::testo(p, "tipo")});
    return r;
}

bool copre(const std::string& f, const std::string& voce) { return f == voce || Base::combacia(f, voce); }

std::vector<std::string> ammessi(const std::vector<std::string>& file) {
    std::vector<std::string> r;
    for (const auto& f : file)
        if (Risposta::percorsoAmmesso(f)) r.push_back(f);
    return r;
}

// Every entry tried against every file, as the check reads.
Mappa::Controllo controllaUnoPerUno(const json& risposta, const std::vector<std::string>& file) {
    const auto elenco = ammessi(file);
    std::vector<bool> coperto(elenco.size(), false);
    Mappa::Controllo c;
    for (const auto& parte : parti(risposta))
        for (const auto& voce : parte.file) {
            bool trovata = false;
            for (size_t i = 0; i < elenco.size(); ++i)
                if (copre(elenco[i], voce)) coperto[i] = trovata = true;
            if (!trovata) c.inventati.push_back(voce);
        }
    for (size_t i = 0; i < elenco.size(); ++i)
        if (!coperto[i]) c.dimenticati.push_back(elenco[i]);
    std::sort(c.dimenticati.begin(), c.dimenticati.end(),
              [](const auto& a, const auto& b) { return Base::ordinePython(a, b); });
    c.dimenticati.erase(std::unique(c.dimenticati.begin(), c.dimenticati.end()), c.dimenticati.end());
    return c;
}

// Each file asked of every part of every answer, as the vote reads.
Mappa::Voto maggioranzaUnoPerUno(const std::vector<json>& risposte, const std::vector<std::string>& file,
                                 const std::vector<Mappa::Decisione>& decisioni) {
    std::vector<std::vector<Parte>> tutte;
    for (const auto& r : risposte) tutte.push_back(parti(r));
    Mappa::Voto v;
    for (const auto& f : ammessi(file)) {
        auto deciso = std::find_if(decisioni.begin(), decisioni.end(), [&](const auto& d) { return copre(f, d.first); });
        if (deciso != decisioni.end()) {
            v.tipi[f] = deciso->second;
            continue;
        }
        std::vector<std::pair<std::string, int>> voti;
        for (const auto& risposta : tutte) {
            std::optional<std::string> scelto;
            bool discorde = false;
            for (const auto& parte : risposta) {
                if (!parte.tipo ||
                    !std::any_of(parte.file.begin(), parte.file.end(), [&](const auto& e) { return copre(f, e); }))
                    continue;
                if (scelto && *parte.tipo != *scelto) discorde = true;
                scelto = parte.tipo;
            }
            if (!scelto || discorde) continue;
            auto it = std::find_if(voti.begin(), voti.end(), [&](const auto& x) { return x.first == *scelto; });
            if (it == voti.end())
                voti.emplace_back(*scelto, 1);
            else
                ++it->second;
        }
        std::stable_sort(voti.begin(), voti.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        if (voti.empty() || (voti.size() > 1 && voti[0].second == voti[1].second))
            v.contesi.push_back(f);
        else
            v.tipi[f] = voti[0].first;
    }
    return v;
}

template <class T> const T& pesca(std::mt19937& g, const std::vector<T>& v) {
    return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(g)];
}

} // namespace

TEST(MappaRisposteGrandi, ComeUnoPerUno) {
    const std::vector<std::string> nomi = {"index.php", "css/base.css", "css/colori.css", "css/a*b.css", "js/app.js",
                                           "pagine/chi-siamo.php", "pagine/è.php", "README.md", "a", "ab", "b[1].txt",
                                           "../fuori", "/assoluto", "css/base.css"};
    const std::vector<std::string> voci = {"index.php", "css/*", "*.php", "pagine/*", "css/a*b.css", "css/a\\*b.css",
                                           "[ab]", "?", "a*", "b[1].txt", "b\\[1].txt", "pagine/?.php", "manca.txt",
                                           "*", "css/[!b]*", "", "../fuori", "README.md", "pagine/\u00e8.php"};
    const std::vector<std::optional<std::string>> tipi = {"fissa", "libera", "opzionale", "Fissa", std::nullopt};
    std::mt19937 g(53);
    for (int prova = 0; prova < 400; ++prova) {
        std::vector<std::string> file;
        for (int n = std::uniform_int_distribution<int>(0, 12)(g); n > 0; --n) file.push_back(pesca(g, nomi));
        std::vector<json> risposte;
        for (int r = std::uniform_int_distribution<int>(1, 3)(g); r > 0; --r) {
            json lista = json::array();
            for (int p = std::uniform_int_distribution<int>(0, 6)(g); p > 0; --p) {
                json parte = {{"file", json::array()}};
                if (auto t = pesca(g, tipi)) parte["tipo"] = *t;
                for (int v = std::uniform_int_distribution<int>(0, 4)(g); v > 0; --v) parte["file"].push_back(pesca(g, voci));
                lista.push_back(parte);
            }
            risposte.push_back({{"parti", lista}});
        }
        std::vector<Mappa::Decisione> decisioni;
        if (prova % 3 == 0) decisioni.emplace_back(pesca(g, voci), "libera");
        SCOPED_TRACE(json(file).dump() + " " + json(risposte).dump());

        const auto c = Mappa::controlla(risposte[0], file), attesoC = controllaUnoPerUno(risposte[0], file);
        EXPECT_EQ(c.inventati, attesoC.inventati);
        EXPECT_EQ(c.dimenticati, attesoC.dimenticati);
        const auto v = Mappa::maggioranza(risposte, file, decisioni), attesoV = maggioranzaUnoPerUno(risposte, file, decisioni);
        EXPECT_EQ(v.tipi, attesoV.tipi);
        EXPECT_EQ(v.contesi, attesoV.contesi);
    }
}

TEST(MappaRisposteGrandi, DecineDiMigliaiaDiVoci) {
    // 2,000 reference files; an answer of 50,000 parts naming files, folders by pattern and
    // files that do not exist.
    std::vector<std::string> file;
    for (int i = 0; i < 2000; ++i) file.push_back("cartella" + std::to_string(i % 40) + "/file" + std::to_string(i) + ".php");
    json lista = json::array();
    for (int i = 0; i < 50000; ++i) {
        std::string voce = i % 3 == 0   ? "cartella" + std::to_string(i % 40) + "/*"
                           : i % 3 == 1 ? file[static_cast<size_t>(i) % file.size()]
                                        : "manca" + std::to_string(i) + ".php";
        lista.push_back({{"tipo", i % 2 ? "fissa" : "libera"}, {"nome", "parte"}, {"file", {voce}}});
    }
    const json risposta = {{"parti", lista}};
    const auto inizio = std::chrono::steady_clock::now();
    const auto c = Mappa::controlla(risposta, file);
    const auto v = Mappa::maggioranza({risposta}, file);
    const double secondi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    EXPECT_LT(secondi, 3);
    EXPECT_EQ(c.inventati.size(), 50000u / 3);
    EXPECT_TRUE(c.dimenticati.empty());
    // An odd folder's files are named by odd entries only, all of them fixed.
    EXPECT_TRUE(v.contesi.empty());
    EXPECT_EQ(v.tipi.size(), file.size());
    EXPECT_EQ(v.tipi.at("cartella5/file5.php"), "fissa");
    EXPECT_EQ(v.tipi.at("cartella6/file6.php"), "libera");
}
