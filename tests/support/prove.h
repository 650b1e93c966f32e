#pragma once
// Test support: temporary folders, an isolated environment, small file helpers.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace velmora::prove {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
class CartellaTemporanea {
public:
    CartellaTemporanea();
    ~CartellaTemporanea();
    CartellaTemporanea(const CartellaTemporanea&) = delete;
    CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;

    const std::string& percorso() const { return percorso_; }
    // The path of `relativo` inside the folder.
    std::string operator/(const std::string& relativo) const { return percorso_ + "/" + relativo; }

private:
    std::string percorso_;
};

// Points HOME, VELMORA_DATI, XDG_DATA_HOME and XDG_CONFIG_HOME at fresh folders, sets
// VELMORA_LINGUA and a generous VELMORA_ATTESA_GIT; puts every variable back as it was when
// it ends.
class AmbienteProva {
public:
    explicit AmbienteProva(const std::string& lingua = "it");
    ~AmbienteProva();
    AmbienteProva(const AmbienteProva&) = delete;
    AmbienteProva& operator=(const AmbienteProva&) = delete;

    const std::string& casa() const { return casa_; }
    const std::string& dati() const { return dati_; }
    const std::string& radice() const { return radice_.percorso(); }

    // Sets (or, with nullopt, removes) a variable for the life of this object.
    void imposta(const std::string& nome, const std::optional<std::string>& valore);

private:
    CartellaTemporanea radice_;
    std::string casa_, dati_;
    std::map<std::string, std::optional<std::string>> prima_;
};

// Runs `passo` in a child process once `prepara` has made the child ready for it: the
// child's exit status (0 when `passo` returned, 1 when it threw, else what it passed to
// _exit); absent when `prepara` found it cannot be done on this system (the caller skips).
std::optional<int> inUnFiglio(const std::function<bool()>& prepara, const std::function<void()>& passo);

// Runs `passo` in a child process in which permission bits hold as they do for any user,
// also when the tests run as root: there the child first gives up root's power to read and
// enter any folder, for itself and the programs it starts, so a folder made unreadable with
// chmod is unreadable to them. The child's
// exit status (0 when `passo` returned, 1 when it threw, else what it passed to _exit);
// absent when that power could not be given up (the caller skips).
std::optional<int> senzaScavalcarePermessi(const std::function<void()>& passo);

// Asks `condizione` every few milliseconds until it holds; false when it still does not
// after `limite` (a bound for a loaded machine, not a measure of speed).
bool entro(std::chrono::milliseconds limite, const std::function<bool()>& condizione);

// This process's CPU time so far, in seconds, all its threads together: what a step costs
// in work, which a loaded machine does not stretch as it stretches the time on the clock.
double secondiCpu();

// Waits until the files written so far are too old for a change made now to leave their
// times as they are (two seconds, counted in whole seconds): only then does the program
// keep what it learnt from them.
void invecchia();

// Writes a file whole, creating its parent folders.
void scrivi(const std::string& percorso, const std::string& contenuto);
// Reads a file whole; empty when it cannot be read.
std::string leggi(const std::string& percorso);

} // namespace velmora::prove
