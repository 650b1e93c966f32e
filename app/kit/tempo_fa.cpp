#include "kit/tempo_fa.h"

#include "base/lingua.h"

#include <chrono>

namespace velmora {

std::string tempoFa(const std::optional<Tempo::Istante>& data, Tempo::Istante adesso) {
    if (!data) return L("mai controllato", "never checked");
    const auto trascorso = std::chrono::duration_cast<std::chrono::seconds>(adesso - *data);
    if (trascorso < std::chrono::seconds(60)) return L("controllato adesso", "checked just now");
    return L("controllato ", "checked ") + Tempo::fa(trascorso, Lingua::italiano() ? "it_IT" : "en_US");
}

} // namespace velmora
