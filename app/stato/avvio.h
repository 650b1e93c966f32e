#pragma once
// Opening at login. Velmora lives in the tray, so the installed application turns opening at
// login on by itself the first time it runs; from then on only the user (settings, setup)
// and uninstalling change it. One preference, "avvioImpostato", records that the default
// was applied or that the user chose; it is never set back to false.
//
// The login item is the desktop entry of Piattaforma::voceAccesso(), written atomically,
// whose Exec is the installed application's program.

#include "piattaforma/piattaforma.h"

#include <string>

namespace velmora::Avvio {

inline constexpr const char* chiave = "avvioImpostato";

// The login item is there, on, and starts a program that is there.
bool attivo();
// This program may change the login item: it is the installed application. A copy run
// from a build or download folder never registers itself, so its switches only show the
// real state.
bool possibile();
// Said beside such a switch.
std::string soloInstallata();
// Turns opening at login on or off; on success records the choice. On, the entry starts
// the program at `eseguibile` (this one, which possibile() allows). Throws
// Base::ErroreScrittura when the entry cannot be written or removed (the record then
// stays as it was).
void imposta(bool acceso, const std::string& eseguibile = Piattaforma::eseguibile());
// At launch: only for the installed application (Piattaforma::eInstallata) it registers
// the login item the first time, renews one that is on, leaves off one the user turned
// off, and records the flag. A program run from anywhere else does nothing at all. Errors
// are ignored. `eseguibile`: the program being launched.
void controllaAllAvvio(const std::string& eseguibile);
// Removes the login item; errors are ignored.
void togli();

} // namespace velmora::Avvio
