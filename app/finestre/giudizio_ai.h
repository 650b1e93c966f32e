#pragma once
// One opinion request: a question prepared without AI on a thread of ours, put to one of
// the user's agents when the user asks, and its JSON answer kept for the request's window.
// The raw answer of every accepted run is saved under "giudizi" in the data folder; a map
// answer is checked against the reference's files and can be approved as its map.
//
// Lives on the main thread, owned through shared pointers: its creator, its window and
// each of its running tasks hold it, so closing the window cancels nothing and the answer
// still arrives and is saved. Each run applies its result when it ends: of two runs that
// overlap, the last to finish decides. Results come back through the Qt application
// object, which must exist.

#include "finestre/richiesta.h"
#include "opinioni/canone.h"
#include "opinioni/mappa.h"
#include "stato/sfondo.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

class StatoApp;
struct ProgettoVelmora;

enum class TipoGiudizio { presa, mappa, confrontoAI, canone };

// The kind's stored name: "presa", "mappa", "confronto-ai", "canone".
std::string_view valore(TipoGiudizio tipo);
// The kind of a stored name; absent for any other text.
std::optional<TipoGiudizio> tipoGiudizio(std::string_view valore);
// The kind's title, and the first paragraph of the screen before asking; interface language.
std::string titolo(TipoGiudizio tipo);
std::string spiega(TipoGiudizio tipo);

class GiudizioAI : public QObject, public std::enable_shared_from_this<GiudizioAI> {
    Q_OBJECT

  public:
    enum class Fase { preparo, pronto, inCorso, fatto, errore };

    // Builds the question and the reference's files (only a map request has some). Runs off
    // the main thread; what it throws becomes the request's error message.
    using Preparazione = std::function<std::pair<std::string, std::vector<std::string>>()>;
    // Runs off the main thread on an accepted answer's object before it is shown; its
    // result becomes `limiti`.
    using Dopo = std::function<std::vector<Canone::Misura>(const nlohmann::json&)>;

    // The agents' question wait for an opinion, in seconds.
    static constexpr double attesa = 1500;
    // Added to a third of the question's length for the expected token use.
    static constexpr int64_t tokenFissi = 4000;

    // Makes the request, chooses its agent (the preferred one when its program is there,
    // else the first installed of claude, codex, gemini, cursor, else none) and starts the
    // preparation; returns at once.
    static std::shared_ptr<GiudizioAI> crea(TipoGiudizio tipo, std::string titolo, std::optional<std::string> progetto,
                                            std::optional<std::string> riferimento, Preparazione prepara);

    // The requests that the windows offer, with their titles and preparations.
    // The takeover review of a project; its map and intended choices are read when the
    // preparation runs.
    static std::shared_ptr<GiudizioAI> presa(const ProgettoVelmora& progetto);
    // The map of a reference, and the comparison between agents on its projects (the
    // agents' conversation stores are read in the preparation); `etichetta` is the
    // reference's name as the settings show it.
    static std::shared_ptr<GiudizioAI> mappa(const std::string& riferimento, const std::string& etichetta,
                                             std::vector<std::string> derivati);
    static std::shared_ptr<GiudizioAI> confronto(const std::string& riferimento, const std::string& etichetta,
                                                 std::vector<std::string> derivati);
    // The canon of a writing project with its chosen reference documents. An accepted
    // answer's limits are saved for the folder and measured on its texts.
    static std::shared_ptr<GiudizioAI> canone(const std::string& cartella, std::vector<std::string> documenti);

    ~GiudizioAI() override;

    // A new UUID; the delegate keeps the request's window under it.
    const std::string& id() const { return id_; }
    TipoGiudizio tipo() const { return tipo_; }
    const std::string& titolo() const { return titolo_; }
    Fase fase() const { return fase_; }
    // The runner id of the agent to ask; empty when none is installed.
    const std::string& ai() const { return ai_; }
    // The accepted answer object; an empty object before one.
    const nlohmann::json& risposta() const { return risposta_; }
    const std::string& messaggio() const { return messaggio_; }
    const std::optional<int64_t>& consumo() const { return consumo_; }
    double secondi() const { return secondi_; }
    const std::vector<Canone::Misura>& limiti() const { return limiti_; }
    // Map requests: answer entries that match no reference file, and reference files in no part.
    const Mappa::Controllo& avvisiMappa() const { return avvisiMappa_; }
    const std::string& domanda() const { return domanda_; }
    const std::vector<std::string>& fileRiferimento() const { return fileRiferimento_; }
    const std::optional<std::string>& progetto() const { return progetto_; }
    const std::optional<std::string>& riferimento() const { return riferimento_; }

    // The expected token use shown before asking.
    int64_t stimaToken() const;

    // What the window changes: the agent (picker, another agent), the message (a failed
    // approval). The screenshot pictures set an answer directly.
    void impostaAi(std::string ai);
    void impostaMessaggio(std::string messaggio);
    void impostaRisposta(nlohmann::json risposta);
    void impostaSecondi(double secondi);
    void impostaFase(Fase fase);
    void impostaLimiti(std::vector<Canone::Misura> limiti);
    // Set by the creator before the first question.
    void impostaDopo(Dopo dopo) { dopo_ = std::move(dopo); }

    // Puts the question to `ai` on a thread of ours; nothing when the agent or the question
    // is empty. Every call starts a run of its own, whatever the phase.
    void chiedi();

    // Approves a map answer as the reference's map named `nome`, then refreshes `stato`.
    // Nothing without a reference. Throws Base::ErroreScrittura from the map's writer, and
    // then nothing is refreshed.
    void approvaMappa(const std::string& nome, StatoApp& stato);
    void approvaMappa(const std::string& nome);

  signals:
    void faseCambiato();
    void aiCambiato();
    void rispostaCambiato();
    void messaggioCambiato();
    void consumoCambiato();
    void secondiCambiato();
    void limitiCambiato();
    void avvisiMappaCambiato();

  private:
    GiudizioAI(TipoGiudizio tipo, std::string titolo, std::optional<std::string> progetto,
               std::optional<std::string> riferimento, Preparazione prepara);

    struct Preparato {
        std::optional<std::pair<std::string, std::vector<std::string>>> domanda;
        std::string errore;
    };
    struct Esito : Richiesta::Esito {
        std::vector<Canone::Misura> limiti;
    };

    void prepara();
    void preparato(Preparato p);
    void ricevi(Esito esito);

    const std::string id_;
    const TipoGiudizio tipo_;
    const std::string titolo_;
    Fase fase_ = Fase::preparo;
    std::string ai_;
    nlohmann::json risposta_ = nlohmann::json::object();
    std::string messaggio_;
    std::optional<int64_t> consumo_;
    double secondi_ = 0;
    std::vector<Canone::Misura> limiti_;
    Mappa::Controllo avvisiMappa_;
    std::string domanda_;
    std::vector<std::string> fileRiferimento_;
    const Preparazione prepara_;
    Dopo dopo_;
    const std::optional<std::string> progetto_;
    const std::optional<std::string> riferimento_;
    // Last member. Each task holds the request until its result is applied, so no task
    // is still running when this goes.
    Sfondo sfondo_;
};

} // namespace velmora
