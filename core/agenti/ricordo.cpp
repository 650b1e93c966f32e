#include "agenti/ricordo.h"

#include "agenti/fine_lavoro_log.h"

#include "base/fine_lavoro_base.h"
#include "base/fine_lavoro_nomi.h"
#include "base/file.h"
#include "base/json.h"
#include "base/json_record.h"
#include "base/percorsi.h"
#include "base/testo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::FineLavoro {

namespace {

using nlohmann::json;

using Json::facoltativo;
using Json::richiesto;
using Json::testiRichiesti;
using Json::testoFacoltativo;
using Json::testoRichiesto;
using Json::tipoSbagliato;

// Replaces the whole file. A folder where it goes would refuse every new record, and a link
// there is no record of ours: either is kept aside first, and said.
void scriviFile(const std::string& percorso, std::string_view contenuto) {
    if (auto daParte = Record::sgombra(percorso))
        registra(percorso + ": non era un file, messo da parte come " + *daParte);
    File::scriviAtomico(percorso, contenuto);
}

// Compact, with bytes that are not UTF-8 replaced rather than failing the write.
template <typename T>
void scrivi(const std::string& percorso, const T& valore) {
    scriviFile(percorso, Json::compatto(json(valore)));
}

} // namespace

void to_json(json& j, const Ricordo& r) {
    j = json{{"derivato", r.derivato}, {"segnalazioni", r.segnalazioni}, {"data", r.data}, {"ai", r.ai}};
    if (r.impronta) j["impronta"] = *r.impronta;
    if (r.visto) j["visto"] = *r.visto;
}

void from_json(const json& j, Ricordo& r) {
    r.derivato = testoRichiesto(j, "derivato");
    r.impronta = testoFacoltativo(j, "impronta");
    r.segnalazioni = testiRichiesti(j, "segnalazioni");
    r.data = testoRichiesto(j, "data");
    r.ai = testoRichiesto(j, "ai");
    r.visto = testoFacoltativo(j, "visto");
}

void to_json(json& j, const UltimoLavoro& u) {
    j = json{{"ai", u.ai}, {"data", u.data}, {"fermati", u.fermati}};
    if (u.copia) j["copia"] = *u.copia;
}

void from_json(const json& j, UltimoLavoro& u) {
    u.ai = testoRichiesto(j, "ai");
    u.data = testoRichiesto(j, "data");
    const json& f = richiesto(j, "fermati");
    if (!f.is_array()) tipoSbagliato(j, "fermati");
    u.fermati = f.get<std::vector<Collegamenti::Fermato>>();
    facoltativo(j, "copia", u.copia);
}

std::string fileUltimo(const std::string& progetto) { return cartellaFineLavoro() + "/" + chiave(progetto) + "-ultimo.json"; }

std::string fileSpariti(const std::string& progetto) { return cartellaFineLavoro() + "/" + chiave(progetto) + "-spariti.txt"; }

Record::Lettura<Ricordo> letturaRicordo(const std::string& progetto) {
    return Record::leggi<Ricordo>(fileRicordo(progetto));
}

std::optional<Ricordo> leggiRicordo(const std::string& progetto) { return letturaRicordo(progetto).valore; }

std::optional<UltimoLavoro> ultimoLavoro(const std::string& progetto) {
    return Record::leggi<UltimoLavoro>(fileUltimo(Base::reale(progetto))).valore;
}

void scriviRicordo(const std::string& progetto, const Ricordo& r) { scrivi(fileRicordo(progetto), r); }

void scriviUltimo(const std::string& progetto, const UltimoLavoro& u) { scrivi(fileUltimo(progetto), u); }

std::string unisciSpariti(const std::vector<std::string>& spariti) {
    // Repaired so the stored text reads back exactly as written, and the next check
    // does not take the same files for new ones.
    return Testo::utf8Riparato(Testo::unisci(spariti, std::string_view("\0", 1)));
}

std::optional<std::string> leggiSpariti(const std::string& progetto) {
    auto b = Record::byte(fileSpariti(progetto)).valore;
    if (!b) return std::nullopt;
    return Testo::utf8Riparato(std::move(*b));
}

void scriviSpariti(const std::string& progetto, const std::vector<std::string>& spariti) {
    scriviFile(fileSpariti(progetto), unisciSpariti(spariti));
}

namespace {
std::string fileSenzaInizio(const std::string& progetto) {
    return cartellaFineLavoro() + "/" + chiave(progetto) + "-senza-inizio";
}
} // namespace

void segnaSenzaInizio(const std::string& progetto, bool senza) {
    const std::string segno = fileSenzaInizio(progetto);
    if (!senza) {
        ::unlink(segno.c_str());
        return;
    }
    File::creaCartelle(cartellaFineLavoro());
    File::Descrittore(::open(segno.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
}

bool senzaInizio(const std::string& progetto) {
    struct stat st {};
    return ::lstat(fileSenzaInizio(progetto).c_str(), &st) == 0;
}

} // namespace velmora::FineLavoro
