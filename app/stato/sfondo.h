#pragma once
// Work off the main thread, on threads of our own (never Qt's global pool, whose few
// threads a question to an agent could hold for half an hour). Each job gets a thread;
// its result comes back to the receiver's thread with a queued call. Nothing is cancelled:
// the owner's destructor waits for the jobs still running.

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace velmora {

class Sfondo {
  public:
    Sfondo() = default;
    ~Sfondo();
    Sfondo(const Sfondo&) = delete;
    Sfondo& operator=(const Sfondo&) = delete;

    // Runs `lavoro()` on a new thread, then `consegna(result)` on the thread of
    // `ricevente`, which must outlive this object (make this object its member). The work
    // must not throw.
    template <class Lavoro, class Consegna>
    void avvia(QObject* ricevente, Lavoro lavoro, Consegna consegna) {
        std::lock_guard blocco(mutex_);
        fili_.emplace_back([this, ricevente, lavoro = std::move(lavoro), consegna = std::move(consegna)]() mutable {
            auto risultato = lavoro();
            const auto id = std::this_thread::get_id();
            QMetaObject::invokeMethod(
                ricevente,
                [this, id, consegna = std::move(consegna), risultato = std::move(risultato)]() mutable {
                    consegna(std::move(risultato));
                    raccogli(id);
                },
                Qt::QueuedConnection);
        });
    }

    // Jobs started and not yet handed back.
    size_t inCorso() const;

  private:
    // Joins the finished thread of a delivered job (it only has to return).
    void raccogli(std::thread::id id);

    mutable std::mutex mutex_;
    std::vector<std::thread> fili_;
};

} // namespace velmora
