#include "marchio/pdf.h"

#include "base/testo.h"
#include "marchio/font.h"
#include "marchio/librerie_documenti.h"

namespace velmora::Marchio {

bool leggiPDF(const std::string& percorso, LettoMarchio& letto) {
    return leggiPDF(File::Descrittore(File::apriRegolare(percorso)), letto);
}

bool leggiPDF(File::Descrittore file, LettoMarchio& letto) {
    auto nomi = librerieDocumenti().nomiCaratteriPDF(file.rilascia(), static_cast<size_t>(pagineMassimePDF),
                                                     livelliFormePDF);
    if (!nomi) return false;
    // Made text first, then sorted by code point (the byte order of UTF-8).
    std::set<std::string> testi;
    for (const auto& n : *nomi)
        testi.insert(Testo::utf8Riparato(n));
    for (const auto& n : testi) {
        std::string nome = nomeCarattere(n);
        if (valido(nome)) letto.caratteri.push_back(nome);
    }
    return true;
}

} // namespace velmora::Marchio
