#include "kit/avviso.h"

#include "kit/simbolo.h"
#include "kit/stile.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace velmora {

int mostraAvviso(const Avviso& avviso) {
    QMessageBox alert;
    alert.setWindowTitle(QStringLiteral("Velmora"));
    alert.setWindowModality(Qt::ApplicationModal);
    alert.setTextFormat(Qt::PlainText);
    alert.setText(QString::fromStdString(avviso.messaggio));
    alert.setInformativeText(QString::fromStdString(avviso.informativo));
    // The informative text is often an error (a path, the system's reason): the box reads
    // it as markup when it looks like some, whatever the main text's format.
    if (auto* informativo = alert.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informativo->setTextFormat(Qt::PlainText);
    alert.setIconPixmap(immagineVelmora(64, Stile::colore().per(alert.palette()), false).pixmap(QSize(64, 64)));
    std::vector<QAbstractButton*> pulsanti;
    if (avviso.pulsanti.empty()) {
        pulsanti.push_back(alert.addButton(QMessageBox::Ok));
    } else {
        for (size_t i = 0; i < avviso.pulsanti.size(); ++i)
            pulsanti.push_back(alert.addButton(QString::fromStdString(avviso.pulsanti[i]),
                                               i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    }
    // The last button is the way out, for Escape and for Return: what the first one does
    // (such as uninstalling) never happens on a key pressed unthinking.
    if (pulsanti.size() > 1) alert.setEscapeButton(pulsanti.back());
    alert.setDefaultButton(qobject_cast<QPushButton*>(pulsanti.back()));
    QTimer::singleShot(0, &alert, [&alert] {
        alert.raise();
        alert.activateWindow();
    });
    alert.exec();
    for (size_t i = 0; i < pulsanti.size(); ++i)
        if (alert.clickedButton() == pulsanti[i]) return static_cast<int>(i);
    return -1;
}

} // namespace velmora
