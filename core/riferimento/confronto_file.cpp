#include "riferimento/confronto_file.h"

#include "base/file.h"
#include "base/percorsi.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::Confronto {

Lato::Lato(std::string radice, const Base::Vietate& vietate)
    : radice_(std::move(radice)), vietate_(vietate), albero_(radice_, File::Collegamenti::tutti) {}

std::string Lato::percorso(const std::string& relativo) const { return Percorso::unisci(radice_, relativo); }

int Lato::apri(const std::string& relativo) const { return albero_.apri(relativo); }

Voce Lato::guarda(const std::string& relativo, const Base::FileElencato* noto) {
    Voce v;
    // The path is made only when something is asked of it.
    std::string p;
    bool collegamento = false;
    if (noto && noto->letto && noto->regolare && !noto->collegamento) {
        v.esiste = v.regolare = true;
        v.dimensione = noto->dimensione;
        v.identita = noto->identita;
    } else {
        struct stat st {};
        p = percorso(relativo);
        if (::lstat(p.c_str(), &st) != 0) return v;
        collegamento = S_ISLNK(st.st_mode);
        if (collegamento && ::stat(p.c_str(), &st) != 0) return v; // a broken link is no file
        v.esiste = true;
        v.cartella = S_ISDIR(st.st_mode);
        v.regolare = S_ISREG(st.st_mode);
        v.dimensione = static_cast<int64_t>(st.st_size);
        v.identita = Base::Identita::di(st);
    }
    if (!vietate_.empty() && !v.cartella) {
        if (p.empty()) p = percorso(relativo);
        if (collegamento) {
            v.vietata = vietate_.contiene(p);
        } else {
            // Folders above the file may be links too; each is resolved once.
            std::string su = Percorso::cartella(p);
            auto it = realiCartelle_.find(su);
            if (it == realiCartelle_.end()) it = realiCartelle_.emplace(su, vietate_.fuori(su)).first;
            v.vietata = !it->second || vietate_.contieneRisolto(Percorso::unisci(*it->second, Percorso::nome(p)));
        }
    }
    return v;
}

namespace {

struct Aperto {
    int fd = -1;
    int64_t dimensione = 0;
    explicit Aperto(int f) : fd(f) {
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0) dimensione = static_cast<int64_t>(st.st_size);
    }

    // Fills the buffer unless the file ends first; -1 on a read error.
    ssize_t riempi(char* buf, size_t n) const {
        size_t letti = 0;
        while (letti < n) {
            ssize_t k = ::read(fd, buf + letti, n - letti);
            if (k < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            if (k == 0) break;
            letti += static_cast<size_t>(k);
        }
        return static_cast<ssize_t>(letti);
    }
};

} // namespace

std::optional<bool> stessiByte(int a, int b) {
    Aperto fa(a), fb(b);
    if (fa.fd < 0 || fb.fd < 0) return std::nullopt;
    if (fa.dimensione != fb.dimensione) return false;
    constexpr size_t pezzo = 1 << 18;
    // Small files need no large buffer.
    size_t misura = fa.dimensione < static_cast<int64_t>(pezzo) ? static_cast<size_t>(fa.dimensione) + 1 : pezzo;
    std::unique_ptr<char[]> ba(new char[misura]), bb(new char[misura]);
    while (true) {
        ssize_t na = fa.riempi(ba.get(), misura);
        ssize_t nb = fb.riempi(bb.get(), misura);
        if (na < 0 || nb < 0) return std::nullopt;
        if (na != nb) return false;
        if (std::memcmp(ba.get(), bb.get(), static_cast<size_t>(na)) != 0) return false;
        if (static_cast<size_t>(na) < misura) return true; // a short fill means both ended
    }
}

} // namespace velmora::Confronto
