/*
 * Builds Qt's file dialog with an instruction row on top and runs it as a folder picker.
 * sceltaCartella picks the starting folder, has dialogoScelta build the dialog, narrows it to
 * folders and, on acceptance, keeps the result in a static string where the next call starts.
 */
#include "impostazioni/scelta_cartella.h"

#include "base/lingua.h"
#include "piattaforma/piattaforma.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace velmora {

namespace {

// The instruction as the dialog's first row, above the folder and the files.
void mettiIstruzione(QFileDialog& d, const std::string& istruzione) {
    auto* griglia = qobject_cast<QGridLayout*>(d.layout());
    // Without a grid there is no row to insert: the dialog stays as it is, with no instruction.
    if (!griglia) return;
    struct Posto {
        QLayoutItem* voce;
        int riga, colonna, righe, colonne;
    };
    std::vector<Posto> posti;
    int colonne = 1;
    // Taking an item renumbers the rest, so index 0 is read until the grid is empty. The position
    // is read before takeAt, which makes the grid forget it.
    while (griglia->count() > 0) {
        Posto p{};
        griglia->getItemPosition(0, &p.riga, &p.colonna, &p.righe, &p.colonne);
        p.voce = griglia->takeAt(0);
        colonne = std::max(colonne, p.colonna + p.colonne);
        posti.push_back(p);
    }
    // Back in with the same spans, one row lower: an item at row 2, column 1 goes to row 3, column
    // 1, and row 0 is free.
    for (const auto& p : posti) griglia->addItem(p.voce, p.riga + 1, p.colonna, p.righe, p.colonne);
    auto* testo = new QLabel(QString::fromStdString(istruzione), &d);
    testo->setObjectName(QStringLiteral("istruzione"));
    testo->setTextFormat(Qt::PlainText);
    testo->setWordWrap(true);
    griglia->addWidget(testo, 0, 0, 1, colonne);
}

// The folder last chosen in the folder picker, for this run of the program; the picker
// runs on the main thread only.
std::string& ultimaCartella() {
    static std::string c;
    return c;
}

} // namespace

std::string testoScegli() { return L("Scegli", "Choose"); }

std::string titoloCartella() { return L("Scegli una cartella", "Choose a folder"); }

std::unique_ptr<QFileDialog> dialogoScelta(const std::string& titolo, const std::string& istruzione,
                                           const std::string& cartella) {
    auto d = std::make_unique<QFileDialog>(QApplication::activeWindow(), QString::fromStdString(titolo),
                                           QString::fromStdString(cartella));
    // Must come before mettiIstruzione, which needs the grid of Qt's own widgets.
    d->setOption(QFileDialog::DontUseNativeDialog);
    mettiIstruzione(*d, istruzione);
    d->setAcceptMode(QFileDialog::AcceptOpen);
    d->setLabelText(QFileDialog::Accept, QString::fromStdString(testoScegli()));
    d->setWindowModality(Qt::ApplicationModal);
    return d;
}

std::optional<std::string> sceltaCartella(const std::string& messaggio) {
    // Never the program's working folder, which says nothing to the user (the source tree
    // of a build).
    std::error_code e;
    const std::string& ultima = ultimaCartella();
    // With `e` passed, a remembered folder that has since disappeared gives false instead of an
    // exception.
    const std::string inizio =
        !ultima.empty() && std::filesystem::is_directory(ultima, e) ? ultima : Piattaforma::casa();
    auto d = dialogoScelta(titoloCartella(), messaggio, inizio);
    d->setFileMode(QFileDialog::Directory);
    d->setOption(QFileDialog::ShowDirsOnly);
    if (QWidget* w = QApplication::activeWindow()) {
        w->raise();
        w->activateWindow();
    }
    // Cancelling returns before the assignment below, so the remembered folder stays.
    if (d->exec() != QDialog::Accepted || d->selectedFiles().isEmpty()) return std::nullopt;
    ultimaCartella() = d->selectedFiles().first().toStdString();
    return ultimaCartella();
}

} // namespace velmora
