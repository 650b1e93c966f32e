#pragma once
// The PDF and zip libraries as the document readers reach them: one table of functions.
// Most programs link the libraries and get the table at once. velmora-hook, which starts
// after every agent turn and mostly reads no document at all, gets it from a module beside
// the program (piattaforma/moduli.h), loaded on the first document read: qpdf alone brings
// ten more libraries (its TLS stack) whose loading every run would otherwise pay.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <zip.h>

namespace velmora::Marchio {

// Raised whenever the table changes, so that a module of another build is refused.
inline constexpr int versioneLibrerieDocumenti = 1;

struct LibrerieDocumenti {
    int versione;
    // See pdf::nomiCaratteri (pdf_qpdf.h).
    std::optional<std::set<std::string>> (*nomiCaratteriPDF)(int fd, size_t pagine, int livelli);
    // libzip's, as named there.
    decltype(&::zip_fdopen) zip_fdopen;
    decltype(&::zip_get_num_entries) zip_get_num_entries;
    decltype(&::zip_get_name) zip_get_name;
    decltype(&::zip_discard) zip_discard;
    decltype(&::zip_stat_init) zip_stat_init;
    decltype(&::zip_stat_index) zip_stat_index;
    decltype(&::zip_fopen_index) zip_fopen_index;
    decltype(&::zip_fread) zip_fread;
    decltype(&::zip_fclose) zip_fclose;
};

// The table. Where the libraries cannot be had (velmora-hook's module missing, not whole or
// not loadable), one whose PDF reader and zip_fdopen fail: every document then reads as one
// that cannot be opened.
const LibrerieDocumenti& librerieDocumenti();

} // namespace velmora::Marchio

// What the module gives, by this name: the table.
extern "C" const void* velmora_librerie_documenti();
