#pragma once
// The content of the settings window. For now it holds the sections whose parts exist:
// updates, the guide and the setup wizard, and uninstalling; the agents, the references and
// their projects, the never-open folders, the other tools and opening at login come with
// the settings window.

#include <QWidget>

#include <string>

class QPushButton;

namespace velmora {

class Aggiornamenti;
class StatoApp;

namespace TestiImpostazioni {
std::string aggiornamenti();
std::string guida();
std::string apriGuida();
std::string rifaiProcedura();
std::string disinstallare();
std::string spiegaDisinstalla();
std::string disinstalla();
} // namespace TestiImpostazioni

class FinestraImpostazioni : public QWidget {
    Q_OBJECT

  public:
    FinestraImpostazioni(StatoApp& stato, Aggiornamenti& aggiornamenti, QWidget* parent = nullptr);

    StatoApp& stato() const { return stato_; }
    QPushButton* pulsanteGuida() const { return guida_; }
    QPushButton* pulsanteProcedura() const { return procedura_; }
    QPushButton* pulsanteDisinstalla() const { return disinstalla_; }

  private:
    StatoApp& stato_;
    QPushButton* guida_;
    QPushButton* procedura_;
    QPushButton* disinstalla_;
};

} // namespace velmora
