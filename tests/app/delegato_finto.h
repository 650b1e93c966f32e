#pragma once
// A delegate for views that open opinion windows: it opens nothing and keeps the requests
// it is handed.

#include "finestre/giudizio_ai.h"
#include "stato/app_delegate.h"

#include <memory>
#include <vector>

namespace velmora::prove {

struct DelegatoGiudizi : AppDelegate {
    std::vector<std::shared_ptr<GiudizioAI>> giudizi;
    void apriProgetto(const ProgettoVelmora&) override {}
    void apriBenvenuto() override {}
    void apriGiudizio(std::shared_ptr<GiudizioAI> g) override { giudizi.push_back(std::move(g)); }
    void nuovoCanone() override {}
    void nuoviLimiti() override {}
    void apriImpostazioni() override {}
    void apriGuida() override {}
    void disinstalla() override {}
};

} // namespace velmora::prove
