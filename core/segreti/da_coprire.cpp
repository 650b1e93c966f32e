// Whether a text in a secret's place is a value to hide: not empty, not a reference to one
// kept elsewhere, not a placeholder, a path or an address without a password.

#include "segreti/codice.h"

#include "segreti/caratteri.h"
#include "segreti/nomi.h"
#include "segreti/segreti.h"
#include "segreti/tabelle.h"

#include <algorithm>

namespace velmora::Segreti::interno {

bool riferimento(std::string_view d) {
    while (!d.empty() && bianco(d.front())) d.remove_prefix(1);
    while (!d.empty() && bianco(d.back())) d.remove_suffix(1);
    if (d.size() < 2) return false;
    const auto identificatore = [](std::string_view s) {
        return !s.empty() && inizioIdentificatore(s.front()) && std::all_of(s.begin(), s.end(), diIdentificatore);
    };
    // $X, ${X}; a default after ":-" is a value, found apart.
    if (d.front() == '$' && !d.starts_with("${{")) {
        if (d.size() > 3 && d[1] == '{' && d.back() == '}') return identificatore(d.substr(2, d.size() - 3));
        return identificatore(d.substr(1));
    }
    // A format's placeholder alone: %s, %1$s, %d.
    if (d.front() == '%' && d.size() <= 4 && std::string_view("sdifuxrb").find(d.back()) != std::string_view::npos &&
        std::all_of(d.begin() + 1, d.end() - 1, [](char x) { return cifra(x) || x == '$'; }))
        return true;
    return std::any_of(std::begin(riferimenti), std::end(riferimenti), [&](const auto& x) {
        return d.size() >= x.first.size() + x.second.size() && d.starts_with(x.first) && d.ends_with(x.second);
    });
}

bool daCoprire(std::string_view dentro) {
    if (dentro.empty() || dentro == nascosto || riferimento(dentro)) return false;
    if (std::none_of(dentro.begin(), dentro.end(), [](char c) { return lettera(c) || cifra(c); })) return false;
    // A placeholder: a name in capitals (VALUE, YOUR_TOKEN_HERE), a word in brackets
    // (<password>, [REDACTED]), a literal, the word "value"; a version (1.302103); a path
    // (/tmp, ~/.ssh/id_rsa.pub, ./key.pem).
    std::string_view nudo = dentro;
    while (!nudo.empty() && std::string_view(":.,;").find(nudo.back()) != std::string_view::npos) nudo.remove_suffix(1);
    if (std::all_of(nudo.begin(), nudo.end(), [](char c) { return maiuscola(c) || c == '_'; })) return false;
    if (std::all_of(dentro.begin(), dentro.end(), [](char c) { return cifra(c) || c == '.'; }) &&
        dentro.find('.') != std::string_view::npos)
        return false;
    if ((dentro.starts_with('/') || dentro.starts_with("~/") || dentro.starts_with("./") || dentro.starts_with("../")) &&
        std::all_of(dentro.begin(), dentro.end(), [](char c) { return alfanumerico(c) || std::string_view("/.~-").find(c) != std::string_view::npos; }))
        return false;
    if (nudo.size() > 2 && ((nudo.front() == '<' && nudo.back() == '>') || (nudo.front() == '[' && nudo.back() == ']')))
        return false;
    if (letteraleOTipo(dentro) || una(segnaposto, [&](std::string_view w) { return uguali(dentro, w); })) return false;
    // An address without a password in it.
    const size_t schema = dentro.find("://");
    return schema == std::string_view::npos || schema == 0 || dentro.find('@', schema) != std::string_view::npos ||
           std::any_of(dentro.begin(), dentro.begin() + static_cast<std::ptrdiff_t>(schema), [](char c) { return !lettera(c); });
}

} // namespace velmora::Segreti::interno
