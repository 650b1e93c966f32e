#include "base/git_config.h"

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
                nome += c;
            }
            return l.prossimo() == ']';
        }
        if (!carattereDiNome(c) && c != '.') return false;
        nome += minuscola(c);
    }
}

// After "=": the value, quotes and escapes taken away, blanks inside kept (one space each),
// blanks around and a comment after it dropped.
std::optional<std::string> valore(Lettore& l) {
    std::string v;
    bool virgolette = false, commento = false;
    size_t spazi = 0;
    for (;;) {
        char c = l.prossimo();
        if (c == '\n') {
            if (virgolette) return std::nullopt;
            return v;
        }
        if (commento) continue;
        if (spazio(c) && !virgolette) {
            if (!v.empty()) ++spazi;
            continue;
        }
        if (!virgolette && (c == ';' || c == '#')) {
            commento = true;
            continue;
        }
        v.append(spazi, ' ');
        spazi = 0;
        if (c == '\\') {
            switch (c = l.prossimo()) {
            case '\n': continue; // the value goes on on the next line
            case 't': c = '\t'; break;
            case 'b': c = '\b'; break;
            case 'n': c = '\n'; break;
            case '\\':
            case '"': break;
            default: return std::nullopt;
            }
            v += c;
            continue;
        }
        if (c == '"') {
            virgolette = !virgolette;
            continue;
        }
        v += c;
    }
}

} // namespace

std::optional<std::vector<VoceConfig>> vociConfig(std::string_view testo) {
    if (testo.find('\0') != std::string_view::npos) return std::nullopt;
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
        if (c != '\n') {
            if (c != '=') return std::nullopt;
            v.valore = valore(l);
            if (!v.valore) return std::nullopt;
        }
        voci.push_back(std::move(v));
    }
}

} // namespace velmora::Base
