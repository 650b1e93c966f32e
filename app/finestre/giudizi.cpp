// The opinion requests that the windows and the menu commands make: each kind's title,
// preparation and after-answer action.

#include "base/lingua.h"
#include "base/percorsi.h"
#include "base/regole.h"
#include "base/scelta.h"
#include "finestre/giudizio_ai.h"
#include "opinioni/autori.h"
#include "opinioni/canone.h"
#include "opinioni/confronto_ai.h"
#include "opinioni/mappa.h"
#include "opinioni/presa.h"
#include "opinioni/risposta.h"
#include "riferimento/archivio.h"
#include "riferimento/limiti.h"

namespace velmora {

std::shared_ptr<GiudizioAI> GiudizioAI::presa(const ProgettoVelmora& progetto) {
    return crea(TipoGiudizio::presa, L("Presa in carico: ", "Takeover: ") + progetto.nome(), progetto.percorso,
                std::nullopt, [p = progetto] {
                    return std::pair{Presa::domanda(p.percorso, p.riferimento, Regole::carica(p.mappa),
                                                    Scelta::carica(p.fileScelte())),
                                     std::vector<std::string>{}};
                });
}

std::shared_ptr<GiudizioAI> GiudizioAI::mappa(const std::string& riferimento, const std::string& etichetta,
                                              std::vector<std::string> derivati) {
    return crea(TipoGiudizio::mappa, L("Mappa: ", "Map: ") + etichetta, std::nullopt, riferimento,
                [riferimento, derivati = std::move(derivati)] {
                    auto d = Mappa::domanda(riferimento, derivati);
                    return std::pair{std::move(d.testo), std::move(d.file)};
                });
}

std::shared_ptr<GiudizioAI> GiudizioAI::confronto(const std::string& riferimento, const std::string& etichetta,
                                                  std::vector<std::string> derivati) {
    return crea(TipoGiudizio::confrontoAI, L("Confronto fra AI: ", "AI comparison: ") + etichetta, std::nullopt,
                riferimento, [riferimento, derivati = std::move(derivati)] {
                    return std::pair{ConfrontoAI::domanda(riferimento, derivati, Autori::codiciDalleChat()),
                                     std::vector<std::string>{}};
                });
}

std::shared_ptr<GiudizioAI> GiudizioAI::canone(const std::string& cartella, std::vector<std::string> documenti) {
    auto g = crea(TipoGiudizio::canone, L("Canone: ", "Canon: ") + Percorso::nome(cartella), std::nullopt,
                  std::nullopt, [cartella, documenti = std::move(documenti)] {
                      return std::pair{Canone::domanda(cartella, documenti), std::vector<std::string>{}};
                  });
    g->impostaDopo([cartella](const nlohmann::json& risposta) {
        Limiti::salva(cartella, Limiti::dalCanone(risposta));
        try {
            return Canone::controllaLimiti(Base::reale(cartella), Risposta::oggetti(risposta, "limiti"));
        } catch (...) {
            return std::vector<Canone::Misura>{};
        }
    });
    return g;
}

} // namespace velmora
