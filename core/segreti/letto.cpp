#include "segreti/letto.h"

#include <algorithm>

namespace velmora::Segreti::interno {

namespace {

size_t indice(char q) { return q == '"' ? 0 : q == '\'' ? 1 : 2; }

} // namespace

// One walk of each line per quote finds every place that can close a quoted text: a
// quote neither escaped nor one of a doubled pair. Whatever quote a text opens at, the walk
// from just after it meets the same escapes and pairs (a run of backslashes or quotes
// after it is read from the run's start), so its closing quote is the first such place
// after it, but for a quote doubled right after the opening one, which closes at once.
Letto::Letto(std::string_view t) : std::string_view(t) {
    for (size_t p = find('\n'); p != npos; p = find('\n', p + 1)) righe_.push_back(p);
    for (char q : {'"', '\'', '`'}) {
        auto& r = chiusure_[indice(q)];
        const bool escape = q != '\'';
        for (size_t p = 0; p < size(); ++p) {
            const char c = (*this)[p];
            if (escape && c == '\\') {
                if (p + 1 < size() && (*this)[p + 1] != '\n') ++p;
            } else if (c == q) {
                if (p + 1 < size() && (*this)[p + 1] == q)
                    ++p;
                else
                    r.push_back(p);
            }
        }
    }
}

size_t Letto::inizioRiga(size_t p) const {
    const auto it = std::lower_bound(righe_.begin(), righe_.end(), p);
    return it == righe_.begin() ? 0 : *(it - 1) + 1;
}

size_t Letto::fineRiga(size_t p) const {
    const auto it = std::lower_bound(righe_.begin(), righe_.end(), p);
    return it == righe_.end() ? size() : *it;
}

size_t Letto::dietro(size_t p, size_t quanto) const { return std::max(inizioRiga(p), p > quanto ? p - quanto : 0); }

size_t Letto::chiusura(size_t apertura) const {
    const char q = (*this)[apertura];
    if (apertura + 1 >= size() || (*this)[apertura + 1] == '\n') return npos;
    if ((*this)[apertura + 1] == q) return apertura + 1;
    const auto& r = chiusure_[indice(q)];
    const auto it = std::upper_bound(r.begin(), r.end(), apertura + 1);
    if (it == r.end() || *it >= fineRiga(apertura)) return npos;
    return *it;
}

const Aperti::Stato& Aperti::a(size_t p) {
    for (; cursore_ < p; ++cursore_) avanza(cursore_);
    return stato_;
}

void Aperti::salta(size_t p) {
    if (p <= cursore_) return;
    // The value's own quotes and brackets are not the line's; its line feeds are.
    for (; cursore_ < p; ++cursore_)
        if (t_[cursore_] == '\n') stato_ = {.inizio = cursore_ + 1};
    fuga_ = false;
}

void Aperti::avanza(size_t p) {
    const char c = t_[p];
    if (c == '\n') {
        stato_ = {.inizio = p + 1};
        fuga_ = false;
        return;
    }
    if (fuga_) {
        fuga_ = false;
        return;
    }
    if (stato_.virgolette) {
        if (c == '\\' && stato_.virgolette != '\'') fuga_ = true;
        else if (c == stato_.virgolette) stato_.virgolette = 0;
        return;
    }
    if (virgoletta(c)) {
        // An apostrophe inside a word ("don't") opens nothing.
        const bool parola = c == '\'' && p > 0 && lettera(t_[p - 1]) && p + 1 < t_.size() && lettera(t_[p + 1]);
        if (!parola) stato_.virgolette = c;
    } else if (c == '(' || c == '[' || c == '{') {
        ++stato_.profondita;
    } else if ((c == ')' || c == ']' || c == '}') && stato_.profondita > 0) {
        --stato_.profondita;
    }
}

size_t dopoBianchi(std::string_view t, size_t p) {
    while (p < t.size() && bianco(t[p])) ++p;
    return p;
}

size_t inizioTesto(std::string_view t, size_t riga) {
    if (riga < t.size() && (t[riga] == '+' || t[riga] == '-')) ++riga;
    return dopoBianchi(t, riga);
}

size_t senzaBianchiInFondo(std::string_view t, size_t da, size_t a) {
    while (a > da && (bianco(t[a - 1]) || t[a - 1] == '\r')) --a;
    return a;
}

std::string_view funzionePrima(std::string_view t, size_t a) {
    size_t e = a;
    while (e > 0 && bianco(t[e - 1])) --e;
    size_t s = e;
    while (s > 0 && e - s < 64 && alfanumerico(t[s - 1])) --s;
    return std::string_view(t).substr(s, e - s);
}

void aggiungi(std::vector<Tratto>& r, size_t a, size_t b) {
    if (b > a) r.emplace_back(a, b);
}

std::optional<Tratto> valoreA(const Letto& t, size_t p, std::string_view fine) {
    if (p >= t.size() || fineRiga(t[p])) return std::nullopt;
    if (t[p] == '"' || t[p] == '\'') {
        const size_t f = t.chiusura(p);
        if (f == std::string::npos) return std::nullopt;
        return Tratto{p + 1, f};
    }
    // Looked at as far as a value is told in: one that runs on goes to its line's end, so
    // that readers which meet a trigger at every few bytes of a long line do not each walk
    // it to the end.
    const auto dentro = [&](size_t f) { return f < t.size() && !fineRiga(t[f]) && fine.find(t[f]) == std::string_view::npos; };
    const size_t limite = p + guardati;
    size_t f = p;
    while (f < limite && dentro(f)) ++f;
    if (f == limite && dentro(f)) f = t.fineRiga(p);
    f = senzaBianchiInFondo(t, p, f);
    if (f == p) return std::nullopt;
    return Tratto{p, f};
}

} // namespace velmora::Segreti::interno
