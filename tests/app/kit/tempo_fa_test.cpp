// The relative check time in both interface languages.

#include "kit/tempo_fa.h"

#include "base/lingua.h"
#include "support/prove.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace std::chrono_literals;

namespace {

// One row: how long before now the check took place, and the text expected for it in each
// language.
struct Caso {
    std::optional<std::chrono::seconds> fa; // absent: no date
    const char* it;
    const char* en;
};

// A date in the future counts as just now; each text names the largest unit that fits.
const Caso casi[] = {
    {std::nullopt, "mai controllato", "never checked"},
    {0s, "controllato adesso", "checked just now"},
    {59s, "controllato adesso", "checked just now"},
    {-3600s, "controllato adesso", "checked just now"},
    {60s, "controllato 1 minuto fa", "checked 1 minute ago"},
    {3min + 59s, "controllato 3 minuti fa", "checked 3 minutes ago"},
    {2h + 5min, "controllato 2 ore fa", "checked 2 hours ago"},
    {25h, "controllato 1 giorno fa", "checked 1 day ago"},
    {10 * 24h, "controllato 1 settimana fa", "checked 1 week ago"},
    {45 * 24h, "controllato 1 mese fa", "checked 1 month ago"},
    {400 * 24h, "controllato 1 anno fa", "checked 1 year ago"},
};

// `italiano` only picks the expected column; `tempoFa` is not told a language, so the caller must
// make sure the interface already speaks it.
void prova(bool italiano) {
    // Read once for all rows: the same instant builds the date and is passed as now, so 59s stays
    // exactly 59s and cannot slip into the next minute.
    const auto adesso = Tempo::adesso();
    for (const auto& c : casi) {
        std::optional<Tempo::Istante> data;
        // A negative `fa` gives a future date: -3600s becomes one hour after `adesso`. Without
        // `fa`, `data` stays empty.
        if (c.fa) data = adesso - *c.fa;
        EXPECT_EQ(tempoFa(data, adesso), italiano ? c.it : c.en);
    }
}

} // namespace

TEST(TempoFa, Italiano) {
    prove::AmbienteProva amb("it");
    // The language is checked after asking for it, since a process that already settled on the
    // other one would fail every row.
    if (!Lingua::italiano()) GTEST_SKIP() << "interface language of the process already English";
    prova(true);
}

TEST(TempoFa, Inglese) {
    prove::AmbienteProva amb("en");
    if (Lingua::italiano()) GTEST_SKIP() << "interface language of the process already Italian";
    prova(false);
}
