#include "impostazioni/scelta_cartella.h"

#include "base/lingua.h"

#include <QApplication>
#include <QFileDialog>

namespace velmora {

std::string testoScegli() { return L("Scegli", "Choose"); }

std::optional<std::string> sceltaCartella(const std::string& messaggio) {
    QFileDialog d(QApplication::activeWindow(), QString::fromStdString(messaggio));
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setLabelText(QFileDialog::Accept, QString::fromStdString(testoScegli()));
    d.setWindowModality(Qt::ApplicationModal);
    if (QWidget* w = QApplication::activeWindow()) {
        w->raise();
        w->activateWindow();
    }
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    return d.selectedFiles().first().toStdString();
}

} // namespace velmora
