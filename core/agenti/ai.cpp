#include "agenti/ai.h"

#include "base/dati.h"
#include "base/esegui.h"
#include "base/file.h"
#include "base/gruppi_in_corso.h"
#include "base/lingua.h"
#include "base/massimi.h"
#include "base/percorsi.h"
#include "base/testo.h"
#include "piattaforma/piattaforma.h"
#include "piattaforma/parole.h"
#include "piattaforma/programmi_ai.h"

#include <chrono>
#include <cmath>


namespace velmora::AI {

namespace {

const char* const premessa =
    "Non usare strumenti, non aprire file e non eseguire comandi: tutto quello che ti serve è in questo messaggio.";

const char* const richiestaInglese =
    "IMPORTANT: the user reads English. Write every text value of your JSON answer in plain, simple English "
    "(keep the JSON keys and the fixed values such as \"fissa\", \"problema\", \"subito\" exactly as specified).";

bool contieneUna(const std::string& testo, std::initializer_list<const char*> parole) {
    for (const char* p : parole)
        if (testo.find(p) != std::string::npos) return true;
    return false;
}

// The user-perceived characters of an agent's line that an error screen shows: a window
// lays out a few lines of them at once, not megabytes.
constexpr size_t rigaMostrata = 300;

// The message of a failed run. Where an answer object was read, the agent's own error text
// when it gives one, else the standard error's last line: the raw object is no message.
std::string erroreDi(const std::string& nome, const Base::Uscita& u, const Lettura& letto) {
    const std::string tutto = Testo::minuscole(u.testo + u.errori);
    if (contieneUna(tutto, {"usage limit", "rate limit", "quota", "limite di utilizzo"}))
        return "Hai finito l'uso compreso nel tuo abbonamento di " + nome +
               " per ora. Riprova più tardi, oppure scegli un'altra AI nelle Impostazioni.";
    if (contieneUna(tutto, {"logged in", "login"})) return nome + " non ha fatto l'accesso per l'uso da programma";
    if (letto.errore && !Testo::senzaBianchi(letto.risposta).empty())
        return Testo::accorciato(Testo::senzaBianchi(letto.risposta), rigaMostrata);
    const std::string dettaglio = Testo::senzaBianchi(u.errori.empty() && !letto.oggetto ? u.testo : u.errori);
    const size_t a = dettaglio.rfind('\n');
    const std::string_view ultima = a == std::string::npos ? std::string_view(dettaglio)
                                                           : std::string_view(dettaglio).substr(a + 1);
    if (ultima.empty()) return "risposta vuota";
    return Testo::accorciato(ultima, rigaMostrata);
}

// The process groups of the questions running now.
Base::GruppiInCorso& domandeInCorso() {
    static Base::GruppiInCorso gruppi;
    return gruppi;
}

RispostaAI fallita(std::string errore) { return RispostaAI{"", std::nullopt, 0, std::move(errore)}; }

} // namespace

const std::map<std::string, std::string>& nomi() {
    static const std::map<std::string, std::string> n{
        {"claude", "Claude Code"},
        {"codex", "Codex"},
        {"gemini", "Antigravity"},
        {"cursor", "Grok Build (ex Cursor)"},
    };
    return n;
}

std::string nome(const std::string& ai) {
    auto it = nomi().find(ai);
    return it == nomi().end() ? ai : it->second;
}

const std::vector<std::string>& ordine() {
    static const std::vector<std::string> o{"claude", "codex", "gemini", "cursor"};
    return o;
}

std::string scelta(const std::optional<std::string>& preferita, const std::map<std::string, std::string>& installate) {
    if (preferita && installate.count(*preferita)) return *preferita;
    for (const auto& ai : ordine())
        if (installate.count(ai)) return ai;
    return "";
}

std::string lavoro() { return Base::dati() + "/lavoro"; }

std::map<std::string, std::string> ambiente() {
    auto a = Piattaforma::ambiente();
    a[std::string(segno)] = "velmora";
    return a;
}

bool sullIngresso(const std::string& ai) { return ai == "claude" || ai == "codex"; }

bool troppoLunga(std::string_view prompt) {
    auto massimo = Piattaforma::argomentoMassimo();
    return massimo && prompt.size() + 1 > *massimo;
}

std::vector<std::string> comando(const std::string& ai, const std::string& prompt) {
    // Without a prompt after "-p", Claude Code reads it from standard input; Codex does for "-".
    if (ai == "claude")
        return {"-p", "--tools", "", "--no-session-persistence", "--output-format", "json", "--settings",
                "{\"disableAllHooks\":true}"};
    if (ai == "codex")
        return {"exec", "-s", "read-only", "--skip-git-repo-check", "-c", "features.hooks=false", "-C", lavoro(), "-"};
    if (ai == "gemini")
        return {"-p", prompt, "--mode", "plan", "--print-timeout", "900s", "--output-format", "json"};
    if (ai == "cursor") return {"-p", prompt, "--mode", "ask", "--trust", "--output-format", "json"};
    return {};
}

RispostaAI chiedi(const std::string& ai, const std::string& domanda, double attesa) {
    const std::string n = nome(ai);
    const auto trovati = programmi();
    const auto programma = trovati.find(ai);
    // The runner's messages are Italian in both interface languages.
    if (programma == trovati.end())
        return fallita(n + " " + std::string(Piattaforma::parola(Piattaforma::Parola::nonInstallato).it));

    const std::string cartella = lavoro();
    File::creaCartelle(cartella);

    std::string prompt = std::string(premessa) + "\n\n" + domanda;
    if (!Lingua::italiano()) prompt += std::string("\n\n") + richiestaInglese;

    // An argument too long would make the start fail and read as "not started".
    std::optional<std::string> ingresso;
    if (sullIngresso(ai))
        ingresso = prompt;
    else if (troppoLunga(prompt))
        return fallita("La domanda è troppo lunga per " + n);

    // The answer is held only up to its limit: past it the run ends and nothing is parsed.
    std::string risposta;
    bool troppa = false;
    const auto inizio = std::chrono::steady_clock::now();
    auto uscita = Base::esegui(programma->second, comando(ai, prompt),
                               {.cartella = cartella,
                                .ingresso = std::move(ingresso),
                                .attesa = attesa,
                                .ambiente = ambiente(),
                                .uscita = [&](std::string_view pezzo) {
                                    troppa = risposta.size() + pezzo.size() > Massimo::rispostaAI;
                                    if (!troppa) risposta.append(pezzo);
                                    return !troppa;
                                },
                                .codaErrori = Massimo::erroriAI,
                                .gruppi = &domandeInCorso(),
                                .discendenti = true});
    if (!uscita) return fallita(n + " non è partito");
    const double trascorsi = std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio).count();
    const double secondi = std::round(trascorsi * 10) / 10;
    if (troppa) return {"", std::nullopt, secondi, "risposta troppo lunga"};
    // A run the time-out ended keeps no output, as the runner gives it; a program that went
    // silent has said all it had to, and ended well as far as its answer goes.
    if (uscita->taciuto) uscita->codice = 0;
    if (uscita->codice != -1) uscita->testo = Testo::utf8Riparato(std::move(risposta));

    Lettura letto = leggi(ai, uscita->testo);
    if (ai == "codex" && !letto.consumo) letto.consumo = leggi("codex", uscita->errori + "\n").consumo;

    RispostaAI r{letto.risposta, letto.consumo, secondi, std::nullopt};
    if (uscita->codice != 0 || r.testo.empty() || letto.errore) r.errore = erroreDi(n, *uscita, letto);
    return r;
}

void fermaDomande() { domandeInCorso().terminaTutti(); }

bool domandaDiVelmora(const std::string& cartella) { return domandaDiVelmora(cartella, Piattaforma::ambiente()); }

bool domandaDiVelmora(const std::string& cartella, const std::map<std::string, std::string>& ambiente) {
    if (ambiente.count(std::string(segno))) return true;
    const std::string c = Base::reale(cartella);
    const std::string l = Base::reale(lavoro());
    return Percorso::dentro(c, l);
}

} // namespace velmora::AI
