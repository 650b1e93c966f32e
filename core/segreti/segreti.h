#pragma once
// Masking of passwords, keys and tokens in a text before it goes to an AI agent. Works on
// the text alone: reads no file, keeps no record of what it hid, cannot be undone.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace velmora::Segreti {

// What every masked value becomes, in both interface languages.
inline constexpr std::string_view nascosto = "[nascosto da Velmora]";

// The text with every secret found replaced by the mask: quoted key/value pairs, quoted
// values assigned to a key word, known token and key forms, private-key blocks and long
// Base64 runs; then, masking only more, value-like runs that look random wherever they
// stand, the passwords of URLs and database addresses, tokens and password hashes of
// published shapes, the values that stand where a name says they are secret (.env, INI,
// YAML, JSON, XML, connection strings, query parameters, command lines, server directives,
// SQL, literals assigned to, passed for or defaulted after a secret's name), and the
// credentials of Authorization headers. Every rule reads the text as it came; what they
// find is joined (stretches that overlap or touch become one mask) and masked once. Only a
// value's characters go, never code (an identifier, a call, an attribute, an expression, a
// type, null). A text without matches comes back unchanged. When a rule cannot finish,
// the whole text becomes the mask, so an unmasked text never leaves because a pattern gave
// up. Any thread may call it.
std::string copri(std::string_view testo);
// The same with the work that each pattern may spend fixed (in the regular-expression
// limit's units) instead of grown with the text's length.
std::string copri(std::string_view testo, int lavoro);
// The text masked, then cut where its first `taglio` bytes end: masking sees the whole
// text, and a secret that the cut crosses is masked whole, its mask kept, so no part of it
// is left before the cut.
std::string copriFinoA(std::string_view testo, size_t taglio);

// Texts masked to be compared with one another: each hidden stretch becomes a mark of its
// own, the same for the same hidden text in any of them, so that two texts that differ
// only in a secret still differ, and the same secret in both does not. The marks are
// noncharacters that canonical composition keeps; `copri` turns each into the mask.
class Confronto {
public:
    std::string segna(std::string_view testo);
    // The text (built from marked texts) with every mark made the mask.
    static std::string copri(std::string_view segnato);

private:
    std::map<std::string, size_t, std::less<>> nascosti_;
};

} // namespace velmora::Segreti
