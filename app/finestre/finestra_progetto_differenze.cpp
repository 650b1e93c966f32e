// The sections of the project window through which the user settles the differences from
// the reference: what to check with its decisions, the missed reference updates, and the
// choices already recorded.

#include "finestre/finestra_progetto.h"
#include "finestre/riga_problema.h"
#include "finestre/testi_progetto.h"
#include "kit/colonna.h"
#include "kit/etichetta.h"
#include "kit/pulsante_link.h"
#include "kit/pulsante_semplice.h"
#include "kit/righe.h"
#include "kit/scritta.h"
#include "kit/sezione_finestra.h"
#include "kit/testo_con_simbolo.h"
#include "stato/stato_app.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {

namespace T = TestiProgetto;

namespace {

std::string chiaveRegola(const std::map<std::string, std::string>& regola) {
    std::vector<std::string> parti;
    for (const auto& [k, v] : regola) {
        parti.push_back(k);
        parti.push_back(v);
    }
    return unisci(parti);
}

} // namespace

QWidget* FinestraProgetto::faiProblemi() {
    auto* c = new QWidget;
    auto* l = colonna(c, 10);
    l->addWidget(richiamo(T::problemiSpiega()));
    smista_ = new QWidget;
    smista_->setObjectName(QStringLiteral("smista"));
    auto* ls = new QHBoxLayout(smista_);
    ls->setContentsMargins(0, 0, 0, 0);
    ls->addWidget(new PulsanteSemplice(T::smistaPulsante(), [this] { smista(); }));
    ls->addStretch(1);
    l->addWidget(smista_);
    regole_ = new Righe(10);
    righeProblemi_ = new Righe(10);
    l->addWidget(regole_);
    l->addWidget(righeProblemi_);
    problemi_ = new SezioneFinestra({}, c, Stile::arancio());
    problemi_->setObjectName(QStringLiteral("problemi"));
    return problemi_;
}

void FinestraProgetto::mostraProblemi(const SchedaProgetto& s) {
    const auto problemi = s.problemi();
    const auto regole = s.regoleContenuto();
    problemi_->setVisible(!problemi.empty() || !regole.empty());
    problemi_->titolo()->impostaTesto(T::problemiTitolo(s));
    smista_->setVisible(!problemi.empty() && s.esito);

    std::vector<Righe::Voce> voci;
    for (const auto& r : regole) {
        const std::string testo = T::testoRegola(r);
        voci.push_back({chiaveRegola(r), testo, [testo] {
                            auto* t = new TestoConSimbolo("exclamationmark.triangle", testo);
                            t->setObjectName(QStringLiteral("regola"));
                            return t;
                        }});
    }
    regole_->imposta(voci);
    regole_->setVisible(!regole.empty());

    const auto persi = s.persi();
    const std::vector<std::string> nessuno;
    const auto& mancanti = s.esito ? s.esito->confronto.mancanti : nessuno;
    RigaProblema::Azioni azioni{
        .scritto = [this](const std::string& file, const std::string& testo) { motivo_[file] = testo; },
        .voluta =
            [this](const std::string& file) {
                if (auto p = progetto()) stato_.segna(*p, file, false, T::motivoVoluta(scritto(file)));
            },
        .daRivedere =
            [this](const std::string& file) {
                if (auto p = progetto()) stato_.segna(*p, file, true, T::motivoDaRivedere(scritto(file)));
            },
        .conferma =
            [this](const std::string& file, const Decisione& d) {
                if (auto p = progetto()) stato_.segna(*p, file, false, T::motivoConferma(d));
            },
        .rifiuta =
            [this](const std::string& file, const Decisione& d) {
                if (auto p = progetto()) stato_.rifiutaProposta(*p, file, d);
            },
    };
    voci.clear();
    for (const auto& file : problemi) {
        RigaProblema::Dati d{.file = file,
                             .manca = std::find(mancanti.begin(), mancanti.end(), file) != mancanti.end(),
                             .aggiornamento = T::aggiornamentoPerso(file, persi)};
        if (auto p = s.probabili.find(file); p != s.probabili.end()) d.decisione = p->second;
        voci.push_back(
            {file, RigaProblema::firma(d),
             [this, d, azioni] { return new RigaProblema(d, scritto(d.file).value_or(""), azioni); },
             [d](QWidget* w) { static_cast<RigaProblema*>(w)->aggiorna(d); }});
    }
    righeProblemi_->imposta(voci);
    righeProblemi_->setVisible(!problemi.empty());
}

std::optional<std::string> FinestraProgetto::scritto(const std::string& file) const {
    const auto m = motivo_.find(file);
    if (m == motivo_.end()) return std::nullopt;
    return m->second;
}

QWidget* FinestraProgetto::faiPersi() {
    righePersi_ = new Righe(10);
    persi_ = new SezioneFinestra(T::persiTitolo(), righePersi_);
    persi_->setObjectName(QStringLiteral("persi"));
    return persi_;
}

void FinestraProgetto::mostraPersi(const SchedaProgetto& s) {
    const auto persi = s.persi();
    persi_->setVisible(!persi.empty());
    std::vector<Righe::Voce> voci;
    for (const auto& a : persi) {
        const std::string testa = T::persiTesta(a), file = T::persiFile(a);
        voci.push_back({a.commit, unisci({testa, file}), [testa, file] {
                            auto* b = new QWidget;
                            auto* l = colonna(b, 2);
                            auto* t = new Scritta(testa, Stile::Testo::corpo, QFont::Medium);
                            t->aCapo();
                            l->addWidget(t);
                            l->addWidget(richiamo(file));
                            return b;
                        }});
    }
    righePersi_->imposta(voci);
}

SezioneFinestra* FinestraProgetto::faiScelte(const std::string& nome, const std::string& spiega,
                                             Righe*& righe) {
    auto* c = new QWidget;
    auto* l = colonna(c, 10);
    l->addWidget(richiamo(spiega));
    righe = new Righe(10);
    l->addWidget(righe);
    auto* sezione = new SezioneFinestra({}, c);
    sezione->setObjectName(QString::fromStdString(nome));
    return sezione;
}

void FinestraProgetto::mostraScelte(SezioneFinestra* sezione, Righe* righe,
                                    const std::vector<Scelta>& scelte) {
    sezione->setVisible(!scelte.empty());
    std::vector<Righe::Voce> voci;
    for (const auto& s : scelte) {
        const std::string firma =
            unisci({s.file, s.da.value_or(""), T::perche(s), s.testoNonServe().value_or(""),
                    T::riferimentoCambiato(s).value_or("")});
        voci.push_back({s.file, firma, [this, s] { return bloccoScelta(s); }});
    }
    righe->imposta(voci);
}

QWidget* FinestraProgetto::bloccoScelta(const Scelta& scelta) {
    auto* b = new QWidget;
    b->setObjectName(QStringLiteral("scelta"));
    auto* l = colonna(b, 3);
    auto* testa = new QHBoxLayout;
    testa->setSpacing(8);
    auto* file = (new Scritta(scelta.file))->taglia(0, Qt::ElideMiddle);
    file->setFont(Stile::monospaziato());
    testa->addWidget(file);
    testa->addStretch(1);
    if (scelta.da == "solvenna") {
        testa->addWidget(new Etichetta(T::solvenna(), Stile::secondario()), 0, Qt::AlignVCenter);
    } else {
        testa->addWidget(new PulsanteLink(T::togli(),
                                          [this, f = scelta.file] {
                                              if (auto p = progetto()) stato_.togli(*p, f);
                                          }),
                         0, Qt::AlignVCenter);
    }
    l->addLayout(testa);
    l->addWidget(richiamo(T::perche(scelta)));
    if (auto t = scelta.testoNonServe())
        l->addWidget(new TestoConSimbolo("checkmark.circle", *t, Stile::Testo::richiamo, Stile::verde()));
    if (auto t = T::riferimentoCambiato(scelta))
        l->addWidget(
            new TestoConSimbolo("exclamationmark.triangle", *t, Stile::Testo::richiamo, Stile::arancio()));
    return b;
}

} // namespace velmora
