// Reading, writing and backing up the agents' settings files.
#include "agenti/collega.h"

#include "base/dati.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/json.h"
#include "base/json_tollerante.h"
#include "base/massimi.h"
#include "base/percorsi.h"
#include "base/tempo.h"
#include "base/testo.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::Collega {

json leggi(const std::string& percorso) {
    auto byte = File::leggi(percorso, Massimo::impostazioni);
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
    auto byte = File::leggi(percorso, Massimo::impostazioni);
    if (!byte) return std::nullopt;
    if (Testo::senzaBianchi(Testo::utf8Riparato(*byte)).empty()) return json::object();
    // The user's own content must come back from the rewrite as it was.
    if (!Json::fedele(*byte)) return std::nullopt;
    auto j = Json::analizza(*byte);
    if (!j || !j->is_object()) return std::nullopt;
    return *j;
}

void scrivi(const std::string& percorso, const json& impostazioni) {
    // The file may hold the user's keys: the atomic helper keeps its permissions (0600
    // for a new one) and replaces the target of a link, not the link.
    File::scriviAtomico(percorso, Json::bello(impostazioni) + "\n", {.seguiCollegamento = true});
}

namespace {

bool leggibile(const std::string& percorso) {
    struct stat st {};
    return ::stat(percorso.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<uint64_t>(st.st_size) <= Massimo::impostazioni;
}

} // namespace

std::string copia(const std::map<std::string, std::string>& file,
                  const std::optional<std::string>& cartellaCopie) {
    const std::string base = cartellaCopie.value_or(Base::dati() + "/copie-configurazioni");
    auto errore = [](const std::string& cartella) {
        return Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::creaCartella, cartella, errno);
    };
    if (!File::creaCartelle(base, 0700)) throw errore(base);
    // A folder of its own for every edit, so that no backup ever replaces an earlier one:
    // two edits in the same second get "<stamp>" and "<stamp>-2".
    const std::string stamp = base + "/" + Tempo::formatta(Tempo::adesso(), "yyyyMMdd-HHmmss", "en_US_POSIX");
    std::string cartella = stamp;
    for (int n = 2; ::mkdir(cartella.c_str(), 0700) != 0; ++n) {
        if (errno != EEXIST || n > 10000) throw errore(cartella);
        cartella = stamp + "-" + std::to_string(n);
    }
    ::chmod(cartella.c_str(), 0700); // not narrowed by the umask
    for (const auto& [ai, percorso] : file) {
        // What is not a regular file within the cap is never rewritten, so it needs no
        // copy; a link to a device is never read.
        if (!leggibile(percorso)) continue;
        const std::string dove = cartella + "/" + ai + "-" + Percorso::nome(percorso);
        // A settings file that is a link to the user's dotfiles is backed up by its content.
        if (!File::copia(Base::reale(percorso), dove, Massimo::impostazioni))
            throw Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::copia, percorso, errno, dove);
    }
    return cartella;
}

} // namespace velmora::Collega
