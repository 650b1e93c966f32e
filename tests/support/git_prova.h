#pragma once
// Git repositories for tests: every commit carries a fixed name, e-mail and the author and
// committer date the test gives, so hashes, dates and history come out the same on every
// run. Git runs with no system or user configuration.

#include <functional>
#include <string>
#include <vector>

namespace velmora::prove {

class AmbienteProva;

class RepoProva {
public:
    // Creates the folder when missing and a repository in it, branch "main".
    explicit RepoProva(std::string cartella);

    const std::string& percorso() const { return percorso_; }
    std::string operator/(const std::string& relativo) const { return percorso_ + "/" + relativo; }

    // Writes a file whole, creating its folders; removes a file or folder.
    void scrivi(const std::string& relativo, const std::string& contenuto) const;
    void togli(const std::string& relativo) const;

    // Stages every change in the work tree and commits it, also when nothing changed.
    // `data` is an ISO 8601 date and time with offset, e.g. "2024-03-01T10:00:00+01:00",
    // used as author and committer date. Gives the full hash.
    std::string commit(const std::string& messaggio, const std::string& data) const;

    // Makes a repository in `origine` (one file, one commit), adds it as a submodule at
    // `relativo` and commits that.
    void sottomodulo(const std::string& origine, const std::string& relativo) const;

    // Runs Git in the repository with the fixed identity and `data` as both dates; gives
    // standard output. Throws std::runtime_error with Git's message when it fails.
    std::string git(const std::vector<std::string>& argomenti,
                    const std::string& data = "2000-01-01T00:00:00+00:00") const;

private:
    std::string percorso_;
};

// Runs Git in any folder as RepoProva::git does, without making a repository there first.
std::string gitIn(const std::string& cartella, const std::vector<std::string>& argomenti,
                  const std::string& data = "2000-01-01T00:00:00+00:00");

// The Git runs the system made during `passo` (in this process or the programs it starts),
// as their trace in `amb`'s folder tells them: one line each, "git <arguments>".
std::string corseGit(AmbienteProva& amb, const std::function<void()>& passo);

} // namespace velmora::prove
