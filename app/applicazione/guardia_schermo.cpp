#include "applicazione/guardia_schermo.h"

#include <cstdio>
#include <cstdlib>

namespace velmora {

namespace {

// The guard in place: one at a time, only while the program entry makes the application.
GuardiaSchermo* attuale = nullptr;

} // namespace

GuardiaSchermo::GuardiaSchermo(std::string testo) : testo_(std::move(testo)) {
    attuale = this;
    prima_ = qInstallMessageHandler(&GuardiaSchermo::gestisci);
}

GuardiaSchermo::~GuardiaSchermo() {
    rilascia();
}

void GuardiaSchermo::rilascia() {
    if (!attiva_) return;
    attiva_ = false;
    qInstallMessageHandler(prima_);
    attuale = nullptr;
    for (const auto& m : trattenuti_) {
        const QMessageLogContext c(m.file.isEmpty() ? nullptr : m.file.constData(), m.riga,
                                   m.funzione.isEmpty() ? nullptr : m.funzione.constData(),
                                   m.categoria.isEmpty() ? nullptr : m.categoria.constData());
        qt_message_output(m.tipo, c, m.testo);
    }
    trattenuti_.clear();
}

void GuardiaSchermo::gestisci(QtMsgType tipo, const QMessageLogContext& contesto, const QString& testo) {
    GuardiaSchermo* g = attuale;
    if (!g) return;
    if (tipo == QtFatalMsg) {
        // Qt could not open any display: its explanation speaks of plugins, which is not what
        // the user needs to hear.
        std::fprintf(stderr, "%s\n", g->testo_.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    g->trattenuti_.push_back({tipo, QByteArray(contesto.category), QByteArray(contesto.file),
                              QByteArray(contesto.function), contesto.line, testo});
}

} // namespace velmora
