#include "piattaforma/notifiche.h"

#include "piattaforma/applicazioni.h"
#include "piattaforma/piattaforma.h"

#include <sys/stat.h>

namespace velmora::Piattaforma {

namespace {

#if !defined(__APPLE__)
// Notification servers read the body as a small markup language: a file name such as
// "<b>.md" or "a&b" must show as written.
std::string senzaMarcatura(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (char c : s) {
        if (c == '&')
            r += "&amp;";
        else if (c == '<')
            r += "&lt;";
        else if (c == '>')
            r += "&gt;";
        else
            r += c;
    }
    return r;
}

// A D-Bus address value: bytes outside its plain set are written as %XX.
std::string valoreIndirizzo(const std::string& s) { return percentuale(s, "-_/.\\*", "0123456789abcdef"); }

std::string valore(const std::map<std::string, std::string>& a, const char* nome) {
    auto it = a.find(nome);
    return it == a.end() ? std::string() : it->second;
}
#endif

} // namespace

ComandoNotifica comandoNotifica(const std::string& titolo, const std::string& testo) {
    return comandoNotifica(titolo, testo, ambiente());
}

ComandoNotifica comandoNotifica(const std::string& titolo, const std::string& testo,
                                const std::map<std::string, std::string>& ambiente) {
#if defined(__APPLE__)
    (void)ambiente;
    // The caller has taken every double quote and backslash out of both texts.
    return {"/usr/bin/osascript",
            {"-e", "display notification \"" + testo + "\" with title \"" + titolo + "\""},
            std::nullopt};
#else
    ComandoNotifica c{"/usr/bin/notify-send", {"-a", "Velmora"}, std::nullopt};
    // With the application's entry installed, desktops group the notification under it and
    // show its icon; without one, a named entry or icon that is not there would do neither.
    if (applicazione(std::string(voceVelmora))) {
        const std::string nome(voceVelmora);
        c.argomenti.insert(c.argomenti.end(), {"-i", nome, "-h", "string:desktop-entry:" + nome});
    }
    c.argomenti.insert(c.argomenti.end(), {"--", titolo, senzaMarcatura(testo)});
    // A hook started by an agent outside the desktop session (a service, a terminal
    // multiplexer) may lack the bus address while the user's session bus is there.
    const std::string runtime = valore(ambiente, "XDG_RUNTIME_DIR");
    if (valore(ambiente, "DBUS_SESSION_BUS_ADDRESS").empty() && !runtime.empty() && runtime.front() == '/') {
        const std::string bus = runtime + "/bus";
        struct stat st {};
        if (::stat(bus.c_str(), &st) == 0) {
            auto a = ambiente;
            a["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + valoreIndirizzo(bus);
            c.ambiente = std::move(a);
        }
    }
    return c;
#endif
}

} // namespace velmora::Piattaforma
