#pragma once
// Git on a folder. Trouble never throws: a Git that is missing, fails or times out gives
// an absent result.

#include <optional>
#include <string>
#include <vector>

namespace velmora::Base {

// Whether a real Git can be run; decided once per process.
bool gitDisponibile();

// The Git program to run.
std::string programmaGit();

// Git's standard output, untouched, when it exits with status 0.
std::optional<std::string> git(const std::string& cartella, const std::vector<std::string>& argomenti);

// The top folder of the work tree holding the folder.
std::optional<std::string> radiceGit(const std::string& cartella);

} // namespace velmora::Base
