#pragma once
// Modules of our own that a program loads on first use: a shared library beside the program
// that gives a table of functions through one exported entry. velmora-hook gets the
// libraries it seldom needs this way, so that a run that needs none does not load them.

namespace velmora::Piattaforma {

// The table that the entry `entrata` of the module `file` gives, the module loaded once and
// kept until the program ends. Only ever from the folder of the program itself, never
// through a search path, the environment or the current folder. nullptr when the module is
// missing or cannot be loaded.
const void* tabellaModulo(const char* file, const char* entrata);

// The same, typed, and only when the table's first field, its version, is `versione`: a
// module of another build is refused.
template <class Tabella>
const Tabella* tabellaModulo(const char* file, const char* entrata, int versione) {
    const auto* t = static_cast<const Tabella*>(tabellaModulo(file, entrata));
    return t && t->versione == versione ? t : nullptr;
}

} // namespace velmora::Piattaforma
