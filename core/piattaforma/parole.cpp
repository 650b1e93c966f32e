#include "piattaforma/parole.h"

#include <cstddef>
#include <iterator>

namespace velmora::Piattaforma {

namespace {

struct Voce {
    Coppia perMac, perLinux;
};

// In the order of Parola.
constexpr Voce voci[] = {
    {{"Le password non escono mai dal Mac.", "Passwords never leave your Mac."},
     {"Le password non escono mai dal computer.", "Passwords never leave your computer."}},
    {{"Ho cercato le AI di questo Mac e ho acceso quelle che ho trovato.",
      "I looked for the AIs on this Mac and switched on the ones I found."},
     {"Ho cercato le AI di questo computer e ho acceso quelle che ho trovato.",
      "I looked for the AIs on this computer and switched on the ones I found."}},
    {{"Velmora è nella barra dei menu,", "Velmora is in the menu bar,"},
     {"Velmora è nell'area di notifica,", "Velmora is in the system tray,"}},
    {{"in alto a destra: lì vedi i progetti e cosa controllare.",
      "at the top right: there you see your projects and what to check."},
     {"tra le icone del pannello: lì vedi i progetti e cosa controllare.",
      "among your panel's icons: there you see your projects and what to check."}},
    {{"Apri Velmora quando accendi il Mac (così l'icona resta nella barra in alto anche dopo un riavvio)",
      "Open Velmora when you start your Mac (so the icon stays in the menu bar after a restart)"},
     {"Apri Velmora quando accendi il computer (così l'icona resta nell'area di notifica anche dopo un riavvio)",
      "Open Velmora when you start your computer (so the icon stays in the system tray after a restart)"}},
    {{"Apri Velmora quando accendi il Mac", "Open Velmora when you start your Mac"},
     {"Apri Velmora quando accendi il computer", "Open Velmora when you start your computer"}},
    {{"Non c'è su questo Mac.", "It isn't on this Mac."},
     {"Non c'è su questo computer.", "It isn't on this computer."}},
    // Where Codex has no desktop application, its command-line program reviews the entries.
    {{"Codex va approvato una volta: nell'app ChatGPT apri Codex › Impostazioni › Hook e approva le voci di {}: il "
      "loro interruttore deve essere acceso. Va rifatto solo se il collegamento cambia.",
      "Codex needs your approval once: in the ChatGPT app open Codex › Settings › Hooks and approve {}'s entries: "
      "their switch must be on. You only do it again if the link changes."},
     {"Codex va approvato una volta: in un terminale avvia codex, scrivi /hooks e approva le voci di {}. Va rifatto "
      "solo se il collegamento cambia.",
      "Codex needs your approval once: in a terminal start codex, type /hooks and trust {}'s entries. You only do "
      "it again if the link changes."}},
    {{"Codex › Impostazioni › Hook", "Codex › Settings › Hooks"}, {"", ""}},
    {{"Le trovi nel pannello di Velmora, in alto nella barra dei menu.",
      "You'll find them in Velmora's panel, in the menu bar at the top."},
     {"Le trovi nel pannello di Velmora, nell'area di notifica.", "You'll find them in Velmora's panel, in the system tray."}},
    {{"non è installato su questo Mac", "non è installato su questo Mac"},
     {"non è installato su questo computer", "non è installato su questo computer"}},
    {{"Usa questo pulsante: se trascini l'app nel Cestino, le AI continuano a cercarla a fine lavoro.",
      "Use this button: if you drag the app to the Trash, the AIs keep looking for it at the end of work."},
     {"Usa questo pulsante: se togli l'app in un altro modo, le AI continuano a cercarla a fine lavoro.",
      "Use this button: if you remove the app another way, the AIs keep looking for it at the end of work."}},
    // No one drags an installed program's files to the Trash on Linux: the folder is shown,
    // and the caller names the command that removes them.
    {{"Non sono riuscito a spostarmi nel Cestino: trascinami tu, ti apro la cartella.",
      "I couldn't move myself to the Trash: please drag me there, I'll open the folder."},
     {"Non sono riuscito a spostare nel Cestino tutti i file di Velmora: ti apro la cartella.",
      "I couldn't move all of Velmora's files to the Trash: I'll open the folder."}},
};

static_assert(std::size(voci) == static_cast<size_t>(Parola::nonNelCestino) + 1);

} // namespace

Coppia parola(Parola p) {
    const Voce& v = voci[static_cast<size_t>(p)];
#if defined(__APPLE__)
    return v.perMac;
#else
    return v.perLinux;
#endif
}

} // namespace velmora::Piattaforma
