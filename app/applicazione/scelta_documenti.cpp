#include "applicazione/scelta_documenti.h"

#include "base/lingua.h"
#include "impostazioni/scelta_cartella.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <vector>

namespace velmora {

std::string titoloDocumenti() { return L("Documenti di riferimento", "Reference documents"); }

namespace {

// The instruction as the dialog's first row, above the folder and the files: a title bar
// would cut it.
void mettiIstruzione(QFileDialog& d, const std::string& istruzione) {
    auto* griglia = qobject_cast<QGridLayout*>(d.layout());
    if (!griglia) return;
    struct Posto {
        QLayoutItem* voce;
        int riga, colonna, righe, colonne;
    };
    std::vector<Posto> posti;
    int colonne = 1;
    while (griglia->count() > 0) {
        Posto p{};
        griglia->getItemPosition(0, &p.riga, &p.colonna, &p.righe, &p.colonne);
        p.voce = griglia->takeAt(0);
        colonne = std::max(colonne, p.colonna + p.colonne);
        posti.push_back(p);
    }
    for (const auto& p : posti) griglia->addItem(p.voce, p.riga + 1, p.colonna, p.righe, p.colonne);
    auto* testo = new QLabel(QString::fromStdString(istruzione), &d);
    testo->setObjectName(QStringLiteral("istruzione"));
    testo->setTextFormat(Qt::PlainText);
    testo->setWordWrap(true);
    griglia->addWidget(testo, 0, 0, 1, colonne);
}

} // namespace

std::vector<std::string> sceltaDocumenti(const std::string& cartella, const std::string& messaggio) {
    QFileDialog d(QApplication::activeWindow(), QString::fromStdString(titoloDocumenti()),
                  QString::fromStdString(cartella));
    // Qt's own dialog, on every desktop: a desktop's would have no room for the instruction.
    d.setOption(QFileDialog::DontUseNativeDialog);
    mettiIstruzione(d, messaggio);
    d.setFileMode(QFileDialog::ExistingFiles);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setLabelText(QFileDialog::Accept, QString::fromStdString(testoScegli()));
    // Plain text first, by the names text files go by; a story bible may have any other.
    d.setNameFilters({QString::fromStdString(L("Testi", "Texts")) + QStringLiteral(" (*.txt *.text *.md *.markdown)"),
                      QString::fromStdString(L("Tutti i file", "All files")) + QStringLiteral(" (*)")});
    d.setWindowModality(Qt::ApplicationModal);
    std::vector<std::string> r;
    if (d.exec() != QDialog::Accepted) return r;
    for (const QString& f : d.selectedFiles()) r.push_back(f.toStdString());
    return r;
}

} // namespace velmora
