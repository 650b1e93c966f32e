#include "marchio/testi.h"

#include "base/lingua.h"
#include "base/testo.h"
#include "marchio/corrispondenze.h"

#include <charconv>
#include <cmath>

namespace velmora::Marchio {

namespace {

// "%.1f" without the process locale.
std::string unDecimale(double v) {
    char buf[400];
    auto [fine, errore] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    if (errore != std::errc()) return "0.0";
    return std::string(buf, fine);
}

std::string riga(const VoceMarchio& v) {
    std::string f = v.file.empty() ? std::string() : v.file.front();
    if (v.tipo == "colore") {
        if (v.vicino)
            return "Colore quasi uguale al marchio: " + v.valore + " invece di " + *v.vicino + " (" + f + ")";
        return "Colore nuovo fuori dal marchio: " + v.valore + " (" + f + ")";
    }
    if (v.tipo == "carattere") return "Carattere nuovo: " + v.valore + " (" + f + ")";
    auto parti = Testo::dividi(v.valore, '|');
    std::string testo = parti.empty() ? std::string() : parti.front();
    std::string sfondo = parti.empty() ? std::string() : parti.back();
    std::string n = Testo::sostituisci(unDecimale(v.rapporto.value_or(0)), ".", ",");
    return "Testo poco leggibile: " + testo + " su " + sfondo + ", " + n + ":1 (" + f + ")";
}

constexpr std::string_view quasiUguale =
    R"(^Colore quasi uguale al marchio: (#[0-9a-f]{6}) invece di (#[0-9a-f]{6}) (\(.*\))$)";
constexpr std::string_view pocoLeggibile =
    R"(^Testo poco leggibile: (#[0-9a-f]{6}) su (#[0-9a-f]{6}), (\d+),(\d+):1 (\(.*\))$)";
constexpr std::string_view nuovo = "Colore nuovo fuori dal marchio: ";
constexpr std::string_view carattere = "Carattere nuovo: ";

} // namespace

std::vector<std::string> segnalazioni(const EsitoMarchio& esito) {
    std::vector<std::string> r;
    r.reserve(esito.voci.size());
    for (const auto& v : esito.voci) r.push_back(riga(v));
    return r;
}

std::optional<std::string> inInglese(const std::string& r) {
    if (auto m = tutte(quasiUguale, r); !m.empty())
        return "Color almost the same as the brand: " + m[0][1] + " instead of " + m[0][2] + " " + m[0][3];
    if (Testo::iniziaCon(r, nuovo)) return "New off-brand color: " + r.substr(nuovo.size());
    if (Testo::iniziaCon(r, carattere)) return "New font: " + r.substr(carattere.size());
    if (auto m = tutte(pocoLeggibile, r); !m.empty())
        return "Hard-to-read text: " + m[0][1] + " on " + m[0][2] + ", " + m[0][3] + "." + m[0][4] + ":1 " + m[0][5];
    return std::nullopt;
}

std::string numero(double valore) {
    std::string t = unDecimale(valore);
    return Lingua::italiano() ? Testo::sostituisci(std::move(t), ".", ",") : t;
}

double perDifetto(double rapporto) { return std::floor(rapporto * 10) / 10; }

} // namespace velmora::Marchio
