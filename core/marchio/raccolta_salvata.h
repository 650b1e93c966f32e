#pragma once
// What a scan made of the read cache, kept beside it ("<key>-raccolta.bin"), so that a scan
// that finds nothing changed neither decodes the hundreds of thousands of texts of a large
// project's cache nor folds them again. It holds the collection (images aside: the walk
// gives them) and the files it came from with their signatures, in scan order, and counts
// only while the cache file keeps the identity it had when the collection was made from
// it. The read cache stays the file of record: this file is binary and private to this
// program, and any doubt about it (another format, damage, another cache file, other
// files or signatures) sends the scan back to the cache.

#include "base/identita.h"
#include "marchio/scansione.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora::Marchio {

class RaccoltaSalvata {
  public:
    // It views its own text: moved, never copied.
    RaccoltaSalvata() = default;
    RaccoltaSalvata(RaccoltaSalvata&&) noexcept = default;
    RaccoltaSalvata& operator=(RaccoltaSalvata&&) noexcept = default;
    RaccoltaSalvata(const RaccoltaSalvata&) = delete;
    RaccoltaSalvata& operator=(const RaccoltaSalvata&) = delete;

    // The project's saved collection, when the file is whole and was made from the cache
    // file as it is now; otherwise one that is not valida().
    static RaccoltaSalvata leggi(const std::string& progetto);

    bool valida() const { return valida_; }
    // The files it came from, in scan order: whether the i-th is this path with this
    // signature.
    size_t quanti() const { return firme_.size(); }
    bool stesso(size_t i, std::string_view percorso, std::string_view firma) const {
        return firme_[i].first == percorso && firme_[i].second == firma;
    }
    // Puts the collection into `r` (paths, colours, fonts, pairs, main values, files
    // examined); its images and whether it was listed are left as they are. False, with
    // `r`'s collection left empty, when the file does not decode.
    bool dai(Raccolta& r) const;

    // Saves the collection `r` made from the cache file of identity `cache`, its readings
    // those of `firme` (path and signature, in scan order; `r`'s files are views of these
    // paths in `r.percorsi`). Failures are ignored.
    static void salva(const std::string& progetto, const Base::Identita& cache, const Raccolta& r,
                      std::span<const std::pair<std::string_view, std::string_view>> firme);
    // Removes the project's saved collection, if any.
    static void togli(const std::string& progetto);

  private:
    std::string testo_; // the file as read; the views below point into it
    std::vector<std::pair<std::string_view, std::string_view>> firme_;
    size_t corpo_ = 0; // where the collection starts in the text
    bool valida_ = false;
};

} // namespace velmora::Marchio
