#pragma once
// Reading and writing the read cache fast. The cache of a large project runs to megabytes
// and is read at every check, so it is decoded in one pass with no JSON tree of records in
// between, and each distinct text of the readings is kept once (a project repeats a palette
// and a few fonts across thousands of files): the scan folds and writes back views of those,
// and the text as read is not held. The rules are those of the records' from_json
// (record.h) on a JSON object of entries: any entry that does not decode makes the whole
// cache empty.

#include "base/file.h"
#include "base/identita.h"
#include "marchio/record.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora::Marchio {

// The read cache in this text: relative path -> entry; empty when the text is not a JSON
// object of entries that all decode.
std::map<std::string, Cache> analizzaCache(std::string_view testo);

// The project's read cache file, read with analizzaCache: empty also when it is missing
// or cannot be read.
std::map<std::string, Cache> leggiCache(const std::string& progetto);

// A run of entries in one of a store's lists.
struct Tratto {
    uint32_t da = 0, quanti = 0;
};

// What one file yielded (a LettoMarchio), as runs in a store of views.
struct LettoVista {
    Tratto colori, caratteri, grezzi;
    Tratto variabili; // in the store's variabili: name and the run of its values
    Tratto coppie;    // in the store's coppie: each pair a run of texts
    Tratto principaliColori, principaliCaratteri;
};

// Views into texts that live elsewhere, for any number of readings.
struct Magazzino {
    std::vector<std::string_view> testi;
    std::vector<std::pair<std::string_view, Tratto>> variabili;
    std::vector<Tratto> coppie;

    std::span<const std::string_view> di(Tratto t) const { return {testi.data() + t.da, t.quanti}; }
    // Adds views into the reading, which must stay where it is while they are used.
    LettoVista aggiungi(const LettoMarchio& l);
    // The reading as records again.
    LettoMarchio letto(const LettoVista& v) const;
};

// The read cache as read, its texts held here and viewed by its store.
class CacheLetta {
  public:
    struct Voce {
        std::string_view firma;
        LettoVista letto;
    };

    CacheLetta();
    ~CacheLetta();
    CacheLetta(CacheLetta&&) noexcept;
    CacheLetta& operator=(CacheLetta&&) noexcept;

    // The cache in this text, by the rules of analizzaCache.
    static CacheLetta analizza(std::string testo);
    // The project's read cache file; empty when it is missing or cannot be read.
    static CacheLetta leggi(const std::string& progetto);

    const Voce* trova(std::string_view percorso) const;
    // The identity of the file read (leggi), when it could be taken.
    const std::optional<Base::Identita>& identita() const { return identita_; }
    size_t size() const { return voci_.size(); }
    const Magazzino& magazzino() const { return magazzino_; }
    // Every entry as records, for tests.
    std::map<std::string, Cache> tutte() const;

  private:
    struct Testo;
    struct Pezzi;
    std::unique_ptr<Testo> testo_;
    Magazzino magazzino_;
    std::unordered_map<std::string_view, Voce> voci_;
    std::optional<Base::Identita> identita_;
};

// One entry to write: path, signature, and the reading in its store.
struct VoceDaScrivere {
    std::string_view percorso;
    std::string_view firma;
    const Magazzino* magazzino;
    LettoVista letto;
};

// The compact JSON text of these entries, byte for byte what the records' to_json and
// Json::compatto make of the same entries in a std::map. The entries must be sorted by
// path, each path once. `stima`, the likely length (the previous text's), spares copies
// of a text of megabytes as it grows.
std::string testoCache(std::span<const VoceDaScrivere> voci, size_t stima = 0);
// The same text handed to `pezzo` in pieces of about a megabyte, in order, for a writer that
// need not hold a text of many megabytes whole.
void testoCache(std::span<const VoceDaScrivere> voci, const File::Pezzo& pezzo);

} // namespace velmora::Marchio
