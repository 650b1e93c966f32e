#pragma once
// The one way a record of the data folder is read: bounded in size, a link at its name
// never followed, and a damaged record told apart from a missing one, so that it is kept
// aside and said rather than silently replaced. Writing goes through File::scriviAtomico.

#include "base/json.h"
#include "base/massimi.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace velmora::Record {

enum class Stato {
    assente,     // nothing at the name
    letto,       // read whole, and of its shape
    danneggiato, // not a regular file, larger than its bound, not JSON or not of its shape
    illeggibile, // it cannot be opened or read: permissions, the disk, a file in the path
};

struct Opzioni {
    uint64_t limite = Massimo::record;
    // A link at the name is followed (files the user keeps, such as an approved map).
    bool seguiCollegamento = false;
};

// What stood at the name when it was read, so that only that is ever kept aside.
struct Trovato {
    dev_t dispositivo = 0;
    ino_t inode = 0;
    bool regolare = false;
};

template <class T> struct Lettura {
    Stato stato = Stato::assente;
    std::optional<T> valore; // when letto
    int errore = 0;          // the system's reason, when illeggibile
    Trovato trovato;         // when something stood at the name

    bool danneggiato() const { return stato == Stato::danneggiato; }
};

// The bytes of a regular file at most `o.limite` long: a larger one is damaged by its size,
// without a byte of it read. Never blocks on a pipe or a device.
Lettura<std::string> byte(const std::string& percorso, const Opzioni& o = {});
// Parsed as JSON; text that is not JSON is damaged.
Lettura<Json::json> json(const std::string& percorso, const Opzioni& o = {});

// Decoded into T by its from_json: a value that does not convert is damaged.
template <class T> Lettura<T> leggi(const std::string& percorso, const Opzioni& o = {}) {
    auto j = json(percorso, o);
    Lettura<T> r{j.stato, std::nullopt, j.errore, j.trovato};
    if (!j.valore) return r;
    try {
        r.valore = j.valore->template get<T>();
    } catch (const Json::json::exception&) {
        r.stato = Stato::danneggiato;
    }
    return r;
}

// Keeps a damaged record aside as "<file>.illeggibile-<seconds since 1970>": a regular file
// through a second name (it stays at its own until the record is written again, so it is
// never missing in between), anything else moved away so that the record can be written
// there. Only the item the reading found: nothing when another one has taken the name since.
// The name it is kept under, or absent.
std::optional<std::string> mettiDaParte(const std::string& percorso, const Trovato& trovato);

// What stands at a name where a file of ours is written and is no regular file (a folder,
// which would refuse it; a link or a pipe, which must not be written through) is kept
// aside as a damaged record is. The name it is kept under; absent when there was nothing
// such, or it could not be moved.
std::optional<std::string> sgombra(const std::string& percorso);

// Before a record is rewritten: what stands at its name, is not empty and is not JSON of
// the record's shape (`forma`; a JSON object when not given), or could not be read at all,
// is kept aside, so that the rewrite loses nothing. False (errno set) when it must be kept
// and could not be: the rewrite must not go on then.
[[nodiscard]] bool primaDiSostituire(const std::string& percorso,
                                     const std::function<bool(const Json::json&)>& forma = {});

} // namespace velmora::Record
