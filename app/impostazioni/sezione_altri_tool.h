#pragma once
// The maker's other tools in the settings window: each with what it does, whether it is
// installed here and, for an installed tool that exchanges data with us, the switch of
// that link. The section reads no file itself: the installed applications come from the
// application state, the switches from the links' store, once, when the section is made;
// from then on only its own switches change what it shows of them.

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>

class QAbstractButton;
class QCheckBox;

namespace velmora {

class StatoApp;

namespace TestiAltriTool {
std::string titolo();
std::string installato();
std::string scopri();
// The link switch's title and its explanation, for "trevalco" and for any other id.
std::string interruttore(const std::string& id);
std::string spiegazione(const std::string& id);
// The symbol that stands for a tool that is not installed.
std::string simbolo(const std::string& id);
} // namespace TestiAltriTool

class SezioneAltriTool : public QWidget {
    Q_OBJECT

  public:
    struct Servizi {
        // Opens a web address in the default browser; the desktop's own handler when absent.
        std::function<void(const std::string& indirizzo)> apri;
    };

    explicit SezioneAltriTool(StatoApp& stato, Servizi servizi = {}, QWidget* parent = nullptr);

    // The switch as the section shows it: on when it has no entry for the id.
    bool interruttore(const std::string& id) const;
    // The shown switch of a tool, its "Learn more" button; null when not shown.
    QCheckBox* casella(const std::string& id) const;
    QAbstractButton* pulsanteScopri(const std::string& id) const;
    // True when the tool's block shows the application's own icon (installed).
    bool iconaApp(const std::string& id) const;

  private:
    void rifai();
    void cambia(const std::string& id, bool acceso);

    StatoApp& stato_;
    Servizi s_;
    std::map<std::string, bool> interruttori_;
    // The installed applications the blocks show; a publication of the same ones leaves
    // them alone, so a switch is never remade from inside its own click.
    std::optional<std::map<std::string, std::string>> mostrate_;
    std::map<std::string, QCheckBox*> caselle_;
    std::map<std::string, QAbstractButton*> scopri_;
    std::map<std::string, bool> icone_;
    QWidget* blocchi_ = nullptr;
};

} // namespace velmora
