#pragma once
// The project window's section on the brand check: where the brand comes from, its
// colours and fonts, what showed up since the starting point, the proposal to confirm a
// brand, and the main colours of new images. Its buttons hand the user's decisions to the
// application state, which stores them and refreshes.

#include "kit/sezione_finestra.h"
#include "marchio/record.h"
#include "riferimento/archivio.h"

#include <QColor>
#include <QWidget>

#include <string>
#include <utility>

namespace velmora {

class StatoApp;

// A colour swatch: a rounded square of the colour with a faint outline.
class Campione : public QWidget {
    Q_OBJECT

  public:
    explicit Campione(const std::string& esa, int lato = 18, QWidget* parent = nullptr);
    const std::string& esa() const { return esa_; }

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::string esa_;
};

class SezioneMarchio : public SezioneFinestra {
    Q_OBJECT

  public:
    using Campione = velmora::Campione;

    SezioneMarchio(StatoApp& stato, const EsitoMarchio& esito, const ProgettoVelmora& progetto,
                   QWidget* parent = nullptr);

    // The colour of "#rrggbb"; a pair that is not hexadecimal counts 0, a short text is black.
    static QColor colore(const std::string& esa);

    // The section's title view (the static titolo() below gives its text).
    using SezioneFinestra::titolo;

    // The texts, in the interface language.
    // "Marchio: colori e caratteri", with the number of findings in brackets when there are any.
    static std::string titolo(const EsitoMarchio& esito);
    // The title asks for attention when there are findings.
    static bool attenzione(const EsitoMarchio& esito) { return !esito.voci.empty(); }
    static std::string spiegazione(const EsitoMarchio& esito);
    // Where the brand comes from.
    static std::string fonte(const EsitoMarchio& esito);
    // "Caratteri: A, B"; empty for a brand without fonts.
    static std::string caratteri(const Brand& marchio);
    // A finding's first line (what it is) and second line (where it was seen).
    static std::string primaRiga(const VoceMarchio& voce);
    static std::string secondaRiga(const VoceMarchio& voce);
    // A contrast finding's text and background colours.
    static std::pair<std::string, std::string> coppia(const VoceMarchio& voce);
    // Colours and fonts can join the brand; a contrast pair cannot.
    static bool aggiungibile(const VoceMarchio& voce) { return voce.tipo != "contrasto"; }
};

} // namespace velmora
