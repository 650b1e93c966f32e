#include "stato/scheda_progetto.h"

#include "base/lingua.h"
#include "base/regole.h"
#include "marchio/controllo.h"
#include "riferimento/limiti.h"

#include <exception>

namespace velmora {

namespace {

const Giudizio* giudizio(const SchedaProgetto& s) {
    return s.esito && s.esito->confronto.giudizio ? &*s.esito->confronto.giudizio : nullptr;
}

} // namespace

std::vector<std::string> SchedaProgetto::problemi() const {
    const Giudizio* g = giudizio(*this);
    return g ? g->problemi : std::vector<std::string>{};
}

std::vector<std::map<std::string, std::string>> SchedaProgetto::regoleContenuto() const {
    const Giudizio* g = giudizio(*this);
    return g ? g->regole_contenuto : std::vector<std::map<std::string, std::string>>{};
}

std::vector<Scelta> SchedaProgetto::volute() const {
    const Giudizio* g = giudizio(*this);
    return g ? g->volute : std::vector<Scelta>{};
}

std::vector<Scelta> SchedaProgetto::daRivedere() const {
    const Giudizio* g = giudizio(*this);
    return g ? g->da_rivedere : std::vector<Scelta>{};
}

std::vector<Aggiornamento> SchedaProgetto::persi() const {
    return esito ? esito->confronto.aggiornamenti_persi : std::vector<Aggiornamento>{};
}

std::vector<std::pair<Novita, Verifica>> SchedaProgetto::allarmi() const {
    std::vector<std::pair<Novita, Verifica>> r;
    if (!esito) return r;
    for (const auto& n : esito->novita)
        for (const auto& v : n.verifiche)
            if (v.esito == "assente" || v.esito == "in_parte") r.emplace_back(n, v);
    return r;
}

std::vector<Misurato> SchedaProgetto::limitiFuori() const {
    std::vector<Misurato> r;
    for (const auto& m : limiti)
        if (m.fuori) r.push_back(m);
    return r;
}

int64_t SchedaProgetto::vociMarchio() const { return marchio ? static_cast<int64_t>(marchio->voci.size()) : 0; }

int64_t SchedaProgetto::daControllare() const {
    return static_cast<int64_t>(problemi().size() + regoleContenuto().size() + allarmi().size() +
                                limitiFuori().size()) +
           vociMarchio();
}

SchedaProgetto SchedaProgetto::provvisoria(const ProgettoVelmora& progetto, const std::vector<SchedaProgetto>& attuali) {
    SchedaProgetto s{.progetto = progetto};
    for (const auto& a : attuali)
        if (a.id() == progetto.id()) {
            s.esito = a.esito;
            s.controllato = a.controllato;
            s.probabili = a.probabili;
            s.limiti = a.limiti;
            s.marchio = a.marchio;
            break;
        }
    return s;
}

SchedaProgetto SchedaProgetto::controlla(const ProgettoVelmora& progetto) {
    SchedaProgetto s{.progetto = progetto};
    try {
        s.esito = Archivio::controlla(progetto);
    } catch (const std::exception& e) {
        s.errore = e.what();
    } catch (...) {
        s.errore = L("errore sconosciuto", "unknown error");
    }
    if (!s.esito) {
        s.controllato = Tempo::adesso();
        return s;
    }
    const auto& g = s.esito->confronto.giudizio;
    s.probabili = Decisioni::probabili(progetto.percorso, g ? g->problemi : std::vector<std::string>{});
    const Regole regole = Regole::carica(progetto.mappa);
    s.limiti = Limiti::misura(progetto.percorso, Limiti::tutti(progetto.percorso, regole));
    s.marchio = Marchio::controlla(progetto.percorso, progetto.riferimento);
    s.controllato = Tempo::adesso();
    return s;
}

} // namespace velmora
