#pragma once
// JSON on nlohmann: objects keep sorted keys (std::map), "/" is never escaped, and
// dumping never throws on text that is not valid UTF-8 (bad bytes become U+FFFD).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::Json {

using json = nlohmann::json;

// Indented by two spaces, sorted keys: the form of every file meant to be read by people.
std::string bello(const json& j);
// One line, sorted keys.
std::string compatto(const json& j);
// Appends the text as a JSON string exactly as `compatto` writes it, for writers that stream
// large records without building a tree.
void aggiungiTesto(std::string& o, std::string_view s);
// The same for a number, as `compatto` writes it (the shortest text that reads back equal).
void aggiungiNumero(std::string& o, double n);
// Parsed, or absent for anything that is not JSON or nests deeper than
// Massimo::profonditaJson. Never throws.
std::optional<json> analizza(std::string_view testo);
// The same, leaving out the top-level object's members named `chiave` (their values are
// checked as JSON, never built).
std::optional<json> analizzaSenza(std::string_view testo, std::string_view chiave);
// A regular file (a link followed) of at most Massimo::record bytes parsed as JSON, or
// absent (Record::json tells why).
std::optional<json> leggiFile(const std::string& percorso);

// Arrays and objects open inside one another deeper than Massimo::profonditaJson, strings
// skipped. One pass over the bytes, nothing allocated.
bool troppoAnnidato(std::string_view testo);

// The blanks JSON allows between tokens.
inline bool spazio(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Where the string that opens at t[i] (a double quote) ends: past its closing quote, or at
// the text's end when it is never closed.
size_t fineTesto(std::string_view t, size_t i);
// Where the value of the object's last top-level member `chiave` lies (from, to), in the
// text of an object already found to be JSON; nothing when there is none, or when a key is
// written with escapes (it might spell `chiave`).
std::optional<std::pair<size_t, size_t>> valoreDellUltimo(std::string_view testo, std::string_view chiave);

// The text escapes a UTF-16 surrogate (\uD800 to \uDFFF): a faster reader that takes it
// may not judge it as nlohmann does, so such a text is left to nlohmann.
bool surrogatoScritto(std::string_view testo);

// Feeds the text to a SAX reader (the event interface of nlohmann's json_sax) in one pass,
// with no JSON tree: false when the text is not JSON or the reader stopped. A NUL byte or
// too deep a nesting makes it not JSON, as in analizza. Never throws.
template <typename Lettore> bool leggiSax(std::string_view testo, Lettore& lettore) {
    if (testo.find('\0') != std::string_view::npos || troppoAnnidato(testo)) return false;
    try {
        return json::sax_parse(testo.begin(), testo.end(), &lettore);
    } catch (const json::exception&) {
        return false;
    }
}

// Typed look-ups that never throw: absent when the key is missing or of another type.
std::optional<std::string> testo(const json& oggetto, const char* chiave);
std::optional<double> numero(const json& oggetto, const char* chiave);
// A whole number, 30.0 included; one beyond the 64-bit range is held at the nearest end,
// so that a comparison with a bound still comes out right.
std::optional<long long> intero(const json& oggetto, const char* chiave);
std::optional<bool> booleano(const json& oggetto, const char* chiave);
// A list of texts; absent when any element is not a text.
std::optional<std::vector<std::string>> testi(const json& oggetto, const char* chiave);

} // namespace velmora::Json
