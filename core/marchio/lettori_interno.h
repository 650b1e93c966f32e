#pragma once
// Pieces shared by the style-sheet and page readers. The readers see declarations in place
// (views into the text), find the colours of all values of a file with one search, and run
// the page patterns only where a match can start, so a file costs a few pattern runs over
// little text, not one run per declaration or several over the whole page.

#include "base/regex.h"
#include "marchio/record.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Marchio::interno {

// A container kept on this thread from one call to the next, so that reading file after
// file reuses its memory instead of growing a new one (and touching fresh pages) for each.
// It comes empty; a nested call gets one of its own. Very large ones are not kept.
template <class C>
class Riuso {
public:
    Riuso() {
        auto& p = scorta();
        if (!p.empty()) {
            c_ = std::move(p.back());
            p.pop_back();
        }
        c_.clear();
    }
    ~Riuso() {
        if (c_.capacity() * sizeof(typename C::value_type) > massimo) return;
        c_.clear();
        try {
            scorta().push_back(std::move(c_));
        } catch (...) {
        }
    }
    Riuso(const Riuso&) = delete;
    Riuso& operator=(const Riuso&) = delete;

    C& operator*() { return c_; }
    C* operator->() { return &c_; }
    const C& operator*() const { return c_; }
    const C* operator->() const { return &c_; }

private:
    static constexpr size_t massimo = 4u << 20; // bytes
    static std::vector<C>& scorta() {
        thread_local std::vector<C> s;
        return s;
    }
    C c_;
};

// One declaration in place, as views into the text it was read from; `inizio` is set by
// `Colori` (where the value lies in the text it searches).
struct Voce {
    std::string_view proprieta; // lower case
    std::string_view valore;
    size_t inizio = 0;
};

// The colours of many values found with one search of the colour pattern: only the values
// that can hold a colour (with "#" or "(") are searched, joined by ";". A value's colours
// are the matches inside it; where a match runs across a value's edge the value is searched
// on its own, so the result is always what a search of each value alone gives.
class Colori {
public:
    explicit Colori(std::span<Voce> voci);
    // Appends the colours of a value that was given to the constructor.
    void di(const Voce& voce, std::vector<std::string>& colori) const;

private:
    struct Trovato {
        size_t inizio, fine;
        std::optional<std::string> colore;
    };
    Riuso<std::string> unito_;
    Riuso<std::vector<Trovato>> trovati_;
    mutable size_t cursore_ = 0; // where the last look for a value's matches ended
};

// The text without white space and line breaks at both ends.
std::string_view rifilato(std::string_view s);

// Appends the declarations of `testo` (split at ";"), as views into it. Property names
// that are not already in lower case get their lower-case form kept in `nomi`.
void voci(std::string_view testo, std::vector<Voce>& r, std::deque<std::string>& nomi);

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
void leggiVoci(std::span<const Voce> blocco, const Colori* colori, LettoMarchio& letto);

// Every match of `schema` (case-insensitive) in `testo`, as Testo::Regex::tutte gives them
// (as views into `testo`), with the pattern tried only at the positions `posti`
// (ascending). Those must include every place where a match can start. A page is mostly
// text that no pattern can match, and this spares the regex engine walking it.
std::vector<Testo::Tratti> tutteDove(std::string_view schema, std::string_view testo,
                                             const std::vector<size_t>& posti);

// Whether a case-insensitive match of `parola` (ASCII, lower case) may begin at byte `k`:
// ASCII letters match in either case, and the few characters outside ASCII that fold to
// ASCII letters (U+017F to "s", U+FB01 to "fi"...) match what they fold to.
bool forseParola(std::string_view t, size_t k, std::string_view parola);

// The same, for a match of `parola` that ends at byte `fine`; `inizio` is where it starts.
bool forseParolaPrima(std::string_view t, size_t fine, std::string_view parola, size_t& inizio);

// Attribute names, and the places where a match of `\s(?:name|...)\s*=` may start: the
// white-space character before the name.
struct Attributi {
    std::vector<std::string_view> nomi;
    std::vector<size_t> posti;
};

// Fills `posti` of each group, walking back from every "=" of the text (found fast, and far
// rarer than white space).
void attributi(std::string_view t, std::span<Attributi> gruppi);

// The style elements of a page (case-insensitive). Without a closing tag after one style
// element there is none after a later one either: the rest of the page is then taken as no
// match, rather than searched again from every later element.
inline constexpr std::string_view schemaStile = R"~(<style(?:[^>]*>((?s:.)*?)</style>|(?s:(?>.*))))~";

// Where a match of `schemaStile` may start: every "<" before a would-be "style".
std::vector<size_t> forseStile(std::string_view t);

// What `tutteDove(schemaStile, t, posti)` gives, read by hand the way the regex engine
// matches the pattern (the words as in `valoriAttributi`).
std::vector<Testo::Tratti> elementiStile(std::string_view t, const std::vector<size_t>& posti);

// The attribute patterns of pages (case-insensitive): a value in matching quotes for
// `style`, any quotes around a value that is not empty for the others.
inline constexpr std::string_view schemaValoreStile = R"~(\s*=\s*(?:"([^"]*)"|'([^']*)'))~";
inline constexpr std::string_view schemaValoreCitato = R"~(\s*=\s*["']([^"']+)["'])~";
// The pattern of a group: \s(?:name|...) and the value's pattern.
std::string schemaAttributi(const Attributi& gruppo, bool stile);

// What `tutteDove(schemaAttributi(gruppo, stile), t, gruppo.posti)` gives, read by hand the
// way the regex engine matches the pattern: the name's letters in either case and the
// characters outside ASCII that fold to them, \s as White_Space, no limit of work needed
// (each try reads at most to the next quote).
std::vector<Testo::Tratti> valoriAttributi(std::string_view t, const Attributi& gruppo, bool stile);

// What `Testo::Regex(schemaColore, senzaMaiuscole).trattiDove(t, posti)` gives, read by
// hand the way the engine matches the functional notations (the names as in
// `valoriAttributi`, \s as White_Space), when no place holds a "#" and no function name
// there follows a character outside ASCII (whose word boundary the engine's own rules
// decide): nothing otherwise, and the engine must be asked.
std::optional<std::vector<Testo::Tratti>> funzioniColore(std::string_view t, const std::vector<size_t>& posti);

} // namespace velmora::Marchio::interno
