#pragma once
// The window operations of the application delegate, as every view reaches them: the panel's
// commands, the project rows, the project window and the settings window. The delegate
// itself (app/applicazione) opens and keeps the windows; it sits above the windows it
// opens, so the views see it only through this interface.
//
// AppDelegate::shared() is absent until start-up sets it; a view's action does nothing
// meanwhile (conDelegato).

#include "riferimento/archivio.h"

#include <functional>
#include <memory>

namespace velmora {

class GiudizioAI;

class AppDelegate {
  public:
    virtual ~AppDelegate();

    // The delegate of the running application; absent before start-up.
    static AppDelegate* shared();
    static void impostaShared(AppDelegate* delegato);

    // Opens the project's window, or brings back the one it has.
    virtual void apriProgetto(const ProgettoVelmora& progetto) = 0;
    // Restarts the setup wizard and shows its window.
    virtual void apriBenvenuto() = 0;
    // A new window for the opinion request.
    virtual void apriGiudizio(std::shared_ptr<GiudizioAI> giudizio) = 0;
    // The canon of a writing project: a folder, its reference documents, an opinion request.
    virtual void nuovoCanone() = 0;
    // A new number-limits window for a chosen folder.
    virtual void nuoviLimiti() = 0;
    // Opens the settings window, or brings it back.
    virtual void apriImpostazioni() = 0;
    // Opens the user guide in the default browser.
    virtual void apriGuida() = 0;
    // Disconnects every agent and removes the application, after asking.
    virtual void disinstalla() = 0;
};

// Runs `azione` on the delegate when there is one; nothing otherwise.
void conDelegato(const std::function<void(AppDelegate&)>& azione);

} // namespace velmora
