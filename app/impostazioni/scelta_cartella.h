#pragma once
// The folder picker: exactly one folder, no files.

#include <optional>
#include <string>

namespace velmora {

// "Scegli" / "Choose": the picker's button.
std::string testoScegli();

// Brings the application to the front and asks for one folder with `messaggio` as the
// picker's title; absent when the user cancels.
std::optional<std::string> sceltaCartella(const std::string& messaggio);

} // namespace velmora
