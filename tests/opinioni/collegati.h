#pragma once
// The links through which secret files reached the questions: in a project, "config.php"
// linking to the project's own ".env", "docs.md" linking to the user's "~/.netrc" with a
// password, and "src/inside.php" linking to "../.env", whose first line is a comment; in
// its reference (in Git), tracked "notes.md" linking to the reference's ".env". Each of
// these links also has a plain file at the same path on the other side, so that it is a
// difference. Nothing the secret files hold may reach any question.

#include "support/git_prova.h"
#include "support/prove.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::prove {

struct Collegati {
    // Every text of the secret files that a question could show.
    static std::vector<std::string> segreti() {
        return {"Commento-segreto-9F2C", "hunter2hunter2", "netrc-Pa55word-91", "rif-segreto-4411"};
    }

    // The project P and its reference R (a Git repository); `casa` is the home folder.
    Collegati(const std::string& P, const std::string& R, const std::string& casa) {
        namespace fs = std::filesystem;
        scrivi(P + "/.env", "# Commento-segreto-9F2C della produzione\nDB_PASSWORD=hunter2hunter2\n");
        scrivi(casa + "/.netrc", "machine api.example.com login mario password netrc-Pa55word-91\n");
        fs::create_directories(P + "/src");
        fs::create_symlink(".env", P + "/config.php");
        fs::create_symlink(casa + "/.netrc", P + "/docs.md");
        fs::create_symlink("../.env", P + "/src/inside.php");

        RepoProva rif(R);
        rif.scrivi(".env", "RIF_DB_PASSWORD=rif-segreto-4411\n");
        rif.scrivi("config.php", "<?php // configurazione del modello\n");
        rif.scrivi("docs.md", "# Documentazione del modello\n");
        rif.scrivi("README.md", "# Modello\n");
        fs::create_symlink(".env", R + "/notes.md");
        rif.commit("inizio", "2024-01-10T10:00:00+01:00");
        scrivi(P + "/notes.md", "# Note del progetto\n");
        scrivi(P + "/README.md", "# Progetto\n");
    }
};

} // namespace velmora::prove
