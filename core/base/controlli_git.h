#pragma once
// The Git steps of the file state, apart so that the exact arguments and the reading of
// Git's output can be checked on their own.

#include "base/controlli.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Controlli {

// The project's pathspec (the place taken literally), one ":(exclude)" pathspec per
// exclusion (a pattern) and one literal ":(exclude)" per never-open folder `mai`. `posto`
// is the project's place in the work tree, empty at its top; exclusions and never-open
// folders are relative to the project. An exclusion that is empty once its trailing "/"
// are gone covers nothing, so it is left out.
std::vector<std::string> pathspec(const std::string& posto, const std::vector<std::string>& esclusioni,
                                  const std::vector<std::string>& mai = {});

// The Git runs of the status (Base::git adds their leading arguments). Without never-open
// folders one `status -uall`. Git's search for untracked files enters every folder that
// an exclusion pathspec names, so with them the status leaves untracked files out and a
// second run lists them, with each never-open folder given as an ignore pattern of the
// highest rank, which no ".gitignore" can lift and which Git does not enter.
// A third run lists the index's marked entries (git_nascosti.h), whose edits the status
// does not look for.
struct CorseStato {
    std::vector<std::string> stato, nonTracciati; // the second empty when not needed
    std::vector<std::string> marcati;
};
CorseStato argomentiStato(const std::string& posto, const std::vector<std::string>& esclusioni,
                          const std::vector<std::string>& mai = {});

// Git's status of the project at `posto` in the work tree at `radice` as the NUL-ended
// "XY path" records of `git status --porcelain=v1 -z -uall`, with the edits of the files the
// index marks so that the status passes them over (cambiatiNascosti), without the exclusions and
// without ever entering one of the project's never-open folders. Changes inside a
// submodule's own work tree are left out (Git would run in the submodule, with its own
// configuration); a submodule moved to another commit is listed. Absent when Git fails;
// throws what Base::maiAprire throws. Absent too when Git waits on a ".gitignore" or
// ".gitattributes" that is a named pipe or a device (Base::attesaNelLavoro, looked for once
// Git's runs take longer than a second, and which ends them as soon as one is found): its
// path goes to `attesa` when given. Why Git gave no status otherwise goes to `errore`
// (Base::git).
std::optional<std::string> statoGit(const std::string& radice, const std::string& posto,
                                    const std::vector<std::string>& esclusioni, std::string* attesa = nullptr,
                                    std::string* errore = nullptr);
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
