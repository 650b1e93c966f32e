#include "opinioni/risposta.h"

#include "base/testo.h"

namespace velmora::Risposta {

std::vector<nlohmann::json> oggetti(const nlohmann::json& risposta, const char* chiave) {
    const nlohmann::json* l = lista(risposta, chiave);
    if (!l) return {};
    return l->get<std::vector<nlohmann::json>>();
}

const nlohmann::json* lista(const nlohmann::json& risposta, const char* chiave) {
    if (!risposta.is_object()) return nullptr;
    auto it = risposta.find(chiave);
    if (it == risposta.end() || !it->is_array()) return nullptr;
    for (const auto& e : *it)
        if (!e.is_object()) return nullptr;
    return &*it;
}

bool percorsoAmmesso(std::string_view percorso) {
    if (percorso.empty() || percorso.front() == '/') return false;
    for (const auto& pezzo : Testo::dividi(percorso, '/'))
        if (pezzo == "..") return false;
    return true;
}

} // namespace velmora::Risposta
