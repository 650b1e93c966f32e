#include "impostazioni/procedura.h"

namespace velmora {

Procedura& Procedura::shared() {
    static Procedura* p = new Procedura();
    return *p;
}

void Procedura::impostaPasso(int64_t passo) {
    passo_ = passo;
    emit passoCambiato();
}

void Procedura::ricomincia() { impostaPasso(0); }

} // namespace velmora
