#pragma once
// The maker's update feed: where it is, what it holds, and how a copy fetched from the web
// is accepted. No widget and no Qt here.
//
// The feed is one text file, signed whole by the maker:
//
//     <signature>\n
//     <body>
//
// The first line is the base64 of the Ed25519 signature of the body: every byte after
// that first line feed, exactly as stored. The body is a JSON object:
//
//     {"programma": "Velmora",
//      "versione": "1.2.0",                            digits and dots
//      "pagina": "https://tanviks.com/velmora/",        the download page, https only
//      "note": {"it": "Novità…", "en": "What's new…"}}  optional, either language optional
//
// "programma" must be "Velmora", so that a feed the same key signed for another of the
// maker's programs is never taken for this one. The maker signs a body with
//     openssl pkeyutl -sign -rawin -inkey chiave.pem -in corpo.json | base64 -w0
// and puts that line before it.

#include <optional>
#include <string>
#include <string_view>

namespace velmora::FeedAggiornamenti {

// The feed's fixed address; the texts name its host.
inline constexpr const char* indirizzo = "https://tanviks.com/velmora/aggiornamenti.txt";
// The host of `indirizzo`, as the texts show it.
std::string dominio();
// The maker's public key (its 32 raw bytes) that every accepted feed is signed with.
std::string chiave();
// This program's own version.
std::string versioneAttuale();

// What a feed announces.
struct Rilascio {
    std::string versione;
    std::string pagina;
    std::string noteIt, noteEn;

    // The notes in the interface language, else in the other one; empty when there are none.
    std::string note() const;
    bool operator==(const Rilascio&) const = default;
};

// The release a feed announces, when its signature verifies with `chiave` and its body
// has the shape above; absent otherwise.
std::optional<Rilascio> leggi(std::string_view feed, std::string_view chiave);

// A version is one to nine whole numbers of up to nine digits, separated by dots.
bool versioneValida(std::string_view v);
// Compares two valid versions number by number, a missing number counting as 0 ("1.2" is
// "1.2.0", "1.10" is after "1.9"): negative, 0 or positive.
int confronta(std::string_view a, std::string_view b);

// Where a check fetches the feed and what it is checked with; the program's own by default.
struct Fonte {
    std::string indirizzo = FeedAggiornamenti::indirizzo;
    std::string chiave = FeedAggiornamenti::chiave();
    // A file of trusted CA certificates in place of the system's.
    std::optional<std::string> certificati;
    std::string versione = versioneAttuale();
};

// One check against the feed.
struct Esito {
    enum class Problema { nessuno, senzaRisposta, stato, nonValido };
    Problema problema = Problema::nessuno;
    long stato = 0;                    // the HTTP status of an answer other than 200
    std::optional<Rilascio> rilascio;  // the feed's release, when it was accepted

    // True when the feed announces a version after `versione`.
    bool nuova(std::string_view versione) const;
};

// Fetches the feed (HTTPS only, certificate checked, at most 1 MiB, 30 seconds) and
// checks it. Blocks its caller: run it on a thread of its own.
Esito controlla(const Fonte& fonte);

} // namespace velmora::FeedAggiornamenti
