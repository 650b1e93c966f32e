// The note of what connecting made where nothing was: which settings files, and the
// folders made for them.
#include "agenti/collega.h"

#include "base/dati.h"
#include "base/file.h"
#include "base/json.h"
#include "base/record.h"

#include <unistd.h>

namespace velmora::Collega {

namespace {

std::string percorsoNota() { return Base::dati() + "/" + fileCreati; }

} // namespace

std::map<std::string, std::vector<std::string>> creati() {
    std::map<std::string, std::vector<std::string>> r;
    const auto j = Json::leggiFile(percorsoNota());
    if (!j || !j->is_object()) return r;
    for (const auto& [file, cartelle] : j->items()) {
        auto& dove = r[file];
        if (!cartelle.is_array()) continue;
        for (const auto& c : cartelle)
            if (c.is_string()) dove.push_back(c.get<std::string>());
    }
    return r;
}

void annotaCreato(const std::string& file, const std::optional<std::vector<std::string>>& cartelle) {
    auto nota = creati();
    if (cartelle)
        nota[file] = *cartelle;
    else if (!nota.erase(file))
        return;
    const std::string percorso = percorsoNota();
    if (nota.empty()) {
        ::unlink(percorso.c_str());
        return;
    }
    if (!Record::primaDiSostituire(percorso)) return;
    File::scriviAtomicoSilenzioso(percorso, Json::bello(json(nota)) + "\n");
}

} // namespace velmora::Collega
