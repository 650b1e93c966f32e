#pragma once
#include <optional>
#include <string>

namespace velmora::Base {

// The data folder: VELMORA_DATI when set and not empty (taken as it is), else "Velmora"
// under the platform's application-support root. Computed on every call, never created.
std::string dati();

// What keeps the data folder from being used, as it stands now: its registry of projects
// is there but damaged or cannot be read, or the folder cannot be read or written
// (another user's, a read-only disk). A folder not made yet is none of these.
struct ProblemaDati {
    enum class Tipo { registroDanneggiato, illeggibile, nonScrivibile };
    Tipo tipo;
    std::string percorso; // the registry or the folder
    int errore = 0;       // the system's reason, when it gave one

    bool operator==(const ProblemaDati&) const = default;
};
std::optional<ProblemaDati> problemaDati();

} // namespace velmora::Base
