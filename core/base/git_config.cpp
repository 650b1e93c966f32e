#include "base/git_config.h"

#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdlib>

namespace velmora::Base {

namespace {

// Git's own character classes: ASCII only, whatever the locale.
bool spazio(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool lettera(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool carattereDiNome(char c) { return lettera(c) || (c >= '0' && c <= '9') || c == '-'; }
char minuscola(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The text one character at a time as Git takes it: "\r\n" as "\n", and past the end a
// "\n" for ever.
class Lettore {
public:
    explicit Lettore(std::string_view t) : t_(t) {}

    char prossimo() {
        if (i_ >= t_.size()) {
            fine_ = true;
            return '\n';
        }
        const char c = t_[i_++];
        if (c == '\r' && i_ < t_.size() && t_[i_] == '\n') {
            ++i_;
            return '\n';
        }
        return c;
    }
    bool finito() const { return fine_; }
    void salta(size_t n) { i_ += n; }

private:
    std::string_view t_;
    size_t i_ = 0;
    bool fine_ = false;
};

// After "[": the section, and the subsection in quotes after a blank; false for a header
// Git refuses.
bool intestazione(Lettore& l, std::string& nome) {
    for (;;) {
        char c = l.prossimo();
        if (l.finito()) return false;
        if (c == ']') return true;
        if (spazio(c)) {
            do {
                if (c == '\n') return false;
                c = l.prossimo();
            } while (spazio(c));
            if (c != '"') return false;
            nome += '.';
            for (;;) {
                c = l.prossimo();
                if (c == '\n') return false;
                if (c == '"') break;
                if (c == '\\' && (c = l.prossimo()) == '\n') return false;
                if (c == '\0') return false;
                nome += c;
            }
            return l.prossimo() == ']';
        }
        if (!carattereDiNome(c) && c != '.') return false;
        nome += minuscola(c);
    }
}

// After "=": the value, quotes and escapes taken away, blanks around and a comment after it
// dropped, blanks inside kept: as Git 2.45 and later keep them (`scritto`), and as Git
// before read them, one space each (`valore`).
bool valore(Lettore& l, VoceConfig& voce) {
    std::string v, scritto, bianchi;
    bool virgolette = false, commento = false;
    for (;;) {
        char c = l.prossimo();
        if (c == '\n') {
            if (virgolette) return false;
            voce.valore = std::move(v);
            if (scritto != *voce.valore) voce.scritto = std::move(scritto);
            return true;
        }
        if (commento) continue;
        if (c == '\0') return false;
        if (spazio(c) && !virgolette) {
            if (!v.empty()) bianchi += c;
            continue;
        }
        if (!virgolette && (c == ';' || c == '#')) {
            commento = true;
            continue;
        }
        v.append(bianchi.size(), ' ');
        scritto += bianchi;
        bianchi.clear();
        if (c == '\\') {
            switch (c = l.prossimo()) {
            case '\n': continue; // the value goes on on the next line
            case 't': c = '\t'; break;
            case 'b': c = '\b'; break;
            case 'n': c = '\n'; break;
            case '\\':
            case '"': break;
            default: return false;
            }
            v += c;
            scritto += c;
            continue;
        }
        if (c == '"') {
            virgolette = !virgolette;
            continue;
        }
        v += c;
        scritto += c;
    }
}

} // namespace

std::optional<std::vector<VoceConfig>> vociConfig(std::string_view testo) {
    Lettore l(testo);
    // A byte order mark at the start is skipped; a part of one is refused.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (testo.starts_with(bom))
        l.salta(bom.size());
    else if (testo.starts_with(bom.substr(0, 1)))
        return std::nullopt;

    std::vector<VoceConfig> voci;
    std::string nome;
    size_t sezione = 0;
    bool commento = false;
    for (;;) {
        char c = l.prossimo();
        if (c == '\n') {
            if (l.finito()) return voci;
            commento = false;
            continue;
        }
        if (commento || spazio(c)) continue;
        if (c == '#' || c == ';') {
            commento = true;
            continue;
        }
        if (c == '[') {
            nome.clear();
            if (!intestazione(l, nome) || nome.empty()) return std::nullopt;
            nome += '.';
            sezione = nome.size();
            continue;
        }
        if (!lettera(c)) return std::nullopt;
        nome.resize(sezione);
        nome += minuscola(c);
        for (;;) {
            c = l.prossimo();
            if (l.finito() || !carattereDiNome(c)) break;
            nome += minuscola(c);
        }
        while (c == ' ' || c == '\t') c = l.prossimo();
        VoceConfig v{nome, std::nullopt};
        if (c != '\n' && (c != '=' || !valore(l, v))) return std::nullopt;
        voci.push_back(std::move(v));
    }
}

std::optional<bool> booleanoGit(const std::optional<std::string>& valore) {
    if (!valore) return true;
    std::string t;
    for (char c : *valore) t += minuscola(c);
    if (t.empty() || t == "false" || t == "no" || t == "off") return false;
    if (t == "true" || t == "yes" || t == "on") return true;
    // An integer: what strtoimax reads in any base, times its unit, within an int.
    const char* inizio = valore->c_str();
    char* fine = nullptr;
    errno = 0;
    const intmax_t n = std::strtoimax(inizio, &fine, 0);
    if (errno == ERANGE || fine == inizio) return std::nullopt;
    const std::string_view unita(fine);
    intmax_t fattore = 0;
    if (unita.empty()) fattore = 1;
    else if (unita == "k" || unita == "K") fattore = intmax_t(1) << 10;
    else if (unita == "m" || unita == "M") fattore = intmax_t(1) << 20;
    else if (unita == "g" || unita == "G") fattore = intmax_t(1) << 30;
    if (fattore == 0 || (n < 0 && -INT_MAX / fattore > n) || (n > 0 && INT_MAX / fattore < n)) return std::nullopt;
    return n != 0;
}

} // namespace velmora::Base
