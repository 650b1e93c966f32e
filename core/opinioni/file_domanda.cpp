#include "opinioni/file_domanda.h"

#include "agenti/segreti.h"
#include "base/elenco.h"
#include "base/file.h"
#include "base/massimi.h"
#include "base/percorsi.h"
#include "base/schemi.h"

namespace velmora::Domande {

Cartella::Cartella(std::string percorso) : percorso_(std::move(percorso)), reale_(Base::reale(percorso_)) {}

std::optional<std::string> Cartella::leggibile(const std::string& rel) const {
    if (rel.empty() || Base::corrisponde(rel, Base::segreti())) return std::nullopt;
    // Where the file really lies, every link on the way resolved: the checks and the
    // reading go by that place, so that what was checked is what is read.
    const std::string vero = Base::reale(Percorso::unisci(percorso_, rel));
    if (vero == reale_ || !Percorso::dentro(vero, reale_)) return std::nullopt;
    if (vietate_.contieneReale(vero)) return std::nullopt;
    // A link named like a page may lead to the project's ".env".
    if (Base::corrisponde(Base::relativoTesto(vero, reale_), Base::segreti())) return std::nullopt;
    return vero;
}

std::optional<std::string> Cartella::leggi(const std::string& rel, int64_t n, std::string_view avviso) const {
    const auto p = leggibile(rel);
    if (!p) return std::nullopt;
    return Testo::leggi(*p, n, avviso);
}

std::optional<std::string> Cartella::testo(const std::string& rel) const {
    const auto p = leggibile(rel);
    if (!p) return std::nullopt;
    // The difference needs the whole text; a file past the size of any real text file
    // counts as unreadable rather than costing its size in memory.
    return Base::leggiTesto(*p, Massimo::documento).value_or("");
}

std::string differenza(std::string_view riferimento, std::string_view progetto, const std::string& f, int64_t limite) {
    // Masked before the cut, so that a cut can never leave half a secret for the mask to miss.
    std::string d = Segreti::copri(Testo::differenza(riferimento, progetto, "riferimento/" + f, "progetto/" + f, 1));
    if (Testo::lunghezza(d) > limite) d = Testo::primi(d, limite).append(avvisoDifferenza);
    return d;
}

} // namespace velmora::Domande
