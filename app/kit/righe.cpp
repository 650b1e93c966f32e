#include "kit/righe.h"

#include <QVBoxLayout>

namespace velmora {

namespace {

// Later, not now: the row may hold the very button whose press led here.
void togli(QLayout* colonna, QWidget* vista) {
    colonna->removeWidget(vista);
    vista->hide();
    vista->deleteLater();
}

} // namespace

Righe::Righe(int spazio, QWidget* parent) : QWidget(parent), colonna_(new QVBoxLayout(this)) {
    colonna_->setContentsMargins(0, 0, 0, 0);
    colonna_->setSpacing(spazio);
}

void Righe::imposta(const std::vector<Voce>& voci) {
    std::map<std::string, Riga> nuove;
    std::vector<std::string> ordine;
    std::map<std::string, int> volte;
    for (const auto& v : voci) {
        // The second row of a key is "<key>\x1f2", and so on.
        const int n = ++volte[v.chiave];
        const std::string chiave = n == 1 ? v.chiave : v.chiave + '\x1f' + std::to_string(n);
        Riga r{nullptr, v.firma};
        if (auto c = righe_.find(chiave); c != righe_.end()) {
            r.vista = c->second.vista;
            if (c->second.firma != v.firma) {
                if (v.aggiorna) {
                    v.aggiorna(r.vista);
                } else {
                    togli(colonna_, r.vista);
                    r.vista = nullptr;
                }
            }
            righe_.erase(c);
        }
        if (!r.vista) r.vista = v.fai();
        nuove.emplace(chiave, r);
        ordine.push_back(chiave);
    }
    for (auto& [chiave, r] : righe_)
        togli(colonna_, r.vista);
    righe_ = std::move(nuove);
    ordine_ = std::move(ordine);
    // Put them in order: each row taken out and inserted again where it belongs (a row
    // already in place is left there, so nothing moves that need not).
    for (int i = 0; i < static_cast<int>(ordine_.size()); ++i) {
        QWidget* w = righe_.at(ordine_[i]).vista;
        if (colonna_->indexOf(w) == i) continue;
        colonna_->removeWidget(w);
        colonna_->insertWidget(i, w);
        w->show();
    }
}

QWidget* Righe::riga(const std::string& chiave) const {
    auto c = righe_.find(chiave);
    return c == righe_.end() ? nullptr : c->second.vista;
}

std::vector<QWidget*> Righe::tutte() const {
    std::vector<QWidget*> r;
    for (const auto& c : ordine_)
        r.push_back(righe_.at(c).vista);
    return r;
}

std::string unisci(const std::vector<std::string>& parti) {
    std::string r;
    for (size_t i = 0; i < parti.size(); ++i) {
        if (i) r += '\x1e';
        r += parti[i];
    }
    return r;
}

} // namespace velmora
