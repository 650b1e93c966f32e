/*
 * Builds the paths of a project's end-of-work files, all in one folder and told apart only by what
 * follows their shared key, and holds the fixed table of agent names.
 */
#include "base/fine_lavoro_nomi.h"

#include "base/dati.h"
#include "base/fine_lavoro_base.h"

namespace velmora::FineLavoro {

const std::map<std::string, std::string>& nomi() {
    static const std::map<std::string, std::string> n{
        {"claude", "Claude Code"},
        {"codex", "Codex"},
        {"cursor", "Grok Build (ex Cursor)"},
        {"antigravity", "Antigravity"},
    };
    return n;
}

std::string cartellaFineLavoro() { return Base::dati() + "/fine-lavoro"; }

// The key hashes the path text as it stands, so the same folder spelled with a trailing slash gets
// another record.
std::string fileRicordo(const std::string& progetto) { return cartellaFineLavoro() + "/" + chiave(progetto) + ".json"; }

std::string fileLetture(const std::string& progetto) {
    return cartellaFineLavoro() + "/" + chiave(progetto) + "-letture.bin";
}

std::string fileMisure(const std::string& progetto) {
    return cartellaFineLavoro() + "/" + chiave(progetto) + "-misure.bin";
}

std::string fileGit(const std::string& progetto) { return cartellaFineLavoro() + "/" + chiave(progetto) + "-git.json"; }

} // namespace velmora::FineLavoro
