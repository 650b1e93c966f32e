#pragma once
// The command guard's daily stop log: which risky commands it stopped in a project while an
// agent worked, and those stops told in plain words. The log belongs to the guard; it is
// only ever read here.

#include "base/collegamenti_data.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::Collegamenti {

// One stopped command.
struct Fermato {
    std::string ts;                    // the log's time text, exactly as written
    std::string motivo;                // the reason code; empty when the line had none
    std::optional<std::string> agente; // the agent, when the line named one

    bool operator==(const Fermato&) const = default;
};

// "agente" is left out when absent and may be missing or null on reading; "ts" and
// "motivo" are required, and a missing or mistyped one throws nlohmann::json::exception.
void to_json(nlohmann::json& j, const Fermato& f);
void from_json(const nlohmann::json& j, Fermato& f);

// The guard's log folder: TANVIKS_REGISTRO_TREVALCO when set and not empty, else
// "Trevalco/registro" under the application-support root. Computed on every call.
std::string registroTrevalco();

struct OpzioniFermati {
    std::optional<Tempo::Istante> da;       // start of the session; at most one day back counts
    std::optional<Tempo::Istante> a;        // end of the window; now when absent
    std::optional<std::string> sessione;    // the agent's session id, when known
};
// The commands stopped in the project (or below it) within the window, sorted by their
// time text. Never fails: whatever cannot be read is left out.
std::vector<Fermato> fermati(const std::string& progetto, const OpzioniFermati& o = {});

// One stop as a day file records it, with the session the line names.
struct FermatoNelGiorno {
    Fermato fermato;
    std::optional<std::string> sessione;
};
// The stops that one day file's bytes record after `da` and up to `a`, run in `radice` (a
// resolved path) or below it, in the file's order. Lines that do not read are left out;
// so is a last line cut off by bad bytes while the guard is still appending it, and the
// whole day when bad bytes lie anywhere else.
std::vector<FermatoNelGiorno> fermatiNelGiorno(std::string_view contenuto, Tempo::Istante da,
                                               Tempo::Istante a, const std::string& radice);

// The reason code in plain words, in the interface language; an unknown code unchanged.
std::string descrizione(const std::string& motivo);

// One sentence about the stopped commands (the first one described); absent when none.
std::optional<std::string> rigaTrevalco(const std::vector<Fermato>& fermati);

// The path is the folder or lies below it, both with their links resolved.
bool dentro(const std::string& percorso, const std::string& cartella);

} // namespace velmora::Collegamenti
