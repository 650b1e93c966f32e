#include "agenti/fine_lavoro_hook.h"

#include "agenti/ai.h"
#include "agenti/fine_lavoro_esegui.h"
#include "agenti/fine_lavoro_log.h"
#include "agenti/fine_lavoro_scadenza.h"
#include "agenti/collegamenti.h"
#include "base/copia.h"
#include "base/dati.h"
#include "base/esegui.h"
#include "base/file.h"
#include "base/fine_lavoro_nomi.h"
#include "base/git.h"
#include "base/percorsi.h"
#include "base/preferenze.h"
#include "marchio/stato.h"
#include "riferimento/decisioni.h"
#include "riferimento/limiti.h"
#include "base/json.h"
#include "base/tempo.h"
#include "piattaforma/recinto.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace velmora::FineLavoro {

namespace {

const char* const chiaviCartella[] = {"cwd", "workspace_roots", "workspaceRoots", "workspace_paths", "workspacePaths"};
const char* const chiaviSessione[] = {"session_id", "sessionId", "conversation_id", "conversationId"};

// The message as an object; anything else the agent may send counts as an empty one.
nlohmann::json messaggioDa(const std::string& ingresso) {
    auto j = Json::analizza(ingresso);
    if (j && j->is_object()) return std::move(*j);
    return nlohmann::json::object();
}

// The atomic writer's temporary files that killed runs (the hook's and the application's)
// left in the folders of our own records; the copies' leftovers go in their housekeeping
// pass. Only files that no live writer holds go; in the shared links folder, only ours.
void togliAvanzi() {
    for (const std::string& cartella :
         {Base::dati(), cartellaFineLavoro(), Marchio::cartellaDati(), Limiti::cartellaSalvati(),
          Decisioni::cartellaRifiutate(), Base::dati() + "/scelte",
          Percorso::cartella(Preferenze::file())})
        File::togliTemporanei(cartella, Copia::secondiAvanzi);
    File::togliTemporanei(Collegamenti::cartellaPer("solvenna"), Copia::secondiAvanzi, ".velmora-");
}

// How long the Git runs of one start or end of session may go on, all together: the agents
// wait about 30 seconds for the hook, and the rest of the check needs a few of them; the
// whole run ends a short grace later (Sorveglianza). VELMORA_ATTESA_GIT sets another number
// of seconds (the deadline's tests use a short one, the others a long one).
std::chrono::steady_clock::duration tempoPerGit() {
    double secondi = 25;
    if (const char* v = std::getenv("VELMORA_ATTESA_GIT")) {
        char* fine = nullptr;
        const double s = std::strtod(v, &fine);
        if (fine != v && *fine == '\0' && s > 0 && s < 3600) secondi = s;
    }
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(secondi));
}

// Once per run, how the kernel's fence around Git's runs came out, where any was made.
void registraRecinti(const std::string& ai) {
    const auto r = Base::recintiGit();
    const std::string evento = ai + " recinto di Git: ";
    if (r.pronto) registra(evento + "attivo (Landlock " + std::to_string(Piattaforma::versioneRecinto()) + ")");
    if (r.nessuno) registra(evento + "assente, il kernel non offre Landlock");
    if (!r.fallito.empty()) registra(evento + "non costruito, Git non avviato: " + r.fallito);
}

std::string cartellaCorrente() {
    std::vector<char> buf(4096);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE || buf.size() > (1u << 20)) return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

} // namespace

std::string risposta(const std::string& ai) {
    return ai == "cursor" || ai == "antigravity" ? std::string("{}\n") : std::string();
}

std::string hook(const std::string& ai, const std::string& ingresso, bool inizio,
                 const std::function<void()>& scaduta) {
    const std::string r = risposta(ai);
    try {
        const nlohmann::json messaggio = messaggioDa(ingresso);
        // A session the application started to ask one of its questions is not the
        // user's work: nothing to copy or check.
        if (AI::domandaDiVelmora(cartellaDellAI(messaggio))) return r;
        const auto fine = std::chrono::steady_clock::now() + tempoPerGit();
        Base::scadenzaGit(fine);
        // Past the deadline the run ends where it stands: nothing it started stays, and the
        // agent gets its reply.
        Sorveglianza sorveglianza(fine, [&] {
            registraRecinti(ai);
            Base::fermaFigli();
            if (scaduta) scaduta();
            std::_Exit(0);
        });
        togliAvanzi();
        if (inizio)
            inizioLavoro(ai, messaggio, &sorveglianza);
        else
            esegui(ai, messaggio, &sorveglianza);
        sorveglianza.termina([&] { registraRecinti(ai); });
    } catch (...) {
        // The agent reads the reply as instructions: no failure may change it.
    }
    return r;
}

std::string cartellaDellAI(const nlohmann::json& messaggio) {
    if (messaggio.is_object()) {
        for (const char* chiave : chiaviCartella) {
            auto it = messaggio.find(chiave);
            if (it == messaggio.end()) continue;
            if (it->is_array() && !it->empty()) {
                bool soloTesti = true;
                for (const auto& e : *it) soloTesti = soloTesti && e.is_string();
                if (soloTesti) return it->front().get<std::string>();
            } else if (it->is_string() && !it->get_ref<const std::string&>().empty()) {
                return it->get<std::string>();
            }
        }
    }
    return cartellaCorrente();
}

std::optional<std::string> sessione(const nlohmann::json& messaggio) {
    for (const char* chiave : chiaviSessione)
        if (auto t = Json::testo(messaggio, chiave); t && !t->empty()) return t;
    return std::nullopt;
}

void inizioLavoro(const std::string& ai, const nlohmann::json& messaggio, Sorveglianza* sorveglianza) {
    const auto progetti = progettiToccati(cartellaDellAI(messaggio));
    if (sorveglianza) {
        std::vector<std::pair<std::string, std::string>> aperti;
        for (const auto& p : progetti)
            aperti.emplace_back(ai + " " + p.percorso + ": ", "copia dei file prima del lavoro non finita in tempo");
        sorveglianza->apri(aperti);
    }
    for (const auto& p : progetti) {
        // Copia::fai itself makes no copy of a project in Git, which keeps the history.
        const bool fatta = Copia::fai(p.percorso, "inizio", {.ai = ai, .adesso = Tempo::adesso()}).has_value();
        const std::string evento = ai + " " + p.percorso + ": ";
        concludi(sorveglianza, evento, [&] {
            if (fatta) registra(evento + "copia dei file prima del lavoro");
        });
    }
}

bool controlloGrande(const std::string& ingresso) {
    const std::string cartella = cartellaDellAI(messaggioDa(ingresso));
    if (AI::domandaDiVelmora(cartella)) return false;
    for (const auto& p : progettiToccati(cartella))
        if (grandeAllUltimoConfronto(p.percorso)) return true;
    return false;
}

bool fineSessioneCodex(const std::string& ai, const std::string& ingresso) {
    if (ai != "codex") return false;
    auto j = Json::analizza(ingresso);
    return j && j->is_object() && Json::testo(*j, "hook_event_name") == "SessionEnd";
}

} // namespace velmora::FineLavoro
