#pragma once
// One difference to check in the project window: the file, whether it is missing, the
// reference's latest change to it that the project did not get, the decision that probably
// explains it (to confirm or reject), and the reason field with the two decisions.
//
// The row stays while its file stays among the differences: a refresh brings its parts up
// to date and leaves the reason field, with what is being typed, as it is.

#include "kit/riquadro.h"
#include "riferimento/decisioni.h"
#include "riferimento/nascita.h"

#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QVBoxLayout;
class QPushButton;

namespace velmora {

class Etichetta;
class Scritta;

class RigaProblema : public Riquadro {
    Q_OBJECT

  public:
    struct Dati {
        std::string file;
        bool manca = false;
        std::optional<Aggiornamento> aggiornamento;
        std::optional<Decisione> decisione;

        bool operator==(const Dati&) const = default;
    };

    // What the row's controls do; each gets the row's file.
    struct Azioni {
        std::function<void(const std::string& file, const std::string& testo)> scritto;
        std::function<void(const std::string& file)> voluta;
        std::function<void(const std::string& file)> daRivedere;
        std::function<void(const std::string& file, const Decisione&)> conferma;
        std::function<void(const std::string& file, const Decisione&)> rifiuta;
    };

    // `motivo` is the reason typed earlier for the file, shown in the field.
    RigaProblema(Dati dati, const std::string& motivo, Azioni azioni, QWidget* parent = nullptr);

    void aggiorna(Dati dati);
    const Dati& dati() const { return dati_; }
    // The row's content as one text: equal for rows that show the same.
    static std::string firma(const Dati& dati);

    QLineEdit* campo() const { return campo_; }
    QPushButton* pulsanteVoluta() const { return voluta_; }
    QPushButton* pulsanteDaRivedere() const { return daRivedere_; }
    // The probable decision's box and buttons; nullptr without a decision.
    QWidget* proposta() const { return proposta_; }
    QPushButton* pulsanteSi() const { return si_; }
    QPushButton* pulsanteNo() const { return no_; }

  private:
    void mostra();
    void faiProposta();

    QVBoxLayout* colonna_;
    Dati dati_;
    Azioni azioni_;
    Etichetta* manca_;
    Scritta* aggiornamento_;
    QWidget* proposta_ = nullptr;
    QPushButton* si_ = nullptr;
    QPushButton* no_ = nullptr;
    QLineEdit* campo_;
    QPushButton* voluta_;
    QPushButton* daRivedere_;
};

} // namespace velmora
