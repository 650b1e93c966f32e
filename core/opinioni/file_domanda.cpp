#include "opinioni/file_domanda.h"

#include "segreti/file_di_casa.h"
#include "segreti/segreti.h"
#include "base/file.h"
#include "base/massimi.h"
#include "base/percorsi.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "piattaforma/piattaforma.h"

#include <sys/stat.h>
#include <unistd.h>

namespace velmora::Domande {

namespace {

// Whether the file's beginning is that of a secret file whatever its name: a private key
// (a copy of id_rsa named notes.txt, a PuTTY key), a cloud service account's key file.
bool iniziaDaSegreto(int fd) {
    char buf[8192];
    const ssize_t n = ::pread(fd, buf, sizeof buf, 0);
    if (n <= 0) return false;
    std::string_view t(buf, static_cast<size_t>(n));
    if (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\r' || t.front() == '\n')) t.remove_prefix(1);
    if (t.starts_with("PuTTY-User-Key-File-")) return true;
    if (t.starts_with("-----BEGIN ")) {
        const std::string_view marcatore = t.substr(0, t.find('\n'));
        return marcatore.find("PRIVATE KEY") != std::string_view::npos;
    }
    return t.starts_with('{') && t.find("\"service_account\"") != std::string_view::npos &&
           t.find("\"private_key\"") != std::string_view::npos;
}

} // namespace

Cartella::Cartella(const std::string& percorso)
    : reale_(Base::reale(percorso)), albero_(percorso, File::Collegamenti::ultimo) {}

const std::set<std::pair<uint64_t, uint64_t>>& Cartella::segreti() const {
    if (segreti_) return *segreti_;
    // The user's own credential files first: a hard link to one may stand in the project.
    segreti_.emplace(Segreti::fileDiCasa());
    Base::percorriFile(reale_, [&](std::string&& rel, int cartella, size_t inizioNome) {
        if (!Base::corrisponde(rel, Base::segreti())) return;
        // The file a link named like a secret leads to is a secret file too.
        struct stat st {};
        if (::fstatat(cartella, rel.c_str() + inizioNome, &st, 0) == 0 && S_ISREG(st.st_mode))
            segreti_->emplace(st.st_dev, st.st_ino);
    });
    return *segreti_;
}

int Cartella::apri(const std::string& rel) const {
    if (rel.empty() || Base::corrisponde(rel, Base::segreti())) return -1;
    // Opened through its folders: a link as the file itself is followed, but never into a
    // never-open folder.
    File::Descrittore f(albero_.apri(rel));
    if (!f.aperto()) return -1;
    // A secret file under another name: a link or a hard link to it, a copy of a key.
    struct stat st {};
    if (::fstat(f.fd(), &st) != 0 || segreti().count({st.st_dev, st.st_ino}) || iniziaDaSegreto(f.fd())) return -1;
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
    // Both texts masked whole before they are compared, so that a secret whose name lies
    // outside the context lines is hidden too, and one that changed still reads as a change;
    // then the difference is masked as a whole, and only then cut, so that a cut can never
    // leave half a secret for the mask to miss.
    Segreti::Confronto confronto;
    const std::string r = confronto.segna(riferimento), p = confronto.segna(progetto);
    std::string d = Segreti::copri(
        Segreti::Confronto::copri(Testo::differenza(r, p, "riferimento/" + f, "progetto/" + f, 1)));
    if (Testo::lunghezza(d) > limite) d = Testo::primi(d, limite).append(Testo::avvisoDifferenza);
    return d;
}

} // namespace velmora::Domande
