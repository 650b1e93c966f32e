#include "stato/avvio.h"

#include "base/errore.h"
#include "base/file.h"
#include "base/lingua.h"
#include "base/preferenze.h"
#include "piattaforma/accesso.h"
#include "piattaforma/installazione.h"
#include "piattaforma/piattaforma.h"

#include <cerrno>
#include <unistd.h>

namespace velmora::Avvio {

namespace {

void registra(const std::string& eseguibile) {
    // Readable by the desktop's session manager like any other entry.
    File::scriviAtomico(Piattaforma::voceAccesso(),
                        Piattaforma::testoVoceAccesso(Piattaforma::risolto(eseguibile)),
                        {.permessiNuovo = 0644});
}

void cancella() {
    const std::string v = Piattaforma::voceAccesso();
    if (::unlink(v.c_str()) != 0 && errno != ENOENT)
        throw Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::togli, v, errno);
}

} // namespace

bool attivo() {
    // An entry is a few hundred bytes; anything far larger is not ours.
    const auto testo = File::leggi(Piattaforma::voceAccesso(), 64 * 1024);
    if (!testo) return false;
    // Only the installed application writes it; its program gone, nothing opens at login.
    const auto programma = Piattaforma::programmaVoce(*testo);
    return programma && Piattaforma::eseguibileRegolare(*programma);
}

bool possibile() { return Piattaforma::eInstallata(Piattaforma::eseguibile()); }

std::string soloInstallata() {
    return L("Questa copia di Velmora non è installata: solo quella installata può aprirsi all'accensione.",
             "This copy of Velmora isn't installed: only the installed one can open at login.");
}

void imposta(bool acceso, const std::string& eseguibile) {
    if (acceso)
        registra(eseguibile);
    else
        cancella();
    Preferenze::imposta(chiave, true);
}

void controllaAllAvvio(const std::string& eseguibile) {
    if (!Piattaforma::eInstallata(eseguibile)) return;
    // First launch of the installed application: on by default. Later launches renew an
    // entry that is on (so it follows the installed program) and leave off one that is off.
    const bool impostato = Preferenze::booleano(chiave).value_or(false);
    try {
        if (!impostato || attivo()) registra(eseguibile);
    } catch (const Base::ErroreScrittura&) {
    }
    try {
        Preferenze::imposta(chiave, true);
    } catch (const Base::ErroreScrittura&) {
    }
}

void togli() {
    try {
        cancella();
    } catch (const Base::ErroreScrittura&) {
    }
}

} // namespace velmora::Avvio
