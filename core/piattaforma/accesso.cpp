#include "piattaforma/accesso.h"

#include "piattaforma/piattaforma.h"

namespace velmora::Piattaforma {

namespace {

// Characters that the desktop entry format lets stand in an Exec argument only quoted.
constexpr std::string_view riservati = " \t\n\"'\\><~|&;$*?#()`";

// The escapes of a string value (\s \n \t \r \\), applied before Exec's own quoting.
std::string escapaValore(std::string_view v) {
    std::string r;
    for (char c : v) {
        switch (c) {
        case '\\': r += "\\\\"; break;
        case '\n': r += "\\n"; break;
        case '\t': r += "\\t"; break;
        case '\r': r += "\\r"; break;
        default: r += c;
        }
    }
    return r;
}

std::string leggiValore(std::string_view v) {
    std::string r;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            r += v[i];
            continue;
        }
        switch (v[++i]) {
        case 's': r += ' '; break;
        case 'n': r += '\n'; break;
        case 't': r += '\t'; break;
        case 'r': r += '\r'; break;
        default: r += v[i];
        }
    }
    return r;
}

// One Exec argument: quoted when it holds a reserved character; "%" doubled, since a
// single one starts a field code.
std::string argomentoExec(std::string_view a) {
    std::string r;
    const bool virgolette = a.find_first_of(riservati) != std::string_view::npos;
    if (virgolette) r += '"';
    for (char c : a) {
        if (virgolette && (c == '"' || c == '`' || c == '$' || c == '\\')) r += '\\';
        r += c;
        if (c == '%') r += '%';
    }
    if (virgolette) r += '"';
    return r;
}

// The first argument of an Exec value already read as a string.
std::string primoArgomento(std::string_view exec) {
    size_t i = exec.find_first_not_of(" \t");
    if (i == std::string_view::npos) return {};
    std::string r;
    if (exec[i] == '"') {
        for (++i; i < exec.size() && exec[i] != '"'; ++i) {
            if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
            r += exec[i];
        }
    } else {
        for (; i < exec.size() && exec[i] != ' ' && exec[i] != '\t'; ++i) r += exec[i];
    }
    // "%%" is a literal "%".
    std::string s;
    for (size_t k = 0; k < r.size(); ++k) {
        s += r[k];
        if (r[k] == '%' && k + 1 < r.size() && r[k + 1] == '%') ++k;
    }
    return s;
}

std::string_view senzaBlank(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

} // namespace

std::string voceAccesso() { return configurazione() + "/autostart/velmora.desktop"; }

std::string testoVoceAccesso(const std::string& programma) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Velmora\n"
           "Icon=velmora\n"
           // The desktop skips the entry while the program is not there.
           "TryExec=" + escapaValore(programma) + "\n"
           "Exec=" + escapaValore(argomentoExec(programma)) + "\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::string testoVoceApplicazione(const std::string& programma) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Velmora\n"
           "Comment=Checks the work that AI agents leave in your projects\n"
           "Comment[it]=Controlla il lavoro che le AI lasciano nei tuoi progetti\n"
           "Icon=velmora\n"
           "TryExec=" + escapaValore(programma) + "\n"
           "Exec=" + escapaValore(argomentoExec(programma)) + "\n"
           "Terminal=false\n"
           "Categories=Development;Utility;\n";
}

void valoriVoce(std::string_view testo, const std::function<void(std::string_view, const std::string&)>& valore) {
    bool nelGruppo = false;
    size_t inizio = 0;
    while (inizio <= testo.size()) {
        size_t fine = testo.find('\n', inizio);
        if (fine == std::string_view::npos) fine = testo.size();
        const std::string_view riga = senzaBlank(testo.substr(inizio, fine - inizio));
        inizio = fine + 1;
        if (riga.empty() || riga.front() == '#') continue;
        if (riga.front() == '[') {
            nelGruppo = riga == "[Desktop Entry]";
            continue;
        }
        const size_t uguale = riga.find('=');
        if (!nelGruppo || uguale == std::string_view::npos) continue;
        valore(senzaBlank(riga.substr(0, uguale)), leggiValore(senzaBlank(riga.substr(uguale + 1))));
    }
}

std::optional<std::string> programmaVoce(std::string_view testo) {
    std::optional<std::string> exec;
    bool spenta = false;
    valoriVoce(testo, [&](std::string_view chiave, const std::string& valore) {
        if (chiave == "Exec") exec = valore;
        else if (chiave == "Hidden") spenta = spenta || valore == "true";
        else if (chiave == "X-GNOME-Autostart-enabled") spenta = spenta || valore == "false";
    });
    if (!exec || spenta) return std::nullopt;
    std::string avviato = primoArgomento(*exec);
    if (avviato.empty() || avviato.front() != '/') return std::nullopt;
    return avviato;
}

} // namespace velmora::Piattaforma
