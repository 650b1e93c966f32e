#include "opinioni/risposta.h"

#include "base/testo.h"

namespace velmora::Risposta {

std::vector<nlohmann::json> oggetti(const nlohmann::json& risposta, const char* chiave) {
    if (!risposta.is_object()) return {};
    auto it = risposta.find(chiave);
    if (it == risposta.end() || !it->is_array()) return {};
    for (const auto& e : *it)
        if (!e.is_object()) return {};
    return it->get<std::vector<nlohmann::json>>();
}

bool percorsoAmmesso(std::string_view percorso) {
    if (percorso.empty() || percorso.front() == '/') return false;
    for (const auto& pezzo : Testo::dividi(percorso, '/'))
        if (pezzo == "..") return false;
    return true;
}

} // namespace velmora::Risposta
