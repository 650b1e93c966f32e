// The notebook application's links file: project folder -> the reference it was made from.

#include "base/file.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "riferimento/coerenza.h"

#include <algorithm>
#include <sys/stat.h>

namespace velmora::Coerenza {

std::vector<std::string> derivatiDaSolvenna(const std::string& riferimento) {
    std::vector<std::string> r;
    auto byte = File::leggi(fileCollegati());
    if (!byte) return r;
    auto j = Json::analizza(*byte);
    if (!j || !j->is_object()) return r;
    // Only an object of texts throughout is used: one stray value makes the file unusable.
    for (const auto& [chiave, valore] : j->items())
        if (!valore.is_string()) return r;

    const std::string bersaglio = Base::reale(riferimento);
    for (const auto& [chiave, valore] : j->items()) {
        if (!Testo::uguali(Base::reale(valore.get<std::string>()), bersaglio)) continue;
        struct stat st {};
        if (::stat(chiave.c_str(), &st) != 0) continue; // the project folder is gone
        r.push_back(chiave);
    }
    std::stable_sort(r.begin(), r.end(),
                     [](const std::string& a, const std::string& b) { return Base::ordinePython(a, b); });
    return r;
}

} // namespace velmora::Coerenza
