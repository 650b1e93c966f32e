// velmora-hook killed with SIGKILL at many moments of its work, start and end of session in
// turn: after every kill both copies of the project are still there, whole, and the next
// runs that complete leave no half-made copy, old copy or temporary file behind.
#include "banco.h"
#include "base/copia.h"
#include "base/fine_lavoro_nomi.h"
#include "marchio/stato.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <thread>

using namespace velmora;
using prova_hook::Banco;
namespace fs = std::filesystem;

namespace {

// Starts the program with the file `ingresso` as its standard input, kills it with SIGKILL
// after `dopo` (when it still runs) and reaps it.
void avviaEUccidi(const std::vector<std::string>& argomenti, const std::string& ingresso,
                  std::chrono::microseconds dopo) {
    const pid_t pid = prova_hook::avviaInFondo(argomenti, ingresso);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(dopo);
    ::kill(pid, SIGKILL);
    prova_hook::raccogli(pid);
}

// The names in the folder that begin with ".": what the system only ever names while it
// writes, apart from a replaced copy kept to be made into the next one.
std::vector<std::string> nascosti(const std::string& cartella) {
    std::vector<std::string> r;
    std::error_code e;
    for (const auto& v : fs::directory_iterator(cartella, e)) {
        const std::string n = v.path().filename();
        if (n.front() == '.' && !n.starts_with(".riuso-")) r.push_back(n);
    }
    return r;
}

} // namespace

TEST(ProgrammaUcciso, NessunAvanzoENessunaCopiaMancante) {
    Banco b;
    const std::string& p = b.senzaGit;
    // Enough bytes that making a copy, or reading the files for the brand, takes a while.
    for (int i = 0; i < 300; ++i)
        prove::scrivi(p + "/pezzi/" + std::to_string(i) + ".css",
                      "a { color: #123456 }\n/*" + std::string(16384, 'x') + "*/\n");
    const std::string inizio = b.amb.radice() + "/inizio.json", fine = b.amb.radice() + "/fine.json";
    prove::scrivi(inizio, nlohmann::json{{"session_id", "s"}, {"cwd", p}, {"hook_event_name", "SessionStart"}}.dump());
    prove::scrivi(fine, nlohmann::json{{"session_id", "s"}, {"cwd", p}, {"hook_event_name", "Stop"}}.dump());
    const auto primaInizio = b.avvia({"claude", "inizio"}, prove::leggi(inizio));
    const auto primaFine = b.avvia({"claude"}, prove::leggi(fine));
    ASSERT_EQ(primaInizio.codice, 0);
    ASSERT_EQ(primaFine.codice, 0);

    // The kills are spread over the time a whole run took here, so that they land in every
    // step of it, whatever the speed of the machine.
    constexpr int volte = 16;
    for (int i = 0; i < 2 * volte; ++i) {
        // A change every time, so that every end of session does the whole check.
        prove::scrivi(p + "/pezzi/0.css", "a { color: #" + std::to_string(100000 + i) + " }\n");
        const bool avvio = i % 2 == 0;
        const double durata = avvio ? primaInizio.secondi : primaFine.secondi;
        const auto dopo = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::duration<double>(durata * (i / 2 + 0.5) / volte));
        if (avvio)
            avviaEUccidi({"claude", "inizio"}, inizio, dopo);
        else
            avviaEUccidi({"claude"}, fine, dopo);
        EXPECT_TRUE(Copia::leggi(p, "inizio")) << "after kill " << i;
        EXPECT_TRUE(Copia::leggi(p, "controllo")) << "after kill " << i;
    }

    ASSERT_EQ(b.avvia({"claude", "inizio"}, prove::leggi(inizio)).codice, 0);
    ASSERT_EQ(b.avvia({"claude"}, prove::leggi(fine)).codice, 0);
    EXPECT_TRUE(nascosti(Copia::cartella(p)).empty());
    EXPECT_TRUE(nascosti(FineLavoro::cartellaFineLavoro()).empty());
    EXPECT_TRUE(nascosti(Marchio::cartellaDati()).empty());
    EXPECT_EQ(Copia::leggi(p, "inizio")->voci.size(), 301u);
}
