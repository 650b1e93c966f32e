#pragma once
// simdjson as the fast JSON readers reach it (the copy lists, maps and the brand check's read
// cache): the implementation the library picked for this processor, through which every
// parse goes. Most programs link the library and get it at once. velmora-hook gets it from a
// module beside the program (piattaforma/moduli.h), loaded at the first large record read:
// the library brings the shared C++ runtime, whose loading alone was a third of a run that
// touches no project. Without it the readers read as the JSON library does, only slower.

namespace simdjson {
class implementation;
}

namespace velmora::Base {

// Raised whenever the table changes, so that a module of another build is refused.
inline constexpr int versioneFunzioniSimdjson = 1;

struct FunzioniSimdjson {
    int versione;
    // simdjson::get_active_implementation(), as a plain pointer.
    const simdjson::implementation* (*attiva)();
};

// The table; nullptr when the library cannot be had (velmora-hook's module missing or not
// loadable): no simdjson parser may then be made.
const FunzioniSimdjson* funzioniSimdjson();

} // namespace velmora::Base

// What the module gives, by this name: the table.
extern "C" const void* velmora_funzioni_simdjson();
