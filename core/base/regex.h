#pragma once
// Regular expressions with ICU syntax (look-behind, \p{L}, Unicode \w \s \b) over UTF-8
// text. Offsets are byte offsets into the UTF-8 text. Compiled patterns are cached per
// process, so a Regex may be built inside a loop at no real cost.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Testo {

struct Corrispondenza {
    size_t inizio = 0, fine = 0;                   // the whole match, byte offsets
    std::vector<std::optional<std::string>> gruppi; // [0] the whole match, then each group
    // The group's text, empty when the group did not take part.
    std::string operator[](size_t i) const { return i < gruppi.size() && gruppi[i] ? *gruppi[i] : std::string(); }
};

// A match as byte ranges of the text it was found in: the groups are views, not copies.
struct Tratti {
    size_t inizio = 0, fine = 0;
    std::vector<std::optional<std::string_view>> gruppi; // [0] the whole match, then each group
    // The group's text, empty when the group did not take part.
    std::string_view operator[](size_t i) const { return i < gruppi.size() && gruppi[i] ? *gruppi[i] : std::string_view(); }
};

namespace interno {
class Corsa;
struct Utf16;
}

class Regex {
public:
    enum Opzione : unsigned {
        nessuna = 0,
        senzaMaiuscole = 1u << 0, // case-insensitive
        multiriga = 1u << 1,      // ^ and $ at every line
        puntoTutto = 1u << 2,     // . also matches line ends
    };

    // A pattern that does not compile matches nothing (and `valida` says so).
    explicit Regex(std::string_view schema, unsigned opzioni = nessuna);

    bool valida() const;
    // Some match anywhere in the text.
    bool trova(std::string_view testo) const;
    // The whole text matches.
    bool intero(std::string_view testo) const;
    // The first match at or after byte offset `da`.
    std::optional<Corrispondenza> prima(std::string_view testo, size_t da = 0) const;
    // Every non-overlapping match, in order.
    std::vector<Corrispondenza> tutte(std::string_view testo) const;
    // Hands the same matches, in order, to `ogni` until it returns false. False when the
    // walk could not finish (the work limit was reached, the engine failed): for callers
    // that must not act on part of the matches.
    bool perOgni(std::string_view testo, const std::function<bool(const Corrispondenza&)>& ogni) const;
    // What `tutte` gives, with the pattern tried only at the byte offsets `posti`
    // (ascending, each at the start of a character), which must hold every place where a
    // match can start. The pattern still sees the whole text (\b, look-behind, ^ and $ as
    // in `tutte`), so a text that no match can start in most places costs little.
    std::vector<Corrispondenza> tutteDove(std::string_view testo, const std::vector<size_t>& posti) const;
    // The same matches as views into `testo`.
    std::vector<Tratti> trattiDove(std::string_view testo, const std::vector<size_t>& posti) const;
    // Every match replaced by the template, where "$1" or "${nome}" stand for groups and
    // "\$" for a dollar sign (ICU's replacement syntax).
    std::string sostituisci(std::string_view testo, std::string_view modello) const;

    // For patterns run on user text: a limit on the matching work of each call, after
    // which the call gives what it has found so far (no match). The work is counted in the
    // engine's steps of ten thousand backtracking points, over the whole call however many
    // matches it walks; in `tutteDove` the engine counts each place afresh, so a place
    // whose search backtracks less than one step adds nothing.
    Regex& limite(int passi);

    // While one lives, the patterns this thread runs are watched: every call gets a work
    // limit that grows with its text, far above what a pattern needs that runs in time
    // linear in its text, and a call that stops short (cut by a limit, or by the engine's
    // own stack) is noted. Readers of outside text keep one around their work, so that a
    // hostile file costs a bounded time and what it gave is known to be only part of it.
    // Watches nest: a call gets the tightest limit of its own and of every watch alive,
    // and a cut is noted by all of them.
    class Sorveglianza {
    public:
        // A call's limit: `minimo` steps, and one more for every `byte` bytes of its text.
        explicit Sorveglianza(int minimo = 1000, int byte = 64);
        ~Sorveglianza();
        Sorveglianza(const Sorveglianza&) = delete;
        Sorveglianza& operator=(const Sorveglianza&) = delete;

        // Some call stopped short while the watch lived.
        bool interrotta() const { return interrotta_; }

    private:
        friend class interno::Corsa;
        Sorveglianza* fuori_; // the watch this one sits in, if any
        int minimo_, byte_;
        bool interrotta_ = false;
    };

    // While one lives, the patterns this thread runs on this very text (the same bytes at
    // the same address) share the one form of it that the engine reads, made at the first
    // call: for a text searched by several patterns in a row. The text must not change
    // while it lives.
    class TestoComune {
    public:
        explicit TestoComune(std::string_view testo);
        ~TestoComune();
        TestoComune(const TestoComune&) = delete;
        TestoComune& operator=(const TestoComune&) = delete;

    private:
        friend class interno::Corsa;
        TestoComune* fuori_;
        std::string_view testo_;
        std::unique_ptr<interno::Utf16> forma_;
    };

private:
    const void* schema_ = nullptr; // the cached, compiled pattern (owned by the cache)
    int limite_ = 0;
};

} // namespace velmora::Testo
