#include "agenti/notifica.h"

#include "agenti/fine_lavoro_log.h"
#include "agenti/testo_segnalazione.h"
#include "base/esegui.h"
#include "base/lingua.h"
#include "base/testo.h"
#include "piattaforma/notifiche.h"

#include <cstdlib>

namespace velmora::FineLavoro {

std::function<void(const std::string&, const std::string&)> notifica = notificaPredefinita;

void notificaPredefinita(const std::string& titolo, const std::string& testo) {
    if (std::getenv("VELMORA_SENZA_NOTIFICHE") != nullptr) {
        registra("notifica: " + titolo + " | " + testo);
        return;
    }
    const auto c = comandoPredefinito(titolo, testo);
    // No notification service, a desktop that never answers: nothing shown, nothing fails.
    (void)Base::esegui(c.programma, c.argomenti, {.attesa = 10, .ambiente = c.ambiente});
}

Piattaforma::ComandoNotifica comandoPredefinito(const std::string& titolo, const std::string& testo) {
    std::string t = Testo::sostituisci(Testo::sostituisci(testo, "\\", ""), "\"", "'");
    t = Testo::prefissoGrafemi(t, 230);
    return Piattaforma::comandoNotifica(Testo::sostituisci(titolo, "\"", "'"), t);
}

std::optional<std::string> rigaSpariti(const StatoCopia& copia) {
    const auto& s = copia.spariti;
    if (s.empty()) return std::nullopt;
    const std::string n = std::to_string(s.size());
    std::string r = s.size() == 1 ? L("È sparito 1 file: " + s[0] + ".", "1 file is gone: " + s[0] + ".")
                                  : L("Sono spariti " + n + " file, il primo: " + s[0] + ".",
                                      n + " files are gone, the first: " + s[0] + ".");
    if (!copia.recuperabili.empty()) r += L(" Velmora ne ha una copia.", " Velmora has a copy.");
    return r;
}

std::string rigaSenzaCopiaIniziale() {
    return L("La copia dei file di inizio lavoro non è stata fatta: Velmora non può dire quali file sono spariti.",
             "The file copy at the start of work wasn't made: Velmora can't tell which files are gone.");
}

std::string titoloNotifica(const std::string& nomeProgetto) { return "Velmora \u00b7 " + nomeProgetto; }

std::string testoNotifica(const std::string& ai, const std::vector<std::string>& nuove,
                          const std::vector<std::string>& righe) {
    if (nuove.empty() && righe.empty()) return "";
    std::string t = L("Dopo il lavoro di ", "After ") + nome(ai) + L(": ", "'s work: ");
    if (nuove.empty()) return t + Testo::unisci(righe, " ");
    t += testoSegnalazione(nuove.front());
    if (nuove.size() >= 2) {
        const std::string altre = std::to_string(nuove.size() - 1);
        t += L(" (e altre " + altre + ")", " (and " + altre + " more)");
    }
    for (const auto& r : righe) t += " " + r;
    return t;
}

} // namespace velmora::FineLavoro
