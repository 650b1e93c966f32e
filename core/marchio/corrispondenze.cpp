#include "marchio/corrispondenze.h"

namespace velmora::Marchio {

std::vector<std::vector<std::string>> tutte(std::string_view schema, std::string_view testo, unsigned opzioni) {
    std::vector<std::vector<std::string>> r;
    Testo::Regex re(schema, opzioni);
    if (!re.valida()) return r;
    for (const auto& m : re.tutte(testo)) {
        std::vector<std::string> gruppi;
        gruppi.reserve(m.gruppi.size());
        for (size_t i = 0; i < m.gruppi.size(); ++i) gruppi.push_back(m[i]);
        r.push_back(std::move(gruppi));
    }
    return r;
}

} // namespace velmora::Marchio
