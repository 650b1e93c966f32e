#pragma once
// An alert: a message, an informative text below it and its buttons in the given order.
// With a choice, the last button is the way out and the default: Return and Escape take
// it, and only a deliberate press does what the first one says. Run application-modal; the
// texts are plain text.

#include <string>
#include <vector>

namespace velmora {

struct Avviso {
    std::string messaggio;
    std::string informativo;
    // Left empty: one button, the platform's "OK".
    std::vector<std::string> pulsanti;

    bool operator==(const Avviso&) const = default;
};

// Brings the application to the front, runs the alert and gives the index of the button
// chosen; -1 when it was closed without one.
int mostraAvviso(const Avviso& avviso);

} // namespace velmora
