#pragma once
#include <string>

namespace velmora::Base {

// The data folder: VELMORA_DATI when set and not empty (taken as it is), else "Velmora"
// under the platform's application-support root. Computed on every call, never created.
std::string dati();

} // namespace velmora::Base
