#include "opinioni/canone.h"

#include "base/elenco.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/json.h"
#include "base/json_record.h"
#include "base/massimi.h"
#include "base/percorsi.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "opinioni/file_domanda.h"
#include "opinioni/testo.h"
#include "riferimento/limiti_misura.h"

#include <charconv>
#include <optional>
#include <unordered_set>

namespace velmora::Canone {

using nlohmann::json;

void to_json(json& j, const Misura& m) {
    j = json{{"file", m.file},       {"cosa", m.cosa},   {"misura", m.misura},
             {"massimo", m.massimo}, {"unita", m.unita}, {"quota", m.quota}};
}

void from_json(const json& j, Misura& m) {
    m.file = Json::testoRichiesto(j, "file");
    m.cosa = Json::testoRichiesto(j, "cosa");
    m.misura = Json::interoRichiesto(j, "misura");
    m.massimo = Json::interoRichiesto(j, "massimo");
    m.unita = Json::testoRichiesto(j, "unita");
    const json& quota = Json::richiesto(j, "quota");
    if (!quota.is_number()) Json::tipoSbagliato(j, "quota");
    m.quota = quota.get<double>();
}

namespace {

// The texts among a listing's files.
std::vector<std::string> soloTesti(std::vector<std::string> elenco) {
    std::erase_if(elenco, [](const std::string& f) {
        const std::string minuscolo = Testo::minuscole(f);
        bool testo = false;
        for (std::string_view s : testi) testo = testo || Testo::finisceCon(minuscolo, s);
        if (!testo) return true;
        // Hidden: the file itself or any folder above it.
        if (f.starts_with('.')) return true;
        return f.find("/.") != std::string::npos;
    });
    return elenco;
}

// A decimal integer: an optional sign and digits, nothing else.
std::optional<int64_t> interoDaTesto(std::string_view s) {
    bool meno = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        meno = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    uint64_t v = 0;
    auto [fine, errore] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (errore != std::errc() || fine != s.data() + s.size() || v > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return meno ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

// The item's maximum: a whole number, or a text that reads as one.
std::optional<int64_t> massimo(const json& voce) {
    if (auto n = Json::intero(voce, "massimo")) return static_cast<int64_t>(*n);
    if (auto t = Json::testo(voce, "massimo")) return interoDaTesto(*t);
    return std::nullopt;
}

} // namespace

std::vector<std::string> elencoTesti(const std::string& cartella) { return soloTesti(Base::elencaFile(cartella)); }

std::string domanda(const std::string& progetto, const std::vector<std::string>& documenti) {
    const std::string p = Base::assoluto(progetto);
    const std::vector<std::string> elenco = Base::elencaFile(p);
    const std::unordered_set<std::string> delProgetto(elenco.begin(), elenco.end());

    std::vector<std::string> righe = {Testo::istruzioni("canone"), "", "=== PROGETTO: " + Percorso::nome(p) + " ===", "",
                                      "--- ELENCO DEI TESTI ---"};
    for (auto& t : soloTesti(elenco)) righe.push_back(std::move(t));

    const Domande::Cartella cartella(p);
    for (const auto& d : documenti) {
        // Only a file of the listing is read: never one outside the project, in a
        // never-open or always-skipped folder, or missing.
        const std::string rel = Base::relativoTesto(Percorso::standardizza(Percorso::unisci(p, d)), p);
        if (rel.starts_with("..") || !delProgetto.contains(rel)) throw Base::Errore::documentoNonValido(d);
        righe.push_back("");
        righe.push_back("--- DOCUMENTO DI RIFERIMENTO: " + rel + " ---");
        // A document chosen by name still reads as every question reads: a link to a
        // secret file or out of the project reads as empty.
        righe.push_back(cartella.leggi(rel, limiteDocumento));
    }
    return Testo::unisci(righe, "\n");
}

std::vector<Misura> controllaLimiti(const std::string& progetto, const std::vector<json>& limiti) {
    const std::vector<std::string> elenco = elencoTesti(progetto);
    std::vector<Misura> r;
    for (const json& voce : limiti) {
        const auto max = massimo(voce);
        if (!max || *max <= 0) continue;
        const auto schema = Json::testo(voce, "file");
        if (!schema || schema->empty()) continue;
        const std::string unita = Json::testo(voce, "unita").value_or("battute");
        const std::string cosa = Json::testo(voce, "cosa").value_or("");
        for (const auto& t : elenco) {
            if (t != *schema && !Base::combacia(t, *schema)) continue;
            // Past the documents' cap a text measures as an unreadable one: it is never read.
            const std::string testo =
                Base::leggiTesto(Percorso::unisci(progetto, t), Massimo::documento).value_or("");
            const int64_t n = unita == "parole" ? Limiti::conta(testo, "parole") : battute(testo);
            r.push_back({t, cosa, n, *max, unita, static_cast<double>(n) / static_cast<double>(*max)});
        }
    }
    return r;
}

} // namespace velmora::Canone
