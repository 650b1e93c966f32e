#include "agenti/fine_lavoro_hook.h"

#include "base/fine_lavoro_base.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "riferimento/coerenza.h"

#include <set>

namespace velmora::FineLavoro {

namespace {

// The session works in the project, inside it, or in a folder that holds it, "/" as much
// as any other. A sibling whose name merely begins with the project's ("P2" beside "P")
// is none of these.
bool tocca(const std::string& progetto, const std::string& sessione) {
    return progetto == sessione || Testo::iniziaCon(sessione, progetto + "/") ||
           Testo::iniziaCon(progetto, sessione == "/" ? sessione : sessione + "/");
}

} // namespace

std::vector<ProgettoToccato> progettiToccati(const std::string& cartella) {
    const std::string s = Base::reale(cartella);
    std::vector<ProgettoToccato> toccati;
    std::set<std::string> visti;
    // The registry's keys are UTF-8, whose byte order is the order of code points.
    for (const auto& [riferimento, info] : riferimenti()) {
        const std::vector<std::string> progetti = info.derivati && !info.derivati->empty()
                                                      ? *info.derivati
                                                      : Coerenza::derivatiDaSolvenna(riferimento);
        for (const auto& p : progetti) {
            std::string r = Base::reale(p);
            // A project registered under two references is checked once, with the first:
            // a second check in the same session would only repeat the first.
            if (tocca(r, s) && visti.insert(r).second) toccati.push_back({std::move(r), riferimento, info});
        }
    }
    return toccati;
}

} // namespace velmora::FineLavoro
