#pragma once
// The deadline of one start or end of a session, which its agent waits for and ends the
// hook at, some thirty seconds on: Git's runs end by it, and a short grace after it the
// whole run ends, whatever it is doing. What was recorded stays; every project of the run
// whose end was not recorded yet is logged as not checked, its records as they were.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::FineLavoro {

struct ProgettoToccato;

class Sorveglianza {
public:
    // Watches from now until `fine` and then a grace for what Git's end leaves to record;
    // past that it logs the projects still open and calls `esci` with those lines, which
    // ends the process.
    using Uscita = std::function<void(const std::vector<std::string>& nonFiniti)>;
    Sorveglianza(std::chrono::steady_clock::time_point fine, Uscita esci);
    // The run is over in time: the watch ends.
    ~Sorveglianza();
    Sorveglianza(const Sorveglianza&) = delete;
    Sorveglianza& operator=(const Sorveglianza&) = delete;

    // The projects of the run, by the start of their log lines ("<ai> <path>: "), each with
    // the line that says it was not done in time.
    void apri(const std::vector<std::pair<std::string, std::string>>& progetti);
    // Records a project's end with `scrivi` (its records and its log lines) unless the
    // deadline has taken it first: false then, and nothing is written.
    bool concludi(const std::string& evento, const std::function<void()>& scrivi);
    // The run is over in time: `ultime` writes its last lines, and the watch ends. Nothing
    // when the deadline has taken the run.
    void termina(const std::function<void()>& ultime);

    // What the grace after the deadline lasts.
    static constexpr std::chrono::seconds grazia{2};

private:
    void sorveglia(std::chrono::steady_clock::time_point fine);

    Uscita esci_;
    std::mutex m_;
    std::condition_variable cv_;
    bool finita_ = false, scaduta_ = false;
    std::vector<std::pair<std::string, std::string>> aperti_;
    std::thread sorvegliante_;
};

// The start of a project's log lines in a run of `ai`, "<ai> <path>: ": the watch knows the
// project by it.
std::string evento(const std::string& ai, const std::string& progetto);

// apri through a watch, every project of the run with the same line; nothing without one.
void apri(Sorveglianza* s, const std::string& ai, const std::vector<ProgettoToccato>& progetti,
          const std::string& riga);
// concludi through a watch, or plainly without one.
bool concludi(Sorveglianza* s, const std::string& evento, const std::function<void()>& scrivi);

} // namespace velmora::FineLavoro
