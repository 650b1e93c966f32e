#pragma once
// Masking of passwords, keys and tokens in a text before it goes to an AI agent. Works on
// the text alone: reads no file, keeps no record of what it hid, cannot be undone.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::Segreti {

// What every masked value becomes, in both interface languages.
inline constexpr std::string_view nascosto = "[nascosto da Velmora]";

// The text with every secret the rules find replaced by the mask: quoted key/value pairs,
// quoted values assigned to a key word, known token and key forms, private-key blocks and
// long Base64 runs, in that order; then, masking only more, the passwords of URLs and
// database addresses, tokens and password hashes of published shapes (each whole), the
// values that stand where a name says they are secret (after "DB_PASSWORD=", "password:",
// in JSON, YAML, INI, .env and XML, beside a "name" that names one, connection strings,
// query parameters, command lines, server directives, SQL, literals assigned to or
// defaulted after a secret's name), and the credentials of Authorization headers. Only a
// value's characters go, never code (an identifier, a call, an attribute, an expression, a
// type, null). A text without matches comes back unchanged. Masking again changes nothing;
// when a rule cannot finish, the whole text becomes the mask, so an unmasked text never
// leaves because a pattern gave up. Any thread may call it.
std::string copri(std::string_view testo);
// The same with the work that each rule may spend fixed (in the regular-expression limit's
// units) instead of grown with the text's length.
std::string copri(std::string_view testo, int lavoro);
// The text masked, then cut where its first `taglio` bytes end: masking sees the whole
// text, and a secret that the cut crosses is masked whole, its mask kept, so no part of it
// is left before the cut.
std::string copriFinoA(std::string_view testo, size_t taglio);

} // namespace velmora::Segreti
