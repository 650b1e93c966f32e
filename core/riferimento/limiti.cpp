#include "riferimento/limiti.h"

#include "base/dati.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/json.h"
#include "base/json_record.h"
#include "base/percorsi.h"
#include "base/regex.h"
#include "base/testo.h"

#include <charconv>
#include <climits>

namespace velmora {

namespace {

using nlohmann::json;

using Json::interoFacoltativo;
using Json::testoRichiesto;

} // namespace

bool Limite::operator==(const Limite& a) const {
    return minimo == a.minimo && massimo == a.massimo && Testo::uguali(cosa, a.cosa) && Testo::uguali(file, a.file) &&
           Testo::uguali(unita, a.unita) && Testo::uguali(fonte, a.fonte);
}

void to_json(json& j, const Limite& l) {
    j = json{{"cosa", l.cosa}, {"file", l.file}, {"unita", l.unita}, {"fonte", l.fonte}};
    if (l.minimo) j["minimo"] = *l.minimo;
    if (l.massimo) j["massimo"] = *l.massimo;
}

void from_json(const json& j, Limite& l) {
    l.cosa = testoRichiesto(j, "cosa");
    l.file = testoRichiesto(j, "file");
    l.unita = testoRichiesto(j, "unita");
    l.fonte = testoRichiesto(j, "fonte");
    l.minimo = interoFacoltativo(j, "minimo");
    l.massimo = interoFacoltativo(j, "massimo");
}

} // namespace velmora

namespace velmora::Limiti {

namespace {

// Matching work allowed per pattern on one line of a document, a safety net only: a
// document is user text, and the patterns below run in time linear in the line.
constexpr int passiMassimi = 500;

const std::string& numero() {
    static const std::string n(cifre);
    return n;
}

// A number that opens a pattern is tried only where its match can start. From a place
// after a digit, or after a "." or "," that follows one, a match would have started
// earlier, except where a first group of exactly three digits begins there
// ("5123.456" reads as 123.456, "1.1234" as 1234). Tried at every digit of a long run,
// the pattern took time growing with the square of the run's length.
const std::string& numeroIniziale() {
    static const std::string n =
        R"((?:(?<![\d.,])|(?<=\d)(?=\d{3}[.,])|(?<=[.,])(?<!\d[.,])|(?<=\d[.,])(?!\d{3}(?!\d))))" + numero();
    return n;
}

} // namespace

const std::vector<std::pair<std::string, std::string>>& unita() {
    static const std::vector<std::pair<std::string, std::string>> t{
        {"battute", "battute"}, {"caratteri", "battute"}, {"characters", "battute"}, {"chars", "battute"},
        {"parole", "parole"},   {"words", "parole"},      {"righe", "righe"},        {"lines", "righe"},
        {"sezioni", "sezioni"}, {"capitoli", "sezioni"},  {"paragrafi", "sezioni"},  {"sections", "sezioni"},
        {"chapters", "sezioni"}, {"file", "file"},        {"files", "file"}};
    return t;
}

std::optional<std::string> chiaveUnita(std::string_view parola) {
    const std::string p = Testo::minuscole(parola);
    for (const auto& [w, u] : unita())
        if (w == p) return u;
    return std::nullopt;
}

const std::vector<std::string>& documenti() {
    static const std::vector<std::string> d{"AGENTS.md", "CLAUDE.md", "SOLVENNA.md", "REGOLE.md",
                                            "regole.md", "LIMITI.md", "limiti.md",   "RULES.md"};
    return d;
}

const std::string& parolaUnita() {
    static const std::string g = [] {
        std::vector<std::string> parole;
        for (const auto& [w, u] : unita()) parole.push_back(w);
        return "(" + Testo::unisci(parole, "|") + ")";
    }();
    return g;
}

std::optional<int64_t> intero(std::string_view numeroTesto) {
    std::string s;
    for (char c : numeroTesto)
        if (c != '.' && c != ',') s += c;
    std::string_view v = s;
    bool meno = false;
    if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
        meno = v.front() == '-';
        v.remove_prefix(1);
    }
    if (v.empty()) return std::nullopt;
    for (char c : v)
        if (c < '0' || c > '9') return std::nullopt;
    // Read with the sign so that the most negative value fits too.
    std::string conSegno = (meno ? "-" : "") + std::string(v);
    int64_t r = 0;
    auto [fine, errore] = std::from_chars(conSegno.data(), conSegno.data() + conSegno.size(), r);
    if (errore != std::errc() || fine != conSegno.data() + conSegno.size()) return std::nullopt;
    return r;
}

std::optional<std::vector<std::string>> cerca(std::string_view schema, std::string_view testo) {
    Testo::Regex re(schema, Testo::Regex::senzaMaiuscole);
    if (!re.valida()) return std::nullopt;
    re.limite(passiMassimi);
    auto m = re.prima(testo);
    if (!m) return std::nullopt;
    std::vector<std::string> r;
    r.reserve(m->gruppi.size());
    for (size_t i = 0; i < m->gruppi.size(); ++i) r.push_back((*m)[i]);
    return r;
}

std::optional<std::string> fileCitato(std::string_view riga) {
    if (auto g = cerca(R"(`([^`\s]+)`)", riga); g && (*g)[1].find_first_of(".*") != std::string::npos)
        return (*g)[1];
    // Folders, then a name without "."; tried only where a match can start: not inside a
    // run of name characters, nor right after a folder's "/" (from there a match would
    // have started earlier). Folders and names are taken whole, never given back one
    // character at a time. Tried everywhere, a long address before the name took the
    // pattern past its work limit, and the line's limit was lost. The classes hold both
    // letter cases already; outside the case-insensitive part they compile far faster.
    if (auto g = cerca(R"(((?-i:(?<![\w*.-]/)(?:(?<![\w*.-])(?:(?>[\w*.-]+)/)+(?>[\w*-]*))"
                       R"(|(?<![\w*-])(?>[\w*-]*)))\.(?:md|txt|html?|php|js|css|json|swift|py))\b)",
                       riga))
        return (*g)[1];
    return std::nullopt;
}

std::optional<Limite> leggi(std::string_view rigaData, const std::string& fonte) {
    const std::string riga = Testo::senzaBlank(rigaData);
    auto file = fileCitato(riga);
    if (!file) return std::nullopt;

    const std::string& N = numero();
    const std::string& U = parolaUnita();
    std::optional<int64_t> minimo, massimo;
    std::string parola;
    bool intervallo = false;

    const std::string intervalli[] = {
        R"(\b(?:tra|fra|between)\s+)" + N + R"(\s+(?:e|and)\s+)" + N + R"(\s+)" + U,
        R"(\b(?:da|from)\s+)" + N + R"(\s+(?:a|to)\s+)" + N + R"(\s+)" + U,
        numeroIniziale() + R"(\s*[-–]\s*)" + N + R"(\s+)" + U,
    };
    for (const auto& schema : intervalli) {
        auto g = cerca(schema, riga);
        if (!g) continue;
        auto a = intero((*g)[1]), b = intero((*g)[2]);
        if (!a || !b) continue;
        minimo = std::min(*a, *b);
        massimo = std::max(*a, *b);
        parola = (*g)[3];
        intervallo = true;
        break;
    }

    if (!intervallo) {
        const std::string massimi[] = {
            R"(\b(?:al\s+massimo|massimo|max\.?|al\s+più|non\s+più\s+di|fino\s+a|entro|at\s+most|no\s+more\s+than|up\s+to|maximum(?:\s+of)?)\s+)" +
                N + R"(\s+)" + U,
            numeroIniziale() + R"(\s+)" + U + R"(\s+(?:al\s+massimo|at\s+most|max)\b)",
        };
        std::string parolaMassimo;
        for (const auto& schema : massimi) {
            auto g = cerca(schema, riga);
            if (!g) continue;
            if (auto n = intero((*g)[1])) {
                massimo = n;
                parolaMassimo = (*g)[2];
                break;
            }
        }
        const std::string schemaMinimo =
            R"(\b(?:almeno|minimo|min\.?|non\s+meno\s+di|at\s+least|no\s+fewer\s+than|no\s+less\s+than|minimum(?:\s+of)?)\s+)" +
            N + R"(\s+)" + U;
        std::optional<int64_t> n;
        std::string parolaMinimo;
        if (auto g = cerca(schemaMinimo, riga)) {
            n = intero((*g)[1]);
            parolaMinimo = (*g)[2];
        }
        if (n && massimo && Testo::minuscole(parolaMinimo) != Testo::minuscole(parolaMassimo)) {
            // Two bounds in different words: the maximum alone is trusted.
            parola = parolaMassimo;
        } else if (n) {
            minimo = n;
            parola = parolaMinimo;
        } else if (massimo) {
            parola = parolaMassimo;
        } else {
            return std::nullopt;
        }
    }

    auto u = chiaveUnita(parola);
    if (!u) return std::nullopt;

    size_t inizio = 0;
    while (inizio < riga.size() && (riga[inizio] == '-' || riga[inizio] == '*' || riga[inizio] == ' ')) ++inizio;
    return Limite{.cosa = Testo::prefissoGrafemi(std::string_view(riga).substr(inizio), 200),
                  .file = std::move(*file),
                  .minimo = minimo,
                  .massimo = massimo,
                  .unita = std::move(*u),
                  .fonte = fonte};
}

std::string cartellaSalvati() { return Base::dati() + "/limiti"; }

std::string fileSalvati(const std::string& cartella) {
    return cartellaSalvati() + "/" + FineLavoro::chiave(Base::reale(cartella)) + ".json";
}

void salva(const std::string& cartella, const std::vector<Limite>& limiti) noexcept {
    try {
        File::scriviAtomicoSilenzioso(fileSalvati(cartella), Json::compatto(json(limiti)));
    } catch (...) {
        // Saving is best effort: the next canon opinion writes the file again.
    }
}

std::vector<Limite> salvati(const std::string& cartella) {
    auto j = Json::leggiFile(fileSalvati(cartella));
    if (!j || !j->is_array()) return {};
    try {
        return j->get<std::vector<Limite>>();
    } catch (const json::exception&) {
        return {};
    }
}

} // namespace velmora::Limiti
