#pragma once
// Pieces shared by the style-sheet and page readers. The readers see declarations in place
// (views into the text) and look each value's colours up in one pass of the colour pattern
// over the whole text, so a file costs a few pattern runs, not one per declaration.

#include "marchio/record.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Marchio::interno {

// One declaration in place: `valore` lies at byte `inizio` of the text the colours of
// `Colori` were searched in (unused without one).
struct Voce {
    std::string_view proprieta; // lower case
    std::string_view valore;
    size_t inizio = 0;
};

// The matches of the colour pattern in a text, found once. A value's colours are those of
// the matches inside it; where a match runs across the value's edge the value is searched
// on its own, so the result is always what a search of the value alone gives.
class Colori {
public:
    explicit Colori(std::string_view testo);
    // Appends the colours of `valore`, which must be the text's bytes from `inizio`.
    void di(std::string_view valore, size_t inizio, std::vector<std::string>& colori) const;

private:
    struct Trovato {
        size_t inizio, fine;
        std::optional<std::string> colore;
    };
    std::vector<Trovato> trovati_;
};

// The text without white space and line breaks at both ends.
std::string_view rifilato(std::string_view s);

// Appends the declarations of `testo` (split at ";"), as views into it. `inizio` is the
// byte offset of `testo` in the text of the colours. Property names that are not already
// in lower case get their lower-case form kept in `nomi`.
void voci(std::string_view testo, size_t inizio, std::vector<Voce>& r, std::deque<std::string>& nomi);

// Calls `blocco(da, a)` for the text of every would-be block of a style sheet whose
// comments are already gone: the declarations before each "{" (up to the last ";") and
// before each "}". Text after the last brace is dropped.
template <class F>
void perBlocco(std::string_view t, F&& blocco) {
    size_t da = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == '{') {
            // Declarations before a nested rule stay; its selector (after the last ";") goes.
            size_t ultimo = t.substr(da, i - da).rfind(';');
            if (ultimo != std::string_view::npos) blocco(da, da + ultimo + 1);
            da = i + 1;
        } else if (c == '}') {
            blocco(da, i);
            da = i + 1;
        }
    }
}

// The style sheet with every comment replaced by one space; `spazio` holds the new text
// when there was a comment.
std::string_view senzaCommenti(std::string_view foglio, std::string& spazio);

// One block's contribution; `colori` null means each value is searched on its own.
void leggiVoci(const std::vector<Voce>& blocco, const Colori* colori, LettoMarchio& letto);

} // namespace velmora::Marchio::interno
