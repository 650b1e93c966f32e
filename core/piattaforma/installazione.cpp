#include "piattaforma/installazione.h"

#include "piattaforma/piattaforma.h"

// Set by the build from its install prefix.
#ifndef VELMORA_PROGRAMMA_INSTALLATO
#define VELMORA_PROGRAMMA_INSTALLATO "/usr/local/bin/Velmora"
#endif

namespace velmora::Piattaforma {

namespace {

std::string cartellaDi(const std::string& percorso) {
    auto i = percorso.find_last_of('/');
    if (i == std::string::npos) return ".";
    return i == 0 ? "/" : percorso.substr(0, i);
}

} // namespace

std::string aiutante(const std::string& eseguibile, const std::string& nome) {
    // ".../Velmora.app/Contents/MacOS/Velmora" or ".../bin/Velmora": two levels up is
    // the bundle or the prefix.
    const std::string sopra = cartellaDi(cartellaDi(eseguibile));
#if defined(__APPLE__)
    return (sopra == "/" ? "" : sopra) + "/Helpers/" + nome;
#else
    return (sopra == "/" ? "" : sopra) + "/libexec/velmora/" + nome;
#endif
}

std::string programmaHook(const std::string& eseguibile) {
    const std::string installato = aiutante(eseguibile, "velmora-hook");
#if defined(__APPLE__)
    return installato;
#else
    const std::string cartella = cartellaDi(eseguibile);
    const std::string accanto = (cartella == "/" ? "" : cartella) + "/velmora-hook";
    if (!eseguibileRegolare(installato) && eseguibileRegolare(accanto)) return accanto;
    return installato;
#endif
}

std::string risorse(const std::string& eseguibile) {
    const std::string sopra = cartellaDi(cartellaDi(eseguibile));
#if defined(__APPLE__)
    return (sopra == "/" ? "" : sopra) + "/Resources";
#else
    return (sopra == "/" ? "" : sopra) + "/share/velmora";
#endif
}

std::string applicazioneInstallata() {
#if defined(__APPLE__)
    return "/Applications/Velmora.app/Contents/MacOS/Velmora";
#else
    return VELMORA_PROGRAMMA_INSTALLATO;
#endif
}

bool eInstallata(const std::string& eseguibile) {
#if defined(__APPLE__)
    return eseguibile.rfind("/Applications/", 0) == 0;
#else
    if (eseguibile.empty()) return false;
    // Not installed yet, or a path that cannot be resolved: the texts themselves.
    return risolto(eseguibile) == risolto(applicazioneInstallata());
#endif
}

std::string prefisso(const std::string& eseguibile) {
    const std::string sopra = cartellaDi(cartellaDi(eseguibile));
#if defined(__APPLE__)
    // ".../Velmora.app/Contents/MacOS/Velmora": the bundle is one more level up.
    return cartellaDi(sopra);
#else
    return sopra;
#endif
}

std::vector<std::string> installati(const std::string& eseguibile) {
    const std::string p = prefisso(eseguibile);
#if defined(__APPLE__)
    return {p};
#else
    const std::string base = p == "/" ? "" : p;
    std::vector<std::string> r = {
        base + "/bin/Velmora",
        base + "/libexec/velmora",
        base + "/share/velmora",
        base + "/share/applications/velmora.desktop",
    };
    for (int lato : latiIcone) {
        const std::string l = std::to_string(lato);
        r.push_back(base + "/share/icons/hicolor/" + l + "x" + l + "/apps/velmora.png");
    }
    return r;
#endif
}

} // namespace velmora::Piattaforma
