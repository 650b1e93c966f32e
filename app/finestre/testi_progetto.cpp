#include "finestre/testi_progetto.h"

#include "base/collegamenti_data.h"
#include "base/fine_lavoro_nomi.h"
#include "base/lingua.h"
#include "kit/tempo_fa.h"
#include "riferimento/coerenza.h"

#include <algorithm>

namespace velmora::TestiProgetto {

std::string nonTrovato() {
    return L("Progetto non trovato.", "Project not found.");
}

std::string confrontato(const SchedaProgetto& scheda, Tempo::Istante adesso) {
    return L("Confrontato con ", "Compared with ") + scheda.progetto.nomeRiferimento() + " · " +
           tempoFa(scheda.controllato, adesso);
}

std::optional<std::string> natoIl(const SchedaProgetto& scheda) {
    if (!scheda.esito || !scheda.esito->confronto.nascita) return std::nullopt;
    return L("Nato il ", "Started on ") + scheda.esito->confronto.nascita->data;
}

std::string presaPulsante() {
    return L("Presa in carico con l'AI…", "Takeover review with AI…");
}

std::string presaSpiega() {
    return L("cosa c'è, cosa è fragile, cosa è rimasto indietro, con un piano",
             "what's there, what's fragile, what fell behind, with a plan");
}

std::string tuttoInOrdine() {
    return L("Nessuno scostamento dalle parti fisse del riferimento.",
             "No deviation from the reference's fixed parts.");
}

std::string ultimoTitolo() {
    return L("Ultimo lavoro delle AI", "Last AI work");
}

std::string rigaAgente(const FineLavoro::UltimoLavoro& ultimo) {
    const auto n = FineLavoro::nomi().find(ultimo.ai);
    const std::string nome = n != FineLavoro::nomi().end() ? n->second : ultimo.ai;
    return nome + L(", finito il ", ", finished on ") + finito(ultimo.data);
}

std::string finito(const std::string& data) {
    const auto t = Collegamenti::data(data);
    if (!t) return data;
    return Lingua::italiano() ? Tempo::formatta(*t, "d MMMM 'alle' HH:mm", "it_IT")
                              : Tempo::formatta(*t, "MMMM d 'at' h:mm a", "en_US");
}

std::string apriTrevalco() {
    return L("Apri Trevalco", "Open Trevalco");
}

std::string allarmiTitolo() {
    return L("Allarmi da Solvenna", "Alerts from Solvenna");
}

std::string testoAllarme(const Novita& novita, const Verifica& verifica) {
    const std::string fine = verifica.esito == "assente"
                                 ? L(" — nei file non c'è.", " — it isn't in the files.")
                                 : L(" — nei file c'è solo in parte.", " — it's only partly in the files.");
    return L("Segnata «applicata» il ", "Marked «applied» on ") + novita.decisa + ": " + novita.testo + fine;
}

std::string problemiTitolo(const SchedaProgetto& scheda) {
    return L("Da controllare", "To check") + " (" +
           std::to_string(scheda.problemi().size() + scheda.regoleContenuto().size()) + ")";
}

std::string problemiSpiega() {
    return L(
        "Parti che dovrebbero seguire il riferimento e sono diverse. Se una differenza è voluta, segnala: "
        "non "
        "comparirà più qui, ma resterà in vista.",
        "Parts that should follow the reference and are different. If a difference is intended, mark it: it "
        "won't show here again, but stays in view.");
}

std::string smistaPulsante() {
    return L("Chiedi all'AI quali sono personalizzazioni normali…",
             "Ask the AI which are normal customizations…");
}

std::string testoRegola(const std::map<std::string, std::string>& regola) {
    auto valore = [&](const char* chiave) {
        const auto v = regola.find(chiave);
        return v == regola.end() ? std::string() : v->second;
    };
    return valore("file") + L(" non contiene «", " doesn't contain «") + valore("deve_contenere") + "». " +
           valore("perche");
}

std::optional<Aggiornamento> aggiornamentoPerso(const std::string& file,
                                                const std::vector<Aggiornamento>& persi) {
    // The list runs oldest first: the last that touched the file is the latest.
    const auto a = std::find_if(persi.rbegin(), persi.rend(), [&](const Aggiornamento& x) {
        return std::find(x.file.begin(), x.file.end(), file) != x.file.end();
    });
    if (a == persi.rend()) return std::nullopt;
    return *a;
}

std::string rigaAggiornamento(const Aggiornamento& aggiornamento) {
    return L("Il riferimento l'ha cambiato il ", "The reference changed it on ") + aggiornamento.data +
           ": «" + aggiornamento.titolo + "»";
}

std::string manca() {
    return L("manca", "missing");
}

std::string probabile() {
    return L("probabilmente voluta", "probably intended");
}

std::string fonte(const Decisione& decisione) {
    if (decisione.fonte == Coerenza::quaderno)
        return L("dalle decisioni del quaderno di Solvenna", "from the decisions in the Solvenna notebook");
    return L("dalle decisioni in ", "from the decisions in ") + decisione.fonte;
}

std::string citazione(const Decisione& decisione) {
    return "«" + decisione.testo + "»";
}

std::string confermi() {
    return L("Confermi?", "Confirm?");
}
std::string si() {
    return L("Sì, è voluta", "Yes, it's intended");
}
std::string no() {
    return L("No", "No");
}

std::string perche() {
    return L("Perché (facoltativo)", "Why (optional)");
}
std::string eVoluta() {
    return L("È voluta", "It's intended");
}
std::string daRivedere() {
    return L("Da rivedere", "Review later");
}

std::string motivoConferma(const Decisione& decisione) {
    return L("decisione: ", "decision: ") + decisione.testo;
}

std::string motivoVoluta(const std::optional<std::string>& scritto) {
    return scritto && !scritto->empty() ? *scritto : L("scelta voluta", "intended choice");
}

std::string motivoDaRivedere(const std::optional<std::string>& scritto) {
    return scritto && !scritto->empty() ? *scritto : L("da rivedere più avanti", "to review later");
}

std::string persiTitolo() {
    return L("Aggiornamenti del riferimento non ricevuti", "Reference updates not received");
}

std::string persiTesta(const Aggiornamento& aggiornamento) {
    return aggiornamento.data + " · " + aggiornamento.titolo;
}

std::string persiFile(const Aggiornamento& aggiornamento) {
    std::string r;
    for (const auto& f : aggiornamento.file)
        r += (r.empty() ? "" : ", ") + f;
    return r;
}

std::string voluteTitolo(size_t quante) {
    return L("Scelte volute", "Intended choices") + " (" + std::to_string(quante) + ")";
}

std::string voluteSpiega() {
    return L("Si discostano apposta dal riferimento: non sono errori, ma restano in vista.",
             "They differ from the reference on purpose: not errors, but kept in view.");
}

std::string rivedereTitolo(size_t quante) {
    return L("Da rivedere più avanti", "To review later") + " (" + std::to_string(quante) + ")";
}

std::string rivedereSpiega() {
    return L("In sospeso finché non decidi.", "On hold until you decide.");
}

std::string perche(const Scelta& scelta) {
    return scelta.perche + (scelta.dal ? L(" (dal ", " (since ") + *scelta.dal + ")" : std::string());
}

std::optional<std::string> riferimentoCambiato(const Scelta& scelta) {
    const auto& r = scelta.riferimento_cambiato;
    if (!r || r->size() != 3) return std::nullopt;
    return L("Il riferimento ha cambiato questo file dopo la tua scelta, il ",
             "The reference changed this file after your choice, on ") +
           (*r)[0] + ": «" + (*r)[2] + "». " +
           L("Controlla se ti serve l'aggiornamento.", "Check whether you need the update.");
}

std::string togli() {
    return L("Togli", "Remove");
}
std::string solvenna() {
    return "Solvenna";
}

} // namespace velmora::TestiProgetto
