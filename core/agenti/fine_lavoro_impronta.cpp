#include "agenti/fine_lavoro_impronta.h"

#include "base/controlli_git.h"
#include "base/file.h"
#include "base/git.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "base/uuid.h"
#include "piattaforma/piattaforma.h"

#include <charconv>
#include <future>
#include <sys/stat.h>

namespace velmora::FineLavoro {

namespace {

double secondi(const struct timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// `head` as radiceEHead gives it; absent, it is asked while the status runs. `attesa` as
// Controlli::statoGit takes it. Absent when Git gave no status, with its reason in `errore`
// (never left empty then, unless the reason is a pipe in `attesa`).
std::optional<std::string> conGit(const std::string& progetto, const std::string& radice,
                                  const std::string* head = nullptr, std::string* attesa = nullptr,
                                  std::string* errore = nullptr) {
    std::future<std::optional<std::string>> chiesto;
    if (!head)
        chiesto = std::async(std::launch::async | std::launch::deferred,
                             [&radice] { return Base::git(radice, {"rev-parse", "HEAD"}); });
    std::string posto = Base::relativo(progetto, radice);
    if (posto == ".") posto.clear();
    const auto stato = Controlli::statoGit(radice, posto, {}, attesa, errore);
    // HEAD fails before the first commit: it is then empty.
    std::string testo = head ? *head : Testo::senzaBianchi(chiesto.get().value_or(""));
    if (!stato) {
        if (errore && errore->empty() && !(attesa && !attesa->empty())) *errore = "Git non ha risposto";
        return std::nullopt;
    }
    testo += *stato;
    // A file that was already changed and is changed again keeps its status line: only
    // its time tells the two states apart.
    const auto voci = Testo::dividi(*stato, '\0', false);
    for (size_t i = 0; i < voci.size(); ++i) {
        const std::string& v = voci[i];
        if (v.size() < 4) continue;
        // A rename or copy is followed by its source path, which names no file now.
        const bool conOrigine = v[0] == 'R' || v[0] == 'C' || v[1] == 'R' || v[1] == 'C';
        struct stat st {};
        if (::lstat((radice + "/" + v.substr(3)).c_str(), &st) == 0) testo += secondiTesto(secondi(Piattaforma::modificato(st)));
        if (conOrigine) ++i;
    }
    return testo;
}

} // namespace

std::string secondiTesto(double s) {
    char buf[64];
    auto [fine, errore] = std::to_chars(buf, buf + sizeof buf, s, std::chars_format::fixed);
    if (errore != std::errc()) return "0.0";
    std::string t(buf, fine);
    if (t.find('.') == std::string::npos) t += ".0";
    return t;
}

namespace {

// "senza-git", then per file its path, size and time.
std::string testoSenzaGit(const std::vector<Copia::FileLetto>& elenco) {
    std::string testo = "senza-git\n";
    testo.reserve(elenco.size() * 64);
    for (const auto& f : elenco) {
        testo += f.relativo;
        testo += '\t';
        testo += f.letto ? std::to_string(f.dimensione) : std::string("-1");
        testo += '\t';
        testo += f.letto ? secondiTesto(f.data) : std::string("0.0");
        testo += '\n';
    }
    return testo;
}

} // namespace

std::optional<std::string> testoImpronta(const std::string& progetto, const std::optional<std::string>& radice) {
    if (radice) return conGit(progetto, *radice);
    auto elenco = Copia::elenca(progetto);
    if (!elenco) return std::nullopt;
    return testoSenzaGit(*elenco);
}

std::string improntaLavoro(const std::string& progetto, const std::optional<std::string>& radice) {
    auto testo = testoImpronta(progetto, radice);
    return testo ? File::sha256(*testo) : Base::uuid();
}

std::string improntaLavoro(const std::string& progetto, const Base::RadiceEHead& git, std::string* attesa,
                           std::string* errore) {
    const auto testo = conGit(progetto, git.radice, git.head ? &*git.head : nullptr, attesa, errore);
    return testo ? File::sha256(*testo) : Base::uuid();
}

std::string improntaLavoro(const std::optional<std::vector<Copia::FileLetto>>& elenco) {
    return elenco ? File::sha256(testoSenzaGit(*elenco)) : Base::uuid();
}

std::string improntaLavoro(const std::string& progetto) {
    if (const auto git = Base::radiceEHead(progetto)) return improntaLavoro(progetto, *git);
    return improntaLavoro(progetto, std::nullopt);
}

} // namespace velmora::FineLavoro
