// For each argument (a copy state as JSON): the one-line count of its changes (or "-")
// and which copy they are counted from, tab-separated, in the language this process chose.
#include "base/copia.h"
#include "base/json.h"

#include <cstdio>

int main(int argc, char** argv) {
    using namespace velmora;
    for (int i = 1; i < argc; ++i) {
        auto j = Json::analizza(argv[i]);
        if (!j) return 2;
        auto s = j->get<StatoCopia>();
        std::printf("%s\t%s\n", Copia::riga(s).value_or("-").c_str(), Copia::daQuando(s).c_str());
    }
    return 0;
}
