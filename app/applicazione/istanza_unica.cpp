#include "applicazione/istanza_unica.h"

#include "base/dati.h"
#include "base/file.h"
#include "piattaforma/piattaforma.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <nlohmann/json.hpp>
#include <thread>
#include <unistd.h>

namespace velmora {

namespace {

// A message is one line of JSON; more than this is no later start of ours.
constexpr qint64 massimo = 64 * 1024;
constexpr const char* risposta = "ok\n";

} // namespace

std::string IstanzaUnica::cartellaPredefinita() {
    if (auto r = Piattaforma::cartellaRuntime()) return *r;
    return Base::dati();
}

IstanzaUnica::IstanzaUnica(std::string cartella, QObject* parent) : QObject(parent), cartella_(std::move(cartella)) {}

IstanzaUnica::~IstanzaUnica() {
    // The socket goes first: a start that finds the lock free must not find an old socket.
    if (server_) server_->close();
}

IstanzaUnica::Esito IstanzaUnica::avvia(const std::vector<std::string>& argomenti) {
    File::creaCartelle(cartella_, 0700);
    blocco_ = std::make_unique<QLockFile>(QString::fromStdString(cartella_ + "/velmora.lock"));
    // Only a holder that is no longer running leaves a stale lock, never one that is slow.
    blocco_->setStaleLockTime(0);
    if (blocco_->tryLock(0) || blocco_->error() != QLockFile::LockFailedError) {
        // A lock that cannot be made at all (a read-only folder) must not keep the user out.
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        const QString nome = QString::fromStdString(socket());
        QLocalServer::removeServer(nome);
        server_->listen(nome);
        connect(server_, &QLocalServer::newConnection, this, &IstanzaUnica::accogli);
        return Esito::prima;
    }
    blocco_.reset();

    nlohmann::json messaggio = {{"argomenti", argomenti}};
    const std::string riga = messaggio.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // The running one may be starting and not listening yet.
    QDeadlineTimer scadenza(10000);
    while (!scadenza.hasExpired()) {
        QLocalSocket s;
        s.connectToServer(QString::fromStdString(socket()));
        if (s.waitForConnected(1000)) {
            s.write(riga.data(), static_cast<qint64>(riga.size()));
            s.waitForBytesWritten(5000);
            QByteArray letto;
            while (!letto.contains('\n') && s.waitForReadyRead(5000)) letto += s.readAll();
            return letto.startsWith(risposta) ? Esito::consegnata : Esito::muta;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return Esito::muta;
}

void IstanzaUnica::accogli() {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        // The folder already keeps other users out; the peer's user is checked all the same.
        const auto utente = Piattaforma::utenteDelPari(static_cast<int>(s->socketDescriptor()));
        if (!utente || *utente != ::geteuid()) {
            s->abort();
            s->deleteLater();
            continue;
        }
        connect(s, &QLocalSocket::readyRead, this, [this, s] { leggi(s); });
        // A peer that never finishes its line is dropped.
        QTimer::singleShot(10000, s, [s] { s->abort(); });
        if (s->bytesAvailable() > 0) leggi(s);
    }
}

void IstanzaUnica::leggi(QLocalSocket* s) {
    if (!s->canReadLine()) {
        if (s->bytesAvailable() > massimo) s->abort();
        return;
    }
    const QByteArray riga = s->readLine(massimo);
    std::vector<std::string> argomenti;
    const auto j = nlohmann::json::parse(riga.constData(), riga.constData() + riga.size(), nullptr, false);
    if (j.is_object())
        if (auto a = j.find("argomenti"); a != j.end() && a->is_array())
            for (const auto& v : *a)
                if (v.is_string()) argomenti.push_back(v.get<std::string>());
    s->write(risposta);
    s->flush();
    s->disconnectFromServer();
    emit argomentiRicevuti(argomenti);
}

} // namespace velmora
