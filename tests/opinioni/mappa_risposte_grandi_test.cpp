// The check and the vote of map answers of any size: the same results as trying every
// entry against every file, on random answers, and the results that answers of tens of
// thousands of entries are made to give.
#include "opinioni/mappa.h"

#include "base/json.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "opinioni/risposta.h"
#include "support/prove.h"

#include <algorithm>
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
    // 20,000 reference files in 40 folders; an answer of 60,000 parts, each naming a folder
    // by pattern (the first 30 folders only), a file, a file by a pattern of its own, or a
    // file that does not exist. Every part gives its folder's kind: fixed for odd folders.
    constexpr size_t nFile = 20000, nVoci = 60000, cartelle = 40, conSchema = 30;
    const auto cartella = [](size_t j) { return "cartella" + std::to_string(j % cartelle); };
    const auto tipo = [](size_t k) { return k % 2 ? "fissa" : "libera"; };
    std::vector<std::string> file;
    for (size_t j = 0; j < nFile; ++j)
        file.push_back(cartella(j) + "/file" + std::to_string(j) + ".php");

    // What each part covers, known from how it is made: the results, worked out here without
    // matching any pattern.
    json lista = json::array();
    std::vector<bool> coperto(nFile, false);
    std::vector<bool> cartellaNominata(cartelle, false);
    std::vector<std::string> inventati;
    for (size_t i = 0; i < nVoci; ++i) {
        std::string voce;
        size_t k = 0;
        const size_t m = i / 3;
        if (i % 3 == 0) {
            k = m % conSchema;
            voce = "cartella" + std::to_string(k) + "/*";
            cartellaNominata[k] = true;
        } else if (const size_t j = (i % 3 == 1 ? 2 * m : m + 1) % nFile; i % 3 == 1 || m % 4 == 0) {
            // Every even file by its name, every fourth from the second by a pattern.
            k = j % cartelle;
            voce = i % 3 == 1 ? file[j] : cartella(j) + "/file" + std::to_string(j) + ".*";
            coperto[j] = true;
        } else {
            voce = "manca" + std::to_string(i) + ".php";
            inventati.push_back(voce);
        }
        lista.push_back({{"tipo", tipo(k)}, {"nome", "parte"}, {"file", {voce}}});
    }
    std::map<std::string, std::string> tipi;
    std::vector<std::string> dimenticati;
    for (size_t j = 0; j < nFile; ++j) {
        if (coperto[j] || cartellaNominata[j % cartelle])
            tipi[file[j]] = tipo(j % cartelle);
        else
            dimenticati.push_back(file[j]);
    }
    ASSERT_FALSE(dimenticati.empty());
    const json risposta = {{"parti", lista}};

    // Entry by entry, these sizes are billions of matches: minutes. The deadline only stands
    // against such a hang.
    const double inizio = prove::secondiCpu();
    const auto c = Mappa::controlla(risposta, file);
    const auto v = Mappa::maggioranza({risposta}, file);
    EXPECT_LT(prove::secondiCpu() - inizio, 60);
    EXPECT_EQ(c.inventati, inventati);
    EXPECT_EQ(v.tipi, tipi);
    EXPECT_EQ(v.contesi, dimenticati);
    std::sort(dimenticati.begin(), dimenticati.end(),
              [](const auto& a, const auto& b) { return Base::ordinePython(a, b); });
    EXPECT_EQ(c.dimenticati, dimenticati);
}
