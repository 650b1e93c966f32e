#pragma once
// Modules of our own that a program loads on first use: a shared library beside the program
// that gives a table of functions through one exported entry. velmora-hook gets the
// libraries it seldom needs this way, so that a run that needs none does not load them.

namespace velmora::Piattaforma {

// The table that the entry `entrata` of the module `file` gives, the module loaded once and
// kept until the program ends. Only ever from the folder of the program itself, never
// through a search path, the environment or the current folder. nullptr when the module is
// missing, not whole (moduloIntero) or cannot be loaded.
const void* tabellaModulo(const char* file, const char* entrata);

// The same, typed, and only when the table's first field, its version, is `versione`: a
// module of another build is refused.
template <class Tabella>
const Tabella* tabellaModulo(const char* file, const char* entrata, int versione) {
    const auto* t = static_cast<const Tabella*>(tabellaModulo(file, entrata));
    return t && t->versione == versione ? t : nullptr;
}

// Whether the shared library open on `fd` holds every byte that its own headers place in it.
// A copy cut short (an interrupted copy or install) is loaded all the same, and its first
// use past the end of the file then kills the program (SIGBUS).
bool moduloIntero(int fd);

} // namespace velmora::Piattaforma
