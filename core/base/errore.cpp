#include "base/errore.h"

namespace velmora::Base {

Errore::Errore(Tipo t, std::string p) : tipo_(t), percorso_(std::move(p)) {
    switch (tipo_) {
    case Tipo::cartellaVietata:
        descrizione_ = "Velmora non apre mai questa cartella: " + percorso_;
        break;
    case Tipo::documentoNonValido:
        descrizione_ = "documento fuori dal progetto o in una cartella vietata: " + percorso_;
        break;
    case Tipo::riferimentoIlleggibile:
        descrizione_ = "Velmora non riesce a leggere il riferimento: " + percorso_;
        break;
    }
}

} // namespace velmora::Base
