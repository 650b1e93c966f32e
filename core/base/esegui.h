#pragma once
// Running another program with a time-out and collecting its output.

#include "piattaforma/recinto.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Base {

class GruppiInCorso;

// The result of one run of a program.
struct Uscita {
    int codice = 0;     // termination status; -1 when the run ended before the program
    std::string testo;  // standard output, UTF-8 with invalid bytes replaced
    std::string errori; // standard error, the same way; the time-out text after a time-out
    // The program closed both its outputs and had not ended a moment later: it was ended
    // then (`codice` is -1), and `testo` and `errori` hold all it wrote.
    bool taciuto = false;
};

struct OpzioniEsegui {
    std::optional<std::string> cartella;                      // working folder
    std::optional<std::string> ingresso;                      // bytes for standard input
    double attesa = 120;                                      // time-out in seconds
    std::optional<std::map<std::string, std::string>> ambiente; // the whole environment
    // Standard output handed over piece by piece as it comes, undecoded, instead of
    // collected in `testo` (which then stays empty), for output too large to hold. When it
    // returns false the run ends there: the program's group is terminated and the result
    // has exit status -1.
    std::function<bool(std::string_view)> uscita;
    // Only the last this many bytes of standard error are kept, so that a program writing
    // without end costs no more memory than that.
    std::optional<size_t> codaErrori;
    // The registry whose terminaTutti ends this run as a time-out does; a run is refused
    // once it was called.
    GruppiInCorso* gruppi = nullptr;
    // A descriptor (an Interruttore's) that, once readable, ends the run as a time-out does:
    // the program's group is terminated and the result has exit status -1.
    int basta = -1;
    // The fence the kernel keeps around the program (Piattaforma::prepara); none when null.
    std::shared_ptr<const Piattaforma::RecintoPronto> recinto;
    // The most memory the program may take for its data, in bytes, where the system allows
    // (Piattaforma::Figlio::memoria); past it, its allocations fail. No limit when absent.
    std::optional<unsigned long long> memoria;
    // The run's end reaches every process the program started, in whatever group or
    // session, not only its group (FineGruppi): they carry the run's mark (a variable
    // VELMORA_CORSA) in their environment.
    bool discendenti = false;
};

// Starts `programma` (an absolute path, never searched for, never through a shell) with
// `argomenti`. Absent when the program cannot be started. The program leads a process
// group of its own, with no descriptor of this process open beyond its standard three; on
// Linux it is killed should this process die first.
//
// The run ends when the program has ended and its output has been read to the end. A child
// that still holds the output once the program has ended (a server it left, a `sleep` in a
// wrapper, one that left the group with setsid) is given a second for what it still
// writes, and then the run ends with the program's status and what came. A program that
// closed both its outputs has said all it will: when it has not ended a second later, the
// run ends with what it wrote (`taciuto`). At the time-out the run ends in every case, and
// a stop (`basta`, the registry, the output's reader) ends it at once: status -1, no output.
// When the run ends with the program still there or its output still held, the group is
// asked to terminate (SIGTERM) and killed (SIGKILL) two seconds later, behind the caller's
// back. After a program that ended and closed its output, what is left of its group is
// only asked to terminate before the program is reaped; what is left of a run with
// `discendenti` is ended in every case, the grace given.
std::optional<Uscita> esegui(const std::string& programma, const std::vector<std::string>& argomenti,
                             const OpzioniEsegui& opzioni = {});

// Kills the process group of every program started by esegui that has not been reaped yet:
// what a process ended by a signal calls before it goes, so that nothing it started
// outlives it. Safe inside a signal handler.
void fermaFigli() noexcept;

// The same for a process about to exit on its own: each such group is asked to terminate,
// and what is left of them after the grace of two seconds (less once every run is over) is
// killed. Blocks for that grace at most, and not at all when nothing runs.
void chiudiFigli() noexcept;

// Ends runs from another thread: every run given `basta()` (OpzioniEsegui::basta) ends as
// soon as `scatta` is called, and any started later at once.
class Interruttore {
public:
    Interruttore();
    ~Interruttore();
    Interruttore(const Interruttore&) = delete;
    Interruttore& operator=(const Interruttore&) = delete;
    void scatta();
    int basta() const { return lettura_; }

private:
    int lettura_ = -1, scrittura_ = -1;
};

} // namespace velmora::Base
