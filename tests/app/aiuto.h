#pragma once
// Helpers of the application's tests: waiting for the main thread's events, reading a
// picture's pixels, a window used with the keyboard, and the files a request left in a
// folder.

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include "kit/avviso.h"
#include "kit/tastiera.h"
#include "support/prove.h"

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace velmora::prove {

// Runs the event loop until `condizione` holds; false when it still does not after
// `secondi` (a safety bound, not a measure of speed).
inline bool aspetta(const std::function<bool()>& condizione, int secondi = 60) {
    QElapsedTimer t;
    t.start();
    while (!condizione()) {
        if (t.elapsed() > secondi * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// `finestra` with the keyboard of the application's windows, shown and made the active
// window as the desktop would; false when it does not become active.
inline bool attivaConTastiera(QWidget* finestra, bool chiudibile = true) {
    Tastiera::governa(finestra, chiudibile);
    finestra->show();
    finestra->activateWindow();
    return QTest::qWaitForWindowActive(finestra);
}

// A key pressed where the keyboard's focus is; on `finestra` while no control has it.
inline void premi(QWidget* finestra, Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier) {
    QWidget* f = QApplication::focusWidget();
    QTest::keyClick(f ? f : finestra, tasto, modificatori);
}

// The files directly in a folder: name -> content; empty when the folder is missing.
inline std::map<std::string, std::string> contenuti(const std::string& cartella) {
    std::map<std::string, std::string> r;
    if (!std::filesystem::is_directory(cartella)) return r;
    for (const auto& v : std::filesystem::directory_iterator(cartella)) r.emplace(v.path().filename(), leggi(v.path()));
    return r;
}

} // namespace velmora::prove

namespace velmora {

// Alerts read in test failures.
inline void PrintTo(const Avviso& a, std::ostream* os) {
    *os << "{\"" << a.messaggio << "\", \"" << a.informativo << "\", {";
    for (const auto& p : a.pulsanti) *os << "\"" << p << "\" ";
    *os << "}}";
}

} // namespace velmora
