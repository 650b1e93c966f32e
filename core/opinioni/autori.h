#pragma once
// Which AI agent made each commit of a folder and which one added each file, without
// asking any agent. Two signs, in this order: the co-author trailer an agent writes into
// its commit message, and the short hashes in the agents' own conversation stores (an
// agent that committed saw Git print the new commit's short hash, and its store keeps
// that output). Nothing here keeps state, writes or changes anything.

#include "base/regex.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::Autori {

// The id of a commit or file that no sign credits.
inline constexpr std::string_view sconosciuta = "sconosciuta";

// One commit of a folder with the agent credited.
struct Salvataggio {
    std::string commit; // the first 8 characters of the full hash
    std::string data;   // the author date, "yyyy-MM-dd"
    std::string titolo; // the subject line
    std::string ai;     // "claude", "codex", "cursor", "gemini" or `sconosciuta`

    bool operator==(const Salvataggio&) const = default;
};

// Agent id -> the short hashes (7 to 12 lower-case hexadecimal digits) of its stores.
using Codici = std::map<std::string, std::set<std::string>>;
// Agent id -> its store folders.
using Chat = std::map<std::string, std::vector<std::string>>;
// (agent id, number of commits), in the order of each agent's first commit, newest first.
using Conteggi = std::vector<std::pair<std::string, int64_t>>;

// The co-author patterns, tried in order (case ignored; the agent's word must stand on
// the same line as "co-authored-by:").
const std::vector<std::pair<std::string, Testo::Regex>>& firme();
// The line Git prints after a commit, "[<branch> (root-commit)? <short hash>]"; group 1
// is the hash.
const Testo::Regex& codiceGit();

// The agents' store folders under a home folder, whether they exist or not.
Chat chat(const std::string& casa);
Chat chat(); // under the user's home folder

// The decompressor: the copy shipped with the application at `eseguibile`, then the
// system's (only the first when VELMORA_SOLO_ZSTD_INTERNO is present, whatever its
// value); the first that is an executable file, computed on every call.
std::optional<std::string> zstd(const std::string& eseguibile);
std::optional<std::string> zstd(); // for this running program

// The short hashes in the stores of each agent (`chat()` when none are given); every agent
// given has an entry, possibly empty. Every file of every store is read, line by line:
// a file over 2 GiB, a line over 16 MiB and a ".zst" file without a decompressor are
// skipped; of a ".zst" file's output at most 64 MiB is read.
Codici codiciDalleChat(const std::optional<Chat>& cartelle = std::nullopt);

// The agent of one commit: a co-author trailer in the body, else the first of "claude",
// "codex", "cursor", "gemini" whose stores hold a prefix of the hash (7 characters at
// least); absent when neither credits anyone.
std::optional<std::string> chi(const std::string& hash, const std::string& corpo, const Codici& codici);

// The commits that touch the folder, newest first, each credited, and the count per agent.
// Both empty outside a Git work tree.
struct Storia {
    std::vector<Salvataggio> salvataggi;
    Conteggi conteggi;
};
Storia dellaCartella(const std::string& cartella, const Codici& codici);

// For each given file (relative to the folder), the agent of the oldest commit that added
// it, as `salvataggi` (the folder's commits) credit it; `sconosciuta` when none does.
// Empty outside a Git work tree.
std::map<std::string, std::string> deiFile(const std::string& cartella, const std::vector<std::string>& file,
                                           const std::vector<Salvataggio>& salvataggi);

} // namespace velmora::Autori
