// The hook message an agent writes on standard input: its folder, its session and the
// Codex end-of-session test.

#include "agenti/fine_lavoro_hook.h"
#include "base/json.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione) {
    const std::string ingresso(reinterpret_cast<const char*>(dati), dimensione);
    FineLavoro::fineSessioneCodex("codex", ingresso);
    if (auto messaggio = Json::analizza(ingresso)) {
        FineLavoro::cartellaDellAI(*messaggio);
        FineLavoro::sessione(*messaggio);
    }
    return 0;
}
