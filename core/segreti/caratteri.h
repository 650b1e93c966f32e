#pragma once
// What each character is to the readers of the masking: one definition of each class.

namespace velmora::Segreti::interno {

inline bool lettera(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool cifra(char c) { return c >= '0' && c <= '9'; }
inline bool maiuscola(char c) { return c >= 'A' && c <= 'Z'; }
inline bool piccola(char c) { return c >= 'a' && c <= 'z'; }
// A character of a word in code: a letter, a digit or "_".
inline bool alfanumerico(char c) { return lettera(c) || cifra(c) || c == '_'; }
inline bool bianco(char c) { return c == ' ' || c == '\t'; }
inline bool fineRiga(char c) { return c == '\n' || c == '\r'; }
inline bool virgoletta(char c) { return c == '"' || c == '\'' || c == '`'; }
inline char minuscola(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// An identifier of code: it starts with a letter or "_"; "$" goes on one in JavaScript
// (module$x$y).
inline bool inizioIdentificatore(char c) { return lettera(c) || c == '_'; }
inline bool diIdentificatore(char c) { return inizioIdentificatore(c) || cifra(c) || c == '$'; }

// A character of a name (of a setting, a key, a flag, an element, a command, a scheme): a
// word's, or a "-" or "." that joins two words (X-Api-Key, db.password).
inline bool diNome(char c) { return alfanumerico(c) || c == '-' || c == '.'; }
// A variable's sigil before its name: "$" (PHP, shell, Perl), "@" (Ruby's instance
// variables).
inline bool sigillo(char c) { return c == '$' || c == '@'; }

} // namespace velmora::Segreti::interno
