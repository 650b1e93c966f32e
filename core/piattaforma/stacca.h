#pragma once
// Starting a program that outlives its parent and belongs to no terminal.

#include <string>
#include <vector>

namespace velmora::Piattaforma {

// Starts `programma` (an absolute path, never searched for) with `argomenti` and this
// process's environment, as the leader of a new session, its standard streams on
// "/dev/null" and no other descriptor of this process open in it. Nobody waits for it.
// False when it could not be started.
bool stacca(const std::string& programma, const std::vector<std::string>& argomenti);

} // namespace velmora::Piattaforma
