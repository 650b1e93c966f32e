#include "piattaforma/applicazioni.h"

#include "piattaforma/piattaforma.h"
#include "piattaforma/stacca.h"

#include <cstdlib>
#include <map>
#include <sys/stat.h>

#if defined(__APPLE__)
#include <CoreFoundation/CoreFoundation.h>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#endif

namespace velmora::Piattaforma {

namespace {

std::optional<std::string> variabile(const char* nome) {
    const char* v = std::getenv(nome);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

#if defined(__APPLE__)

// "CFBundleIdentifier" of a property-list dictionary (XML or binary); absent otherwise.
std::optional<std::string> identificatoreBundle(const std::string& app) {
    // An Info.plist is small; anything larger is not one.
    auto byte = leggiPiccolo(app + "/Contents/Info.plist", 1 << 20);
    if (!byte) return std::nullopt;
    CFDataRef dati = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(byte->data()),
                                  static_cast<CFIndex>(byte->size()));
    if (!dati) return std::nullopt;
    CFPropertyListRef lista =
        CFPropertyListCreateWithData(kCFAllocatorDefault, dati, kCFPropertyListImmutable, nullptr, nullptr);
    CFRelease(dati);
    if (!lista) return std::nullopt;
    std::optional<std::string> r;
    if (CFGetTypeID(lista) == CFDictionaryGetTypeID()) {
        CFTypeRef v = CFDictionaryGetValue(static_cast<CFDictionaryRef>(lista), CFSTR("CFBundleIdentifier"));
        if (v && CFGetTypeID(v) == CFStringGetTypeID()) {
            auto s = static_cast<CFStringRef>(v);
            CFIndex n = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
            std::string t(static_cast<size_t>(n), '\0');
            if (CFStringGetCString(s, t.data(), n, kCFStringEncodingUTF8)) {
                t.resize(std::strlen(t.c_str()));
                r = std::move(t);
            }
        }
    }
    CFRelease(lista);
    return r;
}

#else

// Desktop entries are often links into a package's own folder: follow them.
bool nonCartella(const std::string& percorso) {
    struct stat st {};
    return ::stat(percorso.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

#endif

} // namespace

std::vector<std::string> cartelleApplicazioni() {
    if (auto v = variabile("TANVIKS_APPLICAZIONI")) return {*v};
#if defined(__APPLE__)
    return {"/Applications"};
#else
    // The user's own entries, then the system's data folders in their order of preference,
    // where Flatpak and Snap put the entries they export. Relative entries are ignored, as
    // the desktops ignore them.
    std::vector<std::string> r{supporto() + "/applications"};
    const std::string dati = variabile("XDG_DATA_DIRS").value_or("/usr/local/share:/usr/share");
    size_t inizio = 0;
    while (inizio <= dati.size()) {
        size_t fine = dati.find(':', inizio);
        if (fine == std::string::npos) fine = dati.size();
        std::string cartella = dati.substr(inizio, fine - inizio);
        while (cartella.size() > 1 && cartella.back() == '/') cartella.pop_back();
        if (!cartella.empty() && cartella.front() == '/') r.push_back(cartella + "/applications");
        inizio = fine + 1;
    }
    return r;
#endif
}

std::optional<std::string> applicazione(const std::string& identificatore) {
#if defined(__APPLE__)
    const std::string cartella = cartelleApplicazioni().front();
    DIR* d = ::opendir(cartella.c_str());
    if (!d) return std::nullopt;
    std::vector<std::string> nomi;
    while (const dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n.size() >= 4 && n.compare(n.size() - 4, 4, ".app") == 0) nomi.push_back(std::move(n));
    }
    ::closedir(d);
    std::sort(nomi.begin(), nomi.end());
    for (const auto& n : nomi) {
        std::string app = cartella + "/" + n;
        if (identificatoreBundle(app) == identificatore) return app;
    }
    return std::nullopt;
#else
    for (const auto& cartella : cartelleApplicazioni()) {
        std::string voce = cartella + "/" + identificatore + ".desktop";
        if (nonCartella(voce)) return voce;
    }
    return std::nullopt;
#endif
}

bool apriApplicazione(const std::string& percorso) {
#if defined(__APPLE__)
    return stacca("/usr/bin/open", {percorso}, true);
#else
    return stacca("/usr/bin/gio", {"launch", percorso}, true);
#endif
}

AppAgente appAgente(const std::string& ai) {
#if defined(__APPLE__)
    static const std::map<std::string, std::string> bundle{
        {"claude", "Claude.app"}, {"codex", "ChatGPT.app"}, {"cursor", "Cursor.app"}, {"antigravity", "Gemini.app"}};
    auto it = bundle.find(ai);
    if (it == bundle.end()) return {};
    const std::string percorso = cartelleApplicazioni().front() + "/" + it->second;
    struct stat st {};
    return {percorso, ::stat(percorso.c_str(), &st) == 0};
#else
    // The desktop-entry names the agents' applications are installed under, the usual one
    // first; codex comes with the ChatGPT application, so that is the one shown for it.
    static const std::map<std::string, std::vector<std::string>> voci{{"claude", {"claude-desktop", "claude"}},
                                                                      {"codex", {"chatgpt"}},
                                                                      {"cursor", {"cursor"}},
                                                                      {"antigravity", {"gemini", "antigravity"}}};
    auto it = voci.find(ai);
    if (it == voci.end()) return {};
    for (const auto& nome : it->second)
        if (auto trovata = applicazione(nome)) return {*trovata, true};
    return {cartelleApplicazioni().front() + "/" + it->second.front() + ".desktop", false};
#endif
}

} // namespace velmora::Piattaforma
