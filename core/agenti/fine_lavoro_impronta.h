#pragma once
// The fingerprint of a project's working state: equal fingerprints mean the end-of-work
// check has nothing new to compare, so the costly checks run only when it changes.

#include "base/copia.h"
#include "base/git.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora::FineLavoro {

// 64 lower-case hex digits, the SHA-256 of testoImpronta; a new random UUID when there is no
// such text (so it never equals an earlier one).
std::string improntaLavoro(const std::string& progetto);
// The same when the caller already asked Git for the project's work-tree root (HEAD is
// then asked apart: the form the one-run answer below is held to).
std::string improntaLavoro(const std::string& progetto, const std::optional<std::string>& radice);
// The same when the caller already asked Git for the root and HEAD's commit (HEAD's, when
// absent, asked beside the status). When Git would wait on a named pipe or a device in the
// project's folders, its path goes to `attesa` (Controlli::statoGit); when Git gives no
// status, its reason goes to `errore` (Base::git): the fingerprint then tells nothing.
std::string improntaLavoro(const std::string& progetto, const Base::RadiceEHead& git, std::string* attesa = nullptr,
                           std::string* errore = nullptr);

// The text that is digested. In a Git work tree: HEAD's commit, the porcelain status of
// the project's part of the tree (untracked files one by one) and the modification times
// of the files it names. Outside Git: "senza-git" and one line per listed file with its
// size and modification time. Absent when Git gives no status, or a project outside Git
// cannot be listed.
std::optional<std::string> testoImpronta(const std::string& progetto, const std::optional<std::string>& radice);

// The fingerprint of a project outside Git from its listing (Copia::elenca), for a caller
// that lists the project anyway; a new random UUID when it could not be listed.
std::string improntaLavoro(const std::optional<std::vector<Copia::FileLetto>>& elenco);

// Seconds since 1970 in the shortest decimal form that reads back as the same value,
// always with a fraction ("1700000000.0", "1700000000.25").
std::string secondiTesto(double secondi);

} // namespace velmora::FineLavoro
