// Appends lines to the end-of-work log: `registra_righe <label> <count>` writes <count>
// lines "<label> riga <i>", each with a line feed and a carriage return inside its text.
#include "agenti/fine_lavoro_log.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string etichetta = argv[1];
    const int quante = std::atoi(argv[2]);
    for (int i = 0; i < quante; ++i)
        velmora::FineLavoro::registra(etichetta + " riga " + std::to_string(i) + "\n2000-01-01 00:00:00 falsa\r fine");
    return 0;
}
