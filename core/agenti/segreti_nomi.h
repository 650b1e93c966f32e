#pragma once
// Inside the masking: the names of secrets ("DB_PASSWORD", "client-secret", "AUTH_KEY")
// and the values written after them. Kept apart from the patterns because telling a
// written value from code that only names where the secret comes from takes more than a
// pattern, and because a name is looked for behind each "=" and ":" in plain code, far
// cheaper than a pattern that ignores letter case tried at every character.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::Segreti::interno {

// A stretch [first, second) of a text.
using Tratto = std::pair<size_t, size_t>;

// Whether a name (of a setting, a variable, a key) is a secret's, in any letter case: it
// ends in password, passwd, passphrase, secret or token ("DB_PASSWORD", "client-secret",
// "GITHUB_TOKEN"), in a key of its kind ("apiKey", "SECRET_KEY", "private.key"), or in
// "pass", "pwd" or "_auth" as a part of its own ("smtp_pass", "DB_PWD", never "bypass").
// In code (`inCodice`) also any name with "key" or "salt" as a part of its own
// ("AUTH_KEY", "NONCE_SALT").
bool nomeDiSegreto(std::string_view nome, bool inCodice);

// The values to mask after the names of secrets and a separator ("=", ":", ":=", "=>";
// never "==" or "::"), in text order: a quoted text's inside (a quote left open, the rest
// of its line), else the rest of the line without its trailing blanks. A value is left
// when there is nothing to mask (empty, already masked) or when it is code: a call, a
// variable or environment reference, the name's own variable, a type or a literal such as
// null. Linear in the text: a name is looked for behind each separator, and code is told
// within the first few hundred bytes of a value.
std::vector<Tratto> valoriDeiNomi(const std::string& t);

} // namespace velmora::Segreti::interno
