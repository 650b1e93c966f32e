#pragma once
// The row of a project without Git that tells what happened to its files since the file
// copy the hook keeps of it, and that shows the saved copy of a file that vanished. It
// writes nothing: the copy is only ever shown in the file manager.

#include "base/copia_record.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class RigaCopia : public QWidget {
    Q_OBJECT

  public:
    // At most this many vanished files get a row of their own, and this many names each
    // line of changed and of new files.
    static constexpr size_t massimoSpariti = 8;
    static constexpr size_t massimoNomi = 6;

    // What the row shows, in its order.
    struct Modello {
        std::string sommario; // with the copy it counts from, in brackets
        bool nessuno = false; // nothing changed: the summary stands back
        struct Sparito {
            std::string file;                // as stored, relative to the project
            std::string testo;               // "sparito: <file>"
            std::optional<std::string> copia; // the saved copy's path, when there is one
        };
        std::vector<Sparito> spariti;        // the first massimoSpariti
        std::optional<std::string> altri;    // "… e altri <n>"
        std::optional<std::string> cambiati; // "Cambiati: a, b"
        std::optional<std::string> nuovi;    // "Nuovi: a, b"

        // All it shows, as one text: equal signatures, equal rows.
        std::string firma() const;
    };
    // The row of the changes of `progetto` (its folder path); asks for each vanished file
    // shown whether its copy was saved.
    static Modello modello(const StatoCopia& copia, const std::string& progetto);

    // `mostra` shows a file in the file manager; by default the system's (Rivela::mostra).
    RigaCopia(const StatoCopia& copia, const std::string& progetto, QWidget* parent = nullptr,
              std::function<void(const std::string&)> mostra = {});

    const Modello& contenuto() const { return modello_; }

  private:
    Modello modello_;
};

} // namespace velmora
