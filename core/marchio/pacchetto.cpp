#include "marchio/pacchetto.h"

#include "base/file.h"
#include "base/regex.h"
#include "base/testo.h"
#include "marchio/librerie_documenti.h"

#include <algorithm>
#include <set>
#include <unistd.h>

namespace velmora::Marchio {

Pacchetto::Pacchetto(const std::string& percorso, uint64_t limite)
    : Pacchetto(File::Descrittore(File::apriRegolare(percorso)), limite) {}

Pacchetto::Pacchetto(File::Descrittore file, uint64_t limite) : resto_(limite) {
    const LibrerieDocumenti& z = librerieDocumenti();
    if (!file.aperto()) {
        completo_ = false;
        return;
    }
    int fd = file.rilascia();
    int errore = 0;
    zip_ = z.zip_fdopen(fd, 0, &errore);
    if (!zip_) {
        ::close(fd); // still ours when libzip refused it
        completo_ = false;
        return;
    }
    zip_int64_t n = z.zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* nome = z.zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!nome || !*nome) continue;
        voci_.emplace_back(nome);
        indici_.push_back(static_cast<uint64_t>(i));
    }
}

Pacchetto::~Pacchetto() {
    if (zip_) librerieDocumenti().zip_discard(zip_);
}

std::vector<std::string> Pacchetto::prendi(std::string_view schema) const {
    std::vector<std::string> r;
    Testo::Regex re(schema);
    for (const auto& v : voci_)
        if (re.trova(v)) r.push_back(v);
    return r;
}

bool Pacchetto::leggiVoce(uint64_t indice, std::string& uscita) {
    const LibrerieDocumenti& z = librerieDocumenti();
    zip_stat_t st;
    z.zip_stat_init(&st);
    if (z.zip_stat_index(zip_, indice, 0, &st) != 0) return false;
    // The declared size can lie (that is the point of a zip bomb); it only spares the
    // work when it is honest about being too large. Nothing was read, so the budget stays.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > resto_) return false;
    zip_file_t* f = z.zip_fopen_index(zip_, indice, 0);
    if (!f) return false;
    size_t inizio = uscita.size();
    char pezzo[65536];
    bool ok = true, oltre = false;
    for (;;) {
        // Ask for one byte more than allowed, to tell "exactly at the cap" from "past it".
        uint64_t chiedi = std::min<uint64_t>(sizeof pezzo, resto_ + 1);
        zip_int64_t letti = z.zip_fread(f, pezzo, chiedi);
        if (letti < 0) {
            ok = false;
            break;
        }
        if (letti == 0) break;
        auto u = static_cast<uint64_t>(letti);
        if (u > resto_) {
            resto_ = 0;
            ok = false;
            oltre = true;
            break;
        }
        resto_ -= u;
        uscita.append(pezzo, static_cast<size_t>(u));
    }
    // Reading to the end checks the CRC, and so does closing.
    if (z.zip_fclose(f) != 0) ok = false;
    // A member past the cap is left out whole, as one that says so before reading. A
    // damaged one (bad CRC, broken compressed data) keeps what was read, as an extracting
    // program gives out what it could read: the reading is then incomplete.
    if (oltre) uscita.resize(inizio);
    return ok;
}

std::string Pacchetto::leggi(const std::vector<std::string>& nomi) {
    if (nomi.empty() || !zip_) return {};
    std::set<std::string, std::less<>> voluti(nomi.begin(), nomi.end());
    std::string byte;
    // Listing order, whatever the order asked: the members come out as the archive holds
    // them, and a name the archive holds twice gives both members.
    for (size_t i = 0; i < voci_.size(); ++i) {
        if (!voluti.count(voci_[i])) continue;
        if (!leggiVoce(indici_[i], byte)) completo_ = false;
    }
    return Testo::utf8Riparato(std::move(byte));
}

std::vector<std::string> vociZip(const std::string& percorso) {
    return Pacchetto(percorso).voci();
}

std::string leggiZip(const std::string& percorso, const std::vector<std::string>& nomi) {
    if (nomi.empty()) return {};
    return Pacchetto(percorso).leggi(nomi);
}

} // namespace velmora::Marchio
