#include "agenti/fine_lavoro_scadenza.h"

#include "agenti/fine_lavoro_hook.h"
#include "agenti/fine_lavoro_log.h"

#include <algorithm>

namespace velmora::FineLavoro {

Sorveglianza::Sorveglianza(std::chrono::steady_clock::time_point fine, Uscita esci)
    : esci_(std::move(esci)), sorvegliante_([this, fine] { sorveglia(fine); }) {}

Sorveglianza::~Sorveglianza() {
    {
        std::lock_guard l(m_);
        finita_ = true;
    }
    cv_.notify_all();
    sorvegliante_.join();
}

void Sorveglianza::apri(const std::vector<std::pair<std::string, std::string>>& progetti) {
    std::lock_guard l(m_);
    aperti_.insert(aperti_.end(), progetti.begin(), progetti.end());
}

bool Sorveglianza::concludi(const std::string& evento, const std::function<void()>& scrivi) {
    std::lock_guard l(m_);
    if (scaduta_) return false;
    const auto it = std::find_if(aperti_.begin(), aperti_.end(), [&](const auto& a) { return a.first == evento; });
    if (it != aperti_.end()) aperti_.erase(it);
    scrivi();
    return true;
}

void Sorveglianza::termina(const std::function<void()>& ultime) {
    {
        std::lock_guard l(m_);
        if (scaduta_) return;
        finita_ = true;
        ultime();
    }
    cv_.notify_all();
}

void Sorveglianza::sorveglia(std::chrono::steady_clock::time_point fine) {
    std::unique_lock l(m_);
    if (cv_.wait_until(l, fine + grazia, [this] { return finita_; })) return;
    // The lock is held while the run ends: no project's end is recorded from now on.
    scaduta_ = true;
    std::vector<std::string> righe;
    for (const auto& [evento, riga] : aperti_) {
        righe.push_back(evento + riga);
        registra(righe.back());
    }
    aperti_.clear();
    esci_(righe);
}

std::string evento(const std::string& ai, const std::string& progetto) { return ai + " " + progetto + ": "; }

void apri(Sorveglianza* s, const std::string& ai, const std::vector<ProgettoToccato>& progetti,
          const std::string& riga) {
    if (!s) return;
    std::vector<std::pair<std::string, std::string>> aperti;
    for (const auto& p : progetti) aperti.emplace_back(evento(ai, p.percorso), riga);
    s->apri(aperti);
}

bool concludi(Sorveglianza* s, const std::string& evento, const std::function<void()>& scrivi) {
    if (s) return s->concludi(evento, scrivi);
    scrivi();
    return true;
}

} // namespace velmora::FineLavoro
