#include "opinioni/testo.h"

#include "segreti/segreti.h"
#include "base/file.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "piattaforma/installazione.h"
#include "piattaforma/piattaforma.h"

namespace velmora::Testo {

int64_t lunghezza(std::string_view testo) { return static_cast<int64_t>(scalari(testo)); }

std::string primi(std::string_view testo, int64_t n) { return prefisso(testo, n > 0 ? static_cast<size_t>(n) : 0); }

std::string leggi(const std::string& percorso, int64_t n, std::string_view avviso) {
    const File::Descrittore f(File::apriRegolare(percorso));
    return leggiDa(f.fd(), n, avviso);
}

std::string leggiDa(int fd, int64_t n, std::string_view avviso) {
    if (n < 0) n = 0;
    // n + 1 scalars take at most 4 (n + 1) bytes, even where invalid bytes stand for one:
    // reading further could not change the cut, and a huge file is never read whole. The
    // margin past them is for the masking, which sees a secret that the cut crosses whole.
    constexpr uint64_t margine = 64 * 1024;
    const uint64_t serve = static_cast<uint64_t>(n) < UINT64_MAX / 4 - 1 - margine
                               ? 4 * (static_cast<uint64_t>(n) + 1) + margine
                               : UINT64_MAX;
    const std::string t = fd < 0 ? std::string() : utf8Riparato(File::inizioDa(fd, serve).value_or(""));
    if (lunghezza(t) <= n) return Segreti::copri(t);
    return Segreti::copriFinoA(t, primi(t, n).size()).append(avviso);
}

std::string istruzioni(const std::string& tipo, const std::vector<std::string>& cartelle) {
    for (const auto& c : cartelle)
        if (auto t = Base::leggiTesto(Percorso::unisci(c, tipo + ".txt"))) return *t;
    return {};
}

std::vector<std::string> cartelleIstruzioni() {
    std::vector<std::string> r;
    if (const std::string programma = Base::reale(Piattaforma::eseguibile()); !programma.empty()) {
        r.push_back(Piattaforma::risorse(programma) + "/istruzioni");
        r.push_back(Percorso::standardizza(Percorso::cartella(programma) + "/../istruzioni"));
    }
    r.push_back(Base::assoluto("istruzioni"));
    return r;
}

std::string istruzioni(const std::string& tipo) { return istruzioni(tipo, cartelleIstruzioni()); }

std::string py(const std::optional<std::string>& valore) { return valore ? *valore : "None"; }

} // namespace velmora::Testo
