// Runs under the locale of its environment, as the application does. Prints the locale's
// decimal mark, then for each argument: a number gives the brand check's shown ratio and
// the stored contrast line with that ratio (tab-separated); anything else gives the
// colours found in it, comma-separated.
#include "marchio/colori.h"
#include "marchio/testi.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    using namespace velmora;
    std::setlocale(LC_ALL, "");
    std::printf("%s\n", std::localeconv()->decimal_point);
    for (int i = 1; i < argc; ++i) {
        double v = 0;
        const char* fine = argv[i] + std::strlen(argv[i]);
        auto letto = std::from_chars(argv[i], fine, v);
        if (letto.ec != std::errc() || letto.ptr != fine) {
            std::string colori;
            for (const auto& c : Marchio::coloriIn(argv[i])) colori += (colori.empty() ? "" : ",") + c;
            std::printf("%s\n", colori.c_str());
            continue;
        }
        EsitoMarchio e{.voci = {{.tipo = "contrasto", .valore = "#777777|#ffffff", .file = {"a.css"}, .rapporto = v}}};
        std::printf("%s\t%s\n", Marchio::numero(v).c_str(), Marchio::segnalazioni(e).front().c_str());
    }
    return 0;
}
