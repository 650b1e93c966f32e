#pragma once
// What the tray shows of the application: its icon, in attention when an alert waits or no
// agent is connected, with the update dot while a new version waits; and its label, the tray
// icon's tool tip, which assistive technology reads.

#include <QIcon>

#include <cstdint>
#include <string>

namespace velmora::IconaBarra {

// An alert to look at, or nothing connected to check at all.
bool attenzione(int64_t allarmi, bool collegate);
// Whether an agent is connected, then the update; alerts change the icon but not the label.
std::string etichetta(bool collegate, bool versioneNuova);
// The tray icon for that state, in the colours of the application's palette.
QIcon icona(bool attenzione, bool versioneNuova);

} // namespace velmora::IconaBarra
