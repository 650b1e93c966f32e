/*
 * Works out where the program keeps its data and tells whether that place can be used now. The
 * check goes from the folder to the registry inside it and then to write access, and the first
 * obstacle found is the one returned.
 */
#include "base/dati.h"

#include "base/fine_lavoro_base.h"
#include "base/fine_lavoro_nomi.h"

#include "piattaforma/piattaforma.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::Base {

std::string dati() {
    if (const char* v = std::getenv("VELMORA_DATI"); v && *v) return v;
    return Piattaforma::supporto() + "/Velmora";
}

std::optional<ProblemaDati> problemaDati() {
    using Tipo = ProblemaDati::Tipo;
    const std::string d = dati();
    struct stat st {};
    // Only ENOENT ends the check here; after another failure, such as EACCES on a parent folder,
    // the access test below supplies the reason.
    if (::stat(d.c_str(), &st) != 0 && errno == ENOENT) return std::nullopt;
    if (::access(d.c_str(), R_OK | X_OK) != 0) return ProblemaDati{Tipo::illeggibile, d, errno};
    const auto registro = FineLavoro::registro();
    if (registro.stato == Record::Stato::illeggibile)
        return ProblemaDati{Tipo::illeggibile, FineLavoro::fileRiferimenti(), registro.errore};
    // No errno is passed, so errore stays 0.
    if (registro.danneggiato()) return ProblemaDati{Tipo::registroDanneggiato, FineLavoro::fileRiferimenti()};
    // The hook writes its records in a folder of its own, which may stand apart.
    for (const std::string& cartella : {d, FineLavoro::cartellaFineLavoro()})
        if (::access(cartella.c_str(), W_OK) != 0 && errno != ENOENT)
            return ProblemaDati{Tipo::nonScrivibile, cartella, errno};
    return std::nullopt;
}

} // namespace velmora::Base
