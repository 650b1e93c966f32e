#pragma once
// The program's command-line runs that stand in for a normal start: the screenshot set,
// the zstd check and the takeover test run against a real agent. Each runs on the main
// thread, blocking it, and pumps the event loop while it waits, so that refreshes,
// preparations and answers handed back to the main thread still arrive.

#include "finestre/giudizio_ai.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace velmora {

class Aggiornamenti;
class StatoApp;

namespace Istantanea {

// One recorded raw agent answer that the screenshot set shows in an opinion window.
struct Campione {
    TipoGiudizio tipo;
    std::string etichetta; // the picture is "giudizio-<etichetta>.png"
    std::string file;      // under the data folder
};
// The four samples, in the order of their pictures.
const std::vector<Campione>& campioni();
// The writing project the canon sample's limits are measured on.
std::string progettoScrittura(const std::string& casa);

// Runs the event loop in slices of `fetta` seconds while `mentre` holds, for at most
// `secondi`; true when `mentre` no longer holds.
bool aspetta(const std::function<bool()>& mentre, double secondi, double fetta = 0.2);

// The content of the settings window's other-tools section, as "altri-tool.png" shows it.
QWidget* sezioneAltriTool(StatoApp& stato);

// The tray icon with the update dot, plain and in attention, on a light and on a dark
// ground: four pictures of 192 x 192 pixels named "icona-puntino-<theme>[-arancio].png".
void iconaConPuntino(const std::string& cartella);

// The screenshot set, without the icons: the panel, the setup wizard's steps, the settings,
// the sample opinions read under the data folder, and the project windows that
// VELMORA_FOTO_PROGETTO and VELMORA_FOTO_ALTRI choose.
void salva(const std::string& cartella, StatoApp& stato, Aggiornamenti& aggiornamenti);

// The whole screenshot run: with TANVIKS_PROVA_AGGIORNAMENTO, the update checks first and
// the icons once a version is found (at most 90 seconds); then salva().
void esegui(const std::string& cartella, StatoApp& stato, Aggiornamenti& aggiornamenti);

// The zstd check's one line: the decompressor the agents' chat stores are read with and
// the number of commit hashes in Codex's stores under `casa`.
std::string rigaZstd(const std::string& casa);

// The takeover review of the registered project named `progetto`, put to the agent `ai`;
// prints its progress on standard output and writes the window's picture "presa-vera.png"
// into `cartella`.
void provaPresa(const std::string& progetto, const std::string& ai, const std::string& cartella, StatoApp& stato);

} // namespace Istantanea
} // namespace velmora
