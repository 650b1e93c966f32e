#include "agenti/fine_lavoro_log.h"

#include "base/dati.h"
#include "base/file.h"
#include "base/fine_lavoro_nomi.h"
#include "base/tempo.h"

namespace velmora::FineLavoro {

std::string fileLog() { return Base::dati() + "/fine-lavoro.log"; }

bool registra(const std::string& testo) noexcept {
    try {
        // Several hooks and the application may write at once and share no lock: each
        // line goes out whole in one write on an append-mode descriptor (which also
        // creates the file), and line breaks inside the text become blanks, so lines
        // never mix and no text can forge a line of its own.
        File::creaCartelle(Base::dati());
        return File::appendiRiga(fileLog(), Tempo::localeCompleto(Tempo::adesso()) + " " + testo);
    } catch (...) {
        return false;
    }
}

std::string nome(const std::string& id) {
    auto it = nomi().find(id);
    return it == nomi().end() ? id : it->second;
}

} // namespace velmora::FineLavoro
