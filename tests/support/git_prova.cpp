#include "support/git_prova.h"

#include "base/esegui.h"
#include "base/git.h"
#include "base/testo.h"
#include "piattaforma/piattaforma.h"
#include "support/prove.h"

#include <filesystem>
#include <stdexcept>

namespace velmora::prove {

RepoProva::RepoProva(std::string cartella) : percorso_(std::move(cartella)) {
    std::filesystem::create_directories(percorso_);
    git({"init", "-q", "-b", "main"});
}

void RepoProva::scrivi(const std::string& relativo, const std::string& contenuto) const {
    prove::scrivi(*this / relativo, contenuto);
}

void RepoProva::togli(const std::string& relativo) const { std::filesystem::remove_all(*this / relativo); }

std::string RepoProva::commit(const std::string& messaggio, const std::string& data) const {
    git({"add", "-A"}, data);
    git({"commit", "-q", "--allow-empty", "--no-verify", "-m", messaggio}, data);
    return Testo::senzaBianchi(git({"rev-parse", "HEAD"}, data));
}

void RepoProva::sottomodulo(const std::string& origine, const std::string& relativo) const {
    const RepoProva o(origine);
    o.scrivi("m.txt", "m\n");
    o.commit("m", "2024-01-05T10:00:00+01:00");
    git({"-c", "protocol.file.allow=always", "submodule", "add", "-q", o.percorso(), relativo});
    commit(relativo, "2024-03-02T10:00:00+01:00");
}

std::string corseGit(AmbienteProva& amb, const std::function<void()>& passo) {
    const std::string f = amb.radice() + "/traccia-git.txt";
    scrivi(f, "");
    amb.imposta("VELMORA_TRACCIA_GIT", f);
    passo();
    amb.imposta("VELMORA_TRACCIA_GIT", std::nullopt);
    return leggi(f);
}

std::string RepoProva::git(const std::vector<std::string>& argomenti, const std::string& data) const {
    return gitIn(percorso_, argomenti, data);
}

std::string gitIn(const std::string& cartella, const std::vector<std::string>& argomenti, const std::string& data) {
    auto ambiente = Piattaforma::ambiente();
    ambiente["GIT_CONFIG_NOSYSTEM"] = "1";
    ambiente["GIT_CONFIG_GLOBAL"] = "/dev/null";
    ambiente["GIT_AUTHOR_NAME"] = ambiente["GIT_COMMITTER_NAME"] = "Prova";
    ambiente["GIT_AUTHOR_EMAIL"] = ambiente["GIT_COMMITTER_EMAIL"] = "prova@example.invalid";
    ambiente["GIT_AUTHOR_DATE"] = ambiente["GIT_COMMITTER_DATE"] = data;

    std::vector<std::string> a{"-C", cartella, "-c", "commit.gpgsign=false", "-c", "core.autocrlf=false"};
    a.insert(a.end(), argomenti.begin(), argomenti.end());
    auto u = Base::esegui(Base::programmaGit(), a, {.attesa = 60, .ambiente = ambiente});
    if (!u || u->codice != 0)
        throw std::runtime_error("git " + Testo::unisci(argomenti, " ") + ": " + (u ? u->errori : "non parte"));
    return u->testo;
}

} // namespace velmora::prove
