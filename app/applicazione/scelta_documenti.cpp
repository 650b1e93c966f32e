#include "applicazione/scelta_documenti.h"

#include "base/lingua.h"
#include "impostazioni/scelta_cartella.h"

#include <QFileDialog>

namespace velmora {

std::string titoloDocumenti() { return L("Documenti di riferimento", "Reference documents"); }

std::vector<std::string> sceltaDocumenti(const std::string& cartella, const std::string& messaggio) {
    auto d = dialogoScelta(titoloDocumenti(), messaggio, cartella);
    d->setFileMode(QFileDialog::ExistingFiles);
    // Plain text first, by the names text files go by; a story bible may have any other.
    d->setNameFilters({QString::fromStdString(L("Testi", "Texts")) + QStringLiteral(" (*.txt *.text *.md *.markdown)"),
                       QString::fromStdString(L("Tutti i file", "All files")) + QStringLiteral(" (*)")});
    std::vector<std::string> r;
    if (d->exec() != QDialog::Accepted) return r;
    for (const QString& f : d->selectedFiles()) r.push_back(f.toStdString());
    return r;
}

} // namespace velmora
