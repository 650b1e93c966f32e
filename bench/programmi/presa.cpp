// banco_presa PROGETTO [RIFERIMENTO]
//
// The takeover question of the project (against its reference when given), written to
// standard output. On standard error: the time the question took to build, the process's
// peak memory before and after, and the question's size, so that the question's own cost
// shows beside what the process held before it began.

#include "opinioni/presa.h"
#include "opinioni/testo.h"

#include "picco.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

using namespace velmora;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: banco_presa PROGETTO [RIFERIMENTO]\n");
        return 2;
    }
    const std::optional<std::string> riferimento = argc > 2 ? std::optional<std::string>(argv[2]) : std::nullopt;
    try {
        const long prima = piccoKb();
        const auto t0 = std::chrono::steady_clock::now();
        const std::string d = Presa::domanda(argv[1], riferimento, std::nullopt, {});
        const auto t1 = std::chrono::steady_clock::now();
        const long dopo = piccoKb();
        std::fwrite(d.data(), 1, d.size(), stdout);
        std::fputc('\n', stdout);
        std::fprintf(stderr,
                     "domanda in %.0f ms; picco di memoria: %ld KiB prima, %ld KiB dopo; domanda di %zu byte, %lld "
                     "scalari\n",
                     std::chrono::duration<double, std::milli>(t1 - t0).count(), prima, dopo, d.size(),
                     static_cast<long long>(Testo::lunghezza(d)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "banco_presa: %s\n", e.what());
        return 1;
    }
    return 0;
}
