#pragma once
// Helpers of the application's tests: waiting for the main thread's events, reading a
// picture's pixels, and the files a request left in a folder.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include "kit/avviso.h"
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
