// banco_differenza PRIMO SECONDO
//
// The unified difference of two files as the question builders make it (context 1),
// written to standard output. On standard error: the process's peak memory before and
// after the difference was made, so that the difference's own peak shows.

#include "base/file.h"
#include "opinioni/testo.h"

#include "picco.h"

#include <cstdio>
#include <string>

using namespace velmora;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "uso: banco_differenza PRIMO SECONDO\n");
        return 2;
    }
    const auto a = Base::leggiTesto(argv[1]), b = Base::leggiTesto(argv[2]);
    if (!a || !b) {
        std::fprintf(stderr, "banco_differenza: cannot read the files\n");
        return 1;
    }
    const long prima = piccoKb();
    const std::string d = Testo::differenza(*a, *b, "riferimento/f", "progetto/f", 1);
    const long dopo = piccoKb();
    std::fwrite(d.data(), 1, d.size(), stdout);
    std::fputc('\n', stdout);
    std::fprintf(stderr, "picco di memoria: %ld KiB prima, %ld KiB dopo (testi %zu + %zu byte, differenza %zu byte)\n",
                 prima, dopo, a->size(), b->size(), d.size());
    return 0;
}
