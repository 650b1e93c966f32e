/*
 * Turns a list of measurements into a titled section with one row for each. The constructor takes
 * title and colour from the whole list, where a single measurement outside its limit is enough for
 * orange, then builds the rows from a sorted copy. The rows get their wording from the class's
 * static methods, which need no widget and can be called on their own.
 */
#include "finestre/sezione_limiti.h"

#include "base/lingua.h"
#include "base/testo.h"
#include "kit/colonna.h"
#include "kit/icona.h"
#include "kit/scritta.h"
#include "kit/stile.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace velmora {

namespace {

// One measurement: its symbol, its file over its rule, and the amount at the right. Box
// layouts have no baseline alignment, so the first lines are set level by their ascents.
QWidget* riga(const Misurato& m) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromStdString(m.file));
    const Colore colore = m.fuori ? Stile::arancio() : Stile::secondario();

    auto* file = new Scritta(m.file, Stile::Testo::richiamo);
    file->setFont(Stile::monospaziato(Stile::Testo::richiamo));
    file->taglia(0, Qt::ElideMiddle);
    auto* regola =
        (new Scritta(SezioneLimiti::regola(m), Stile::Testo::didascalia, QFont::Normal, Stile::secondario()))->aCapo();
    auto* quanto = new Scritta(SezioneLimiti::quantita(m), Stile::Testo::corpo, QFont::Normal, colore);
    // With ascents of 11 for the file and 13 for the amount, the texts get 2 pixels on top and the
    // amount none, so both baselines lie 13 pixels down. At most one of the two margins is above
    // zero.
    const int alto = file->fontMetrics().ascent(), altoQuanto = quanto->fontMetrics().ascent();
    const int sopraTesti = std::max(0, altoQuanto - alto), sopraQuanto = std::max(0, alto - altoQuanto);

    auto* l = fila(w, 6);
    // As tall as a line of the file's text and given the same top margin below, so the symbol
    // stays level with the file name.
    auto* simbolo = new Icona(m.fuori ? "exclamationmark.triangle" : "checkmark.circle",
                              m.fuori ? Stile::arancio() : Stile::verde(), file->fontMetrics().height());
    simbolo->setContentsMargins(0, 0, 0, 0);
    auto* colonnaSimbolo = new QVBoxLayout;
    colonnaSimbolo->setContentsMargins(0, sopraTesti, 0, 0);
    colonnaSimbolo->addWidget(simbolo);
    // Takes up the spare height, so the symbol stays by the first line when the rule wraps onto
    // several.
    colonnaSimbolo->addStretch(1);
    l->addLayout(colonnaSimbolo);

    auto* testi = new QVBoxLayout;
    testi->setContentsMargins(0, sopraTesti, 0, 0);
    testi->setSpacing(1);
    testi->addWidget(file);
    testi->addWidget(regola);
    l->addLayout(testi, 1);

    auto* colonnaQuanto = new QVBoxLayout;
    colonnaQuanto->setContentsMargins(0, sopraQuanto, 0, 0);
    colonnaQuanto->addWidget(quanto);
    colonnaQuanto->addStretch(1);
    l->addLayout(colonnaQuanto);
    return w;
}

} // namespace

bool SezioneLimiti::attenzione(const std::vector<Misurato>& misure) {
    // False for an empty list, which therefore keeps the normal colour.
    return std::any_of(misure.begin(), misure.end(), [](const Misurato& m) { return m.fuori; });
}

std::string SezioneLimiti::titolo(const std::vector<Misurato>& misure) {
    std::string t = L("Limiti con i numeri", "Number limits");
    const auto fuori = std::count_if(misure.begin(), misure.end(), [](const Misurato& m) { return m.fuori; });
    // Two outside out of five add " (2 fuori)"; with none outside the title stays bare.
    if (fuori > 0) t += " (" + std::to_string(fuori) + " " + L("fuori", "outside") + ")";
    return t;
}

std::string SezioneLimiti::spiegazione() {
    return L("Contati da Velmora, senza AI: il conto è esatto e non consuma niente.",
             "Counted by Velmora, without AI: the count is exact and uses nothing.");
}

// Sorts positions rather than measurements, so each key is composed once and chiavi stays in step
// with misure. For b.md inside, c.md outside and a.md inside, ordine becomes 1, 2, 0 and the
// result is c.md, a.md, b.md.
std::vector<Misurato> SezioneLimiti::ordinate(std::vector<Misurato> misure) {
    std::vector<std::string> chiavi;
    chiavi.reserve(misure.size());
    // An accented letter can be one code point or a letter plus a combining mark; composed, both
    // spellings get the same key and sort alike.
    for (const auto& m : misure) chiavi.push_back(Testo::nfc(m.file));
    std::vector<size_t> ordine(misure.size());
    std::iota(ordine.begin(), ordine.end(), size_t{0});
    std::stable_sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) {
        // When just one of the two is outside, a goes first exactly if it is that one; paths are
        // compared only between equals.
        if (misure[a].fuori != misure[b].fuori) return misure[a].fuori;
        return Base::ordinePython(chiavi[a], chiavi[b]);
    });
    std::vector<Misurato> r;
    r.reserve(misure.size());
    // Moving is possible only now that sorting, which reads misure, is over; each position occurs
    // once in ordine, so nothing is moved twice.
    for (size_t i : ordine) r.push_back(std::move(misure[i]));
    return r;
}

std::string SezioneLimiti::regola(const Misurato& m) {
    return L("regola: ", "rule: ") + Limiti::regola(m.limite) + " · " + m.limite.fonte;
}

std::string SezioneLimiti::quantita(const Misurato& m) {
    return Lingua::numero(m.misura) + " " + Limiti::nomeUnita(m.limite.unita, m.misura);
}

SezioneLimiti::SezioneLimiti(const std::vector<Misurato>& misure, QWidget* parent)
    : SezioneFinestra(titolo(misure), new QWidget, attenzione(misure) ? Stile::arancio() : Stile::colore(), parent) {
    auto* l = colonna(contenuto(), 10);
    l->addWidget(richiamo(spiegazione()));
    // The caller's list keeps its order, and the loop keeps the sorted copy alive until its end.
    for (const auto& m : ordinate(misure)) l->addWidget(riga(m));
}

} // namespace velmora
