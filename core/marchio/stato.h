#pragma once
// The brand files of a project, in "marchio" under the data folder, named by the project
// key of the resolved project path (so every path of one folder, links included, leads to
// the same files): "<key>.json" holds the brand state, "<key>-letture.json" the read cache,
// "<key>-raccolta.bin" what the last scan made of that cache (raccolta_salvata.h).

#include "marchio/record.h"

#include <map>
#include <string>

namespace velmora::Marchio {

// "<data folder>/marchio"; computed on every call, never created here.
std::string cartellaDati();
std::string fileStato(const std::string& progetto);
std::string fileCache(const std::string& progetto);
std::string fileRaccolta(const std::string& progetto);

// The project's brand state. Missing, unreadable, not JSON, or any required key missing
// or of the wrong type anywhere: the empty state as a whole. Never fails.
Stato stato(const std::string& progetto);

// Writes the whole state, pretty-printed with sorted keys, replacing the file atomically.
// A file there that does not read as a state is first copied aside as
// "<file>.illeggibile-<seconds since 1970>", so a baseline and decisions that only lost a
// key can still be recovered by hand. Failures are ignored.
void salva(const std::string& progetto, const Stato& s);

// Replaces the read cache with exactly these entries, compact; failures are ignored. The
// scan reads it back with leggiCache (cache_letture.h).
void salvaCache(const std::string& progetto, const std::map<std::string, Cache>& voci);

} // namespace velmora::Marchio
