/*
 * Runs the system's open command on macOS; elsewhere sends an asynchronous D-Bus call and opens
 * the containing folder if the session bus is not connected or the call ends in an error.
 */
#include "kit/rivela.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#if defined(__APPLE__)
#include "base/esegui.h"
#endif

namespace velmora::Rivela {

namespace {

void apriCartella(const QString& percorso) {
    // For /a/b.txt this opens /a.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(percorso).absolutePath()));
}

} // namespace

void mostra(const std::string& percorso) {
#if defined(__APPLE__)
    Base::esegui("/usr/bin/open", {"-R", percorso}, {.attesa = 10});
#else
    const QString p = QString::fromStdString(percorso);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return apriCartella(p);
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    m << QStringList{QUrl::fromLocalFile(p).toString()} << QString();
    auto* attesa = new QDBusPendingCallWatcher(bus.asyncCall(m));
    // The path is captured by value because the reply comes after mostra() has returned. The
    // watcher has no parent, so the handler must delete it, and later, as it is still emitting.
    QObject::connect(attesa, &QDBusPendingCallWatcher::finished, [p](QDBusPendingCallWatcher* w) {
        if (w->isError()) apriCartella(p);
        w->deleteLater();
    });
#endif
}

} // namespace velmora::Rivela
