#pragma once
// One running application per user. The first start holds a lock and listens on a local
// socket beside it, in a folder only the user can enter; a later start hands its arguments
// over that socket to the running one and ends, so two states never run side by side.

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace velmora {

class IstanzaUnica : public QObject {
    Q_OBJECT

  public:
    enum class Esito {
        prima,      // this is the running instance now
        consegnata, // another one runs and took the arguments
        muta,       // another one holds the lock but did not answer
    };

    // The user's runtime folder, else the data folder (both private to the user).
    static std::string cartellaPredefinita();

    explicit IstanzaUnica(std::string cartella = cartellaPredefinita(), QObject* parent = nullptr);
    ~IstanzaUnica() override;

    // Becomes the running instance, or hands `argomenti` (the program's own, its path first)
    // to the one that runs, waiting a few seconds for it to answer.
    Esito avvia(const std::vector<std::string>& argomenti);

    std::string socket() const { return cartella_ + "/velmora.sock"; }

  signals:
    // A later start's arguments, its path first.
    void argomentiRicevuti(const std::vector<std::string>& argomenti);

  private:
    void accogli();
    void leggi(QLocalSocket* s);

    std::string cartella_;
    std::unique_ptr<QLockFile> blocco_;
    QLocalServer* server_ = nullptr;
};

} // namespace velmora
