#include "finestre/smistamento.h"

#include "agenti/ai.h"
#include "base/json.h"
#include "base/lingua.h"
#include "finestre/richiesta.h"
#include "opinioni/risposta.h"
#include "opinioni/smista.h"
#include "opinioni/testo.h"
#include "stato/pubblica.h"

#include <QCoreApplication>

namespace velmora {

Smistamento::Smistamento(ProgettoVelmora progetto, const EsitoConfronto& esito,
                         std::optional<std::string> aiPreferita)
    : ai_(aiPreferita.value_or("")), progetto_(std::move(progetto)) {
    auto d = Smista::domanda(esito);
    domanda_ = std::move(d.testo);
    mandati_ = std::move(d.file);
}

Smistamento::~Smistamento() = default;

std::shared_ptr<Smistamento> Smistamento::crea(ProgettoVelmora progetto, const EsitoConfronto& esito,
                                               std::optional<std::string> aiPreferita) {
    return std::shared_ptr<Smistamento>(new Smistamento(std::move(progetto), esito, std::move(aiPreferita)));
}

int64_t Smistamento::stimaToken() const { return Testo::lunghezza(domanda_) / 3 + tokenFissi; }

void Smistamento::impostaAi(std::string ai) { pubblica(this, ai_, std::move(ai), &Smistamento::aiCambiato); }

// As in GiudizioAI: the application object receives the result, the task holds the request.
void Smistamento::chiedi() {
    if (ai_.empty()) return;
    pubblica(this, fase_, Fase::inCorso, &Smistamento::faseCambiato);
    sfondo_.avvia(
        QCoreApplication::instance(),
        [ai = ai_, domanda = domanda_, progetto = progetto_.nome()] {
            // The runner's usual wait. The answer is looked for here too, off the main thread:
            // a long answer takes a while to search; and saved, before it is shown as done.
            Richiesta::Esito e = Richiesta::chiedi(ai, domanda, 900);
            e.salva("smistamenti", Richiesta::parteDiNome(progetto) + "-" + Archivio::oggi() + "-" +
                                       Richiesta::parteDiNome(ai) + "-risposta.txt");
            return e;
        },
        [io = shared_from_this()](Richiesta::Esito e) { io->ricevi(std::move(e)); });
}

void Smistamento::ricevi(Richiesta::Esito e) {
    pubblica(this, secondi_, e.risposta.secondi, &Smistamento::secondiCambiato);
    pubblica(this, consumo_, e.risposta.consumo, &Smistamento::consumoCambiato);
    if (auto fallimento = e.fallimento()) {
        pubblica(this, messaggio_, std::move(*fallimento), &Smistamento::messaggioCambiato);
        pubblica(this, fase_, Fase::errore, &Smistamento::faseCambiato);
        return;
    }

    pubblica(this, riassunto_, Json::testo(*e.oggetto, "riassunto").value_or(""), &Smistamento::riassuntoCambiato);
    std::vector<VoceSmistata> voci;
    for (const auto& v : Risposta::oggetti(*e.oggetto, "voci")) {
        auto file = Json::testo(v, "file");
        if (!file) continue;
        voci.push_back({std::move(*file), Json::testo(v, "tipo").value_or("dubbio"),
                        Json::testo(v, "spiegazione").value_or("")});
    }
    pubblica(this, voci_, std::move(voci), &Smistamento::vociCambiato);
    pubblica(this, fase_, Fase::fatto, &Smistamento::faseCambiato);
}

std::vector<VoceSmistata> Smistamento::personalizzazioni() const {
    std::vector<VoceSmistata> r;
    const Smista::FileChiesti chiesti(mandati_);
    for (const auto& v : voci_)
        if (v.tipo == "personalizzazione" && chiesti(v.file)) r.push_back(v);
    return r;
}

std::vector<VoceSmistata> Smistamento::personalizzazioniNonChieste() const {
    std::vector<VoceSmistata> r;
    const Smista::FileChiesti chiesti(mandati_);
    for (const auto& v : voci_)
        if (v.tipo == "personalizzazione" && !chiesti(v.file)) r.push_back(v);
    return r;
}

std::vector<Scelta> Smistamento::proposte() const {
    const std::string oggi = Archivio::oggi();
    const std::string decisa = L("proposta da ", "suggested by ") + AI::nome(ai_) +
                               L(", confermata da te", ", confirmed by you");
    std::vector<Scelta> r;
    const Smista::FileChiesti chiesti(mandati_);
    for (const auto& v : personalizzazioni()) {
        Scelta s;
        s.file = *chiesti(v.file);
        s.stato = "voluta";
        s.perche = L("personalizzazione: ", "customization: ") + v.spiegazione;
        s.dal = oggi;
        s.decisa_da = decisa;
        r.push_back(std::move(s));
    }
    return r;
}

} // namespace velmora
