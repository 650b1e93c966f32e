// Reading, writing and backing up the agents' settings files.
#include "agenti/collega.h"

#include "base/dati.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/json.h"
#include "base/json_tollerante.h"
#include "base/percorsi.h"
#include "base/tempo.h"
#include "base/testo.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::Collega {

json leggi(const std::string& percorso) {
    auto byte = File::leggi(percorso);
    if (!byte || byte->empty()) return json::object();
    auto j = Json::analizzaTollerante(*byte);
    if (!j || !j->is_object()) return json::object();
    return *j;
}

std::optional<json> leggiPerScrivere(const std::string& percorso) {
    // Only nothing at all counts as missing: a dangling link or a folder in the file's
    // place is something we cannot read, and must not be replaced by a new file.
    struct stat st {};
    if (::lstat(percorso.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? std::optional<json>(json::object()) : std::nullopt;
    auto byte = File::leggi(percorso);
    if (!byte) return std::nullopt;
    if (Testo::senzaBianchi(Testo::utf8Riparato(*byte)).empty()) return json::object();
    auto j = Json::analizza(*byte);
    if (!j || !j->is_object()) return std::nullopt;
    return *j;
}

void scrivi(const std::string& percorso, const json& impostazioni) {
    // The file may hold the user's keys: the atomic helper keeps its permissions (0600
    // for a new one) and replaces the target of a link, not the link.
    File::scriviAtomico(percorso, Json::bello(impostazioni) + "\n");
}

std::string copia(const std::map<std::string, std::string>& file,
                  const std::optional<std::string>& cartellaCopie) {
    const std::string base = cartellaCopie.value_or(Base::dati() + "/copie-configurazioni");
    const std::string cartella =
        base + "/" + Tempo::formatta(Tempo::adesso(), "yyyyMMdd-HHmmss", "en_US_POSIX");
    if (!File::creaCartelle(cartella, 0700))
        throw Base::ErroreScrittura("impossibile creare la cartella " + cartella + ": " +
                                    std::strerror(errno));
    for (const auto& [ai, percorso] : file) {
        if (!Base::eFile(percorso)) continue;
        // Two backups in the same second share the folder: the later copy wins.
        const std::string dove = cartella + "/" + ai + "-" + Percorso::nome(percorso);
        ::unlink(dove.c_str());
        // A settings file that is a link to the user's dotfiles is backed up by its content.
        if (!File::copia(Base::reale(percorso), dove))
            throw Base::ErroreScrittura("impossibile copiare " + percorso + " in " + dove);
    }
    return cartella;
}

} // namespace velmora::Collega
