#pragma once
// The names of secrets: which names say that their value is one, and which words are
// written as names in code are.

#include <string_view>
#include <vector>

namespace velmora::Segreti::interno {

// Whether a name (of a setting, a variable, a key, a flag, an element) is a secret's: its
// last word, in any letter case, is one of the secret words (tabelle.h), or one of them
// joined to the word before without a mark (dbpassword, authtoken; key only after a word
// that says which key: apikey; pass and pwd after one that says whose: dbpass). Words are
// split at "_", "-", ".", blanks and changes of letter case: "DB_PASSWORD", "smtpPass",
// "X-Api-Key", "PRIVATE-TOKEN", never "bypass", "monkey", "max_tokens" or
// "password_confirmation". "PWD" alone is the shell's working folder; `pwdSolo` counts it
// too (in a connection string).
bool nomeDiSegreto(std::string_view nome, bool pwdSolo = false);
// The words of a name, as nomeDiSegreto splits it.
std::vector<std::string_view> parole(std::string_view nome);
// Whether a word is written as names in code are: words joined by "_", each in one letter
// case (db_password, DB_PASSWORD, DSA_SIG_st), or a small word with capitals inside and no
// digit (dbPassword).
bool nomeDiCodice(std::string_view parola);
// Whether a value under the name is a word that no generated key or token is: small
// letters only, or a name of code ("body", "overEvery"), under a key's, a token's, a
// signature's name; a password's (password, pass, pwd, pin, secret, passphrase) or a
// credential's (auth, credentials) may be any.
bool parolaSottoChiave(std::string_view nome, std::string_view valore);
// Whether two words are the same, letter case aside.
bool uguali(std::string_view a, std::string_view b);
// Whether a word ends with `fine`, letter case aside.
bool finisce(std::string_view parola, std::string_view fine);
// The last word of a name, as nomeDiSegreto splits it.
std::string_view ultimaParola(std::string_view nome);
// Whether some word of the name is a secret's: a variable that holds a secret.
bool haParolaSegreta(std::string_view nome);

} // namespace velmora::Segreti::interno
