// The name before a separator, and the separator: what a value is written after.

#include "segreti/valori_dei_nomi.h"

#include "segreti/tabelle.h"

#include <algorithm>

namespace velmora::Segreti::interno {

std::optional<Nome> nomePrima(const Letto& t, size_t fine) {
    size_t e = fine;
    while (e > 0 && bianco(t[e - 1])) --e;
    if (e == 0) return std::nullopt;
    const size_t limite = e > guardati ? e - guardati : 0;
    Nome n;
    size_t chiusa = e - 1;
    bool sottoscritto = false;
    if (t[chiusa] == ']') {
        // A quoted subscript: $config['smtp_pass'], ENV["API_KEY"]; a pool's variable,
        // env[DB_PASSWORD], a setting.
        size_t q = chiusa;
        while (q > limite && bianco(t[q - 1])) --q;
        // An array declared with its text: char wifi_password[] = …, char key[33] = ….
        size_t a = q;
        while (a > limite && cifra(t[a - 1])) --a;
        if (a > limite && t[a - 1] == '[') {
            const size_t e = a - 1;
            size_t s = e;
            while (s > limite && alfanumerico(t[s - 1])) --s;
            if (s == e || cifra(t[s])) return std::nullopt;
            n.testo = std::string_view(t).substr(s, e - s);
            n.inizio = s;
            return n;
        }
        if (q > limite + 4 && t[q - 1] != '"' && t[q - 1] != '\'') {
            size_t a = q;
            while (a > limite && alfanumerico(t[a - 1])) --a;
            if (a < q && a >= limite + 4 && t[a - 1] == '[' && uguali(std::string_view(t).substr(a - 4, 3), "env")) {
                n.testo = std::string_view(t).substr(a, q - a);
                n.inizio = a - 4;
                return n;
            }
        }
        if (q == limite || (t[q - 1] != '"' && t[q - 1] != '\'')) return std::nullopt;
        chiusa = q - 1;
        sottoscritto = true;
    }
    if (virgoletta(t[chiusa])) {
        const char q = t[chiusa];
        size_t p = chiusa;
        while (p > limite && t[p - 1] != q && t[p - 1] != '\n') --p;
        if (p == limite || t[p - 1] != q) return std::nullopt;
        n.testo = std::string_view(t).substr(p, chiusa - p);
        n.inizio = p - 1;
        n.quotato = true;
        // data['password'] = …: an assignment in code.
        n.attributo = sottoscritto;
        if (sottoscritto) {
            size_t b = n.inizio;
            while (b > limite && bianco(t[b - 1])) --b;
            if (b == limite || t[b - 1] != '[') return std::nullopt;
            n.inizio = b - 1;
        }
        const bool somiglia = n.testo.size() <= 64 && std::all_of(n.testo.begin(), n.testo.end(), [](char c) {
                                  return diNome(c) || sigillo(c) || c == ':' || c == '/';
                              });
        if (n.testo.empty() || !somiglia) return std::nullopt;
        return n;
    }
    size_t s = e;
    for (;;) {
        while (s > limite && (diNome(t[s - 1]) || sigillo(t[s - 1]))) --s;
        // $this->password, $db->pass
        if (s >= limite + 2 && t[s - 1] == '>' && t[s - 2] == '-' && s < e) {
            n.attributo = true;
            s -= 2;
            continue;
        }
        break;
    }
    std::string_view nome = std::string_view(t).substr(s, e - s);
    n.inizio = s;
    if (nome.starts_with('$') || nome.starts_with('@')) n.attributo = true;
    // An attribute: self.token, this.key, and that of any other object (f()._key).
    if (una(propri, [&](std::string_view p) { return nome.starts_with(p); }) || nome.starts_with('.'))
        n.attributo = true;
    while (!nome.empty() && (nome.front() == '$' || nome.front() == '@')) nome.remove_prefix(1);
    if (nome.starts_with('-')) n.flag = true;
    while (!nome.empty() && nome.front() == '-') nome.remove_prefix(1);
    if (std::none_of(nome.begin(), nome.end(), lettera)) return std::nullopt;
    n.testo = nome;
    return n;
}

std::optional<Nome> nomePrimaDelTipo(const Letto& t, const Nome& tipo) {
    if (tipo.quotato || tipo.attributo || tipo.flag ||
        !una(tipiDiTesto, [&](std::string_view w) { return tipo.testo == w; }))
        return std::nullopt;
    size_t p = tipo.inizio;
    const size_t limite = p > guardati ? p - guardati : 0;
    while (p > limite && (t[p - 1] == '[' || t[p - 1] == ']' || t[p - 1] == '*' || cifra(t[p - 1]))) --p;
    size_t e = p;
    while (e > limite && bianco(t[e - 1])) --e;
    size_t s = e;
    while (s > limite && alfanumerico(t[s - 1])) --s;
    if (e == p || s == e || cifra(t[s])) return std::nullopt;
    Nome n;
    n.inizio = s;
    n.testo = std::string_view(t).substr(s, e - s);
    return n;
}

std::optional<Separatore> separatore(const Letto& t, size_t s) {
    const char poi = s + 1 < t.size() ? t[s + 1] : '\0';
    const char prima = s > 0 ? t[s - 1] : '\0';
    if (t[s] == '<') {
        // R's assignment, "name <- value"; never a comparison with a negative (i<-1).
        const char dopo = s + 2 < t.size() ? t[s + 2] : '\0';
        if (poi != '-' || !(bianco(prima) || alfanumerico(prima)) || !(bianco(dopo) || virgoletta(dopo)))
            return std::nullopt;
        return Separatore{s, s + 2, '='};
    }
    if (t[s] == ':') {
        if (poi == ':' || prima == ':' || (poi == '/' && s + 2 < t.size() && t[s + 2] == '/')) return std::nullopt;
        if (poi == '=') return Separatore{s, s + 2, '='};
        return Separatore{s, s + 1, ':'};
    }
    if (poi == '=' || poi == '~' || prima == '=' || prima == ':') return std::nullopt;
    if (poi == '>') return Separatore{s, s + 2, '='};
    if (prima == '|' || prima == '?') {
        // "||=", "??=", "?="
        size_t f = s - 1;
        if (f > 0 && t[f - 1] == prima) --f;
        return Separatore{f, s + 1, '='};
    }
    if (std::string_view("!<>+-*/%&^~.").find(prima) != std::string_view::npos && prima != '\0') return std::nullopt;
    return Separatore{s, s + 1, '='};
}

} // namespace velmora::Segreti::interno
