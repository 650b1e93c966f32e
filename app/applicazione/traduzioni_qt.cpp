#include "applicazione/traduzioni_qt.h"

#include "base/lingua.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velmora {

bool caricaTraduzioniQt() {
    if (!Lingua::italiano()) return false;
    auto* traduttore = new QTranslator(QCoreApplication::instance());
    if (!traduttore->load(QStringLiteral("qtbase_it"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traduttore;
        return false;
    }
    return QCoreApplication::installTranslator(traduttore);
}

} // namespace velmora
