#pragma once
// Signatures made with the maker's key (Ed25519, Nettle), and the base64 they travel in.

#include <optional>
#include <string>
#include <string_view>

namespace velmora::Firma {

// Standard base64 with its padding, nothing else (no line breaks, no blanks): the bytes,
// or absent.
std::optional<std::string> daBase64(std::string_view testo);

// True when `firma` (64 bytes) is the Ed25519 signature of `messaggio` by the public key
// `chiave` (its 32 raw bytes). False for anything else, keys and signatures of the wrong
// size included.
bool valida(std::string_view chiave, std::string_view messaggio, std::string_view firma);

} // namespace velmora::Firma
