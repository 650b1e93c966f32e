#pragma once
// The row of one agent where the agents can be connected (the setup wizard, the settings
// window): a checkbox that chooses it, a coloured status tag and, when something is
// missing, one more line that says what and offers the action that fixes it (installing
// the Cursor agent's program, signing in, checking again). And the guidance for the one
// step Codex needs by hand: approving our hook entries, in the ChatGPT app with a drawing
// of the switch the user must find there, or with the command-line program's /hooks where
// there is no such app.
//
// The row changes nothing but the choice it is given; its actions go through the setup
// model and the agent services. Its state is the agent's as the model last read it.

#include "agenti/stato_ai.h"
#include "kit/stile.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace velmora {

class Etichetta;
class Procedura;

namespace AvvisoCodex {
// The approval sentence for the product `nome`, in the interface language.
std::string testo(const std::string& nome);
} // namespace AvvisoCodex

class RigaAI : public QWidget {
    Q_OBJECT

  public:
    // The choice the checkbox shows and sets.
    struct Scelta {
        std::function<bool()> leggi;
        std::function<void(bool)> scrivi;
    };
    // What the row reaches outside itself: the agent services unless given (tests give
    // theirs).
    struct Servizi {
        // Starts the agent's sign-in; StatoAI::avviaAccesso() when absent.
        std::function<bool(const std::string& id)> avviaAccesso;
        // Opens a desktop application; the desktop's own launcher when absent.
        std::function<void(const std::string& app)> apriApp;
        // The Cursor agent's program; StatoAI::programma("cursor") when absent.
        std::function<std::optional<std::string>()> programmaCursor;
    };

    // The status tag: its text and colour.
    struct Stato {
        std::string testo;
        Colore colore;
    };
    static Stato stato(const InfoAI& info);

    // The line under the header, the first that applies.
    enum class Riga {
        nessuna,
        installaCursor, // Cursor's application is there, its program is not
        accesso,        // installed, not signed in
        nonInstallata,
    };
    // `appPresente`: something exists at info.app; `programmaCursor`: the Cursor agent's
    // program was found.
    static Riga riga(const InfoAI& info, bool appPresente, bool programmaCursor);

    // The texts of the line and its buttons.
    static std::string testoInstallaCursor();
    static std::string installa();
    static std::string testoAccesso(const std::string& id);
    static std::string pulsanteAccesso(const InfoAI& info);
    static std::string ricontrolla();
    static std::string testoNonInstallata();

    RigaAI(InfoAI info, Scelta scelta, Procedura& procedura, Servizi servizi = {}, QWidget* parent = nullptr);

    const InfoAI& info() const { return info_; }
    Riga rigaMostrata() const { return riga_; }
    QCheckBox* casella() const { return casella_; }
    Etichetta* etichetta() const { return etichetta_; }
    // The buttons of the line; null when the line has none.
    QPushButton* pulsanteInstalla() const { return installa_; }
    QPushButton* pulsanteAccessoAgente() const { return accesso_; }
    QPushButton* pulsanteRicontrolla() const { return ricontrolla_; }
    // Shown while the Cursor agent's program is being installed.
    QProgressBar* attesa() const { return attesa_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    void segui();

    InfoAI info_;
    Scelta scelta_;
    Procedura& procedura_;
    Servizi s_;
    Riga riga_ = Riga::nessuna;
    QCheckBox* casella_;
    Etichetta* etichetta_;
    QPushButton* installa_ = nullptr;
    QPushButton* accesso_ = nullptr;
    QPushButton* ricontrolla_ = nullptr;
    QProgressBar* attesa_ = nullptr;
};

// The row of an agent on the setup model's choice for it; `altrimenti` when the model holds
// none for it.
RigaAI* rigaDelModello(const InfoAI& info, Procedura& procedura, bool altrimenti);
// The small busy bar shown while the agents are first read.
QProgressBar* attesaAgenti();

// The switch of our entries in Codex's settings, drawn as it looks when it is on, in fixed
// colours whatever the theme.
class DisegnoCodex : public QWidget {
    Q_OBJECT

  public:
    // The path of the settings page (none where Codex has no desktop application) and the
    // accessible description.
    static std::string percorso();
    static std::string descrizione();

    explicit DisegnoCodex(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override;
};

// The Codex guidance: a title, the approval sentence (in `punti`, the text size of the
// window around it), the drawing where there is a page to draw, and what happens until it
// is done.
class PassiCodex : public QWidget {
    Q_OBJECT

  public:
    static std::string titolo();
    static std::string finche();

    explicit PassiCodex(double punti = Stile::Testo::corpo, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace velmora
