#include "riferimento/decisioni.h"

#include "base/dati.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/json.h"
#include "base/massimi.h"
#include "base/percorsi.h"
#include "base/record.h"
#include "base/regex.h"
#include "base/testo.h"
#include "base/vietate.h"
#include "riferimento/coerenza.h"

#include <algorithm>
#include <unordered_set>

namespace velmora {

void to_json(nlohmann::json& j, const Decisione& d) { j = {{"testo", d.testo}, {"fonte", d.fonte}}; }

void from_json(const nlohmann::json& j, Decisione& d) {
    j.at("testo").get_to(d.testo);
    j.at("fonte").get_to(d.fonte);
}

} // namespace velmora

namespace velmora::Decisioni {

namespace {

using json = nlohmann::json;

// The text with every character that means something in a pattern escaped.
std::string letterale(std::string_view s) {
    std::string r;
    for (char c : s) {
        if (std::string_view("\\^$.|?*+()[]{}-#&~").find(c) != std::string_view::npos) r += '\\';
        r += c;
    }
    return r;
}

// The text begins with a blank (a space, a tab or another Unicode space separator).
bool iniziaConVuoto(std::string_view s) {
    if (s.empty()) return false;
    const auto primo = static_cast<unsigned char>(s[0]);
    const size_t n = primo < 0x80 ? 1 : primo >= 0xF0 ? 4 : primo >= 0xE0 ? 3 : 2;
    return Testo::senzaBlank(s.substr(0, n)).empty();
}

bool apreSezione(std::string_view riga) {
    riga.remove_prefix(std::min(riga.find_first_not_of('#'), riga.size()));
    const std::string t = Testo::minuscole(Testo::senzaBlank(riga));
    for (auto titolo : titoli)
        if (t == titolo || (Testo::iniziaCon(t, titolo) && iniziaConVuoto(std::string_view(t).substr(titolo.size()))))
            return true;
    return false;
}

bool comune(const std::string& s) { return comuni().count(Testo::minuscole(s)) > 0; }

// A rejected-decisions file that is there but is no list of texts would lose the earlier
// rejections at the next write: it is kept aside first, like the other files of decisions.
bool listaDiTesti(const json& j) {
    return j.is_array() && std::all_of(j.begin(), j.end(), [](const json& v) { return v.is_string(); });
}

} // namespace

const std::set<std::string>& comuni() {
    static const std::set<std::string> c{"index",  "main",   "style",   "styles",    "app",    "config",
                                         "readme", "base",   "common",  "utils",     "functions", "script",
                                         "scripts", "default", "file",  "data",      "test"};
    return c;
}

std::vector<Decisione> righe(std::string_view testo, const std::string& fonte) {
    std::vector<Decisione> r;
    bool inSezione = false;
    // At line feeds only: a carriage return stays at the end of its line.
    for (const auto& riga : Testo::righe(testo)) {
        if (Testo::iniziaCon(riga, "#")) {
            inSezione = apreSezione(riga); // a heading is never a decision
            continue;
        }
        const std::string t = Testo::senzaBlank(riga);
        if (inSezione && (Testo::iniziaCon(t, "- ") || Testo::iniziaCon(t, "* ")))
            r.push_back(Decisione{Testo::senzaBlank(std::string_view(t).substr(2)), fonte});
    }
    return r;
}

std::vector<Decisione> delProgetto(const std::string& progetto) {
    const auto vietate = Base::cartelleVietate();
    if (vietate.contiene(progetto)) return {}; // a project the user forbade is not read at all
    std::vector<Decisione> r;
    if (auto q = Coerenza::trovaQuaderno(progetto))
        if (auto t = Base::leggiTesto(*q, Massimo::documento)) r = righe(*t, std::string(Coerenza::quaderno));

    // An instruction file may be a link into a never-open folder: that one is not read.
    for (auto nome : documenti) {
        const std::string p = Percorso::unisci(progetto, nome);
        if (!Base::eFile(p) || vietate.contiene(p)) continue;
        if (auto t = Base::leggiTesto(p, Massimo::documento))
            for (auto& d : righe(*t, std::string(nome))) r.push_back(std::move(d));
    }
    return r;
}

bool parola(std::string_view testo, std::string_view p) {
    Testo::Regex schema("(?<![\\p{L}\\p{N}_])" + letterale(p) + "(?![\\p{L}\\p{N}_])", Testo::Regex::senzaMaiuscole);
    return schema.trova(testo);
}

bool citaFile(std::string_view testo) { return Testo::Regex(nomeFile, Testo::Regex::senzaMaiuscole).trova(testo); }

bool corrisponde(const std::string& file, const Decisione& decisione) {
    const std::string& T = decisione.testo;
    if (!file.empty() && Testo::contiene(Testo::piegato(T), Testo::piegato(file))) return true;

    const std::string nome = Percorso::nome(file);
    const size_t punto = nome.rfind('.');
    const std::string radice = punto == std::string::npos ? nome : nome.substr(0, punto);
    if (punto != std::string::npos && parola(T, nome)) return true;
    // The decision names some file, and not this one.
    if (citaFile(T)) return false;

    if (Testo::grafemi(radice) >= 4 && !comune(radice) && parola(T, radice)) return true;

    std::vector<std::string> tenute;
    for (const auto& pezzo : Testo::dividi(radice, '-', false))
        for (const auto& parte : Testo::dividi(pezzo, '_', false))
            if (Testo::grafemi(parte) >= 4 && !comune(parte)) tenute.push_back(parte);
    return tenute.size() >= 2 &&
           std::all_of(tenute.begin(), tenute.end(), [&](const std::string& p) { return parola(T, p); });
}

std::map<std::string, Decisione> probabili(const std::string& progetto, const std::vector<std::string>& file) {
    // The decisions are the user's text: their patterns get a work limit.
    const Testo::Regex::Sorveglianza sorveglianza;
    std::map<std::string, Decisione> r;
    const auto decisioni = delProgetto(progetto);
    if (decisioni.empty()) return r;
    const auto elenco = rifiutate(progetto);
    const std::unordered_set<std::string> rifiutati(elenco.begin(), elenco.end());
    for (const auto& f : file) {
        // Backwards: CLAUDE.md over AGENTS.md over the notebook, a later line over an earlier.
        for (auto d = decisioni.rbegin(); d != decisioni.rend(); ++d) {
            if (!corrisponde(f, *d) || rifiutati.count(chiaveRifiuto(f, *d))) continue;
            r.emplace(f, *d);
            break;
        }
    }
    return r;
}

std::string chiaveRifiuto(const std::string& file, const Decisione& decisione) {
    return file + std::string(1, '\0') + decisione.testo;
}

std::string cartellaRifiutate() { return Base::dati() + "/decisioni-rifiutate"; }

std::string fileRifiutate(const std::string& progetto) {
    return cartellaRifiutate() + "/" + FineLavoro::chiave(Base::reale(progetto)) + ".json";
}

std::vector<std::string> rifiutate(const std::string& progetto) {
    auto byte = Record::byte(fileRifiutate(progetto)).valore;
    return byte ? analizzaRifiutate(*byte) : std::vector<std::string>{};
}

std::vector<std::string> analizzaRifiutate(std::string_view testo) {
    auto j = Json::analizza(testo);
    if (!j || !j->is_array()) return {};
    std::vector<std::string> r;
    for (const auto& v : *j) {
        if (!v.is_string()) return {};
        r.push_back(v.get<std::string>());
    }
    return r;
}

void rifiuta(const std::string& progetto, const std::string& file, const Decisione& decisione) {
    auto elenco = rifiutate(progetto);
    std::string chiave = chiaveRifiuto(file, decisione);
    if (std::find(elenco.begin(), elenco.end(), chiave) != elenco.end()) return;
    elenco.push_back(std::move(chiave));
    const std::string percorso = fileRifiutate(progetto);
    if (!File::creaCartelle(Percorso::cartella(percorso))) return;
    if (!Record::primaDiSostituire(percorso, listaDiTesti)) return;
    File::scriviAtomicoSilenzioso(percorso, Json::compatto(json(elenco)));
}

} // namespace velmora::Decisioni
