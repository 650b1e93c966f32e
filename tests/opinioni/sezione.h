#pragma once
// Reading a question back in tests: the text of one section, or every section in order.

#include <string>
#include <utility>
#include <vector>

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

// Every section: its header line and its text, in order. A section starts at an empty line
// followed by a "--- … ---" line.
inline std::vector<std::pair<std::string, std::string>> sezioni(const std::string& domanda) {
    std::vector<std::pair<std::string, std::string>> r;
    size_t p = domanda.find("\n\n--- ");
    while (p != std::string::npos) {
        const size_t inizio = p + 2, fine = domanda.find('\n', inizio);
        const size_t dopo = fine == std::string::npos ? std::string::npos : domanda.find("\n\n--- ", fine);
        std::string titolo = domanda.substr(inizio, fine == std::string::npos ? std::string::npos : fine - inizio);
        std::string testo =
            fine == std::string::npos ? "" : domanda.substr(fine + 1, dopo == std::string::npos ? dopo : dopo - fine - 1);
        r.emplace_back(std::move(titolo), std::move(testo));
        p = dopo;
    }
    return r;
}

} // namespace velmora::prove
