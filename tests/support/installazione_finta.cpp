#include "support/installazione_finta.h"

#include "piattaforma/accesso.h"
#include "piattaforma/installazione.h"
#include "support/prove.h"

#include <filesystem>

namespace velmora::prove {

const std::vector<std::string>& fileInstallazioneFinta() {
    static const std::vector<std::string> file = {
        "bin/Velmora",
        "libexec/velmora/velmora-hook",
        "share/applications/velmora.desktop",
        "share/icons/hicolor/16x16/apps/velmora.png",
        "share/velmora/guida/index.html",
        Piattaforma::elencoInstallati,
    };
    return file;
}

std::string installazioneFinta(const std::string& prefisso,
                               const std::optional<std::string>& programmaDellaVoce) {
    namespace fs = std::filesystem;
    const std::string programma = prefisso + "/bin/Velmora";
    std::string elenco;
    for (const auto& f : fileInstallazioneFinta())
        elenco += f + "\n";
    for (const auto& f : fileInstallazioneFinta()) {
        const std::string p = prefisso + "/" + f;
        if (f == "share/applications/velmora.desktop")
            scrivi(p, Piattaforma::testoVoceApplicazione(programmaDellaVoce.value_or(programma)));
        else if (f == Piattaforma::elencoInstallati)
            scrivi(p, elenco);
        else
            scrivi(p, "#!/bin/sh\n");
        fs::permissions(p, f.starts_with("bin/") || f.starts_with("libexec/") ? fs::perms(0755)
                                                                              : fs::perms(0644));
    }
    return programma;
}

} // namespace velmora::prove
