// The table of the libraries linked in: built into the programs that link them, and into
// velmora-hook's module, which gives it by its exported name.
#include "marchio/librerie_documenti.h"

#include "marchio/pdf_qpdf.h"

namespace velmora::Marchio {

namespace {

const LibrerieDocumenti tabella{
    .versione = versioneLibrerieDocumenti,
    .nomiCaratteriPDF = &pdf::nomiCaratteri,
    .zip_fdopen = &::zip_fdopen,
    .zip_get_num_entries = &::zip_get_num_entries,
    .zip_get_name = &::zip_get_name,
    .zip_discard = &::zip_discard,
    .zip_stat_init = &::zip_stat_init,
    .zip_stat_index = &::zip_stat_index,
    .zip_fopen_index = &::zip_fopen_index,
    .zip_fread = &::zip_fread,
    .zip_fclose = &::zip_fclose,
};

} // namespace

const LibrerieDocumenti& librerieDocumenti() {
    return tabella;
}

} // namespace velmora::Marchio

extern "C" __attribute__((visibility("default"))) const void* velmora_librerie_documenti() {
    return &velmora::Marchio::tabella;
}
