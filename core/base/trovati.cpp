#include "base/trovati.h"

#include "base/file.h"
#include "base/massimi.h"
#include "base/testo.h"

#include <algorithm>

namespace velmora::Base {

std::optional<std::vector<bool>> trovatiNelFile(const std::string& percorso, const std::vector<std::string>& aghi) {
    int64_t dimensione = 0;
    const File::Descrittore f(File::apriRegolare(percorso, &dimensione));
    if (!f.aperto()) return std::nullopt;
    std::vector<bool> r(aghi.size(), false);
    if (static_cast<uint64_t>(dimensione) <= Massimo::testoCercato) {
        auto byte = File::leggiTutto(f.fd(), Massimo::testoCercato);
        if (!byte) return std::nullopt;
        const std::string testo = Testo::utf8Riparato(std::move(*byte));
        for (size_t i = 0; i < aghi.size(); ++i) r[i] = Testo::contiene(testo, aghi[i]);
        return r;
    }
    // Each needle as written and composed; what a piece ends with is kept before the next,
    // as long as the longest needle but one, so that none is missed across the edge.
    std::vector<std::pair<size_t, std::string>> cercati;
    size_t lunghezza = 0;
    for (size_t i = 0; i < aghi.size(); ++i) {
        if (aghi[i].empty()) r[i] = true;
        for (std::string a : {aghi[i], Testo::nfc(aghi[i])}) {
            if (a.empty() || std::any_of(cercati.begin(), cercati.end(), [&](const auto& c) { return c.second == a; }))
                continue;
            lunghezza = std::max(lunghezza, a.size());
            cercati.emplace_back(i, std::move(a));
        }
    }
    if (cercati.empty()) return r;
    std::string coda;
    File::perPezziDa(f.fd(), [&](std::string_view pezzo) {
        coda.append(pezzo);
        for (const auto& [i, a] : cercati)
            if (!r[i] && coda.find(a) != std::string::npos) r[i] = true;
        if (coda.size() >= lunghezza) coda.erase(0, coda.size() - (lunghezza - 1));
    });
    return r;
}

} // namespace velmora::Base
