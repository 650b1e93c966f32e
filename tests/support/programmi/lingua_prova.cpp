// Prints the interface language this process chose, then the choice again after the
// environment changed (it must not change), then L("testo", "") in brackets.
#include "base/lingua.h"

#include <cstdio>
#include <cstdlib>

int main() {
    using namespace velmora;
    bool prima = Lingua::italiano();
    ::setenv("VELMORA_LINGUA", prima ? "en" : "it", 1);
    bool dopo = Lingua::italiano();
    std::printf("%s\n%s\n[%s]\n", prima ? "it" : "en", dopo ? "it" : "en", L("testo", "").c_str());
    return 0;
}
