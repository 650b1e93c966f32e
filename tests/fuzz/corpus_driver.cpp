// Runs a fuzz target over files without libFuzzer, so that every build and `make test`
// replays the corpus: each argument is a file or a folder whose regular files are fed, in
// name order, to the target one at a time. A crash or a sanitizer report fails the run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> file;
    for (int i = 1; i < argc; ++i) {
        std::error_code e;
        if (fs::is_directory(argv[i], e)) {
            for (const auto& voce : fs::directory_iterator(argv[i], e))
                if (voce.is_regular_file(e)) file.push_back(voce.path());
        } else if (fs::is_regular_file(argv[i], e)) {
            file.push_back(argv[i]);
        }
    }
    std::sort(file.begin(), file.end());
    // An empty corpus would pass without testing anything: a moved folder must show.
    if (file.empty()) {
        std::fprintf(stderr, "no input files\n");
        return 1;
    }
    for (const auto& f : file) {
        std::ifstream in(f, std::ios::binary);
        const std::string byte{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.good() && !in.eof()) {
            std::fprintf(stderr, "cannot read %s\n", f.c_str());
            return 1;
        }
        std::fprintf(stderr, "%s\n", f.c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(byte.data()), byte.size());
    }
    std::fprintf(stderr, "%zu inputs\n", file.size());
    return 0;
}
