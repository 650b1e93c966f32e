#pragma once
// Inside the masking. Every detector reads the text as it came and hands back stretches to
// hide; the engine joins them once and masks them once. The detectors share one reading of
// the text (letto.h), so none of them scans a line again from each place it looks at. Each
// is linear: what it looks at behind a place is bounded by the place's line or by a fixed
// window, what it looks at ahead by a fixed window or by a step that it never takes again.

#include "segreti/codice.h"
#include "segreti/letto.h"
#include "segreti/nomi.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Segreti::interno {

// The work that a pattern may spend on a text (the regular-expression limit's units):
// ample for these linear patterns at any length, and the end of one that has somehow gone
// astray.
inline int lavoroPer(std::string_view testo) {
    return static_cast<int>(std::min<size_t>(INT_MAX, 1000 + testo.size() / 100));
}

// The detectors beyond the eight rules, each the stretches it finds, in any order:
// values after a secret's name and a separator ("=", ":", ":=", "=>", "||=", "<-"): .env, INI,
// YAML (block and folded values, and a value on the line after its name), TOML, JSON and
// code, connection-string members, URL query parameters, flags written with "=";
std::vector<Tratto> valoriDeiNomi(const Letto& t);
// quoted defaults after a secret's name: env('DB_PASSWORD', '…'), process.env.X || '…',
// ${DB_PASSWORD:-…};
std::vector<Tratto> valoriPredefiniti(const Letto& t);
// the text of XML elements named for a secret (<password>…</password>), of those whose
// key or name attribute names one (<add key="SmtpPassword" value="…"/>), and of the
// value that follows a property-list key (<key>Password</key><string>…</string>);
std::vector<Tratto> valoriXml(const Letto& t);
// the passwords of command lines: "curl -u user:…", "mysql -p…", "sshpass -p …",
// "--password …";
std::vector<Tratto> valoriDeiComandi(const Letto& t);
// the quoted texts given by position to calls known to take a secret there
// (mysqli_connect('host', 'user', '…'), jwt.sign(payload, '…'));
std::vector<Tratto> valoriPerPosizione(const Letto& t);
// the values beside a name that names a secret (- name: DB_PASSWORD / value: …,
// {"name": "DB_PASSWORD", "value": "…"});
std::vector<Tratto> valoriAccanto(const Letto& t);
// the values of directives (SetEnv DB_PASSWORD …, proxy_set_header X-Api-Key …, #define
// API_TOKEN "…") and SQL's passwords (IDENTIFIED BY '…', PASSWORD '…');
std::vector<Tratto> valoriDelleDirettive(const Letto& t);
// the credentials of Authorization headers, after their scheme;
std::vector<Tratto> credenziali(const Letto& t);
// the cells of tables (CSV, TSV, Markdown) under a header that names a password;
std::vector<Tratto> valoriInColonna(const Letto& t);
// the passwords of PostgreSQL's password file's lines (host:port:database:user:password);
std::vector<Tratto> righeDiPgpass(const Letto& t);
// passwords of URLs and database addresses, and tokens and hashes of published shapes,
// each whole;
std::vector<Tratto> formePubblicate(const Letto& t);
// value-like runs that look random (casuale.h).
std::vector<Tratto> corseCasuali(const Letto& t);

// Every detector beyond the eight rules, by name.
struct Rilevatore {
    std::string_view nome;
    std::vector<Tratto> (*trova)(const Letto&);
};
inline constexpr Rilevatore rilevatori[] = {
    {"forme", formePubblicate},       {"casuali", corseCasuali},         {"nomi", valoriDeiNomi},
    {"predefiniti", valoriPredefiniti}, {"xml", valoriXml},             {"comandi", valoriDeiComandi},
    {"direttive", valoriDelleDirettive}, {"accanto", valoriAccanto},    {"posizione", valoriPerPosizione},
    {"autorizzazione", credenziali},     {"colonne", valoriInColonna},  {"pgpass", righeDiPgpass},
};

// The eight first rules' stretches; absent when a rule could not finish within `lavoro`.
std::optional<std::vector<Tratto>> leOtto(const Letto& t, int lavoro);

// The stretches sorted, those that overlap or touch joined.
std::vector<Tratto> uniti(std::vector<Tratto> tratti);

// The text with only the eight first rules applied.
std::string copriLeOtto(std::string_view testo);

} // namespace velmora::Segreti::interno
