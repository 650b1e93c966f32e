// banco_segreti [--esempi N] CARTELLA|FILE|-...
//
// How much of ordinary text the masking changes beyond its eight first rules: every
// regular file under the given folders (or the given files, or those named one per line on
// standard input for "-") is masked twice, with the eight rules alone and with all of
// them, and the lines that differ between the two are counted. Prints the lines read, the lines changed beyond the eight, that figure per
// 10,000 lines, and up to N changed lines (default 40) with their file and line number:
// the line as written, as the eight leave it, and as the masking leaves it.

#include "segreti/segreti.h"
#include "segreti/interno.h"
#include "base/file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using namespace velmora;
namespace fs = std::filesystem;

namespace {

// Files larger than this are left out: the corpus is ordinary source and documents.
constexpr uintmax_t massimo = 4u << 20;

std::vector<std::string_view> righe(std::string_view t) {
    std::vector<std::string_view> r;
    size_t inizio = 0;
    for (size_t p; (p = t.find('\n', inizio)) != std::string_view::npos; inizio = p + 1) r.push_back(t.substr(inizio, p - inizio));
    if (inizio < t.size()) r.push_back(t.substr(inizio));
    return r;
}

struct Cambiata {
    std::string file;
    size_t riga; // from 1; 0 when the lines of the three texts no longer line up
    std::string scritta, otto, tutte;
};

struct Conto {
    size_t file = 0, righe = 0, cambiate = 0;
    std::vector<Cambiata> esempi;
};

void misura(const std::string& percorso, Conto& c) {
    auto testo = Base::leggiTesto(percorso, massimo);
    if (!testo) return;
    const std::string otto = Segreti::interno::copriLeOtto(*testo);
    const std::string tutte = Segreti::copri(*testo);
    const auto scritte = righe(*testo), o = righe(otto), t = righe(tutte);
    ++c.file;
    c.righe += scritte.size();
    if (otto == tutte) return;
    if (o.size() == t.size()) {
        const bool allineate = scritte.size() == o.size();
        for (size_t i = 0; i < o.size(); ++i)
            if (o[i] != t[i]) {
                ++c.cambiate;
                c.esempi.push_back({percorso, allineate ? i + 1 : 0, allineate ? std::string(scritte[i]) : "",
                                    std::string(o[i]), std::string(t[i])});
            }
        return;
    }
    // A masked block of several lines: the lines of the second text that the first lacks.
    std::map<std::string_view, long> quante;
    for (auto r : o) ++quante[r];
    for (auto r : t)
        if (--quante[r] < 0) {
            ++c.cambiate;
            c.esempi.push_back({percorso, 0, "", "", std::string(r)});
        }
}

} // namespace

int main(int argc, char** argv) {
    size_t esempi = 40;
    std::vector<std::string> radici;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--esempi" && i + 1 < argc)
            esempi = std::strtoul(argv[++i], nullptr, 10);
        else
            radici.push_back(a);
    }
    if (radici.empty()) {
        std::fprintf(stderr, "uso: banco_segreti [--esempi N] CARTELLA|FILE|-...\n");
        return 2;
    }

    Conto c;
    for (const auto& r : radici) {
        std::error_code e;
        if (r == "-") {
            for (std::string riga; std::getline(std::cin, riga);)
                if (!riga.empty()) misura(riga, c);
            continue;
        }
        if (fs::is_regular_file(r, e)) {
            misura(r, c);
            continue;
        }
        std::vector<std::string> file;
        for (fs::recursive_directory_iterator it(r, fs::directory_options::skip_permission_denied, e), fine;
             !e && it != fine; it.increment(e))
            if (it->is_regular_file(e) && !it->is_symlink(e)) file.push_back(it->path().string());
        std::sort(file.begin(), file.end());
        for (const auto& f : file) misura(f, c);
    }

    std::printf("file: %zu\nrighe: %zu\nrighe cambiate oltre le otto regole: %zu\nper 10.000 righe: %.2f\n", c.file,
                c.righe, c.cambiate, c.righe ? 10000.0 * static_cast<double>(c.cambiate) / static_cast<double>(c.righe) : 0.0);
    for (size_t i = 0; i < c.esempi.size() && i < esempi; ++i) {
        const auto& x = c.esempi[i];
        std::printf("\n%s:%zu\n  scritta: %s\n  otto:    %s\n  tutte:   %s\n", x.file.c_str(), x.riga, x.scritta.c_str(),
                    x.otto.c_str(), x.tutte.c_str());
    }
    return 0;
}
