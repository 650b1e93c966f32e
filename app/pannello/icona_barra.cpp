#include "pannello/icona_barra.h"

#include "aggiornamenti/aggiornamenti.h"
#include "base/lingua.h"
#include "kit/simbolo.h"
#include "kit/stile.h"

#include <QGuiApplication>

namespace velmora::IconaBarra {

bool attenzione(int64_t allarmi, bool collegate) { return allarmi > 0 || !collegate; }

std::string etichetta(bool collegate, bool versioneNuova) {
    std::string t = collegate ? L("Velmora: attivo", "Velmora: active")
                              : L("Velmora: nessuna AI collegata", "Velmora: no AI connected");
    if (versioneNuova) t += L(" · versione nuova disponibile", " · new version available");
    return t;
}

QIcon icona(bool attenzione, bool versioneNuova) {
    const QIcon base = iconaVelmora(attenzione);
    if (!versioneNuova) return base;
    return Aggiornamenti::iconaConPuntino(base, Stile::nsColore().per(QGuiApplication::palette()));
}

} // namespace velmora::IconaBarra
