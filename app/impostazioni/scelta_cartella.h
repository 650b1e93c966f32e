#pragma once
// The application's pickers: Qt's own dialog on every desktop, with a short title and the
// instruction inside it (a title bar would cut it, and a desktop's own dialog has no room
// for it), "Scegli" on its button, modal to the whole application.

#include <memory>
#include <optional>
#include <string>

class QFileDialog;

namespace velmora {

// "Scegli" / "Choose": the picker's button.
std::string testoScegli();
// The folder picker's title.
std::string titoloCartella();

// A picker titled `titolo` with `istruzione` as its first row, starting in `cartella`.
std::unique_ptr<QFileDialog> dialogoScelta(const std::string& titolo, const std::string& istruzione,
                                           const std::string& cartella);

// Brings the application to the front and asks for one folder with `messaggio` as the
// instruction; it starts in the folder last chosen in it, else in the user's home folder.
// Absent when the user cancels.
std::optional<std::string> sceltaCartella(const std::string& messaggio);

} // namespace velmora
