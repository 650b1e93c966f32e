#include "finestre/testi_smistamento.h"

#include "agenti/ai.h"
#include "base/lingua.h"
#include "finestre/finestra_giudizio.h"

namespace velmora::TestiSmistamento {

std::string titolo() {
    return L("Chiedi all'AI", "Ask the AI");
}
std::string chiudi() {
    return L("Chiudi", "Close");
}

std::vector<std::string> offerte(const std::map<std::string, std::string>& installate) {
    std::vector<std::string> r;
    for (const auto& id : AI::ordine())
        if (installate.count(id)) r.push_back(id);
    return r;
}

std::string spiega(size_t parti) {
    const std::string n = std::to_string(parti);
    return L(
        "L'AI legge le differenze di " + n +
            " parti fisse e dice quali sono personalizzazioni normali (logo, testi, colori) e quali problemi "
            "veri. Le password e le chiavi vengono coperte prima di partire, e l'AI non può modificare "
            "niente.",
        "The AI reads the differences of " + n +
            " fixed parts and says which are normal customizations (logo, texts, colors) and which are real "
            "problems. Passwords and keys are covered before anything is sent, and the AI can't change "
            "anything.");
}

std::string aiDaUsare() {
    return L("AI da usare", "AI to use");
}

std::string consumo(int64_t token) {
    const std::string t = TestiGiudizio::numero(token);
    return L("Consumo previsto: circa " + t +
                 " token del tuo abbonamento. Con una versione gratuita l'uso può finire presto.",
             "Expected usage: about " + t +
                 " tokens of your subscription. On a free plan the allowance can run out quickly.");
}

std::string chiediA(const std::string& ai) {
    const auto n = AI::nomi().find(ai);
    return L("Chiedi a ", "Ask ") + (n != AI::nomi().end() ? n->second : std::string());
}

std::string staLeggendo(const std::string& ai) {
    return AI::nome(ai) + L(" sta leggendo le differenze…", " is reading the differences…");
}

std::string diSolito() {
    return L("Di solito ci vuole meno di un minuto; con Antigravity qualcosa di più.",
             "It usually takes under a minute; a bit longer with Antigravity.");
}

std::string puoiProvare() {
    return L("Puoi provare con un'altra AI che hai:", "You can try another AI you have:");
}

std::vector<Gruppo> gruppi() {
    return {{"problema", L("Problemi da sistemare", "Problems to fix")},
            {"dubbio", L("Da guardare insieme", "To look at together")},
            {"personalizzazione", L("Personalizzazioni normali", "Normal customizations")}};
}

std::string testaGruppo(const Gruppo& gruppo, size_t voci) {
    return gruppo.titolo + " (" + std::to_string(voci) + ")";
}

std::string nonChieste() {
    return L("L'AI chiama personalizzazioni anche questi file, ma la domanda non li riguardava: non li segno.",
             "The AI also calls these files customizations, but the question wasn't about them: I won't mark "
             "them.");
}

std::string segnaTutte(size_t quante) {
    const std::string n = std::to_string(quante);
    return L("Segna le " + n + " personalizzazioni come volute",
             "Mark the " + n + " customizations as intended");
}

} // namespace velmora::TestiSmistamento
