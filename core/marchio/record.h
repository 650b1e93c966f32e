#pragma once
// The records the brand check passes around, and the two it keeps per project (the brand
// state and one read-cache entry). JSON keys are the field names; absent optional fields
// are left out when written and may be absent or null when read. Every other field must be
// present with the right type: from_json throws a Json::json exception otherwise, and the
// readers of the files turn that into an empty value.

#include "base/json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// A brand's colours (normalised) and fonts (display names; same font when the keys match).
struct Brand {
    std::vector<std::string> colori;
    std::vector<std::string> caratteri;

    bool vuoto() const { return colori.empty() && caratteri.empty(); }
    bool operator==(const Brand&) const = default;
};

// One finding: tipo "colore", "carattere" or "contrasto".
struct VoceMarchio {
    std::string tipo;
    // The colour, the font's display name, or "<text colour>|<background colour>".
    std::string valore;
    std::vector<std::string> file;
    // Colour finding: the brand colour it almost equals.
    std::optional<std::string> vicino;
    // Contrast finding: the measured ratio (cut to one decimal) and the ratio needed.
    std::optional<double> rapporto;
    std::optional<double> serve;

    std::string id() const { return tipo + ":" + valore; }
    bool operator==(const VoceMarchio&) const = default;
};

// A new or changed image and its main colours.
struct ImmagineMarchio {
    std::string file;
    std::vector<std::string> colori;

    bool operator==(const ImmagineMarchio&) const = default;
};

// The result of one brand check of one project.
struct EsitoMarchio {
    Brand marchio;
    // "guida", "guida-riferimento", "conferma", "progetto", "proposta" or "nessuno".
    std::string fonte;
    std::optional<std::string> fileFonte;
    bool daConfermare = false;
    std::vector<VoceMarchio> voci;
    std::vector<ImmagineMarchio> immagini;
    // The baseline's day, "yyyy-MM-dd".
    std::optional<std::string> partenza;
    int64_t letti = 0;

    // Nothing to show: no brand, no findings, nothing to confirm (images do not count).
    bool vuoto() const { return marchio.vuoto() && voci.empty() && !daConfermare; }
    bool operator==(const EsitoMarchio&) const = default;
};

// What reading one file yields; the readers only append to it.
struct LettoMarchio {
    std::vector<std::string> colori;
    std::vector<std::string> caratteri;
    // First family of every font value: a name, or a "var(--x)" reference resolved later.
    std::vector<std::string> grezzi;
    // Custom properties defined: name -> every value given to it.
    std::map<std::string, std::vector<std::string>> variabili;
    // [text value, background value, needed ratio "3" or "4.5"], values as written.
    std::vector<std::vector<std::string>> coppie;
    // What the file marks as its own main colours and fonts.
    Brand principali;

    bool operator==(const LettoMarchio&) const = default;
};

namespace Marchio {

// The picture of a project at its first brand check.
struct Partenza {
    std::string data;
    std::vector<std::string> colori;    // sorted
    std::vector<std::string> caratteri; // font keys, sorted
    std::vector<std::string> coppie;    // "<text>|<background>", sorted
    std::map<std::string, std::string> immagini; // path -> file signature

    bool operator==(const Partenza&) const = default;
};

// The brand state of a project: the baseline and the user's decisions.
struct Stato {
    std::optional<Partenza> partenza;
    std::optional<Brand> confermato;
    Brand aggiunti;
    Brand voluti;
    std::vector<std::string> coppieVolute;

    bool operator==(const Stato&) const = default;
};

// One entry of the read cache: the file's signature and what it yielded.
struct Cache {
    std::string firma;
    LettoMarchio letto;
};

void to_json(Json::json& j, const Partenza& v);
void from_json(const Json::json& j, Partenza& v);
void to_json(Json::json& j, const Stato& v);
void from_json(const Json::json& j, Stato& v);
void to_json(Json::json& j, const Cache& v);
void from_json(const Json::json& j, Cache& v);

} // namespace Marchio

void to_json(Json::json& j, const Brand& v);
void from_json(const Json::json& j, Brand& v);
void to_json(Json::json& j, const VoceMarchio& v);
void from_json(const Json::json& j, VoceMarchio& v);
void to_json(Json::json& j, const ImmagineMarchio& v);
void from_json(const Json::json& j, ImmagineMarchio& v);
void to_json(Json::json& j, const EsitoMarchio& v);
void from_json(const Json::json& j, EsitoMarchio& v);
void to_json(Json::json& j, const LettoMarchio& v);
void from_json(const Json::json& j, LettoMarchio& v);

} // namespace velmora
