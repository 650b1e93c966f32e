// banco_confronto PROGETTO RIFERIMENTO [--elenco]
//
// One comparison of a project with its reference, as the checks run it. With --elenco it
// prints every different file ("diverso<TAB>path") and every missing one
// ("mancante<TAB>path"), which the benchmark checks against diff -rq before timing.

#include "base/errore.h"
#include "riferimento/confronto.h"

#include <cstdio>
#include <exception>
#include <string>

using namespace velmora;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "uso: banco_confronto PROGETTO RIFERIMENTO [--elenco]\n");
        return 2;
    }
    const bool elenco = argc > 3 && std::string(argv[3]) == "--elenco";
    try {
        const EsitoConfronto e = Confronto::confronta(argv[1], argv[2]);
        if (elenco) {
            for (const auto& f : e.diversi) std::printf("diverso\t%s\n", f.c_str());
            for (const auto& f : e.mancanti) std::printf("mancante\t%s\n", f.c_str());
        }
        std::fprintf(stderr, "identici %zu, diversi %zu, mancanti %zu\n", e.identici.size(), e.diversi.size(),
                     e.mancanti.size());
    } catch (const std::exception& x) {
        std::fprintf(stderr, "banco_confronto: %s\n", x.what());
        return 1;
    }
    return 0;
}
