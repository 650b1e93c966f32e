// The process that adopts its orphaned descendants reaps them as they end, and never takes
// the status of a program its runner waits for.
#include "base/esegui.h"
#include "base/orfani.h"
#include "agenti/finto_agente.h"
#include "piattaforma/processi.h"
#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;

#if defined(__linux__)
TEST(Orfani, RaccoltiSenzaRubareGliStati) {
    prove::inUnProcessoASe([]() -> std::string {
        if (!Base::adottaOrfani()) return "non adotta";
        // Each run leaves a grandchild in a session of its own that ends a moment later,
        // orphaned: it comes back to this process, and ends while other runs end too.
        for (int i = 0; i < 60; ++i) {
            auto u = Base::esegui("/bin/sh", {"-c", "setsid sh -c 'sleep 0.0" + std::to_string(i % 10) +
                                                        "' >/dev/null 2>&1 & exit 7"});
            if (!u || u->codice != 7) return "uno stato preso: " + std::to_string(u ? u->codice : -2);
        }
        const bool raccolti = prove::entro(30, [] {
            for (const auto& p : Piattaforma::processi())
                if (p.padre == ::getpid()) return false;
            return true;
        });
        return raccolti ? "" : "un orfano non raccolto";
    });
}
#endif
