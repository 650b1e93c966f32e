#pragma once
// The application object's first contact with the display. When the display that DISPLAY or
// WAYLAND_DISPLAY names cannot be reached, Qt says so in lines of its own and aborts the
// process; the program ends instead with its own one line and status 1, as it does when no
// display is named at all.

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

namespace velmora {

// Held from its creation until rilascia(), around the making of the application object:
// Qt's messages wait (and are given as usual once the display is open), and Qt's fatal one
// ends the process with `testo` on standard error and status 1.
class GuardiaSchermo {
  public:
    explicit GuardiaSchermo(std::string testo);
    ~GuardiaSchermo();
    GuardiaSchermo(const GuardiaSchermo&) = delete;
    GuardiaSchermo& operator=(const GuardiaSchermo&) = delete;

    // The display is open: the messages held are given to the handler there was before.
    void rilascia();

  private:
    struct Messaggio {
        QtMsgType tipo;
        QByteArray categoria, file, funzione;
        int riga;
        QString testo;
    };
    static void gestisci(QtMsgType tipo, const QMessageLogContext& contesto, const QString& testo);

    std::string testo_;
    QtMessageHandler prima_ = nullptr;
    std::vector<Messaggio> trattenuti_;
    bool attiva_ = true;
};

} // namespace velmora
