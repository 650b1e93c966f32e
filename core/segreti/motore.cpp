// The engine: every detector reads the text as it came and hands back stretches; they are
// joined once (a mask that touches another becomes one with it, so a shape found across
// another rule's stretch hides the whole) and masked once.

#include "segreti/segreti.h"

#include "segreti/interno.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace velmora::Segreti {

namespace {

using interno::lavoroPer;
using interno::Tratto;

// Every stretch to hide, sorted and joined; absent when a pattern could not finish.
std::optional<std::vector<Tratto>> trovati(std::string_view testo, int lavoro, bool oltre = true) {
    const interno::Letto t(testo);
    auto r = interno::leOtto(t, lavoro);
    if (!r) return std::nullopt;
    if (oltre)
        for (const auto& d : interno::rilevatori) {
            const auto altri = d.trova(t);
            r->insert(r->end(), altri.begin(), altri.end());
        }
    return interno::uniti(std::move(*r));
}

// The text up to `fine` with each stretch before it replaced by what `maschera` writes.
template <typename Maschera>
std::string coperto(std::string_view t, const std::vector<Tratto>& tratti, size_t fine, Maschera maschera) {
    std::string r;
    r.reserve(fine);
    size_t da = 0;
    for (const auto& x : tratti) {
        if (x.first > fine || (x.first == fine && x.second > x.first)) break;
        r.append(t.substr(da, x.first - da));
        maschera(t.substr(x.first, x.second - x.first), r);
        da = x.second;
    }
    if (da < fine) r.append(t.substr(da, fine - da));
    return r;
}

void mascheraSola(std::string_view, std::string& r) { r.append(nascosto); }

} // namespace

std::string copri(std::string_view testo, int lavoro) {
    const auto tratti = trovati(testo, lavoro);
    if (!tratti) return std::string(nascosto);
    return coperto(testo, *tratti, testo.size(), mascheraSola);
}

std::string copri(std::string_view testo) { return copri(testo, lavoroPer(testo)); }

std::vector<Tratto> interno::uniti(std::vector<Tratto> tratti) {
    std::sort(tratti.begin(), tratti.end());
    std::vector<Tratto> r;
    for (const auto& x : tratti) {
        if (!r.empty() && x.first <= r.back().second)
            r.back().second = std::max(r.back().second, x.second);
        else
            r.push_back(x);
    }
    return r;
}

std::string interno::copriLeOtto(std::string_view testo) {
    const auto tratti = trovati(testo, lavoroPer(testo), false);
    if (!tratti) return std::string(nascosto);
    return coperto(testo, *tratti, testo.size(), mascheraSola);
}

std::string copriFinoA(std::string_view testo, size_t taglio) {
    const auto tratti = trovati(testo, lavoroPer(testo));
    if (!tratti) return taglio == 0 ? std::string() : std::string(nascosto);
    // A cut inside a stretch moves to its end, so that its mask comes whole.
    size_t fine = std::min(taglio, testo.size());
    for (const auto& [a, b] : *tratti)
        if (a < fine && fine < b) fine = b;
    return coperto(testo, *tratti, fine, mascheraSola);
}

// A mark: a noncharacter, the number of the hidden text, another noncharacter.
namespace {
constexpr std::string_view apreSegno = "\xEF\xB7\x90";  // U+FDD0
constexpr std::string_view chiudeSegno = "\xEF\xB7\x91"; // U+FDD1
} // namespace

std::string Confronto::segna(std::string_view testo) {
    const auto tratti = trovati(testo, lavoroPer(testo));
    // A text that could not be read through is one mark, its own.
    const auto segno = [&](std::string_view nascosto, std::string& r) {
        const auto [it, nuovo] = nascosti_.try_emplace(std::string(nascosto), nascosti_.size() + 1);
        r.append(apreSegno).append(std::to_string(it->second)).append(chiudeSegno);
    };
    if (!tratti) {
        std::string r;
        segno(testo, r);
        return r;
    }
    return coperto(testo, *tratti, testo.size(), segno);
}

std::string Confronto::copri(std::string_view segnato) {
    std::string r;
    r.reserve(segnato.size());
    size_t da = 0;
    for (size_t a = segnato.find(apreSegno); a != std::string_view::npos; a = segnato.find(apreSegno, a + 1)) {
        // Only the digits after an opening are read: looking for the closing from each
        // opening would read the text again per opening that has none.
        size_t c = a + apreSegno.size();
        while (c < segnato.size() && interno::cifra(segnato[c])) ++c;
        if (c == a + apreSegno.size() || !segnato.substr(c).starts_with(chiudeSegno)) continue;
        r.append(segnato.substr(da, a - da)).append(nascosto);
        da = c + chiudeSegno.size();
        a = da - 1;
    }
    r.append(segnato.substr(da));
    return r;
}

} // namespace velmora::Segreti
