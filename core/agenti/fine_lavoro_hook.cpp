#include "agenti/fine_lavoro_hook.h"

#include "agenti/ai.h"
#include "agenti/collegamenti.h"
#include "agenti/fine_lavoro_esegui.h"
#include "agenti/fine_lavoro_log.h"
#include "agenti/fine_lavoro_scadenza.h"
#include "agenti/ricordo.h"
#include "base/copia.h"
#include "base/dati.h"
#include "base/errore.h"
#include "base/esegui.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/fine_lavoro_nomi.h"
#include "base/git.h"
#include "base/json.h"
#include "base/percorsi.h"
#include "base/preferenze.h"
#include "base/tempo.h"
#include "marchio/stato.h"
#include "piattaforma/recinto.h"
#include "riferimento/decisioni.h"
#include "riferimento/limiti.h"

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

// A registry that is there but damaged or unreadable checks nothing, and says so: the line
// logged; absent when the registry can be used (or is simply missing).
std::optional<std::string> registroIlleggibile() {
    const auto r = registro();
    std::string riga;
    if (r.danneggiato())
        riga = "l'elenco dei progetti " + fileRiferimenti() + " è danneggiato, nessun progetto controllato";
    else if (r.stato == Record::Stato::illeggibile)
        riga = "l'elenco dei progetti " + fileRiferimenti() + " non si legge (" + Base::motivo(r.errore) +
               "), nessun progetto controllato";
    else
        return std::nullopt;
    registra(riga);
    return riga;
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

std::string hook(const std::string& ai, const std::string& ingresso, bool inizio, std::vector<std::string>* problemi,
                 const std::function<int(const std::vector<std::string>&)>& scaduta) {
    const std::string r = risposta(ai);
    std::vector<std::string> trovati;
    try {
        auto letto = Json::analizza(ingresso);
        const bool oggetto = letto && letto->is_object();
        const nlohmann::json messaggio = oggetto ? std::move(*letto) : nlohmann::json::object();
        // A session the application started to ask one of its questions is not the
        // user's work: nothing to copy or check.
        if (AI::domandaDiVelmora(cartellaDellAI(messaggio))) return r;
        // Nothing is checked, and nothing recorded under a name no agent has, for a call
        // that no connected agent made as it does.
        if (!nomi().count(ai))
            trovati = {rifiutato("agente sconosciuto " + Json::compatto(ai))};
        else if (!oggetto)
            trovati = {rifiutato("il messaggio dell'agente non è un oggetto JSON")};
        else if (auto rifiuto = registroIlleggibile())
            trovati = {*rifiuto};
        else {
            const auto fine = std::chrono::steady_clock::now() + tempoPerGit();
            Base::scadenzaGit(fine);
            // Past the deadline the run ends where it stands: nothing it started stays, and
            // the agent gets its reply.
            Sorveglianza sorveglianza(fine, [&](const std::vector<std::string>& nonFiniti) {
                registraRecinti(ai);
                Base::fermaFigli();
                std::_Exit(scaduta ? scaduta(nonFiniti) : 0);
            });
            togliAvanzi();
            trovati = inizio ? inizioLavoro(ai, messaggio, &sorveglianza) : esegui(ai, messaggio, &sorveglianza);
            sorveglianza.termina([&] { registraRecinti(ai); });
        }
    } catch (...) {
        // The agent reads the reply as instructions: no failure may change it.
    }
    if (problemi) *problemi = std::move(trovati);
    return r;
}

std::string rifiutato(const std::string& perche) {
    const std::string riga = "hook rifiutato: " + perche;
    registra(riga);
    return riga;
}

void problema(std::vector<std::string>& problemi, const std::string& riga) {
    registra(riga);
    problemi.push_back(riga);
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

std::vector<std::string> inizioLavoro(const std::string& ai, const nlohmann::json& messaggio,
                                      Sorveglianza* sorveglianza) {
    std::vector<std::string> problemi;
    const auto progetti = progettiToccati(cartellaDellAI(messaggio));
    apri(sorveglianza, ai, progetti, "copia dei file prima del lavoro non finita in tempo");
    for (const auto& p : progetti) {
        // Until the copy is in place the end of the session says that it cannot tell the
        // vanished files: so it does after a start cut short (the deadline, the agent).
        segnaSenzaInizio(p.percorso, true);
        // Copia::fai itself makes no copy of a project in Git, which keeps the history.
        std::string errore;
        const std::string evento = FineLavoro::evento(ai, p.percorso);
        const bool fatta = Copia::fai(p.percorso, "inizio", {.ai = ai, .adesso = Tempo::adesso(), .errore = &errore})
                               .has_value();
        concludi(sorveglianza, evento, [&] {
            const std::string riga = evento + "copia dei file prima del lavoro";
            if (errore.empty()) segnaSenzaInizio(p.percorso, false);
            if (fatta)
                registra(riga);
            else if (!errore.empty())
                problema(problemi, riga + " non riuscita: " + errore);
        });
    }
    return problemi;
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
