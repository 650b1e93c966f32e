#pragma once
// A bind mount for a test, seen only by a child process: the same folder under a second
// path, as a user's mount would show it.

#include <functional>
#include <optional>
#include <string>

namespace velmora::prove {

// Runs `passo` in a child process with a mount namespace of its own, in which the folder
// `origine` is also mounted at `punto` (made when missing); nothing of it shows outside,
// and the programs the child starts see it too. The child's exit status (0 when `passo`
// returned, 1 when it threw); absent when this system lets no such mount be made (the
// caller skips).
std::optional<int> conMontaggio(const std::string& origine, const std::string& punto, const std::function<void()>& passo);

} // namespace velmora::prove
