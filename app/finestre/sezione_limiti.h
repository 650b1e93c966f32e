#pragma once
// The section that lists number-limit measurements, those outside their limit first: in
// the project window, and in the number-limits window of any folder. It writes nothing.

#include "kit/sezione_finestra.h"
#include "riferimento/limiti_misura.h"

#include <string>
#include <vector>

namespace velmora {

class SezioneLimiti : public SezioneFinestra {
    Q_OBJECT

  public:
    explicit SezioneLimiti(const std::vector<Misurato>& misure, QWidget* parent = nullptr);

    // The section's title view (the static titolo() below gives its text).
    using SezioneFinestra::titolo;

    // The texts, in the interface language.
    // "Limiti con i numeri", with "(<n> fuori)" when some measurement is outside its limit.
    static std::string titolo(const std::vector<Misurato>& misure);
    static bool attenzione(const std::vector<Misurato>& misure);
    static std::string spiegazione();
    // The measurements in the order shown: outside their limit first, then by file path
    // (code-point order of the composed text); equal ones keep their order.
    static std::vector<Misurato> ordinate(std::vector<Misurato> misure);
    // "regola: al massimo 8.000 battute · AGENTS.md"
    static std::string regola(const Misurato& m);
    // "8.000 battute"
    static std::string quantita(const Misurato& m);
};

} // namespace velmora
