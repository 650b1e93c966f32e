#pragma once
// The screen as the windows need it: the height there is to use, the height to give a
// window, fitting a kept window to its screen before it shows again, and the switches of
// the screenshot runs. VELMORA_PROVA_SCHERMO stands in for the screen's usable height, so
// that tests and pictures can try any screen.

#include <optional>

class QWidget;

namespace velmora::Schermo {

// A text read as a decimal number: the whole text, and finite; absent otherwise (also for
// no text at all).
std::optional<double> decimale(const char* testo);

// VELMORA_PROVA_SCHERMO read as a decimal number (the whole value, finite); absent when the
// variable is missing or is no such number. Read anew on every call.
std::optional<double> prova();
// True in the screenshot run: some argument of the program is exactly "--istantanea".
bool foto();
// The test height when there is one; else the usable height (without panels and docks) of
// the main screen: the one of the window that has the focus, else the primary one, else
// the first; else 800.
double altezzaUtile();
// The content height to give a window that wants `voluta`: as much as the usable height
// leaves under a title bar and a margin, but never less than 300.
double altezzaFinestra(double voluta);
// Fits an open window to its screen: a content taller than altezzaFinestra() allows is
// made shorter, and a window not wholly on its screen's usable area is centred there.
void adatta(QWidget* finestra);

} // namespace velmora::Schermo
