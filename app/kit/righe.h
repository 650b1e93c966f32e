#pragma once
// A column of rows known by stable keys (a path, a commit, a position). Giving it a new list
// keeps the row of every key still listed with its content unchanged, so a text being
// typed, the focus and the scroll position around it survive; a row whose content changed
// is updated or made again, rows of new keys are made, the others removed, and all stand
// in the new order.

#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QVBoxLayout;

namespace velmora {

class Righe : public QWidget {
    Q_OBJECT

  public:
    struct Voce {
        std::string chiave;
        // What the row shows, as one text: an equal one leaves the row alone.
        std::string firma;
        std::function<QWidget*()> fai;
        // Brings an existing row up to the new content; without it the row is made again.
        std::function<void(QWidget*)> aggiorna = {};
    };

    explicit Righe(int spazio, QWidget* parent = nullptr);

    // Keys that repeat are told apart by their order.
    void imposta(const std::vector<Voce>& voci);

    // The row now shown for the key (its first one), or nullptr.
    QWidget* riga(const std::string& chiave) const;
    // The rows, in order.
    std::vector<QWidget*> tutte() const;
    bool vuota() const { return ordine_.empty(); }

  private:
    struct Riga {
        QWidget* vista;
        std::string firma;
    };

    QVBoxLayout* colonna_;
    std::map<std::string, Riga> righe_;
    std::vector<std::string> ordine_;
};

// A row's key text from its parts, for keys and signatures made of several fields.
std::string unisci(const std::vector<std::string>& parti);

} // namespace velmora
