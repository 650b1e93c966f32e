// banco_chat FOLDER
//
// The short commit hashes of one agent's store folder, as the commit credit collects
// them: their number on standard output; on standard error the process's peak memory
// before and after, so that the reading's own peak shows (a store is read line by line).

#include "opinioni/autori.h"

#include "picco.h"

#include <cstdio>

using namespace velmora;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: banco_chat CARTELLA\n");
        return 2;
    }
    const long prima = piccoKb();
    const auto codici = Autori::codiciDalleChat(Autori::Chat{{"codex", {argv[1]}}});
    const long dopo = piccoKb();
    std::printf("%zu\n", codici.at("codex").size());
    std::fprintf(stderr, "picco di memoria: %ld KiB prima, %ld KiB dopo\n", prima, dopo);
    return 0;
}
