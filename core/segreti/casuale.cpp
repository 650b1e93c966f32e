#include "segreti/interno.h"

namespace velmora::Segreti::interno {

std::vector<Tratto> corseCasuali(std::string_view) { return {}; }

} // namespace velmora::Segreti::interno
