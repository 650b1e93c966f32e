// The brand check's read cache: the fast reader must read every text exactly as the reader
// built on the JSON library's events does, and write back what that library writes.

#include "base/json.h"
#include "marchio/cache_letture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    const std::string_view testo(reinterpret_cast<const char*>(dati), dimensione);
    const auto attese = Marchio::analizzaCache(testo);
    const auto cache = Marchio::CacheLetta::analizza(std::string(testo));
    const auto lette = cache.tutte();
    if (lette.size() != attese.size()) std::abort();
    std::vector<Marchio::VoceDaScrivere> voci;
    for (auto a = attese.begin(), b = lette.begin(); a != attese.end(); ++a, ++b) {
        if (a->first != b->first || a->second.firma != b->second.firma || !(a->second.letto == b->second.letto))
            std::abort();
        const auto* v = cache.trova(a->first);
        if (!v) std::abort();
        voci.push_back({a->first, v->firma, &cache.magazzino(), v->letto});
    }
    if (Marchio::testoCache(voci) != Json::compatto(Json::json(attese))) std::abort();
    return 0;
}
