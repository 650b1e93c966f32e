#include "agenti/testo_segnalazione.h"

#include "base/lingua.h"
#include "base/testo.h"
#include "marchio/testi.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

namespace velmora::FineLavoro {

namespace {

using Voce = std::pair<std::string_view, std::string_view>;

// Each entry in turn, every occurrence of it; the order matters where entries overlap.
std::string applica(std::string s, std::span<const Voce> tabella) {
    for (const auto& [it, en] : tabella) s = Testo::sostituisci(std::move(s), it, en);
    return s;
}

constexpr Voce generale[] = {
    {"Parte fissa diversa dal riferimento: ", "Fixed part different from the reference: "},
    {" non contiene ", " doesn't contain "},
    {"Segnata applicata in Solvenna ma nei file non c'è: ", "Marked applied in Solvenna but missing in the files: "},
    {"Segnata applicata in Solvenna ma nei file c'è solo in parte: ",
     "Marked applied in Solvenna but only partly in the files: "},
};

constexpr Voce regole[] = {
    {" (regola: da ", " (rule: from "},
    {" (regola: al massimo ", " (rule: at most "},
    {" (regola: almeno ", " (rule: at least "},
};

constexpr Voce unita[] = {
    {" battute ", " characters "},
    {" parole ", " words "},
    {" righe ", " lines "},
    {" sezioni ", " sections "},
};

constexpr std::string_view fuori = "Fuori dal limite: ";
constexpr std::string_view da = " (rule: from ";

bool cifre(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A range rule at the very end, " (rule: from <a> a <b>)": its Italian " a " becomes
// " to ". Only the last " (rule: from " can begin such an ending.
std::string intervallo(std::string s) {
    auto p = s.rfind(da);
    if (p == std::string::npos || !Testo::finisceCon(s, ")")) return s;
    std::string_view resto = std::string_view(s).substr(p + da.size());
    resto.remove_suffix(1);
    auto a = resto.find(" a ");
    if (a == std::string_view::npos || !cifre(resto.substr(0, a)) || !cifre(resto.substr(a + 3))) return s;
    s.replace(p + da.size() + a, 3, " to ");
    return s;
}

} // namespace

std::string limiteInInglese(const std::string& testo) {
    // The prefix is 18 characters; a line without it loses its first 18 all the same.
    std::string s;
    if (Testo::iniziaCon(testo, fuori)) {
        s = testo.substr(fuori.size());
    } else {
        s = Testo::utf8Riparato(testo);
        s.erase(0, Testo::prefissoGrafemi(s, fuori.size()).size());
    }
    s = intervallo(applica(std::move(s), regole));
    // The verb stands right before the number, after the file name: a name that holds
    // " ha " itself keeps it.
    if (auto p = s.rfind(" ha "); p != std::string::npos) s.replace(p, 4, " has ");
    return "Outside the limit: " + applica(std::move(s), unita);
}

std::string testoSegnalazione(const std::string& testo) {
    if (Lingua::italiano()) return testo;
    if (Testo::iniziaCon(testo, fuori)) return limiteInInglese(testo);
    if (auto en = Marchio::inInglese(testo)) return *en;
    return applica(testo, generale);
}

} // namespace velmora::FineLavoro
