#include "agenti/fine_lavoro_log.h"

#include "base/dati.h"
#include "base/file.h"
#include "base/fine_lavoro_nomi.h"
#include "base/record.h"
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
        const std::string log = fileLog(), quando = Tempo::localeCompleto(Tempo::adesso()) + " ";
        if (File::appendiRiga(log, quando + testo)) return true;
        // A link at the log's name is never written through, and a folder there would
        // refuse every line: either is kept aside, and the log starts anew (also when
        // another writer kept it aside first).
        if (const auto daParte = Record::sgombra(log))
            File::appendiRiga(log, quando + log + ": non era un file, messo da parte come " + *daParte);
        return File::appendiRiga(log, quando + testo);
    } catch (...) {
        return false;
    }
}

std::string nome(const std::string& id) {
    auto it = nomi().find(id);
    return it == nomi().end() ? id : it->second;
}

} // namespace velmora::FineLavoro
