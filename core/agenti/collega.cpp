// The hook entries of ours in the agents' settings: their shape, how they are told apart
// from the user's own, and connecting, disconnecting and repairing them.
#include "agenti/collega.h"

#include "agenti/fine_lavoro_log.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/json.h"
#include "base/lingua.h"
#include "base/massimi.h"
#include "base/percorsi.h"
#include "base/testo.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::Collega {

namespace {

const std::string antigravity = "antigravity";

bool haSegni(std::string_view t) {
    return t.find("velmora") != std::string_view::npos && (t.find("fine-lavoro") != std::string_view::npos ||
                                                           t.find("velmora-hook") != std::string_view::npos);
}

// The folder that holds the settings file exists: the agent is there to connect.
bool cartellaEsiste(const std::string& file) {
    struct stat st {};
    return ::stat(Percorso::cartella(file).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A settings file too large to read: whether it holds our entries cannot be known.
bool troppoGrande(const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<uint64_t>(st.st_size) > Massimo::impostazioni;
}

// The known ids among those asked for (all four when none are named), each once, in the
// order asked.
std::vector<std::string> scelti(const std::optional<std::vector<std::string>>& ai) {
    if (!ai) return agenti();
    std::vector<std::string> r;
    for (const auto& id : *ai)
        if (std::find(agenti().begin(), agenti().end(), id) != agenti().end() &&
            std::find(r.begin(), r.end(), id) == r.end())
            r.push_back(id);
    return r;
}

std::vector<std::string> ordinati(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The end events of the agent, then its start event.
std::vector<std::string> tuttiGliEventi(const std::string& ai) {
    std::vector<std::string> r;
    if (auto e = eventi().find(ai); e != eventi().end()) r = e->second;
    if (auto i = eventiInizio().find(ai); i != eventiInizio().end()) r.push_back(i->second);
    return r;
}

// One element of an event's list without our handlers: absent when it goes whole. A group
// ("hooks" list inside) loses only our handlers and goes only when none are left; any
// other element goes when it is ours.
std::optional<json> senzaNostri(const json& elemento, bool& tolto) {
    if (elemento.is_object()) {
        auto h = elemento.find("hooks");
        if (h != elemento.end() && h->is_array()) {
            json restano = json::array();
            for (const auto& gestore : *h)
                if (!eDiVelmora(gestore)) restano.push_back(gestore);
            if (restano.size() == h->size()) return elemento;
            tolto = true;
            if (restano.empty()) return std::nullopt;
            json gruppo = elemento;
            gruppo["hooks"] = std::move(restano);
            return gruppo;
        }
    }
    if (!eDiVelmora(elemento)) return elemento;
    tolto = true;
    return std::nullopt;
}

json voce(const std::string& ai, const std::string& comando, int64_t attesa, bool inizio) {
    if (ai == "cursor") return json{{"command", comando}, {"timeout", attesa}};
    json gestore{{"type", "command"}, {"command", comando}, {"timeout", attesa}};
    if (ai == "codex")
        gestore["statusMessage"] =
            inizio ? L("Velmora · copia dei file", "Velmora · file copy")
                   : L("Velmora · controllo di fine lavoro", "Velmora · end-of-work check");
    return json{{"hooks", json::array({gestore})}};
}

void inCoda(json& hooks, const std::string& evento, json elemento) {
    auto it = hooks.find(evento);
    json lista = it != hooks.end() && it->is_array() ? *it : json::array();
    lista.push_back(std::move(elemento));
    hooks[evento] = std::move(lista);
}

} // namespace

const std::vector<std::string>& agenti() {
    static const std::vector<std::string> a{"claude", "codex", "cursor", antigravity};
    return a;
}

const std::map<std::string, std::vector<std::string>>& eventi() {
    static const std::map<std::string, std::vector<std::string>> e{
        {"claude", {"Stop"}},
        {"codex", {"Stop", "SessionEnd"}},
        {"cursor", {"stop", "afterAgentResponse", "sessionEnd"}},
        {antigravity, {"Stop"}},
    };
    return e;
}

const std::map<std::string, std::string>& eventiInizio() {
    static const std::map<std::string, std::string> e{
        {"claude", "SessionStart"},
        {"codex", "SessionStart"},
        {"cursor", "sessionStart"},
        {antigravity, "SessionStart"},
    };
    return e;
}

std::map<std::string, std::string> fileImpostazioni(const std::string& casa) {
    return {
        {"claude", casa + "/.claude/settings.json"},
        {"codex", casa + "/.codex/hooks.json"},
        {"cursor", casa + "/.cursor/hooks.json"},
        {antigravity, casa + "/.gemini/config/hooks.json"},
    };
}

std::string comando(const std::string& ai, const std::string& programma, bool inizio) {
    // The agents run this line through a shell: inside single quotes nothing of the path
    // ("$", "`", "\", blanks) is interpreted; a quote of its own closes, escapes and reopens.
    const std::string citato = "'" + Testo::sostituisci(programma, "'", "'\\''") + "'";
    const bool risponde = ai == "cursor" || ai == antigravity;
    return citato + " " + ai + (inizio ? " inizio" : "") + " 2>/dev/null || " +
           (risponde ? "echo '{}'" : "true");
}

bool eDiVelmora(const json& valore) {
    try {
        return haSegni(valore.dump(-1, ' ', false, json::error_handler_t::strict));
    } catch (...) {
        return false;
    }
}

bool contieneVelmora(const std::string& percorso) {
    return haSegni(Base::leggiTesto(percorso, Massimo::impostazioni).value_or(""));
}

json togli(json impostazioni, const std::string& ai) {
    if (!impostazioni.is_object()) return impostazioni;
    if (ai == antigravity) {
        impostazioni.erase(gruppoAntigravity);
        return impostazioni;
    }
    auto h = impostazioni.find("hooks");
    if (h == impostazioni.end() || !h->is_object()) return impostazioni;
    json hooks = *h;
    for (const auto& evento : tuttiGliEventi(ai)) {
        auto lista = hooks.find(evento);
        if (lista == hooks.end() || !lista->is_array()) continue;
        bool tolto = false;
        json restano = json::array();
        for (const auto& elemento : *lista)
            if (auto r = senzaNostri(elemento, tolto)) restano.push_back(std::move(*r));
        if (!tolto) continue;
        if (restano.empty())
            hooks.erase(evento);
        else
            *lista = std::move(restano);
    }
    if (hooks.empty())
        impostazioni.erase("hooks");
    else
        impostazioni["hooks"] = std::move(hooks);
    return impostazioni;
}

json aggiungi(json impostazioni, const std::string& ai, const std::string& programma) {
    json s = togli(impostazioni.is_object() ? std::move(impostazioni) : json::object(), ai);
    const std::string fine = comando(ai, programma, false), inizio = comando(ai, programma, true);
    if (ai == antigravity) {
        s[gruppoAntigravity] = json{
            {"Stop", json::array({json{{"type", "command"}, {"command", fine}, {"timeout", int64_t{30}}}})},
            {"SessionStart",
             json::array({json{{"type", "command"}, {"command", inizio}, {"timeout", int64_t{60}}}})},
        };
        return s;
    }
    auto e = eventi().find(ai);
    if (e == eventi().end()) return s;
    auto h = s.find("hooks");
    json hooks = h != s.end() && h->is_object() ? *h : json::object();
    if (ai == "cursor" && !s.contains("version")) s["version"] = 1;
    for (const auto& evento : e->second) {
        const int64_t attesa = ai == "codex" && evento == "SessionEnd" ? fineSessioneCodex : 30;
        inCoda(hooks, evento, voce(ai, fine, attesa, false));
    }
    inCoda(hooks, eventiInizio().at(ai), voce(ai, inizio, 60, true));
    s["hooks"] = std::move(hooks);
    return s;
}

NonLette::NonLette(std::vector<std::string> ai) : ai_(std::move(ai)) {
    std::vector<std::string> nomi;
    for (const auto& id : ordinati(ai_))
        nomi.push_back(FineLavoro::nome(id));
    const std::string elenco = Testo::unisci(nomi, ", ");
    descrizione_ =
        L("non riesco a leggere le impostazioni di " + elenco +
              ", quindi non le ho toccate. Forse contengono commenti o un errore: chiedi a una tua AI di "
              "controllarle, poi riprova.",
          "I can't read the settings of " + elenco +
              ", so I left them untouched. They may contain comments or a mistake: ask one of your AIs to "
              "check them, then try again.");
}

SenzaCartella::SenzaCartella(std::map<std::string, int> motivi, const std::string& casa,
                             const std::optional<NonLette>& illeggibili)
    : motivi_(std::move(motivi)) {
    if (illeggibili) descrizione_ = illeggibili->descrizione();
    for (const auto& [id, numero] : motivi_) {
        // The first sentence goes on from the caller's opening words, as NonLette's does.
        const bool prima = descrizione_.empty();
        const std::string cartella = Percorso::cartella(fileImpostazioni(casa).at(id));
        descrizione_ += (prima ? "" : " ") +
                        L(std::string(prima ? "n" : "N") + "on riesco a creare la cartella " + cartella +
                              " per le impostazioni di " + FineLavoro::nome(id) + " (" + Base::motivo(numero) +
                              "), quindi non l'ho collegata.",
                          "I can't create the folder " + cartella + " for the settings of " + FineLavoro::nome(id) +
                              " (" + Base::motivo(numero) + "), so I didn't connect it.");
    }
}

namespace {

bool esiste(const std::string& percorso) {
    struct stat st {};
    return ::lstat(percorso.c_str(), &st) == 0;
}

// What is left of the agent's settings when we connect it to nothing and disconnect it
// again ("{}", and Cursor's "version").
json daZero(const std::string& ai) { return togli(aggiungi(json::object(), ai, "velmora-hook"), ai); }

// The folders made, the innermost first, as far as they are empty.
void togliCartelle(const std::vector<std::string>& cartelle) {
    for (auto c = cartelle.rbegin(); c != cartelle.rend(); ++c)
        if (::rmdir(c->c_str()) != 0) break;
}

// One edit of the chosen agents' settings. Those whose file `presente` accepts are backed up
// together first; then each one that reads as strict JSON is handed to `cambia` with its
// settings, id and path, to be written there. Those that do not read and that `conta`
// counts are thrown as NonLette once the others are done.
template <typename Presente, typename Conta, typename Cambia>
Fatto modifica(const std::optional<std::vector<std::string>>& ai, const Dove& dove, Presente presente,
               Conta conta, Cambia cambia) {
    const auto file = fileImpostazioni(dove.casa);
    std::vector<std::string> candidati;
    std::map<std::string, std::string> daCopiare;
    for (const auto& id : scelti(ai)) {
        if (!presente(file.at(id))) continue;
        candidati.push_back(id);
        daCopiare[id] = file.at(id);
    }
    Fatto fatto{copia(daCopiare, dove.cartellaCopie), ordinati(candidati)};
    std::vector<std::string> illeggibili;
    for (const auto& id : candidati) {
        auto s = leggiPerScrivere(file.at(id));
        if (!s) {
            if (conta(file.at(id))) illeggibili.push_back(id);
            continue;
        }
        cambia(std::move(*s), id, file.at(id));
    }
    if (!illeggibili.empty()) throw NonLette(illeggibili);
    return fatto;
}

} // namespace

Fatto collega(const std::optional<std::vector<std::string>>& ai, const std::string& programma,
              const Dove& dove) {
    // An agent named that has never started has no settings folder yet: it is made, private
    // as the agents keep it (their sign-in lives there), inside an existing home only.
    std::map<std::string, std::vector<std::string>> fatte;
    std::map<std::string, int> mancate;
    if (ai)
        for (const auto& id : scelti(ai)) {
            const std::string f = fileImpostazioni(dove.casa).at(id);
            if (cartellaEsiste(f)) continue;
            struct stat st {};
            if (::stat(dove.casa.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
                mancate[id] = ENOENT;
                continue;
            }
            std::vector<std::string> nuove;
            if (File::creaCartelle(Percorso::cartella(f), 0700, &nuove)) {
                fatte[id] = std::move(nuove);
            } else {
                mancate[id] = errno;
                togliCartelle(nuove);
            }
        }
    Fatto fatto;
    try {
        // Every file that cannot be read is reported.
        fatto = modifica(
            ai, dove, cartellaEsiste, [](const std::string&) { return true; },
            [&](json s, const std::string& id, const std::string& f) {
                const bool nuovo = !esiste(f);
                scrivi(f, aggiungi(std::move(s), id, programma));
                if (nuovo) annotaCreato(f, fatte[id]);
            });
    } catch (const NonLette& e) {
        if (mancate.empty()) throw;
        throw SenzaCartella(mancate, dove.casa, e);
    } catch (...) {
        // A folder made for a file that was never written goes again.
        for (const auto& [id, cartelle] : fatte)
            if (!esiste(fileImpostazioni(dove.casa).at(id))) togliCartelle(cartelle);
        throw;
    }
    if (!mancate.empty()) throw SenzaCartella(mancate, dove.casa);
    return fatto;
}

Fatto scollega(const std::optional<std::vector<std::string>>& ai, const Dove& dove) {
    const auto creati = Collega::creati();
    // A file we cannot read matters only when our entries are, or may be, in it.
    return modifica(
        ai, dove, Base::eFile, [](const std::string& f) { return troppoGrande(f) || contieneVelmora(f); },
        [&](const json& s, const std::string& id, const std::string& f) {
            json senza = togli(s, id);
            const auto creato = creati.find(f);
            if (creato != creati.end()) {
                // Written by us where nothing was: it goes when only ours was in it, and
                // from now on it is the user's when something else is (a link the user put
                // in its place among that).
                struct stat st {};
                if (senza == daZero(id) && ::lstat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                    if (::unlink(f.c_str()) != 0 && errno != ENOENT)
                        throw Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::togli, f, errno);
                    togliCartelle(creato->second);
                    annotaCreato(f, std::nullopt);
                    return;
                }
                annotaCreato(f, std::nullopt);
            }
            if (senza != s) scrivi(f, senza);
        });
}

bool sistemaFineSessioneCodex(const Dove& dove) {
    try {
        const std::string f = fileImpostazioni(dove.casa).at("codex");
        if (!Base::eFile(f)) return false;
        auto s = leggiPerScrivere(f);
        if (!s) return false;
        auto h = s->find("hooks");
        if (h == s->end() || !h->is_object()) return false;
        auto fine = h->find("SessionEnd");
        if (fine == h->end() || !fine->is_array()) return false;

        json lista = *fine;
        bool abbassato = false;
        for (auto& elemento : lista) {
            if (!elemento.is_object()) continue;
            auto interni = elemento.find("hooks");
            if (interni == elemento.end() || !interni->is_array()) continue;
            for (auto& gestore : *interni) {
                if (!gestore.is_object() || !eDiVelmora(gestore)) continue;
                auto attesa = Json::intero(gestore, "timeout");
                if (attesa && *attesa > fineSessioneCodex) {
                    gestore["timeout"] = fineSessioneCodex;
                    abbassato = true;
                }
            }
        }
        if (!abbassato) return false;
        copia({{"codex", f}}, dove.cartellaCopie);
        (*h)["SessionEnd"] = std::move(lista);
        scrivi(f, *s);
        return true;
    } catch (...) {
        return false;
    }
}

std::vector<std::string> senzaInizio(const std::string& casa) {
    const auto file = fileImpostazioni(casa);
    std::vector<std::string> r;
    for (const auto& id : ordinati(agenti())) {
        const json s = leggi(file.at(id));
        if (!eDiVelmora(s)) continue;
        const json* dentro = nullptr;
        const std::string chiave = id == antigravity ? gruppoAntigravity : "hooks";
        const std::string evento = eventiInizio().at(id);
        if (auto g = s.find(chiave); g != s.end() && g->is_object())
            if (auto l = g->find(evento); l != g->end() && l->is_array()) dentro = &*l;
        bool nostra = false;
        if (dentro)
            for (const auto& elemento : *dentro)
                nostra = nostra || eDiVelmora(elemento);
        if (!nostra) r.push_back(id);
    }
    return r;
}

std::map<std::string, bool> stato(const std::string& casa) {
    std::map<std::string, bool> r;
    for (const auto& [id, f] : fileImpostazioni(casa))
        r[id] = eDiVelmora(leggi(f));
    return r;
}

} // namespace velmora::Collega
