#pragma once
// The one reading of a text that every detector shares: its lines, where each quoted text
// closes, the blanks around a place, the value or word at a place.

#include "segreti/caratteri.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::Segreti::interno {

inline constexpr size_t npos = std::string_view::npos;

// A stretch [first, second) of a text.
using Tratto = std::pair<size_t, size_t>;

// How far a reader looks behind or ahead of a place for a name, a value or a tag.
inline constexpr size_t guardati = 256;

// The text the detectors read, with what they all ask of it found once: where each line
// starts, and where the quoted text that opens at a quote closes. A view: the text must
// outlive it.
class Letto : public std::string_view {
public:
    explicit Letto(std::string_view t);
    // Where the line of place p starts: after the last line feed before p, or at 0.
    size_t inizioRiga(size_t p) const;
    // Where the line of place p ends: its line feed, or the text's end.
    size_t fineRiga(size_t p) const;
    // Where a reader that looks behind p starts: at p's line's start, or `quanto` bytes
    // before p when the line starts further back.
    size_t dietro(size_t p, size_t quanto = guardati) const;
    // The closing quote, on the same line, of the quoted text that opens at `apertura`:
    // a quote after a backslash does not close one opened by a double quote or a backtick,
    // and a doubled quote goes on (YAML's and SQL's 'it''s'); npos when none.
    size_t chiusura(size_t apertura) const;

private:
    std::vector<size_t> righe_;       // the line feeds
    std::vector<size_t> chiusure_[3]; // the places that close a quoted text, per quote
};

// What is open at a place of its line: a quote, brackets. Read forward, once: a place
// asked for before the last one gets the state of the last one.
class Aperti {
public:
    explicit Aperti(const Letto& t) : t_(t) {}
    struct Stato {
        size_t inizio = 0; // the line's start
        char virgolette = 0;
        int profondita = 0;
    };
    const Stato& a(size_t p);
    // Goes on from `p` with the state as it is: past a value read apart.
    void salta(size_t p);

private:
    void avanza(size_t p);
    const Letto& t_;
    size_t cursore_ = 0;
    Stato stato_;
    bool fuga_ = false;
};

// The text of a stretch.
inline std::string_view pezzo(std::string_view t, Tratto x) { return t.substr(x.first, x.second - x.first); }

// The first place at or after p that is no blank; the end of [da, a) without its blanks.
size_t dopoBianchi(std::string_view t, size_t p);
size_t senzaBianchiInFondo(std::string_view t, size_t da, size_t a);
// Where the text of the line that starts at `riga` starts: after a difference's mark ("+",
// "-") and the blanks that follow.
size_t inizioTesto(std::string_view t, size_t riga);
// The name of the function that the "(" at a calls (blanks before it aside): "getenv" in
// "getenv ('X')", "connect" in "mysqli.connect(".
std::string_view funzionePrima(std::string_view t, size_t a);
// The stretch [a, b) added when it is not empty.
void aggiungi(std::vector<Tratto>& r, size_t a, size_t b);

// The value at p: inside its quotes when quoted ("…" or '…', closed on its line), else up
// to the line's end or the first of `fine`, blanks at its end aside (one that meets no end
// within `guardati` bytes runs to its line's end); none when empty.
std::optional<Tratto> valoreA(const Letto& t, size_t p, std::string_view fine);

} // namespace velmora::Segreti::interno
