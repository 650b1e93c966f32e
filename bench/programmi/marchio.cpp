// banco_marchio CARTELLA [--controllo | --colori]
//
// The brand scan of a project folder as the brand check runs it, read cache included (in
// the data folder that VELMORA_DATI names). With --controllo, the whole brand check of the
// project instead. Prints what it found on standard error; with --colori also every colour
// found, one a line, on standard output, which the benchmark checks before timing.

#include "marchio/controllo.h"
#include "marchio/scansione.h"

#include <cstdio>
#include <string>

using namespace velmora;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: banco_marchio CARTELLA [--controllo | --colori]\n");
        return 2;
    }
    if (argc > 2 && std::string(argv[2]) == "--controllo") {
        const EsitoMarchio e = Marchio::controlla(argv[1]);
        std::fprintf(stderr, "file letti %lld, voci %zu\n", static_cast<long long>(e.letti), e.voci.size());
        return 0;
    }
    const Marchio::Raccolta r = Marchio::raccogli(argv[1]);
    if (!r.elencata) {
        std::fprintf(stderr, "banco_marchio: %s cannot be listed\n", argv[1]);
        return 1;
    }
    std::fprintf(stderr, "file letti %lld, colori %zu, caratteri %zu, coppie %zu, immagini %zu\n",
                 static_cast<long long>(r.letti), r.colori.size(), r.caratteri.size(), r.coppie.size(),
                 r.immagini.size());
    if (argc > 2 && std::string(argv[2]) == "--colori")
        for (const auto& [colore, file] : r.colori) std::printf("%s\n", colore.c_str());
    return 0;
}
