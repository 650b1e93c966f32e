#pragma once
// Running the real Velmora program from a test, as a user starts it: its environment with
// or without a display, a bare X server to show it on, and the windows that server shows.

#include "app/aiuto.h"
#include "base/esegui.h"
#include "piattaforma/piattaforma.h"
#include "support/prove.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::prove {

inline const std::string eseguibileVelmora = std::string(VELMORA_BIN) + "/Velmora";

inline std::string cartellaPrivata(const AmbienteProva& amb) {
    namespace fs = std::filesystem;
    const std::string r = amb.radice() + "/run";
    fs::create_directories(r);
    fs::permissions(r, fs::perms::owner_all, fs::perm_options::replace);
    return r;
}

// This process's environment without a display or a chosen platform, with `display` when
// given and a runtime folder of the test's own.
inline std::map<std::string, std::string> ambiente(const std::optional<std::string>& display,
                                                   const std::string& runtime) {
    auto a = Piattaforma::ambiente();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) a.erase(v);
    if (display) a["DISPLAY"] = *display;
    a["XDG_RUNTIME_DIR"] = runtime;
    return a;
}

// An X server without a screen, on a display number it picks and tells. Only a server a
// client can reach counts: with several tests starting and ending servers at once, one that
// told its number and cannot be reached is ended and another started.
struct ServerX {
    QProcess p;
    std::string display;

    explicit ServerX(const char* schermo = "1280x1024x24") {
        for (int prova = 0; prova < 3 && display.empty(); ++prova) {
            if (prova > 0) ferma();
            p.start(QStringLiteral("/usr/bin/Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", schermo});
            QByteArray letto;
            while (!letto.contains('\n') && p.waitForReadyRead(20000)) letto += p.readAllStandardOutput();
            if (letto.trimmed().isEmpty()) continue;
            const std::string d = ":" + letto.trimmed().toStdString();
            auto amb = Piattaforma::ambiente();
            amb["DISPLAY"] = d;
            if (aspetta([&] {
                    const auto e = Base::esegui("/usr/bin/xwininfo", {"-root"}, {.attesa = 10, .ambiente = amb});
                    return e && e->codice == 0;
                }, 10))
                display = d;
        }
    }
    ~ServerX() { ferma(); }

  private:
    void ferma() {
        p.terminate();
        if (!p.waitForFinished(5000)) p.kill();
        p.waitForFinished(5000);
    }
};

// Starts Velmora in `app` with exactly the environment `amb`.
inline bool avviaVelmora(QProcess& app, const std::map<std::string, std::string>& amb) {
    QProcessEnvironment pe;
    for (const auto& [k, v] : amb) pe.insert(QString::fromStdString(k), QString::fromStdString(v));
    app.setProcessEnvironment(pe);
    app.start(QString::fromStdString(eseguibileVelmora), {});
    return app.waitForStarted(30000);
}

// The standard output of a successful run; empty otherwise.
inline std::string esegui(const std::string& programma, const std::vector<std::string>& argomenti,
                          const std::map<std::string, std::string>& amb) {
    auto e = Base::esegui(programma, argomenti, {.attesa = 30, .ambiente = amb});
    return e && e->codice == 0 ? e->testo : std::string();
}

// The named windows of the display (those with a class: the program's hidden helper
// windows have none), as xwininfo lists them: the top-most first.
inline std::vector<std::string> finestre(const std::map<std::string, std::string>& amb) {
    std::vector<std::string> r;
    const std::string elenco = esegui("/usr/bin/xwininfo", {"-root", "-children"}, amb);
    size_t i = 0;
    while ((i = elenco.find(" \"", i)) != std::string::npos) {
        const size_t fine = elenco.find("\": (\"", i + 2);
        const size_t riga = elenco.find('\n', i);
        if (fine != std::string::npos && fine < riga) r.push_back(elenco.substr(i + 2, fine - i - 2));
        i = riga == std::string::npos ? elenco.size() : riga;
    }
    return r;
}

// True when the tools these tests drive the X server with are installed; else the missing
// one in `mancante`.
inline bool strumentiX(std::string& mancante) {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/xwininfo"})
        if (!Piattaforma::eseguibileRegolare(p)) {
            mancante = p;
            return false;
        }
    return true;
}

} // namespace velmora::prove
