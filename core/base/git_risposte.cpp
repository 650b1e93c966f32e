#include "base/git_risposte.h"

#include "base/file.h"
#include "base/json.h"
#include "base/testo.h"
#include "piattaforma/piattaforma.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <sys/stat.h>

namespace velmora::Base {

namespace {

using Json::json;

// A file changed in this many seconds up to now (counted in whole seconds) may not have its
// times moved by a change made now: some file systems keep only whole seconds, or two.
constexpr time_t margine = 2;

constexpr int versione = 1;

std::string digest(const std::string& chiave) { return File::sha256(std::to_string(versione) + '\n' + chiave); }

} // namespace

std::optional<IdentitaFile> identitaFile(const std::vector<std::string>& file) {
    timespec adesso{};
    ::clock_gettime(CLOCK_REALTIME, &adesso);
    IdentitaFile r;
    for (const auto& f : file) {
        r.testo += f;
        r.testo += '\0';
        struct stat st {};
        if (::stat(f.c_str(), &st) != 0) {
            if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
            r.testo += "-\n";
            continue;
        }
        const timespec &m = Piattaforma::modificato(st), &c = Piattaforma::cambiato(st);
        for (long long n : {static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino),
                            static_cast<long long>(st.st_size), static_cast<long long>(m.tv_sec),
                            static_cast<long long>(m.tv_nsec), static_cast<long long>(c.tv_sec),
                            static_cast<long long>(c.tv_nsec)}) {
            r.testo += std::to_string(n);
            r.testo += ' ';
        }
        r.testo += '\n';
        // The change time moves with every write and no program can set it back.
        if (c.tv_sec + margine > adesso.tv_sec || m.tv_sec + margine > adesso.tv_sec) r.recente = true;
    }
    return r;
}

IdentitaFile unisci(const IdentitaFile& a, const IdentitaFile& b) {
    return {a.testo + '\n' + b.testo, a.recente || b.recente};
}

std::optional<RisposteGit> leggiRisposte(const std::string& file, const std::string& chiave) {
    const auto j = Json::leggiFile(file);
    if (!j) return std::nullopt;
    const auto k = Json::testo(*j, "chiave"), radice = Json::testo(*j, "radice"), ignorati = Json::testo(*j, "ignorati");
    auto filtri = Json::testi(*j, "filtri");
    if (!k || *k != digest(chiave) || !radice || radice->empty() || radice->front() != '/' || !ignorati || !filtri ||
        std::any_of(filtri->begin(), filtri->end(), [](const std::string& n) { return n.empty(); }))
        return std::nullopt;
    return RisposteGit{*radice, std::move(*filtri), *ignorati};
}

void scriviRisposte(const std::string& file, const std::string& chiave, const RisposteGit& r) {
    bool utf8 = Testo::utf8Valido(r.radice) && Testo::utf8Valido(r.ignorati);
    for (const auto& n : r.filtri) utf8 = utf8 && Testo::utf8Valido(n);
    if (!utf8) return;
    const json j{{"chiave", digest(chiave)}, {"radice", r.radice}, {"filtri", r.filtri}, {"ignorati", r.ignorati}};
    File::scriviAtomicoSilenzioso(file, Json::compatto(j));
}

} // namespace velmora::Base
