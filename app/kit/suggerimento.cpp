#include "kit/suggerimento.h"

#include <QTextDocument>
#include <QWidget>

namespace velmora {

QString suggerimento(const QString& testo) {
    if (testo.isEmpty()) return {};
    // Always rich text, so that the escaped characters show as themselves.
    return Qt::convertFromPlainText(testo, Qt::WhiteSpaceNormal);
}

void impostaSuggerimento(QWidget* w, const std::string& testo) {
    w->setToolTip(suggerimento(QString::fromStdString(testo)));
}

} // namespace velmora
