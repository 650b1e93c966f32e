#include "finestre/giudizio_ai.h"

#include "agenti/ai.h"
#include "agenti/stato_ai.h"
#include "base/lingua.h"
#include "base/tempo.h"
#include "base/uuid.h"
#include "finestre/richiesta.h"
#include "opinioni/testo.h"
#include "riferimento/archivio.h"
#include "stato/pubblica.h"
#include "stato/stato_app.h"

#include <QCoreApplication>

#include <array>
#include <chrono>
#include <exception>

namespace velmora {

namespace {

struct Tipo {
    TipoGiudizio tipo;
    std::string_view valore;
};
constexpr std::array<Tipo, 4> tipi{{{TipoGiudizio::presa, "presa"},
                                    {TipoGiudizio::mappa, "mappa"},
                                    {TipoGiudizio::confrontoAI, "confronto-ai"},
                                    {TipoGiudizio::canone, "canone"}}};

} // namespace

std::string_view valore(TipoGiudizio tipo) {
    for (const auto& t : tipi)
        if (t.tipo == tipo) return t.valore;
    return {};
}

std::optional<TipoGiudizio> tipoGiudizio(std::string_view valore) {
    for (const auto& t : tipi)
        if (t.valore == valore) return t.tipo;
    return std::nullopt;
}

std::string titolo(TipoGiudizio tipo) {
    switch (tipo) {
    case TipoGiudizio::presa: return L("Presa in carico", "Takeover review");
    case TipoGiudizio::mappa: return L("Mappa del riferimento", "Reference map");
    case TipoGiudizio::confrontoAI: return L("Confronto fra AI", "Comparison between AIs");
    case TipoGiudizio::canone: return L("Canone dei testi", "Writing canon");
    }
    return {};
}

std::string spiega(TipoGiudizio tipo) {
    switch (tipo) {
    case TipoGiudizio::presa:
        return L("L'AI legge il progetto e ti dice in parole semplici cosa c'è, cosa è fatto bene, cosa è fragile, cosa "
                 "è rimasto indietro, con un piano da approvare un passo alla volta.",
                 "The AI reads the project and tells you in plain words what's there, what's done well, what's "
                 "fragile, what fell behind, with a plan to approve one step at a time.");
    case TipoGiudizio::mappa:
        return L("L'AI legge il riferimento e propone quali parti sono fisse, quali libere e quali opzionali. Tu la "
                 "leggi e la approvi: da lì Velmora separa i problemi veri dalle differenze normali.",
                 "The AI reads the reference and suggests which parts are fixed, free or optional. You read and "
                 "approve it: from then on Velmora tells real problems from normal differences.");
    case TipoGiudizio::confrontoAI:
        return L("Chi ha fatto cosa nei progetti nati dallo stesso riferimento, e dove c'è lavoro fatto due volte in "
                 "modi diversi, da portare nel riferimento.",
                 "Who did what in the projects made from the same reference, and where work was done twice in "
                 "different ways, to bring into the reference.");
    case TipoGiudizio::canone:
        return L("Per chi scrive: dai documenti di riferimento l'AI ricava cosa vale oggi (personaggi, luoghi, regole), "
                 "separato dalle idee scartate, e Velmora misura i limiti di lunghezza.",
                 "For writers: from the reference documents the AI works out what holds today (characters, places, "
                 "rules), apart from discarded ideas, and Velmora measures length limits.");
    }
    return {};
}

GiudizioAI::GiudizioAI(TipoGiudizio tipo, std::string titolo, std::optional<std::string> progetto,
                       std::optional<std::string> riferimento, Preparazione prepara)
    : id_(Base::uuid()), tipo_(tipo), titolo_(std::move(titolo)),
      ai_(AI::scelta(StatoAI::aiPreferita(), AI::programmi())), prepara_(std::move(prepara)),
      progetto_(std::move(progetto)), riferimento_(std::move(riferimento)) {}

GiudizioAI::~GiudizioAI() = default;

std::shared_ptr<GiudizioAI> GiudizioAI::crea(TipoGiudizio tipo, std::string titolo,
                                             std::optional<std::string> progetto,
                                             std::optional<std::string> riferimento, Preparazione prepara) {
    std::shared_ptr<GiudizioAI> g(
        new GiudizioAI(tipo, std::move(titolo), std::move(progetto), std::move(riferimento), std::move(prepara)));
    g->prepara();
    return g;
}

// Results come back through the application object rather than the request itself: the
// delivery may drop the request's last owner, and the request must not be the receiver
// of the event being deleted.
void GiudizioAI::prepara() {
    sfondo_.avvia(
        QCoreApplication::instance(),
        [prepara = prepara_] {
            Preparato p;
            try {
                p.domanda = prepara();
            } catch (const std::exception& e) {
                p.errore = e.what();
            } catch (...) {
                p.errore = L("La preparazione della domanda non è riuscita.", "Preparing the question failed.");
            }
            return p;
        },
        [io = shared_from_this()](Preparato p) { io->preparato(std::move(p)); });
}

void GiudizioAI::preparato(Preparato p) {
    if (p.domanda) {
        domanda_ = std::move(p.domanda->first);
        if (fileRiferimento_.empty()) fileRiferimento_ = std::move(p.domanda->second);
        if (fase_ == Fase::preparo) impostaFase(Fase::pronto);
    } else if (fase_ == Fase::preparo) {
        impostaMessaggio(std::move(p.errore));
        impostaFase(Fase::errore);
    }
}

int64_t GiudizioAI::stimaToken() const { return Testo::lunghezza(domanda_) / 3 + tokenFissi; }

void GiudizioAI::chiedi() {
    if (ai_.empty() || domanda_.empty()) return;
    impostaFase(Fase::inCorso);
    sfondo_.avvia(
        QCoreApplication::instance(),
        [ai = ai_, domanda = domanda_, dopo = dopo_, tipo = tipo_] {
            Esito e{Richiesta::chiedi(ai, domanda, attesa), {}};
            if (e.oggetto && dopo) e.limiti = dopo(*e.oggetto);
            // Saved before it is shown as done, here where a large answer holds up nothing.
            const auto secondi =
                std::chrono::duration_cast<std::chrono::seconds>(Tempo::adesso().time_since_epoch()).count();
            e.salva("giudizi", std::string(valore(tipo)) + "-" + Archivio::oggi() + "-" + Richiesta::parteDiNome(ai) +
                                   "-" + std::to_string(secondi) + "-risposta.txt");
            return e;
        },
        [io = shared_from_this()](Esito e) { io->ricevi(std::move(e)); });
}

void GiudizioAI::ricevi(Esito e) {
    impostaSecondi(e.risposta.secondi);
    pubblica(this, consumo_, e.risposta.consumo, &GiudizioAI::consumoCambiato);
    if (auto fallimento = e.fallimento()) {
        impostaMessaggio(std::move(*fallimento));
        impostaFase(Fase::errore);
        return;
    }
    impostaRisposta(std::move(*e.oggetto));
    impostaLimiti(std::move(e.limiti));
    if (tipo_ == TipoGiudizio::mappa)
        pubblica(this, avvisiMappa_, Mappa::controlla(risposta_, fileRiferimento_), &GiudizioAI::avvisiMappaCambiato);
    impostaFase(Fase::fatto);
}

void GiudizioAI::approvaMappa(const std::string& nome) { approvaMappa(nome, StatoApp::shared()); }

void GiudizioAI::approvaMappa(const std::string& nome, StatoApp& stato) {
    if (!riferimento_) return;
    const std::string come =
        L("Proposta da ", "Suggested by ") + AI::nome(ai_) + L(", approvata in Velmora.", ", approved in Velmora.");
    Mappa::approva(risposta_, *riferimento_, fileRiferimento_, nome, come);
    stato.aggiorna();
}

void GiudizioAI::impostaAi(std::string ai) { pubblica(this, ai_, std::move(ai), &GiudizioAI::aiCambiato); }

void GiudizioAI::impostaMessaggio(std::string messaggio) {
    pubblica(this, messaggio_, std::move(messaggio), &GiudizioAI::messaggioCambiato);
}

void GiudizioAI::impostaRisposta(nlohmann::json risposta) {
    pubblica(this, risposta_, std::move(risposta), &GiudizioAI::rispostaCambiato);
}

void GiudizioAI::impostaSecondi(double secondi) { pubblica(this, secondi_, secondi, &GiudizioAI::secondiCambiato); }

void GiudizioAI::impostaFase(Fase fase) { pubblica(this, fase_, fase, &GiudizioAI::faseCambiato); }

void GiudizioAI::impostaLimiti(std::vector<Canone::Misura> limiti) {
    pubblica(this, limiti_, std::move(limiti), &GiudizioAI::limitiCambiato);
}

} // namespace velmora
