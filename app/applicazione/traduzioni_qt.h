#pragma once
// Qt's own texts (the standard dialogs: the folder picker's labels, the buttons of alerts)
// in the interface language, from the translations Qt ships for its base library.

namespace velmora {

// Installs Qt's translation for the interface language on the application; true when one
// was loaded. English needs none: Qt's own texts are English.
bool caricaTraduzioniQt();

} // namespace velmora
