#include "segreti/interno.h"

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

size_t Letto::chiusura(size_t apertura) const {
    const char q = (*this)[apertura];
    if (apertura + 1 >= size() || (*this)[apertura + 1] == '\n') return npos;
    if ((*this)[apertura + 1] == q) return apertura + 1;
    const auto& r = chiusure_[indice(q)];
    const auto it = std::upper_bound(r.begin(), r.end(), apertura + 1);
    if (it == r.end() || *it >= fineRiga(apertura)) return npos;
    return *it;
}

} // namespace velmora::Segreti::interno
