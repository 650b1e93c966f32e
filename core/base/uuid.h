#pragma once
// Random identifiers in the standard UUID text form.

#include <string>

namespace velmora::Base {

// A new random (version 4) UUID: 36 characters, upper-case hex digits and hyphens, as in
// "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string uuid();

} // namespace velmora::Base
