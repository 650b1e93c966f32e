#include "riferimento/confronto.h"

#include "base/file.h"
#include "base/massimi.h"
#include "base/percorsi.h"
#include "base/regex.h"
#include "base/vietate.h"

#include <sys/stat.h>

namespace velmora::Confronto {

ConfigSito leggiConfig(const std::string& cartella) {
    ConfigSito r;
    std::string config = Percorso::unisci(cartella, "config.php");
    if (Base::cartelleVietate().contiene(config)) return r;
    auto testo = Base::leggiTesto(config, Massimo::documento);
    if (!testo) return r;

    static const Testo::Regex profilo(R"(['"]profile['"]\s*=>\s*['"](mono|multi)['"])");
    static const Testo::Regex lingue(R"(['"]languages['"]\s*=>)");
    static const Testo::Regex lingua(R"(['"]lang['"]\s*=>\s*['"]([a-z]{2})['"])");

    if (auto m = profilo.prima(*testo)) {
        r.profilo = (*m)[1];
    } else {
        struct stat st {};
        bool rotte = ::lstat(Percorso::unisci(cartella, "i18n-route.php").c_str(), &st) == 0;
        r.profilo = lingue.trova(*testo) || rotte ? "multi" : "mono";
    }
    if (auto m = lingua.prima(*testo)) r.lingua = (*m)[1];
    return r;
}

} // namespace velmora::Confronto
