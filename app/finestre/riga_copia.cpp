/*
 * Turns the record of a project's changes into a column of texts and links. The static modello
 * does the choosing and wording, and the constructor then lays out widgets from the stored result
 * alone, so firma can tell whether two rows would differ without building either. A link hands the
 * path of a saved copy to mostra and changes nothing in the row.
 */
#include "finestre/riga_copia.h"

#include "base/copia.h"
#include "base/lingua.h"
#include "kit/colonna.h"
#include "kit/pulsante_link.h"
#include "kit/righe.h"
#include "kit/rivela.h"
#include "kit/scritta.h"
#include "kit/stile.h"
#include "kit/testo_con_simbolo.h"

#include <QHBoxLayout>

namespace velmora {

namespace {

// "<prefix>a, b, c", with " …" when more names are left out.
std::optional<std::string> nomi(const std::vector<std::string>& file, std::string prefisso) {
    if (file.empty()) return std::nullopt;
    // Eight names give the first six and then " …"; exactly six give no mark.
    for (size_t i = 0; i < file.size() && i < RigaCopia::massimoNomi; ++i) {
        if (i > 0) prefisso += ", ";
        prefisso += file[i];
    }
    if (file.size() > RigaCopia::massimoNomi) prefisso += " …";
    return prefisso;
}

} // namespace

RigaCopia::Modello RigaCopia::modello(const StatoCopia& copia, const std::string& progetto) {
    Modello m;
    const auto riga = Copia::riga(copia);
    // No text from Copia::riga stands for no change, and the summary then falls back to its own
    // wording.
    m.nessuno = !riga;
    m.sommario = (riga ? *riga : L("Nessun file cambiato", "No files changed")) + " (" + Copia::daQuando(copia) + ")";
    for (size_t i = 0; i < copia.spariti.size() && i < massimoSpariti; ++i) {
        const std::string& f = copia.spariti[i];
        m.spariti.push_back({f, L("sparito: ", "gone: ") + f, Copia::fileNellaCopia(progetto, f)});
    }
    if (copia.spariti.size() > massimoSpariti) {
        // Eleven vanished files give eight rows and "… e altri 3".
        const std::string n = std::to_string(copia.spariti.size() - massimoSpariti);
        m.altri = L("… e altri " + n, "… and " + n + " more");
    }
    m.cambiati = nomi(copia.modificati, L("Cambiati: ", "Changed: "));
    m.nuovi = nomi(copia.nuovi, L("Nuovi: ", "New: "));
    return m;
}

std::string RigaCopia::Modello::firma() const {
    std::vector<std::string> parti{sommario, altri.value_or(""), cambiati.value_or(""), nuovi.value_or("")};
    // The copy's path is part of the signature, so it also changes when a copy appears or goes
    // while the visible words stay the same.
    for (const auto& s : spariti) parti.push_back(s.testo + "\n" + s.copia.value_or(""));
    return unisci(parti);
}

RigaCopia::RigaCopia(const StatoCopia& copia, const std::string& progetto, QWidget* parent,
                     std::function<void(const std::string&)> mostra)
    : QWidget(parent), modello_(modello(copia, progetto)) {
    // Settled before the links are made: each one copies mostra, and calling an empty
    // std::function would throw at the click.
    if (!mostra) mostra = Rivela::mostra;
    auto* l = colonna(this, 4);
    l->addWidget(new TestoConSimbolo("doc.on.doc", modello_.sommario, Stile::Testo::corpo,
                                     modello_.nessuno ? Stile::secondario() : Stile::primario()));

    // Every vanished row as tall as one with its button, so the list reads evenly.
    const int altezzaRiga = PulsanteLink(L("Mostra la copia", "Show the copy"), {}).sizeHint().height();
    for (const auto& s : modello_.spariti) {
        auto* riga = new QHBoxLayout;
        auto* testo = new Scritta(s.testo, Stile::Testo::richiamo);
        testo->setFont(Stile::monospaziato(Stile::Testo::richiamo));
        // Cut in the middle, so that the start of the text and the file name at its end stay
        // readable.
        testo->taglia(0, Qt::ElideMiddle);
        testo->setMinimumHeight(altezzaRiga);
        riga->addWidget(testo, 1, Qt::AlignVCenter);
        // Without a saved copy there is nothing to open, so the row is text alone.
        if (s.copia)
            riga->addWidget(new PulsanteLink(L("Mostra la copia", "Show the copy"),
                                             [mostra, c = *s.copia] { mostra(c); }),
                            0, Qt::AlignVCenter);
        l->addLayout(riga);
    }
    if (modello_.altri) l->addWidget(richiamo(*modello_.altri));
    if (modello_.cambiati) l->addWidget(richiamo(*modello_.cambiati));
    if (modello_.nuovi) l->addWidget(richiamo(*modello_.nuovi));
}

} // namespace velmora
