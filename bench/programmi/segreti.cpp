// banco_segreti [--esempi N] [--tempo|--impronte] CARTELLA|FILE|-...
// banco_segreti --casuali
//
// How much of ordinary text the masking hides beyond its eight first rules: every regular
// file under the given folders (or the given files, or those named one per line on
// standard input for "-") is read by each detector, and each line where one of them hides
// something that the eight rules leave is counted, once, under the first detector that
// does. What the randomness test hides is told apart: data (a digest, a key, a test
// vector, a certificate: harmless in a question) or a name (letters, digits and "_", half
// the letters in words of three or more, or capitals joined by "_"), which counts as code
// hidden. What a reader of names, calls, commands or headers hides is a value when it is a
// quoted text's inside or one token that is neither a name of code nor a number; anything
// else (words, an expression, a name of code, a constant) counts as code hidden. Prints the lines read, the counts per 10,000 lines, and up to N lines (default
// 20) of each kind with their file and line number, as written and as masked.
//
// With --tempo: the files, their megabytes and the processor's time that masking each
// whole takes, in all. With --impronte: per file, a fingerprint of its masked text and one
// of each detector's stretches, to tell that a change of the code kept what it hides. With --casuali: for generated tokens of several alphabets and
// lengths, standing alone between two words, the share that masking hides.

#include "base/file.h"
#include "segreti/interno.h"
#include "segreti/segreti.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace velmora;
using namespace velmora::Segreti::interno;
namespace fs = std::filesystem;

namespace {

// Files larger than this are left out: the corpus is ordinary source and documents.
constexpr uintmax_t massimo = 32u << 20;

struct Esempio {
    std::string file;
    size_t riga;
    std::string scritta, coperta;
};

struct Conto {
    size_t file = 0, righe = 0;
    std::map<std::string, size_t> perRilevatore;
    std::map<std::string, std::vector<Esempio>> esempi;
};

bool nome(std::string_view s) {
    if (s.empty() || !(lettera(s[0]) || s[0] == '_') || !std::all_of(s.begin(), s.end(), alfanumerico)) return false;
    if (std::all_of(s.begin(), s.end(), [](char c) { return cifra(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }))
        return false;
    if (s.find('_') != std::string_view::npos && std::none_of(s.begin(), s.end(), piccola)) return true;
    // Half its letters or more in words of three or more: a capital and small letters, or
    // small letters after a mark or a digit.
    size_t lettere = 0, inParole = 0;
    for (size_t i = 0; i < s.size();) {
        if (!lettera(s[i])) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < s.size() && piccola(s[j])) ++j;
        const size_t lunga = j - i;
        lettere += lunga;
        if (lunga >= 3 && (maiuscola(s[i]) ? true : i == 0 || !lettera(s[i - 1]))) inParole += lunga;
        i = j;
    }
    return lettere && inParole * 2 >= lettere;
}

bool coperto(const std::vector<Tratto>& tratti, size_t a, size_t b) {
    for (const auto& [x, y] : tratti)
        if (x <= a && b <= y) return true;
    return false;
}

void misura(const std::string& percorso, Conto& c, size_t esempi) {
    auto testo = Base::leggiTesto(percorso, massimo);
    if (!testo) return;
    const Letto t(*testo);
    const auto otto = uniti(leOtto(t, 1 << 30).value_or(std::vector<Tratto>{}));
    ++c.file;
    // Line starts, to place each stretch.
    std::vector<size_t> inizi{0};
    for (size_t p = t.find('\n'); p != std::string_view::npos; p = t.find('\n', p + 1)) inizi.push_back(p + 1);
    c.righe += inizi.size() - (!t.empty() && t.back() == '\n' ? 1 : 0);
    std::map<size_t, std::string> righe; // line -> the first detector that hid something on it
    for (const auto& d : rilevatori)
        for (const auto& [a, b] : d.trova(t)) {
            if (a == b || coperto(otto, a, b)) continue;
            // A reader's value: a quoted text's inside, or one token that no name of code
            // is; anything else it hides (words, an expression, a name) counts as code.
            const std::string_view x = t.substr(a, b - a);
            const bool quotato = a > 0 && b < t.size() && virgoletta(t[a - 1]) && t[b] == t[a - 1];
            std::string tipo(d.nome);
            if (quotato || (x.find_first_of(" \t()[]{}<>=") == std::string_view::npos && !nomeDiCodice(x) &&
                            !std::all_of(x.begin(), x.end(), cifra)))
                tipo = "valori";
            if (d.nome == "forme") tipo = "dati";
            if (d.nome == "casuali") tipo = nome(x) ? "casuali: nomi" : "dati";
            const size_t riga = static_cast<size_t>(std::upper_bound(inizi.begin(), inizi.end(), a) - inizi.begin()) - 1;
            righe.emplace(riga, tipo);
        }
    for (const auto& [riga, tipo] : righe) {
        ++c.perRilevatore[tipo];
        auto& e = c.esempi[tipo];
        if (e.size() >= esempi) continue;
        const size_t a = inizi[riga], b = t.fineRiga(a);
        const std::string scritta(t.substr(a, b - a));
        e.push_back({percorso, riga + 1, scritta, Segreti::copri(scritta)});
    }
}

// The processor's time that masking a file whole takes, added to `c`'s totals.
struct Tempo {
    size_t file = 0, byte = 0;
    double secondi = 0;
};
void tempo(const std::string& percorso, Tempo& c) {
    std::error_code e;
    const auto dimensione = fs::file_size(percorso, e);
    if (e) return;
    auto testo = Base::leggiTesto(percorso, dimensione + 1);
    if (!testo) return;
    const std::clock_t inizio = std::clock();
    const std::string r = Segreti::copri(*testo);
    c.secondi += static_cast<double>(std::clock() - inizio) / CLOCKS_PER_SEC;
    c.byte += testo->size();
    ++c.file;
}

// FNV-1a, 64 bits: a fingerprint to compare runs, not a guard.
uint64_t impronta(std::string_view s, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The file's line of fingerprints: its masked text's, then each detector's stretches'.
void impronte(const std::string& percorso) {
    auto testo = Base::leggiTesto(percorso, massimo);
    if (!testo) return;
    std::printf("%016llx", static_cast<unsigned long long>(impronta(Segreti::copri(*testo))));
    const Letto t(*testo);
    for (const auto& d : rilevatori) {
        auto tratti = d.trova(t);
        std::sort(tratti.begin(), tratti.end());
        uint64_t h = impronta("");
        for (const auto& [a, b] : tratti) h = impronta(std::to_string(a) + "-" + std::to_string(b) + ",", h);
        std::printf(" %s:%016llx", std::string(d.nome).c_str(), static_cast<unsigned long long>(h));
    }
    std::printf(" %s\n", percorso.c_str());
}

// The share of 2,000 generated tokens of each alphabet and length that masking hides.
void casuali() {
    const std::pair<const char*, std::string> alfabeti[] = {
        {"Base64", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"},
        {"Base64 per URL", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"},
        {"lettere e cifre", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"},
        {"esadecimale", "0123456789abcdef"},
        {"minuscole e cifre", "abcdefghijklmnopqrstuvwxyz0123456789"},
        {"maiuscole e cifre", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"},
        {"password con segni", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&*+-.?@^_~"},
    };
    const size_t lunghezze[] = {12, 16, 20, 24, 32, 40};
    std::mt19937 caso(42);
    std::printf("| alfabeto |");
    for (size_t n : lunghezze) std::printf(" %zu |", n);
    std::printf("\n|---|");
    for (size_t i = 0; i < std::size(lunghezze); ++i) std::printf("---:|");
    std::printf("\n");
    for (const auto& [nome, alfabeto] : alfabeti) {
        std::printf("| %s |", nome);
        for (size_t n : lunghezze) {
            size_t nascosti = 0;
            for (int k = 0; k < 2000; ++k) {
                std::string token;
                for (size_t i = 0; i < n; ++i) token += alfabeto[caso() % alfabeto.size()];
                nascosti += Segreti::copri("prima " + token + " dopo").find(token) == std::string::npos;
            }
            std::printf(" %.0f%% |", static_cast<double>(nascosti) / 20.0);
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    size_t esempi = 20;
    bool tempi = false, conImpronte = false;
    std::vector<std::string> radici;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--esempi" && i + 1 < argc)
            esempi = std::strtoul(argv[++i], nullptr, 10);
        else if (a == "--tempo")
            tempi = true;
        else if (a == "--impronte")
            conImpronte = true;
        else if (a == "--casuali")
            return casuali(), 0;
        else
            radici.push_back(a);
    }
    if (radici.empty()) {
        std::fprintf(stderr, "uso: banco_segreti [--esempi N] [--tempo|--impronte] CARTELLA|FILE|-...\n");
        return 2;
    }

    Conto c;
    Tempo t;
    const auto uno = [&](const std::string& f) {
        if (conImpronte) impronte(f);
        else if (tempi) tempo(f, t);
        else misura(f, c, esempi);
    };
    for (const auto& r : radici) {
        std::error_code e;
        if (r == "-") {
            for (std::string riga; std::getline(std::cin, riga);)
                if (!riga.empty()) uno(riga);
            continue;
        }
        if (fs::is_regular_file(r, e)) {
            uno(r);
            continue;
        }
        std::vector<std::string> file;
        for (fs::recursive_directory_iterator it(r, fs::directory_options::skip_permission_denied, e), fine;
             !e && it != fine; it.increment(e))
            if (it->is_regular_file(e) && !it->is_symlink(e)) file.push_back(it->path().string());
        std::sort(file.begin(), file.end());
        for (const auto& f : file) uno(f);
    }
    if (conImpronte) return 0;
    if (tempi) {
        std::printf("file: %zu\nMB: %.1f\nsecondi di CPU: %.2f\nMB/s: %.1f\n", t.file, static_cast<double>(t.byte) / 1e6,
                    t.secondi, static_cast<double>(t.byte) / 1e6 / std::max(t.secondi, 1e-9));
        return 0;
    }

    const auto per10000 = [&](size_t n) {
        return c.righe ? 10000.0 * static_cast<double>(n) / static_cast<double>(c.righe) : 0.0;
    };
    size_t codice = 0, tutte = 0;
    for (const auto& [tipo, n] : c.perRilevatore) {
        tutte += n;
        if (tipo != "dati" && tipo != "valori") codice += n;
    }
    std::printf("file: %zu\nrighe: %zu\nrighe cambiate oltre le otto regole: %zu (%.2f per 10.000)\n", c.file, c.righe,
                tutte, per10000(tutte));
    std::printf("di cui codice nascosto: %zu (%.2f per 10.000)\n", codice, per10000(codice));
    for (const auto& [tipo, n] : c.perRilevatore) std::printf("  %s: %zu\n", tipo.c_str(), n);
    for (const auto& [tipo, lista] : c.esempi) {
        if (lista.empty()) continue;
        std::printf("\n== %s\n", tipo.c_str());
        for (const auto& x : lista)
            std::printf("%s:%zu\n  scritta: %s\n  coperta: %s\n", x.file.c_str(), x.riga, x.scritta.c_str(), x.coperta.c_str());
    }
    return 0;
}
