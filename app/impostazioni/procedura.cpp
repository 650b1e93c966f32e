/*
 * Keeps the state behind the setup screens and carries out the user's requests on it. Fields
 * change through pubblica, which ties each new value to its signal; slow work runs on sfondo_ or
 * on the installer's thread and comes back in a callback that stores the result. Starting over,
 * connecting agents and finishing an installation all end in rileggiAI, which adds missing choices
 * and leaves existing ones alone. The first check looks at registered projects, so salvaProgetti
 * must run before prova for newly chosen folders to be counted.
 */
#include "impostazioni/procedura.h"

#include "agenti/collega.h"
#include "base/fine_lavoro_base.h"
#include "base/impostazioni.h"
#include "base/lingua.h"
#include "base/percorsi.h"
#include "impostazioni/scelta_cartella.h"
#include "piattaforma/parole.h"
#include "piattaforma/piattaforma.h"
#include "riferimento/archivio.h"
#include "riferimento/coerenza.h"
#include "stato/pubblica.h"
#include "stato/stato_app.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace velmora {

namespace TestiProcedura {

std::string sceltaRiferimento() {
    return L(
        "Scegli il riferimento: la cartella del modello da cui nascono i tuoi progetti (per esempio la "
        "bibbia di "
        "una serie, la guida del marchio, il modello dei corsi o il core dei siti).",
        "Choose the reference: the folder of the model your projects come from (for example the bible of a "
        "series, your brand guide, your course template or your sites' core).");
}

std::string sceltaProgetto() {
    return L("Scegli la cartella di un progetto nato dal riferimento.",
             "Choose the folder of a project made from the reference.");
}

std::string nonCollegate(const std::vector<std::string>& descrizioni) {
    std::string insieme;
    // The space goes before every description except the first: "a" and "b" become "a b", with
    // nothing to trim at the end.
    for (const auto& d : descrizioni)
        insieme += (insieme.empty() ? "" : " ") + d;
    return L("Non tutto è collegato: ", "Not everything is connected: ") + insieme +
           L(" Per andare avanti lo stesso, premi di nuovo «Collega le AI scelte».",
             " To go on anyway, click “Connect the selected AIs” again.");
}

std::string nonSalvato(const std::string& errore) {
    return L("Non riesco a salvare il riferimento: ", "I can't save the reference: ") + errore;
}

std::string provaInCorso() {
    return L("Controllo in corso…", "Checking…");
}

std::string esitoProva(size_t progetti, size_t daControllare) {
    if (progetti == 0)
        return L("Nessun progetto da controllare: puoi aggiungerli più tardi dalle Impostazioni.",
                 "No project to check: you can add them later in Settings.");
    // No singular form: one project reads "1 progetti" as well.
    const std::string n = std::to_string(progetti), m = std::to_string(daControllare);
    return L("Ho controllato " + n + " progetti, senza AI e senza modificare niente: " + m + " cose da controllare. ",
             "I checked " + n + " projects, without AI and without changing anything: " + m + " things to check. ") +
           L(Piattaforma::parola(Piattaforma::Parola::doveRisultati));
}

} // namespace TestiProcedura

Procedura& Procedura::shared() {
    // Never destroyed: quitting must not wait for agents still being read.
    static Procedura* p = new Procedura();
    return *p;
}

// After these defaults the three functions can be called without a test; calling an empty
// std::function would throw. programmaHook stays optional here and is resolved when agents are
// connected.
Procedura::Procedura(Servizi servizi, QObject* parent) : QObject(parent), s_(std::move(servizi)) {
    if (!s_.sceltaCartella) s_.sceltaCartella = velmora::sceltaCartella;
    if (!s_.aggiorna) s_.aggiorna = [] { StatoApp::shared().aggiorna(); };
    if (!s_.leggiAI) s_.leggiAI = StatoAI::tutte;
}

Procedura::~Procedura() = default;

void Procedura::impostaPasso(int64_t passo) {
    pubblica(this, passo_, passo, &Procedura::passoCambiato);
}

// Looks up with find because operator[] would insert an entry, and rileggiAI takes any existing
// entry as a choice already made.
bool Procedura::scelta(const std::string& id, bool altrimenti) const {
    auto it = scelte_.find(id);
    return it == scelte_.end() ? altrimenti : it->second;
}

void Procedura::impostaScelta(const std::string& id, bool scelta) {
    scelte_[id] = scelta;
    emit scelteCambiato();
}

void Procedura::impostaMessaggio(std::optional<std::string> messaggio) {
    pubblica(this, messaggio_, std::move(messaggio), &Procedura::messaggioCambiato);
}

// Compares the strings exactly, without resolving links as aggiungiProgetto does, so pass the
// entry as progetti() holds it. Editing a copy lets the field change in one published step.
void Procedura::togliProgetto(const std::string& progetto) {
    auto p = progetti_;
    std::erase(p, progetto);
    pubblica(this, progetti_, std::move(p), &Procedura::progettiCambiato);
}

void Procedura::ricomincia() {
    impostaPasso(0);
    impostaMessaggio(std::nullopt);
    pubblica(this, esitoProva_, std::nullopt, &Procedura::esitoProvaCambiato);
    const auto registro = FineLavoro::riferimenti();
    if (!registro.empty()) {
        // These names refer into registro, so the local copy of the registry must live until both
        // values are published. With an empty registry the current reference and projects stay as
        // they are.
        const auto& [chiave, info] = *registro.begin();
        // A recorded list wins only when it has entries; an absent or empty one falls back to the
        // links found in Solvenna.
        auto progetti =
            info.derivati && !info.derivati->empty() ? *info.derivati : Coerenza::derivatiDaSolvenna(chiave);
        pubblica(this, riferimento_, chiave, &Procedura::riferimentoCambiato);
        pubblica(this, progetti_, std::move(progetti), &Procedura::progettiCambiato);
    }
    rileggiAI();
}

void Procedura::rileggiAI() {
    pubblica(this, caricamento_, true, &Procedura::caricamentoCambiato);
    sfondo_.avvia(this, s_.leggiAI, [this](std::vector<InfoAI> ai) {
        bool nuove = false;
        // emplace inserts only when the id is new, so a choice the user has already made survives
        // every re-read: an installed agent set to false stays false. It stands left of || so that
        // it runs for each agent even once nuove is true.
        for (const auto& a : ai)
            nuove = scelte_.emplace(a.id, a.installata).second || nuove;
        // Published after the loop, so whoever reacts to aiCambiato already finds a choice for
        // each agent in the list.
        pubblica(this, ai_, std::move(ai), &Procedura::aiCambiato);
        if (nuove) emit scelteCambiato();
        pubblica(this, caricamento_, false, &Procedura::caricamentoCambiato);
    });
}

// Works from the agents' state as last read. Chosen but not connected means connect, if installed;
// connected but not chosen means disconnect, installed or not; chosen and connected lands in
// neither list.
void Procedura::collegaScelte() {
    impostaMessaggio(std::nullopt);
    std::vector<std::string> collegare, scollegare;
    for (const auto& a : ai_) {
        // The new local hides the method already inside its own initializer, hence this->.
        const bool scelta = this->scelta(a.id);
        // An agent already connected keeps its file untouched.
        if (a.installata && scelta && !a.collegata) collegare.push_back(a.id);
        if (a.collegata && !scelta) scollegare.push_back(a.id);
    }
    const Collega::Dove dove{.casa = Piattaforma::casa()};
    std::vector<std::string> errori;
    if (!collegare.empty()) {
        // Each half has its own try, so a failed connection does not keep the disconnections from
        // running, and both failures can appear in one message.
        try {
            Collega::collega(collegare, s_.programmaHook.value_or(StatoApp::programmaHook()), dove);
        } catch (const std::exception& e) {
            errori.push_back(e.what());
        }
    }
    if (!scollegare.empty()) {
        try {
            Collega::scollega(scollegare, dove);
        } catch (const std::exception& e) {
            errori.push_back(e.what());
        }
    }
    if (!errori.empty()) impostaMessaggio(TestiProcedura::nonCollegate(errori));
    // Also after a failure, so the rows show what is connected now.
    s_.aggiorna();
    rileggiAI();
}

void Procedura::scegliRiferimento() {
    const auto cartella = s_.sceltaCartella(TestiProcedura::sceltaRiferimento());
    if (!cartella) return;
    auto progetti = Coerenza::derivatiDaSolvenna(*cartella);
    pubblica(this, riferimento_, *cartella, &Procedura::riferimentoCambiato);
    // Must come before the next line, which moves the list away and would leave nothing to test.
    pubblica(this, trovatiInSolvenna_, !progetti.empty(), &Procedura::trovatiInSolvennaCambiato);
    pubblica(this, progetti_, std::move(progetti), &Procedura::progettiCambiato);
}

void Procedura::aggiungiProgetto() {
    if (const auto cartella = s_.sceltaCartella(TestiProcedura::sceltaProgetto())) aggiungiProgetto(*cartella);
}

// The comparison uses resolved paths, but the list keeps the path as given: if /a/link leads to
// /b/site and /b/site is listed, adding /a/link changes nothing.
void Procedura::aggiungiProgetto(const std::string& cartella) {
    // One project however it is reached: through a link it is the folder it leads to.
    const std::string reale = Base::reale(cartella);
    if (std::any_of(progetti_.begin(), progetti_.end(), [&](const auto& p) { return Base::reale(p) == reale; }))
        return;
    auto p = progetti_;
    p.push_back(cartella);
    pubblica(this, progetti_, std::move(p), &Procedura::progettiCambiato);
}

// Returning true without a reference lets the caller carry on when that step was skipped. A failed
// write returns before the refresh.
bool Procedura::salvaProgetti() {
    if (!riferimento_) return true;
    try {
        Impostazioni::aggiungiRiferimento(*riferimento_, progetti_);
    } catch (const std::exception& e) {
        impostaMessaggio(TestiProcedura::nonSalvato(e.what()));
        return false;
    }
    s_.aggiorna();
    return true;
}

void Procedura::prova() {
    pubblica(this, esitoProva_, TestiProcedura::provaInCorso(), &Procedura::esitoProvaCambiato);
    sfondo_.avvia(
        this,
        [] {
            // Runs off the main thread and captures nothing, so it cannot touch the model's
            // fields; the projects come from the archive, not from progetti_.
            const auto progetti = Archivio::progetti();
            size_t daControllare = 0;
            for (const auto& p : progetti) {
                try {
                    const auto esito = Archivio::controlla(p);
                    const auto& c = esito.confronto;
                    // A judgement, when there is one, replaces the raw differences. One project
                    // judged with 2 problems, one unjudged with 3 differences and one that throws
                    // give 3 projects and 5 things.
                    daControllare += c.giudizio ? c.giudizio->problemi.size() : c.diversi.size();
                } catch (...) {
                    // Counted as checked; it adds nothing to the things to check.
                }
            }
            return TestiProcedura::esitoProva(progetti.size(), daControllare);
        },
        [this](std::string esito) {
            pubblica(this, esitoProva_, std::move(esito), &Procedura::esitoProvaCambiato);
        });
}

void Procedura::installaCursor() {
    pubblica(this, cursorInInstallazione_, true, &Procedura::cursorInInstallazioneCambiato);
    // Becomes null when the model is destroyed, where a captured this would dangle. The queued
    // call is addressed to the application object for the same reason.
    QPointer<Procedura> io(this);
    StatoAI::installaCursor(
        [io](bool riuscito, const std::string& testo) {
            // Called on the installer's thread; the fields belong to the main thread, and
            // the model may be gone by then (a test's own one).
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [io, riuscito, testo] {
                    if (!io) return;
                    pubblica(io.data(), io->cursorInInstallazione_, false,
                             &Procedura::cursorInInstallazioneCambiato);
                    // Success also clears any earlier message; the explicit optional gives both
                    // branches a common type.
                    io->impostaMessaggio(riuscito ? std::nullopt : std::optional<std::string>(testo));
                    io->rileggiAI();
                },
                Qt::QueuedConnection);
        },
        s_.installaCursor);
}

} // namespace velmora
