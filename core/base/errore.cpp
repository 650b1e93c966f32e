/*
 * Turns failures into the sentences shown to the user. One constructor words the errors about
 * folders, documents and references, while file operations that fail go through a builder that
 * names the operation and path, then appends the reason worked out from the errno value. Texts
 * passed to L come as an Italian and English pair.
 */
#include "base/errore.h"

#include "base/lingua.h"

#include <cerrno>

namespace velmora::Base {

Errore::Errore(Tipo t, std::string p) : tipo_(t), percorso_(std::move(p)) {
    // The messages read percorso_ and not p, which has already been moved from.
    switch (tipo_) {
    case Tipo::cartellaVietata:
        descrizione_ = "Velmora non apre mai questa cartella: " + percorso_;
        break;
    case Tipo::documentoNonValido:
        descrizione_ = "documento fuori dal progetto o in una cartella vietata: " + percorso_;
        break;
    case Tipo::riferimentoIlleggibile:
        descrizione_ =
            L("Velmora non riesce a leggere il riferimento: ", "Velmora can't read the reference: ") +
            percorso_;
        break;
    }
}

// Takes the errno value as an argument and never reads errno itself, so a caller has to save it
// before another call overwrites it. The texts are fragments, with no capital or full stop,
// because ErroreScrittura::di places them after a colon and closes the sentence.
std::string motivo(int numero) {
    // The reasons a file operation meets, in our words: the C library speaks the system's
    // language, not the one the user chose for Velmora.
    switch (numero) {
    case EACCES:
        return L("permesso negato", "permission denied");
    case EPERM:
        return L("operazione non permessa", "operation not permitted");
    case ENOENT:
        return L("il file o la cartella non esiste", "no such file or folder");
    case ENOTDIR:
        return L("una parte del percorso non è una cartella", "part of the path is not a folder");
    case EISDIR:
        return L("è una cartella", "it is a folder");
    case EEXIST:
        return L("esiste già", "it already exists");
    case EROFS:
        return L("il disco è di sola lettura", "the disk is read-only");
    case ENOSPC:
        return L("il disco è pieno", "the disk is full");
    case EFBIG:
        return L("il file supera la dimensione consentita", "the file is larger than allowed");
    case EDQUOT:
        return L("lo spazio concesso sul disco è finito", "the disk quota is used up");
    case ENAMETOOLONG:
        return L("il nome è troppo lungo", "the name is too long");
    case ELOOP:
        return L("troppi collegamenti simbolici", "too many symbolic links");
    case EIO:
        return L("errore di lettura o scrittura del disco", "disk input/output error");
    case EBUSY:
    case ETXTBSY:
        return L("è in uso", "it is in use");
    case EMFILE:
    case ENFILE:
        return L("troppi file aperti", "too many open files");
    case EXDEV:
        return L("è su un altro disco", "it is on another disk");
    case ENOTEMPTY:
        return L("la cartella non è vuota", "the folder is not empty");
    case ENOMEM:
        return L("memoria esaurita", "out of memory");
    case EINVAL:
        return L("argomento non valido", "invalid argument");
    // A number without a wording of its own is still shown, so that the cause can be looked up: 0
    // gives "system error 0" in English.
    default:
        return L("errore di sistema ", "system error ") + std::to_string(numero);
    }
}

// Builds the whole sentence from the operation, the path and the reason. For scrivi, "/a/b" and
// EACCES, the English text is "the file /a/b can't be written: permission denied." The argument
// dove, the destination, is used only by copia and ignored otherwise.
ErroreScrittura ErroreScrittura::di(Cosa cosa, const std::string& percorso, int numero,
                                    const std::string& dove) {
    std::string s;
    switch (cosa) {
    case Cosa::creaCartella:
        s = L("la cartella " + percorso + " non si può creare",
              "the folder " + percorso + " can't be created");
        break;
    case Cosa::scrivi:
        s = L("il file " + percorso + " non si può scrivere", "the file " + percorso + " can't be written");
        break;
    case Cosa::sostituisci:
        s = L("il file " + percorso + " non si può sostituire",
              "the file " + percorso + " can't be replaced");
        break;
    case Cosa::copia:
        s = L("il file " + percorso + " non si può copiare in " + dove,
              "the file " + percorso + " can't be copied to " + dove);
        break;
    case Cosa::togli:
        s = L("il file " + percorso + " non si può togliere", "the file " + percorso + " can't be removed");
        break;
    }
    return ErroreScrittura(s + ": " + motivo(numero) + ".");
}

} // namespace velmora::Base
