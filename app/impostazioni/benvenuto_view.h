#pragma once
// The content of the setup wizard's window: five steps that lead a first-time user from a
// welcome, through choosing and connecting the agents and choosing a reference with its
// projects, to a first check and a last page with two switches (daily update checks,
// opening at login). Everything but those two switches lives in the shared setup model,
// so leaving a step and coming back shows the same choices. Finishing the last step marks
// setup as complete and calls `chiudi`; closing the window does not.

#include "stato/avvio.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QPushButton;
class QScrollArea;

namespace velmora {

class Procedura;
class PulsantePrincipale;
class Scritta;

// The wizard's texts, in the interface language.
namespace TestiBenvenuto {
// The five step titles.
std::vector<std::string> titoli();
// The header's item for step `i` (from 0): "1. Benvenuto".
std::string voce(size_t i);
std::string indietro();
// The forward button of the step.
std::string avanti(int64_t passo);

// One point of a list: a symbol, a title in semibold, then its text.
struct Punto {
    std::string icona, titolo, testo;
};

std::string titoloBenvenuto();
std::string introBenvenuto();
std::vector<Punto> puntiBenvenuto();
std::string notaBenvenuto();

std::string titoloAI();
std::string testoAI();

std::string titoloProgetti();
std::string testoProgetti();
std::string nessunRiferimento();
std::string cambiaRiferimento();
std::string scegliRiferimento();
std::string trovatiInSolvenna();
std::string togli();
std::string aggiungiProgetto();
std::string saltaProgetti();

std::string titoloProva();
std::string dopoProva();

std::string titoloFatto();
std::vector<Punto> puntiFatto();
std::string aggiornamenti();
std::string accensione();
} // namespace TestiBenvenuto

class BenvenutoView : public QWidget {
    Q_OBJECT

  public:
    // Both switches start on. `installata`: this program is the installed application;
    // any other copy leaves opening at login alone, its switch showing the real state and
    // not to be turned.
    BenvenutoView(Procedura& p, std::function<void()> chiudi, bool installata = Avvio::possibile(),
                  QWidget* parent = nullptr);

    Procedura& procedura() const { return procedura_; }
    const std::function<void()>& chiudi() const { return chiudi_; }

    bool controllaAggiornamenti() const { return controllaAggiornamenti_; }
    bool apriAllAccensione() const { return apriAllAccensione_; }

    // The parts on screen now; the step's own parts are found in contenuto().
    QWidget* contenuto() const;
    QScrollArea* area() const { return area_; }
    QPushButton* pulsanteIndietro() const { return indietro_; }
    PulsantePrincipale* pulsanteAvanti() const { return avanti_; }
    Scritta* messaggio() const { return messaggio_; }
    // The header's items, without the separators.
    const std::vector<Scritta*>& voci() const { return voci_; }

  private:
    // Brings the view up to the model; the step's content is made again when `passo` or
    // what the step shows changed. Deferred to the event loop, so that a button may change
    // the model from inside its own click.
    void segui();
    void rifai();
    void avanti();
    // Back, or on to a step that writes nothing.
    void vaiAl(int64_t passo);

    QWidget* benvenuto();
    QWidget* passoAI();
    QWidget* passoProgetti();
    QWidget* passoProva();
    QWidget* fatto();

    Procedura& procedura_;
    std::function<void()> chiudi_;
    bool installata_;
    bool controllaAggiornamenti_ = true;
    bool apriAllAccensione_ = true;

    std::vector<Scritta*> voci_;
    QScrollArea* area_;
    QWidget* bloccoMessaggio_;
    Scritta* messaggio_;
    QPushButton* indietro_;
    PulsantePrincipale* avanti_;
    bool previsto_ = false;
    bool daRifare_ = true;
};

} // namespace velmora
