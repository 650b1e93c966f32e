#pragma once
// Small steps that the document readers share.

#include "base/regex.h"
#include "marchio/colori.h"
#include "marchio/corrispondenze.h"
#include "marchio/font.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Marchio::documenti {

// The colour of group `gruppo` of every match, normalised; groups that are no colour give
// nothing.
inline void aggiungiColori(std::string_view schema, std::string_view testo, size_t gruppo,
                           std::vector<std::string>& colori) {
    for (const auto& m : tutte(schema, testo))
        if (auto c = normalizza(m[gruppo])) colori.push_back(*c);
}

// Group `gruppo` of every match, unchanged, when it counts as a font.
inline void aggiungiCaratteri(std::string_view schema, std::string_view testo, size_t gruppo,
                              std::vector<std::string>& caratteri) {
    for (const auto& m : tutte(schema, testo))
        if (valido(m[gruppo])) caratteri.push_back(m[gruppo]);
}

// Group 1 of the first match; the empty text when there is none.
inline std::string primoGruppo(std::string_view schema, std::string_view testo) {
    auto m = Testo::Regex(schema, Testo::Regex::senzaMaiuscole).prima(testo);
    return m ? (*m)[1] : std::string();
}

// The colour of group 1 of the first match, if any.
inline std::optional<std::string> primoColore(std::string_view schema, std::string_view testo) {
    return normalizza(primoGruppo(schema, testo));
}

} // namespace velmora::Marchio::documenti
