#pragma once
// Reading the news section of the decisions notebook.

#include "riferimento/coerenza_record.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::Coerenza {

// One news line: the project it concerns (relative to the notebook's folder, as written;
// "." for the short form) and the news, with no verifications.
struct RigaNovita {
    std::string progetto;
    Novita novita;
};

// The news lines of the notebook's text, in order. Lines outside the grammar are skipped.
std::vector<RigaNovita> leggiNovita(std::string_view testo);

} // namespace velmora::Coerenza
