#include "base/lingua.h"

#include "piattaforma/lingue.h"

#include <cstdlib>

namespace velmora::Lingua {

namespace {

bool calcola() {
    std::string valore;
    // Present counts, even when empty: an empty VELMORA_LINGUA means English.
    if (const char* v = std::getenv("VELMORA_LINGUA")) {
        valore = v;
    } else {
        auto preferite = Piattaforma::lingue();
        valore = preferite.empty() ? "en" : preferite.front();
    }
    return valore.rfind("it", 0) == 0;
}

} // namespace

bool italiano() {
    // Fixed at first use (thread-safe initialisation of a local static): texts built
    // earlier and later in one run never mix languages.
    static const bool si = calcola();
    return si;
}

} // namespace velmora::Lingua
