#include "opinioni/file_domanda.h"

#include "agenti/segreti.h"
#include "base/file.h"
#include "base/massimi.h"
#include "base/percorsi.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "piattaforma/piattaforma.h"

namespace velmora::Domande {

Cartella::Cartella(const std::string& percorso)
    : reale_(Base::reale(percorso)), albero_(percorso, File::Collegamenti::ultimo) {}

int Cartella::apri(const std::string& rel) const {
    if (rel.empty() || Base::corrisponde(rel, Base::segreti())) return -1;
    // Opened through its folders: a link as the file itself is followed, but never into a
    // never-open folder.
    File::Descrittore f(albero_.apri(rel));
    if (!f.aperto()) return -1;
    // Where the opened file really lies decides the rest, so that what was checked is what
    // is read: inside the folder, and no secret file there (a page may be a link to the
    // project's ".env").
    std::string dove = Piattaforma::percorsoAperto(f.fd());
    if (dove.empty()) dove = Base::reale(Percorso::unisci(reale_, rel));
    if (dove == reale_ || !Percorso::dentro(dove, reale_)) return -1;
    if (Base::corrisponde(Base::relativoTesto(dove, reale_), Base::segreti())) return -1;
    return f.rilascia();
}

std::string Cartella::leggi(const std::string& rel, int64_t n, std::string_view avviso) const {
    const File::Descrittore f(apri(rel));
    return Testo::leggiDa(f.fd(), n, avviso);
}

std::string Cartella::testo(const std::string& rel) const {
    const File::Descrittore f(apri(rel));
    if (!f.aperto()) return {};
    // The difference needs the whole text; a file past the size of any real text file
    // counts as unreadable rather than costing its size in memory.
    auto byte = File::leggiTutto(f.fd(), Massimo::documento);
    return byte ? Testo::utf8Riparato(std::move(*byte)) : std::string();
}

std::string differenza(std::string_view riferimento, std::string_view progetto, const std::string& f, int64_t limite) {
    // Masked before the cut, so that a cut can never leave half a secret for the mask to miss.
    std::string d = Segreti::copri(Testo::differenza(riferimento, progetto, "riferimento/" + f, "progetto/" + f, 1));
    if (Testo::lunghezza(d) > limite) d = Testo::primi(d, limite).append(Testo::avvisoDifferenza);
    return d;
}

} // namespace velmora::Domande
