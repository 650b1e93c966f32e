#pragma once
// The scan of a project for the brand check: which files can carry colours and fonts,
// reading each with the reader its extension calls for, and folding everything into one
// collection. What each file yielded is kept in the project's read cache under the file's
// signature (size and modification time), so an unchanged file costs one stat; and what a
// scan made of an unchanged cache is kept beside it (raccolta_salvata.h), so a scan that
// finds nothing changed folds nothing again.

#include "base/elenco.h"
#include "base/file.h"
#include "marchio/record.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::Marchio {

// Extensions (lower case) read as style sheets, pages, and zip-package documents; "svg",
// "rtf", "pdf" and "ai" are read as well. Images are only signed, never read by the scan.
inline constexpr std::array<std::string_view, 4> testo{"css", "scss", "sass", "less"};
inline constexpr std::array<std::string_view, 10> pagine{"html",  "htm", "xhtml", "php",    "phtml",
                                                         "twig",  "tpl", "vue",   "svelte", "astro"};
inline constexpr std::array<std::string_view, 18> archivi{"docx", "dotx", "docm", "pptx", "potx", "ppsx",
                                                          "pptm", "xlsx", "xltx", "xlsm", "odt",  "odp",
                                                          "ods",  "odg",  "ott",  "otp",  "epub", "idml"};
inline constexpr std::array<std::string_view, 3> immagini{"png", "jpg", "jpeg"};

// Dependency and build folders: files below them are neither read nor signed (on top of
// what the listing itself skips). Compared exactly: "Vendor" is not skipped.
inline constexpr std::array<std::string_view, 4> saltaCartelle{"vendor", "dist", "node_modules",
                                                               "bower_components"};

// The largest file the scan reads (40 MiB); a file of exactly this size is read.
inline constexpr int64_t massimo = 41943040;

// The extension of the path's last component, lower case; empty when it has no ".".
std::string estensione(std::string_view percorso);

// Whether the scan reads the file at this project-relative path: a readable extension,
// no ".min.", no skipped folder above it, not a secret file.
bool daLeggere(const std::string& relativo);

// "<size>-<modification time in ms since 1970>" of the regular file at the path (links
// followed); nothing when it cannot be looked up or is not a regular file (a named pipe,
// a device, a folder).
std::optional<std::string> firma(const std::string& percorso);

// What the file yields, by its extension, cleaned: colours and names without repeats,
// font names as display names and only those that count. Never fails: an unreadable file
// yields the empty value. `completo` turns false when the reading is only part of the file
// (the file could not be read, a package or PDF could not be opened or read whole): such a
// reading must not be cached.
LettoMarchio leggi(const std::string& percorso, bool& completo);
LettoMarchio leggi(const std::string& percorso);
// The same for a file already open (closed here), read as the extension `estensione` says;
// `dimensione` is its size when the caller has just asked the descriptor for it.
LettoMarchio leggi(File::Descrittore file, const std::string& estensione, bool& completo,
                   std::optional<int64_t> dimensione = std::nullopt);

// One hard-to-read text/background pair of a project.
struct CoppiaRaccolta {
    std::string testo;
    std::string sfondo;
    double rapporto = 0; // the measured contrast ratio
    double serve = 0;    // what the text needs: 3 or 4.5
    std::vector<std::string_view> file; // views into the collection's paths

    bool operator==(const CoppiaRaccolta&) const = default;
};

// The result of one scan; in memory only. The lists of files are views into `percorsi`,
// which every copy of the collection shares: a large project's files are named by many
// values each, and held once.
struct Raccolta {
    std::shared_ptr<const std::deque<std::string>> percorsi;
    // Colour -> files that contain it, in scan order, each once.
    std::map<std::string, std::vector<std::string_view>> colori;
    // Font key -> (display name first met, files naming it).
    std::map<std::string, std::pair<std::string, std::vector<std::string_view>>> caratteri;
    // "<text>|<background>" -> the pair, only pairs below the ratio they need.
    std::map<std::string, CoppiaRaccolta> coppie;
    // The files' own main colours and fonts, merged in scan order.
    Brand principali;
    // Image path -> signature.
    std::map<std::string, std::string> immagini;
    // Files examined (read or taken from the cache); images not counted.
    int64_t letti = 0;
    // False when the project folder could not be listed (missing, not a folder, no
    // permission, a never-open folder): the collection is then empty for that reason
    // alone and must not be taken as the project's picture.
    bool elencata = false;
};

// Scans the project folder (links resolved). Never fails. `elenco`, when given, is the
// folder's listing with attributes (Base::elencaConAttributi of its resolved path), taken
// by the caller for its other steps: the folder is then not walked again, and a file whose
// signature has not changed is not even opened.
//
// `letto`, when given, is what leggiPrecedente found of the last scan of the same folder,
// read ahead by a caller while it did something else; one of another folder is not used.
struct Precedente;
Raccolta raccogli(const std::string& cartella, const std::vector<Base::FileElencato>* elenco = nullptr,
                  std::shared_ptr<Precedente> letto = nullptr);

// What the last scan of the folder (links resolved) left for the next one: the collection
// it saved, decoded, or else its read cache. Never fails.
std::shared_ptr<Precedente> leggiPrecedente(const std::string& cartella);

// A custom-property reference resolved against the project's properties (name -> the
// distinct values given to it): every var(--x) replaced by the one value of --x, at most
// five times. Nothing when a property is unknown or has several values, or when the value
// grows past 4 KiB. A value without a reference comes back unchanged.
std::optional<std::string> risolvi(const std::string& valore,
                                   const std::map<std::string, std::set<std::string>>& proprieta);

} // namespace velmora::Marchio
