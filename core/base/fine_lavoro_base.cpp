#include "base/fine_lavoro_base.h"

#include "base/dati.h"
#include "base/file.h"
#include "base/json.h"

namespace velmora::FineLavoro {

std::string fileRiferimenti() { return Base::dati() + "/riferimenti.json"; }

std::map<std::string, InfoRiferimento> riferimenti() {
    auto j = Json::leggiFile(fileRiferimenti());
    if (!j || !j->is_object()) return {};
    try {
        return j->get<std::map<std::string, InfoRiferimento>>();
    } catch (const nlohmann::json::exception&) {
        // One bad entry makes the whole registry unreadable; the next save sets it aside.
        return {};
    }
}

std::string chiave(const std::string& percorso) { return File::sha256(percorso).substr(0, 16); }

} // namespace velmora::FineLavoro
