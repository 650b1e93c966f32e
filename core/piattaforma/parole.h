#pragma once
// The sentences that name the desktop around the application. On macOS they speak of the
// Mac, its menu bar and the Trash one drags an application to; on Linux of the computer,
// the system tray and removing the program another way. Each is an Italian and English
// pair: the caller picks the interface language.

#include <string_view>

namespace velmora::Piattaforma {

struct Coppia {
    std::string_view it, en;
};

enum class Parola {
    passwordRestano,    // the wizard's welcome: passwords stay on this machine
    aiCercate,          // the wizard's agents step: the agents looked for on this machine
    doveVelmora,        // the wizard's last step: where the icon is (a title ending in ",")
    doveVelmoraSpiega,  // ... and the text after it
    accensioneSpiegata, // the wizard's login switch, with why it helps
    accensione,         // the settings' login switch
    nonQui,             // an agent row: the agent is not installed here
    approvaCodex,       // Codex's one manual step: where to approve our entries ("{}": the product)
    paginaCodex,        // ... the page of the desktop application where its switch is (none on Linux)
    doveRisultati,      // the first check's result: where to find what it found
    nonInstallato,      // the runner's failure after an agent's name (Italian in both languages)
    disinstallaComeSi,  // the settings' uninstall text: why to use the button
    nonNelCestino,      // uninstalling: the installed files did not all go to the Trash
};

Coppia parola(Parola p);

} // namespace velmora::Piattaforma
