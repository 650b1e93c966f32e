/*
 * Turns the locale environment variables into one ordered list of tags, comparing entries only
 * after normalising them, so a repeated language keeps its earliest place.
 */
#include "piattaforma/lingue.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace velmora::Piattaforma {

namespace {

// "it_IT.UTF-8@euro" -> "it-IT"; empty for no language at all (the C and POSIX locales,
// with or without a codeset).
std::string etichetta(std::string_view locale) {
    // Without "." or "@" the search gives npos, and substr keeps the whole name.
    std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    if (base.empty() || base == "C" || base == "POSIX") return {};
    std::string t(base);
    std::replace(t.begin(), t.end(), '_', '-');
    return t;
}

void aggiungi(std::vector<std::string>& elenco, std::string_view locale) {
    std::string t = etichetta(locale);
    if (!t.empty() && std::find(elenco.begin(), elenco.end(), t) == elenco.end()) elenco.push_back(std::move(t));
}

} // namespace

std::vector<std::string> lingue() {
    std::vector<std::string> elenco;
    if (const char* v = std::getenv("LANGUAGE")) {
        std::string_view resto(v);
        while (!resto.empty()) {
            size_t fine = resto.find(':');
            aggiungi(elenco, resto.substr(0, fine));
            // The npos test matters: npos + 1 wraps to 0 and would loop forever on the last entry.
            resto = fine == std::string_view::npos ? std::string_view() : resto.substr(fine + 1);
        }
    }
    // These add to LANGUAGE rather than replace it: "it:en" with LANG "it_IT.UTF-8" gives it, en,
    // it-IT.
    for (const char* nome : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(nome)) aggiungi(elenco, v);
    return elenco;
}

} // namespace velmora::Piattaforma
