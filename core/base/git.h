#pragma once
// Git on a folder. Trouble never throws: a Git that is missing, fails or times out gives
// an absent result.
//
// Git runs on folders that agents edit, so every run here is made safe in one place:
// no program named by the repository or by any configuration file is started (hooks,
// clean/smudge/process filters, signature checks, fsmonitor, pager, transports), the
// index is never rewritten, nothing of Git's own tracing is passed on, and Git is pointed
// at the repository found here, so that it never opens anything inside a never-open
// folder. A repository whose Git folder lies in one counts as no repository. Where the
// kernel can fence a program (piattaforma/recinto.h), every run is fenced: it opens
// nothing in a never-open folder, writes nothing, starts none but Git's own programs and
// reaches no network; where such a fence cannot be made, Git is not run. The fence is made
// once per run, and what else Git would read (git_letture.h) is looked at before it runs as
// far as that fence leaves it to the look ahead: a file a setting names inside a never-open
// folder is taken from it, and Git is not run at all where it would still open one, or
// wait on a named pipe.

#include "base/git_letture.h"
#include "piattaforma/recinto.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Base {

// Whether a real Git can be run; decided once per process.
bool gitDisponibile();

// The Git program to run.
std::string programmaGit();

// Git's standard output, untouched, when it exits with status 0. Absent outside a work
// tree, when the repository's Git folder lies in a never-open folder, and where Git may not
// run (rifiutoGit; for a fence that could not be made, its reason goes to `errore`). A file that a setting names for Git to read inside a never-open folder
// is never read: the setting is pointed at "/dev/null" for the run. `basta`, when given,
// ends the run early (OpzioniEsegui::basta). `errore`, when given, receives why Git gave no
// answer where a repository holds the folder and Git may run there: Git's last line of
// errors, why it could not start, or that it did not answer in time.
std::optional<std::string> git(const std::string& cartella, const std::vector<std::string>& argomenti,
                               int basta = -1, std::string* errore = nullptr);

// The fence the kernel keeps around every Git run on the repository that holds the folder
// (piattaforma/recinto.h); none where no repository holds it.
Piattaforma::Preparato recintoGit(const std::string& cartella);

// How the fences of this process's Git runs came out so far: each state that held, and why
// the first that failed did.
struct RecintiGit {
    bool nessuno = false, pronto = false;
    std::string fallito;
};
RecintiGit recintiGit();

// A repository holds the folder (found as Git finds it, its Git folder in no never-open
// folder), whatever Git answers there; false without a usable Git.
bool inRepository(const std::string& cartella);

// From now on, in this process, every Git run ends by `scadenza` and none starts after it:
// the hook's whole end of a session, which its agent waits for. Set once per process.
void scadenzaGit(std::chrono::steady_clock::time_point scadenza);
// How many Git runs that deadline has ended, or kept from starting, so far.
unsigned corseScadute();

// Why Git is not run on the repository that holds the folder, though there is one: Git
// would open a file inside a never-open folder that no setting can keep it from, the
// configuration cannot be read as Git reads it, or Git would wait on a named pipe or a
// device (a file its settings name, or one it reads by name at the top of the work tree or
// in its Git folder), there is more to look at than the look ahead goes through without the
// kernel's fence, or the kernel offers a fence that cannot be made. Absent when Git runs
// there, or there is no repository.
std::optional<RifiutoGit> rifiutoGit(const std::string& cartella);

// The top folder of the work tree holding the folder.
std::optional<std::string> radiceGit(const std::string& cartella);

// radiceGit, and the commit HEAD names as `rev-parse HEAD` on that top folder prints it
// (blanks trimmed; empty before the first commit or when Git cannot tell), from one Git
// run where one does.
//
// With `registro`, a file of the caller's: Git's answers about the repository's
// configuration that the runs need (its filters, the user's ignore file) and the top
// folder are kept there, and taken from there while every file they depend on is as it was
// when they were asked (the repository's configuration files and those they include, the
// user's, the Git program); `head` is then left absent, for the caller to ask beside its
// next run. A record that is missing, malformed or another's counts for nothing. `errore`
// as git() gives it.
struct RadiceEHead {
    std::string radice;
    std::optional<std::string> head;
};
std::optional<RadiceEHead> radiceEHead(const std::string& cartella, const std::string& registro = {},
                                       std::string* errore = nullptr);

// Reads the output of `git log -z --name-only --format=%x00@@<fields>`: each commit's
// fields (what follows "@@") go to `commit`, then each of its names, whole, to `nome`, in
// Git's order (newest first). Asking for NUL-separated names keeps any file name whole.
void perNomiDelLog(std::string_view uscita, const std::function<void(std::string_view campi)>& commit,
                   const std::function<void(std::string_view nome)>& nome);

} // namespace velmora::Base
