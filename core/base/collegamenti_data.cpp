/*
 * Parses stored time stamps through one shared reader, falling back to whole seconds when that
 * reads nothing.
 */
#include "base/collegamenti_data.h"

namespace velmora::Collegamenti {

const FormatoIso& formatoTs() {
    static const FormatoIso f;
    return f;
}

std::optional<Tempo::Istante> data(std::string_view testo) {
    if (auto t = formatoTs().leggi(testo)) return t;
    return Tempo::leggiIso(testo, false);
}

} // namespace velmora::Collegamenti
