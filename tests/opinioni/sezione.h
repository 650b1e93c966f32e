#pragma once
// Reading a question back in tests: the text of one section.

#include <string>

namespace velmora::prove {

// What follows the header "--- <tipo>: <nome> ---" up to the next header of that kind;
// "(nessuna sezione)" when there is no such header.
inline std::string sezione(const std::string& domanda, const std::string& tipo, const std::string& nome) {
    const std::string titolo = "\n--- " + tipo + ": " + nome + " ---\n";
    size_t a = domanda.find(titolo);
    if (a == std::string::npos) return "(nessuna sezione)";
    a += titolo.size();
    const size_t b = domanda.find("\n\n--- " + tipo + ": ", a);
    return domanda.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

} // namespace velmora::prove
