// What we leave in the shared links folder: the end-of-work result for the notebook
// application, and its removal on uninstall.

#include "agenti/collegamenti.h"

#include "agenti/fine_lavoro_log.h"
#include "agenti/testo_segnalazione.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/json.h"
#include "base/lingua.h"
#include "base/testo.h"

#include <filesystem>

namespace velmora::Collegamenti {

namespace {

namespace fs = std::filesystem;

constexpr size_t massimoRiga = 160;

bool nostro(const std::string& nome) {
    return Testo::iniziaCon(nome, "velmora-") || Testo::iniziaCon(nome, ".velmora-");
}

// The entries of a folder; empty when it cannot be listed.
std::vector<fs::path> voci(const fs::path& cartella) {
    std::vector<fs::path> r;
    std::error_code e;
    fs::directory_iterator it(cartella, e), fine;
    for (; !e && it != fine; it.increment(e)) r.push_back(it->path());
    return r;
}

// Nothing of anyone else is left: no regular file but the Finder's ".DS_Store" anywhere
// below. A folder that cannot be walked whole may hold something, so it does not count as
// empty.
bool soloResti(const fs::path& cartella) {
    std::error_code e;
    fs::recursive_directory_iterator it(cartella, e), fine;
    for (; !e && it != fine; it.increment(e)) {
        std::error_code es;
        if (it->symlink_status(es).type() == fs::file_type::regular && it->path().filename() != ".DS_Store")
            return false;
    }
    return !e;
}

} // namespace

std::string testoEsito(const std::string& ai, const std::vector<std::string>& segnalazioni) {
    const std::string nome = FineLavoro::nome(ai);
    if (segnalazioni.empty())
        return L("controllato dopo " + nome + ": tutto a posto", "checked after " + nome + ": all good");
    std::string f = Testo::sostituisci(FineLavoro::testoSegnalazione(segnalazioni.front()), "\n", " ");
    if (Testo::grafemi(f) > massimoRiga) f = Testo::prefissoGrafemi(f, massimoRiga - 1) + "…";
    if (segnalazioni.size() == 1)
        return L("controllato dopo " + nome + ": 1 cosa da controllare, " + f,
                 "checked after " + nome + ": 1 thing to check, " + f);
    const std::string n = std::to_string(segnalazioni.size());
    return L("controllato dopo " + nome + ": " + n + " cose da controllare, la prima: " + f,
             "checked after " + nome + ": " + n + " things to check, the first: " + f);
}

std::string fileEsito(const std::string& progetto) {
    return cartellaPer("solvenna") + "/velmora-esito-" + FineLavoro::chiave(progetto) + ".json";
}

std::optional<std::string> scriviEsito(const std::string& progetto, const std::string& testo, const std::string& ai,
                                       Tempo::Istante adesso) {
    try {
        if (!File::creaCartelle(cartellaPer("solvenna"))) return std::nullopt;
        const Json::json esito{
            {"ai", ai},
            {"da", "velmora"},
            {"data", Tempo::isoUtc(adesso, false)},
            {"progetto", progetto},
            {"testo", testo},
            {"tipo", "esito-velmora"},
        };
        // The notebook application may read at any moment: the file is replaced whole by
        // a rename, and a temporary file left by a crash is named ".velmora-…", so the
        // uninstall finds it too.
        const std::string percorso = fileEsito(progetto);
        File::scriviAtomico(percorso, Json::compatto(esito), {.creaCartella = false});
        return percorso;
    } catch (...) {
        return std::nullopt;
    }
}

void togliFileDiVelmora() noexcept {
    try {
        const fs::path radice = cartella();
        std::error_code e;
        if (!fs::is_directory(radice, e)) return;
        for (const auto& per : voci(radice)) {
            if (!Testo::iniziaCon(per.filename().string(), "per-")) continue;
            for (const auto& v : voci(per)) {
                std::error_code er;
                if (nostro(v.filename().string())) fs::remove_all(v, er);
            }
        }
        for (const auto& t : altri())
            if (installato(t.id)) return;
        if (soloResti(radice)) fs::remove_all(radice, e);
    } catch (...) {
    }
}

} // namespace velmora::Collegamenti
