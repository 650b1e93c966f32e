#pragma once
// The content of an opinion window: one request from its preparation to its answer. A
// title, then the screen of the request's phase: a progress line while the question is
// prepared, the screen before asking (agent, expected use, ask button), a progress line
// with the elapsed time while the agent works, the error with the offer of another agent,
// and the result: the agent's answer laid out by kind. The map result is the only screen
// that acts: it approves the proposed map.
//
// Redrawn from the request and the application state whenever they change; it keeps only
// the map name typed and whether the map was approved here. Closing it stops nothing.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QScrollArea;

namespace velmora {

class GiudizioAI;
class Scritta;
class StatoApp;

class FinestraGiudizio : public QWidget {
    Q_OBJECT

  public:
    FinestraGiudizio(StatoApp& stato, std::shared_ptr<GiudizioAI> giudizio, QWidget* parent = nullptr);

    const std::shared_ptr<GiudizioAI>& giudizio() const { return g_; }
    // The screen of the current phase, and the result's scroll area (only while done).
    QWidget* schermo() const { return schermo_; }
    QScrollArea* scorre() const { return scorre_; }

  private:
    void ridisegna();
    void ridisegnaPresto();
    QWidget* preparo();
    QWidget* prima();
    QWidget* inCorso();
    QWidget* errore();
    QWidget* risultato();
    QWidget* risultatoPresa();
    QWidget* risultatoConfronto();
    QWidget* risultatoMappa();
    QWidget* risultatoCanone();
    QWidget* domande();
    void approva();
    void segnaTempo();

    StatoApp& stato_;
    std::shared_ptr<GiudizioAI> g_;
    std::string nomeMappa_;
    bool mappaApprovata_ = false;
    // The error of the last approval pressed here; empty after a good one.
    std::string approvazioneFallita_;

    QWidget* schermo_ = nullptr;
    QScrollArea* scorre_ = nullptr;
    // The elapsed time while the agent works: counted from when this window saw the run
    // start, shown by a timer of the main thread.
    QElapsedTimer trascorso_;
    QTimer orologio_;
    Scritta* tempo_ = nullptr;
    int ultimaFase_ = -1;
    bool previsto_ = false; // a redraw is already queued
};

// The texts of the window that tests and the pictures check; interface language.
namespace TestiGiudizio {
// "Risposta in 42 secondi, circa 12.345 token." with the count in the system's grouping.
std::string tempoEConsumo(double secondi, const std::optional<int64_t>& consumo);
// A count with the digit grouping of the system's locale.
std::string numero(int64_t n);
// "1:05", "12:00", "1:02:03".
std::string durata(int64_t secondi);

// An answer can hold lists of any length and texts of any size, and every text a window
// lays out costs time: a result shows the first `vociMostrate` items of each list and each
// text to its `caratteriMostrati`-th user-perceived character. More than a real answer
// holds; the whole answer stays in its saved file.
inline constexpr size_t vociMostrate = 30;
inline constexpr size_t caratteriMostrati = 400;
// A text of the answer as shown: cut with "…" past `caratteriMostrati`.
std::string mostrato(std::string_view testo);
// The line under a list cut at `vociMostrate`: "…e altre 1.234, non mostrate qui." with
// the count in the system's grouping, as the window's other counts.
std::string altre(size_t quante);
} // namespace TestiGiudizio

} // namespace velmora
