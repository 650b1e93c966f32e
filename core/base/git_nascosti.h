#pragma once
// Edits that Git's status does not look for: tracked files whose index entry is marked
// assume-unchanged or skip-worktree are taken as they were, whatever happened to them. Such
// entries are compared here by their contents instead.

#include <string>
#include <string_view>
#include <vector>

namespace velmora::Controlli {

// The Git run that lists the index's entries with their marks (`pathspec` as the status's).
std::vector<std::string> argomentiMarcati(const std::vector<std::string>& pathspec);

// From that run's output ("<tag> <mode> <object> <stage>\t<path>", NUL-ended), the status
// records ("XY path", NUL-ended, as `git status --porcelain=v1 -z` gives them) of the marked
// entries that differ from their files in the work tree at `radice`: " M" for contents (or a
// link's target) other than the entry's, " D" for an assume-unchanged file that is gone; a
// skip-worktree file that is not there is as a sparse checkout leaves it. Paths that the
// status's own output `stato` lists are left out. A file is read only when it is a regular
// file, never through a link, and in pieces.
std::string cambiatiNascosti(std::string_view voci, const std::string& radice, std::string_view stato);

} // namespace velmora::Controlli
