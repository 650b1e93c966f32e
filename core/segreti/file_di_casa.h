#pragma once
// The user's own credential files in the home folder, known by identity, so that a hard
// link to one inside a project is never read into a question, whatever its name there.

#include <cstdint>
#include <set>
#include <utility>

namespace velmora::Segreti {

// The device and inode of each regular file (a link followed) in the home folder, its
// ".ssh", ".docker", ".kube" and ".aws" folders, whose path under home matches the
// secret-file patterns (Base::segreti): SSH keys, .pgpass, .netrc, .git-credentials,
// .docker/config.json, .kube/config, .aws/credentials and the like. Read afresh at each
// call; a folder that cannot be read adds nothing.
std::set<std::pair<uint64_t, uint64_t>> fileDiCasa();

} // namespace velmora::Segreti
