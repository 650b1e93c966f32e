#pragma once
// The Git steps of the file state, apart so that the exact arguments and the reading of
// Git's output can be checked on their own.

#include "base/controlli.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Controlli {

// The project's pathspec and one ":(exclude)" pathspec per exclusion. `posto` is the
// project's place in the work tree, empty at its top. An exclusion that is empty once its
// trailing "/" are gone covers nothing, so it is left out.
std::vector<std::string> pathspec(const std::string& posto, const std::vector<std::string>& esclusioni);

// The arguments of the status run (Base::git adds its leading ones).
std::vector<std::string> argomentiStato(const std::string& posto, const std::vector<std::string>& esclusioni);
// The arguments that read the last commit.
std::vector<std::string> argomentiCommit(const std::string& posto);

// Fills the three change lists from `git status --porcelain=v1 -z` output: NUL-ended
// records "XY path", a move or copy followed by one more record holding the old path.
// Paths come back relative to `posto`; excluded ones are dropped.
void leggiStato(std::string_view uscita, const std::string& posto, const std::vector<std::string>& esclusioni,
                StatoGit& g);

// Date and subject from the output of the last-commit run.
std::optional<std::vector<std::string>> ultimoCommit(std::string_view uscita);

} // namespace velmora::Controlli
