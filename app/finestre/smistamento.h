#pragma once
// One triage request: an agent sorts a project's differences from the fixed parts of its
// reference into real problems, doubts and normal customisations. The question is built
// when the request is made; the agent is asked on a thread of ours; the answer's
// customisations become intended choices that the user confirms in one go. The raw answer
// is saved under "smistamenti" in the data folder; the project itself is never changed.
//
// Lives on the main thread, owned through shared pointers like the opinion requests: a
// running question holds it, so closing the sheet cancels nothing, and of two questions
// that overlap the last to finish decides.

#include "base/scelta.h"
#include "finestre/richiesta.h"
#include "riferimento/archivio.h"
#include "riferimento/esito_confronto.h"
#include "stato/sfondo.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// One entry of the answer; identified by its file.
struct VoceSmistata {
    std::string file;        // as the agent wrote it
    std::string tipo;        // "problema", "dubbio", "personalizzazione", or what the agent wrote
    std::string spiegazione;

    bool operator==(const VoceSmistata&) const = default;
};

class Smistamento : public QObject, public std::enable_shared_from_this<Smistamento> {
    Q_OBJECT

  public:
    enum class Fase { pronto, inCorso, fatto, errore };

    // Added to a third of the question's length for the expected token use.
    static constexpr int64_t tokenFissi = 3000;

    // Builds the question for the comparison's problem files at once, on the caller's
    // thread. `aiPreferita` is the agent to propose, when any. Cannot fail.
    static std::shared_ptr<Smistamento> crea(ProgettoVelmora progetto, const EsitoConfronto& esito,
                                             std::optional<std::string> aiPreferita);
    ~Smistamento() override;

    Fase fase() const { return fase_; }
    // The runner id of the agent to ask; empty when none.
    const std::string& ai() const { return ai_; }
    const std::vector<VoceSmistata>& voci() const { return voci_; }
    const std::string& riassunto() const { return riassunto_; }
    const std::string& messaggio() const { return messaggio_; }
    const std::optional<int64_t>& consumo() const { return consumo_; }
    double secondi() const { return secondi_; }
    const ProgettoVelmora& progetto() const { return progetto_; }
    const std::string& domanda() const { return domanda_; }
    // The project files whose differences the question carries.
    const std::vector<std::string>& mandati() const { return mandati_; }

    // The expected token use shown before asking.
    int64_t stimaToken() const;

    // Set by the sheet's picker and its buttons for another agent.
    void impostaAi(std::string ai);

    // Puts the question to `ai` on a thread of ours; nothing at all when `ai` is empty.
    // Earlier entries, summary and message stay until an answer replaces them.
    void chiedi();

    // The entries of kind "personalizzazione" that name a file the question was about, in
    // answer order: those the sheet offers to mark.
    std::vector<VoceSmistata> personalizzazioni() const;
    // The other entries of kind "personalizzazione": they name no file of the question, so
    // nothing marks them.
    std::vector<VoceSmistata> personalizzazioniNonChieste() const;
    // One intended choice per such entry, for the file as the question named it, proposed
    // by the agent in `ai` today, in the interface language of the moment. Writes nothing.
    std::vector<Scelta> proposte() const;

  signals:
    void faseCambiato();
    void aiCambiato();
    void vociCambiato();
    void riassuntoCambiato();
    void messaggioCambiato();
    void consumoCambiato();
    void secondiCambiato();

  private:
    Smistamento(ProgettoVelmora progetto, const EsitoConfronto& esito, std::optional<std::string> aiPreferita);

    void ricevi(Richiesta::Esito esito);

    Fase fase_ = Fase::pronto;
    std::string ai_;
    std::vector<VoceSmistata> voci_;
    std::string riassunto_;
    std::string messaggio_;
    std::optional<int64_t> consumo_;
    double secondi_ = 0;
    const ProgettoVelmora progetto_;
    std::string domanda_;
    std::vector<std::string> mandati_;
    // Last member; see GiudizioAI.
    Sfondo sfondo_;
};

// The record by which the project window presents the sheet of one request: equal when
// it is the same request.
struct SmistamentoID {
    std::shared_ptr<Smistamento> s;

    bool operator==(const SmistamentoID& altro) const { return s == altro.s; }
};

} // namespace velmora
