#pragma once
// What stands after a secret's name: a value written there, or code that only names where
// the value comes from.

#include <string_view>

namespace velmora::Segreti::interno {

// Where a value stands, which says what it may be.
enum class Contesto {
    riga,      // a setting of its own line: .env, INI, YAML, TOML, properties
    codice,    // code: an attribute, a typed or keyword-led declaration
    argomenti, // inside the brackets of a call, a list or an object
};
// Whether an unquoted value (blanks trimmed) after the secret name `nome` is code that
// only names where the secret comes from, or what kind of thing it is: a reference, a
// call, an attribute, a subscript, an expression, a type, a literal such as null, the
// name's own variable, a variable named for a secret.
bool codice(std::string_view valore, std::string_view nome, Contesto contesto);
// Whether an unquoted value cannot be code: it ends with an operator or a mark
// ("hunter2.", "p.ssw,rd*%"), opens with a sign no expression opens with ("%Secret.99",
// "*Stella*" but not an alias "*base"), or is words joined by "," with no blank.
bool nonCodice(std::string_view valore);
// Whether a quoted text only refers to a value kept elsewhere: "${DB_PASSWORD}", "$PW",
// "{{ .Values.password }}", "${{ secrets.TOKEN }}", "%env(SECRET)%", "<%= ENV['X'] %>",
// "<?php echo esc_attr($pw); ?>".
bool riferimento(std::string_view dentro);
// Whether a text in a secret's place is to be masked: not empty, not a reference.
bool daCoprire(std::string_view dentro);
// Whether the inside of a text quoted with `virgoletta` is code: it interpolates
// (`${base}/x`, "#{key}", "{$row['pw']}", "CAST($alias.key AS BINARY)") or it is the code
// between two texts, read as one ("' + data.secret + '", "' ) . '").
bool codiceTraVirgolette(char virgoletta, std::string_view dentro);

// Whether a word stands for a literal or a type (null, undefined, string, bytes), never
// for a secret.
bool letteraleOTipo(std::string_view parola);

} // namespace velmora::Segreti::interno
