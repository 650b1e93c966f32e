/*
 * Turns the guard's day files of JSON lines into the stops of one project, and those into a
 * sentence. fermati fixes the time window, reads the day files it may touch and passes their bytes
 * to fermatiNelGiorno, which filters by outcome, time and folder; it then narrows by session and
 * sorts. rigaTrevalco words that list through descrizione. The project path is resolved once in
 * fermati and handed down, so fermatiNelGiorno relies on getting it resolved.
 */
#include "agenti/trevalco.h"

#include "base/file.h"
#include "base/json.h"
#include "base/json_record.h"
#include "base/lingua.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "piattaforma/piattaforma.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace velmora::Collegamenti {

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A fixed 24 hours, not a calendar day: both the step between day files and the furthest look
// back.
constexpr auto giorno = 86400s;

// The day's file name part, in the local time zone as the guard names its files.
std::string giornoLocale(Tempo::Istante t) { return Tempo::formatta(t, "yyyy-MM-dd", "en_US_POSIX"); }

// The day files that can hold stops between `inizio` and `fine`: one step a day from the
// start while within an hour after the end, then the end's own day.
std::vector<std::string> giorniDaLeggere(Tempo::Istante inizio, Tempo::Istante fine) {
    std::vector<std::string> giorni;
    auto aggiungi = [&](Tempo::Istante t) {
        // A day listed twice would have its file read twice and its stops counted twice.
        std::string g = giornoLocale(t);
        if (!g.empty() && std::find(giorni.begin(), giorni.end(), g) == giorni.end()) giorni.push_back(g);
    };
    // From 23:30 to 00:10 the loop adds only the start's day, and the call after it adds the
    // end's. A day too many costs just a read, since fermatiNelGiorno checks the time of the lines
    // it keeps.
    for (auto t = inizio; t <= fine + 3600s; t += giorno) aggiungi(t);
    aggiungi(fine);
    return giorni;
}

// A day file as text. The guard may be appending while we read: when the only bad bytes
// lie in a last line that has no line feed yet, that cut-off line is dropped, not the day.
std::optional<std::string_view> testoGiorno(std::string_view b) {
    // The result is a view into the caller's bytes, which must outlive it.
    if (Testo::utf8Valido(b)) return b;
    auto fine = b.rfind('\n');
    if (fine == std::string_view::npos) return std::nullopt;
    b = b.substr(0, fine + 1);
    if (!Testo::utf8Valido(b)) return std::nullopt;
    return b;
}

// dentro on paths already resolved.
bool dentroRisolto(const std::string& percorso, const std::string& cartella) {
    // The added slash keeps siblings apart: "/a/sito2" begins with "/a/sito" but is not below it.
    return percorso == cartella || Testo::iniziaCon(percorso, cartella + "/");
}

} // namespace

void to_json(json& j, const Fermato& f) {
    j = json{{"ts", f.ts}, {"motivo", f.motivo}};
    if (f.agente) j["agente"] = *f.agente;
}

void from_json(const json& j, Fermato& f) {
    f.ts = Json::testoRichiesto(j, "ts");
    f.motivo = Json::testoRichiesto(j, "motivo");
    f.agente = Json::testoFacoltativo(j, "agente");
}

std::string registroTrevalco() {
    if (const char* v = std::getenv("TANVIKS_REGISTRO_TREVALCO"); v && *v) return v;
    return Piattaforma::supporto() + "/Trevalco/registro";
}

bool dentro(const std::string& percorso, const std::string& cartella) {
    return dentroRisolto(Base::reale(percorso), Base::reale(cartella));
}

std::vector<FermatoNelGiorno> fermatiNelGiorno(std::string_view contenuto, Tempo::Istante da,
                                               Tempo::Istante a, const std::string& radice) {
    std::vector<FermatoNelGiorno> r;
    auto testoValido = testoGiorno(contenuto);
    if (!testoValido) return r;
    for (const auto& riga : Testo::dividi(*testoValido, '\n', false)) {
        // Most lines are other decisions: skip them before parsing.
        if (riga.find("bloccato") == std::string::npos) continue;
        // The word may have matched in another field, so the outcome itself is checked again once
        // the line is parsed.
        auto j = Json::analizza(riga);
        if (!j || !j->is_object()) continue;
        auto esito = Json::testo(*j, "esito");
        if (!esito || (*esito != "bloccato" && *esito != "bloccato-senza-risposta")) continue;
        auto ts = Json::testo(*j, "ts");
        if (!ts) continue;
        auto quando = Collegamenti::data(*ts);
        // The start is excluded and the end included: from 10:00 to 11:00, a stop at 10:00 is
        // dropped and one at 11:00 kept. Windows that follow one another therefore never share a
        // stop.
        if (!quando || *quando <= da || *quando > a) continue;
        auto cwd = Json::testo(*j, "cwd");
        if (!cwd) continue;
        // Paths are resolved last, only for lines that already passed the outcome and time tests.
        if (!dentroRisolto(Base::reale(*cwd), radice)) continue;
        // A missing reason does not drop the stop: it becomes empty, which descrizione words as a
        // risky command.
        r.push_back(
            {Fermato{*ts, Json::testo(*j, "motivo").value_or(""), Json::testo(*j, "agente")}, Json::testo(*j, "sessione")});
    }
    return r;
}

std::vector<Fermato> fermati(const std::string& progetto, const OpzioniFermati& o) {
    // Taken once, so the day files are all filtered against the same end. With an end at 12:00
    // today, a session begun three days ago is read from 12:00 yesterday.
    const Tempo::Istante a = o.a.value_or(Tempo::adesso());
    // However old the session's start, look back at most one day.
    const Tempo::Istante inizio = o.da ? std::max(*o.da, a - giorno) : a - giorno;
    const std::string cartella = registroTrevalco();
    const std::string radice = Base::reale(progetto);

    std::vector<FermatoNelGiorno> letti;
    for (const auto& g : giorniDaLeggere(inizio, a)) {
        auto contenuto = File::leggi(cartella + "/" + g + ".jsonl");
        if (!contenuto) continue;
        auto delGiorno = fermatiNelGiorno(*contenuto, inizio, a, radice);
        letti.insert(letti.end(), std::make_move_iterator(delGiorno.begin()),
                     std::make_move_iterator(delGiorno.end()));
    }

    // Narrow to the given session only when the log knows it; otherwise keep them all.
    if (o.sessione && !o.sessione->empty() &&
        std::any_of(letti.begin(), letti.end(),
                    [&](const FermatoNelGiorno& l) { return l.sessione == o.sessione; })) {
        // Stops that name no session go too, since an absent id differs from the given one.
        std::erase_if(letti, [&](const FermatoNelGiorno& l) { return l.sessione != o.sessione; });
    }
    // This compares text, which follows time only while the stamps share one form and zone. Equal
    // stamps keep the order they were read in. rigaTrevalco depends on this sort to call the front
    // one the first.
    std::stable_sort(letti.begin(), letti.end(), [](const FermatoNelGiorno& x, const FermatoNelGiorno& y) {
        return x.fermato.ts < y.fermato.ts;
    });

    std::vector<Fermato> r;
    r.reserve(letti.size());
    for (auto& l : letti) r.push_back(std::move(l.fermato));
    return r;
}

std::string descrizione(const std::string& motivo) {
    struct Voce {
        const char* it;
        const char* en;
    };
    // Built once and kept, so it holds both wordings: the language is chosen at each call, not
    // when the table is made.
    static const std::map<std::string, Voce> tabella{
        {"git reset --hard",
         {"annullamento delle modifiche non salvate (git reset --hard)", "undoing unsaved changes (git reset --hard)"}},
        {"git clean",
         {"cancellazione dei file nuovi non salvati in Git (git clean)", "deleting new files not saved in Git (git clean)"}},
        {"ripristino di massa con Git", {"ripristino di massa con Git", "a mass restore with Git"}},
        {"push forzato",
         {"sovrascrittura della copia sul server (push forzato)", "overwriting the copy on the server (force push)"}},
        {"scarica ed esegue uno script",
         {"script scaricato da internet ed eseguito subito", "downloading a script and running it straight away"}},
        {"sudo", {"uso dei permessi di amministratore (sudo)", "using administrator permissions (sudo)"}},
        {"lettura del Portachiavi", {"lettura di una password dal Portachiavi", "reading a password from the Keychain"}},
        {"chiavi o credenziali", {"apertura di un file con chiavi o password", "opening a file with keys or passwords"}},
        {"spostamento in /dev/null", {"un file buttato via (/dev/null)", "throwing a file away (/dev/null)"}},
        {"cancellazione con percorso non verificabile",
         {"cancellazione in un percorso che non si può verificare", "deleting in a path that can't be checked"}},
        {"cancellazione dell'intero progetto", {"cancellazione dell'intero progetto", "deleting the whole project"}},
        {"cancellazione fuori dal progetto", {"cancellazione fuori dal progetto", "deleting outside the project"}},
    };
    if (motivo.empty()) return L("un comando rischioso", "a risky command");
    auto it = tabella.find(motivo);
    // A code the table lacks is shown as the guard wrote it, so a new one still says something.
    return it == tabella.end() ? motivo : L(it->second.it, it->second.en);
}

std::optional<std::string> rigaTrevalco(const std::vector<Fermato>& fermati) {
    if (fermati.empty()) return std::nullopt;
    // Expects the order fermati returns. Three stops led by "sudo" give "While working, Trevalco
    // stopped 3 commands, the first: using administrator permissions (sudo)."
    const std::string d = descrizione(fermati.front().motivo);
    if (fermati.size() == 1)
        return L("Durante il lavoro Trevalco ha fermato 1 comando: " + d + ".", "While working, Trevalco stopped 1 command: " + d + ".");
    const std::string n = std::to_string(fermati.size());
    return L("Durante il lavoro Trevalco ha fermato " + n + " comandi, il primo: " + d + ".",
             "While working, Trevalco stopped " + n + " commands, the first: " + d + ".");
}

} // namespace velmora::Collegamenti
