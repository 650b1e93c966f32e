#include "finestre/finestra_giudizio.h"

#include "agenti/ai.h"
#include "base/lingua.h"
#include "base/testo.h"
#include "finestre/elenca.h"
#include "finestre/giudizio_ai.h"
#include "kit/attesa.h"
#include "kit/icone.h"
#include "kit/parte_che_scorre.h"
#include "kit/pulsante_principale.h"
#include "kit/schermo.h"
#include "kit/scritta.h"
#include "kit/sezione_finestra.h"
#include "kit/stile.h"
#include "opinioni/risposta.h"
#include "stato/stato_app.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace velmora {

namespace TestiGiudizio {

std::string numero(int64_t n) {
    // The default locale is the system's: the interface language does not change it.
    return QLocale().toString(static_cast<qlonglong>(n)).toStdString();
}

std::string tempoEConsumo(double secondi, const std::optional<int64_t>& consumo) {
    const int64_t s = std::isfinite(secondi) && secondi > 0 ? static_cast<int64_t>(secondi) : 0;
    std::string r = L("Risposta in ", "Answered in ") + std::to_string(s) + L(" secondi", " seconds");
    if (!consumo) return r + ".";
    return r + L(", circa ", ", about ") + numero(*consumo) + L(" token.", " tokens.");
}

std::string mostrato(std::string_view testo) { return Testo::accorciato(testo, caratteriMostrati); }

std::string altre(size_t quante) {
    const std::string n = numero(static_cast<int64_t>(quante));
    return L("…e altre " + n + ", non mostrate qui.", "…and " + n + " more, not shown here.");
}

std::string durata(int64_t secondi) {
    secondi = std::max<int64_t>(0, secondi);
    auto due = [](int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    const int64_t h = secondi / 3600, m = secondi / 60 % 60, s = secondi % 60;
    if (h > 0) return std::to_string(h) + ":" + due(m) + ":" + due(s);
    return std::to_string(m) + ":" + due(s);
}

} // namespace TestiGiudizio

namespace {

namespace T = TestiGiudizio;
using nlohmann::json;
using Fase = GiudizioAI::Fase;

// The agents offered, in this order.
constexpr std::array<const char*, 4> ordine = {"claude", "codex", "gemini", "cursor"};

// A text of the answer: only a string counts.
std::optional<std::string> testo(const json& o, const char* chiave) {
    auto i = o.find(chiave);
    if (i == o.end() || !i->is_string()) return std::nullopt;
    return i->get<std::string>();
}
std::string tx(const json& o, const char* chiave) { return testo(o, chiave).value_or(""); }

// A list of files or names: only an array made wholly of strings counts.
std::vector<std::string> nomi(const json& o, const char* chiave) {
    std::vector<std::string> r;
    auto i = o.find(chiave);
    if (i == o.end() || !i->is_array()) return r;
    for (const auto& e : *i) {
        if (!e.is_string()) return {};
        r.push_back(e.get<std::string>());
    }
    return r;
}

std::string unisci(const std::vector<std::string>& v, const std::string& tra) {
    std::string r;
    for (size_t i = 0; i < v.size(); ++i) r += (i ? tra : "") + v[i];
    return r;
}

// The items under a key: only an array made wholly of objects counts.
std::vector<const json*> voci(const json& risposta, const char* chiave) {
    // Pointers into the answer: one of thousands of items is never copied to be shown.
    std::vector<const json*> r;
    if (const json* lista = Risposta::lista(risposta, chiave))
        for (const auto& v : *lista) r.push_back(&v);
    return r;
}

// An agent's text: plain, wrapping, selectable, as long as a result shows one.
Scritta* scritta(const std::string& s, double punti = Stile::Testo::corpo, QFont::Weight peso = QFont::Normal,
                 Colore colore = Stile::primario()) {
    auto* w = new Scritta(T::mostrato(s), punti, peso, std::move(colore));
    w->aCapo();
    w->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return w;
}

QWidget* colonna(int spazio, QVBoxLayout** layout = nullptr) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spazio);
    if (layout) *layout = l;
    return w;
}

// A text with a symbol before it, both in the text's colour.
QWidget* conSimbolo(const std::string& simbolo, Scritta* s) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    auto* icona = new QLabel;
    const int lato = QFontMetrics(s->font()).height();
    icona->setPixmap(Icone::immagine(simbolo, lato, s->colore().per(QApplication::palette()), 2));
    icona->setFixedSize(lato, lato);
    l->addWidget(icona, 0, Qt::AlignTop);
    l->addWidget(s, 1);
    return w;
}

using Righe = std::pair<std::string, std::string>;

// A titled section, one child per item: its line in medium weight, its detail below it
// in the callout size unless empty.
QWidget* sezione(const std::string& titolo, const std::vector<const json*>& lista, Colore colore,
                 const std::function<Righe(const json&)>& righe) {
    QVBoxLayout* l;
    QWidget* c = colonna(10, &l);
    elenca(l, lista, [&](const json* v) {
        auto [riga, dettaglio] = righe(*v);
        QVBoxLayout* vl;
        QWidget* voce = colonna(2, &vl);
        vl->addWidget(scritta(riga, Stile::Testo::corpo, QFont::Medium));
        if (!dettaglio.empty()) vl->addWidget(scritta(dettaglio, Stile::Testo::richiamo, QFont::Normal, Stile::secondario()));
        l->addWidget(voce);
    });
    return new SezioneFinestra(titolo, c, std::move(colore));
}

std::string contato(const std::string& titolo, size_t n) { return titolo + " (" + std::to_string(n) + ")"; }

// A takeover item: its title, and its detail followed by its files.
Righe tv(const json& v) {
    std::string d = tx(v, "dettaglio");
    auto file = nomi(v, "file");
    if (!file.empty()) d += " (" + unisci(file, ", ") + ")";
    return {tx(v, "titolo"), d};
}

} // namespace

FinestraGiudizio::FinestraGiudizio(StatoApp& stato, std::shared_ptr<GiudizioAI> giudizio, QWidget* parent)
    : QWidget(parent), stato_(stato), g_(std::move(giudizio)) {
    setMinimumWidth(680);
    setMinimumHeight(static_cast<int>(Schermo::altezzaFinestra(560)));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(24, 24, 24, 24);
    l->setSpacing(14);
    auto* titolo = new Scritta(g_->titolo(), Stile::Testo::titolo2, QFont::DemiBold);
    titolo->aCapo();
    titolo->setObjectName(QStringLiteral("titolo"));
    l->addWidget(titolo);
    l->addStretch(1);

    orologio_.setInterval(1000);
    connect(&orologio_, &QTimer::timeout, this, &FinestraGiudizio::segnaTempo);

    // Every published change redraws; a burst of changes redraws once.
    auto pianifica = [this] { ridisegnaPresto(); };
    GiudizioAI* g = g_.get();
    for (auto segnale : {&GiudizioAI::faseCambiato, &GiudizioAI::aiCambiato, &GiudizioAI::rispostaCambiato,
                         &GiudizioAI::messaggioCambiato, &GiudizioAI::consumoCambiato, &GiudizioAI::secondiCambiato,
                         &GiudizioAI::limitiCambiato, &GiudizioAI::avvisiMappaCambiato})
        connect(g, segnale, this, pianifica);
    // Only the screens that offer the agents follow them: a result, with the map name being
    // typed and the place read, is never rebuilt for a refresh that ends.
    connect(&stato_, &StatoApp::aiInstallateCambiato, this, [this] {
        if (g_->fase() == Fase::pronto || g_->fase() == Fase::errore) ridisegnaPresto();
    });
    ridisegna();
}

void FinestraGiudizio::ridisegna() {
    auto* l = static_cast<QVBoxLayout*>(layout());
    const Fase fase = g_->fase();
    // The scroll position of a result survives a redraw (an approval redraws it).
    std::optional<int> posizione;
    if (scorre_ && fase == Fase::fatto) posizione = scorre_->verticalScrollBar()->value();
    if (schermo_) {
        // It may be the sender of what brought us here: it goes once that has returned.
        l->removeWidget(schermo_);
        schermo_->hide();
        schermo_->deleteLater();
    }
    scorre_ = nullptr;
    tempo_ = nullptr;

    if (fase == Fase::inCorso && ultimaFase_ != static_cast<int>(Fase::inCorso)) trascorso_.start();
    ultimaFase_ = static_cast<int>(fase);
    if (fase == Fase::inCorso) {
        if (!orologio_.isActive()) orologio_.start();
    } else {
        orologio_.stop();
    }

    switch (fase) {
    case Fase::preparo: schermo_ = preparo(); break;
    case Fase::pronto: schermo_ = prima(); break;
    case Fase::inCorso: schermo_ = inCorso(); break;
    case Fase::errore: schermo_ = errore(); break;
    case Fase::fatto: {
        QWidget* r = risultato();
        r->setAutoFillBackground(false);
        // Sized by the wrapped texts' real height: a result that fits shows no range to scroll.
        scorre_ = areaCheScorre(r);
        scorre_->setObjectName(QStringLiteral("risultato"));
        scorre_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scorre_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scorre_->viewport()->setAutoFillBackground(false);
        schermo_ = scorre_;
        if (posizione) {
            QPointer<QScrollArea> s = scorre_;
            QTimer::singleShot(0, this, [s, p = *posizione] {
                if (s) s->verticalScrollBar()->setValue(p);
            });
        }
        break;
    }
    }
    l->insertWidget(1, schermo_);
    // A result fills the window and scrolls; the other screens keep to the top.
    l->setStretch(1, fase == Fase::fatto ? 1 : 0);
    l->setStretch(2, fase == Fase::fatto ? 0 : 1);
}

void FinestraGiudizio::ridisegnaPresto() {
    if (previsto_) return;
    previsto_ = true;
    QTimer::singleShot(0, this, [this] {
        previsto_ = false;
        ridisegna();
    });
}

void FinestraGiudizio::segnaTempo() {
    if (tempo_) tempo_->impostaTesto(L("Tempo trascorso: ", "Elapsed: ") + T::durata(trascorso_.elapsed() / 1000));
}

QWidget* FinestraGiudizio::preparo() {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(barraDiAttesa(60, 10), 0, Qt::AlignVCenter);
    l->addWidget(new Scritta(L("Preparo i dati, senza AI…", "Preparing the data, without AI…")), 0, Qt::AlignVCenter);
    l->addStretch(1);
    return w;
}

QWidget* FinestraGiudizio::prima() {
    QVBoxLayout* l;
    QWidget* w = colonna(12, &l);
    auto* s = new Scritta(spiega(g_->tipo()));
    s->aCapo();
    l->addWidget(s);
    auto* nota = new Scritta(L("Le password e le chiavi vengono coperte prima di partire, e l'AI non può modificare niente.",
                               "Passwords and keys are covered before anything is sent, and the AI can't change anything."),
                             Stile::Testo::richiamo, QFont::Normal, Stile::secondario());
    nota->aCapo();
    l->addWidget(nota);

    auto* riga = new QWidget;
    auto* rl = new QHBoxLayout(riga);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(new Scritta(L("AI da usare", "AI to use")));
    auto* scelta = new QComboBox;
    scelta->setObjectName(QStringLiteral("sceltaAI"));
    scelta->setMaximumWidth(300);
    const auto& installate = stato_.aiInstallate();
    for (const char* id : ordine)
        if (installate.count(id)) scelta->addItem(QString::fromStdString(AI::nome(id)), QString::fromUtf8(id));
    // An agent that is not offered leaves the picker without a choice.
    scelta->setCurrentIndex(scelta->findData(QString::fromStdString(g_->ai())));
    connect(scelta, &QComboBox::activated, this, [this, scelta](int i) {
        if (i >= 0) g_->impostaAi(scelta->itemData(i).toString().toStdString());
    });
    rl->addWidget(scelta);
    rl->addStretch(1);
    l->addWidget(riga);

    auto* consumo =
        new Scritta(L("Consumo previsto: circa ", "Expected usage: about ") + T::numero(g_->stimaToken()) +
                        L(" token del tuo abbonamento. Con una versione gratuita l'uso può finire presto.",
                          " tokens of your subscription. On a free plan the allowance can run out quickly."),
                    Stile::Testo::richiamo, QFont::Normal, Stile::secondario());
    consumo->aCapo();
    consumo->setObjectName(QStringLiteral("consumoPrevisto"));
    l->addWidget(conSimbolo("gauge.with.dots.needle.33percent", consumo));

    const auto& nomiAI = AI::nomi();
    auto n = nomiAI.find(g_->ai());
    auto* chiedi = new PulsantePrincipale(L("Chiedi a ", "Ask ") + (n == nomiAI.end() ? "" : n->second),
                                          [g = g_.get()] { g->chiedi(); });
    chiedi->setObjectName(QStringLiteral("chiedi"));
    chiedi->setEnabled(!g_->ai().empty());
    l->addWidget(chiedi, 0, Qt::AlignLeft);
    return w;
}

QWidget* FinestraGiudizio::inCorso() {
    QVBoxLayout* l;
    QWidget* w = colonna(8, &l);
    auto* riga = new QWidget;
    auto* rl = new QHBoxLayout(riga);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(10);
    rl->addWidget(barraDiAttesa(60, 10), 0, Qt::AlignVCenter);
    rl->addWidget(new Scritta(AI::nome(g_->ai()) + L(" sta leggendo…", " is reading…")), 0, Qt::AlignVCenter);
    rl->addStretch(1);
    l->addWidget(riga);
    auto* nota = new Scritta(L("Può volerci qualche minuto, di più con Antigravity. Puoi chiudere questa finestra: il "
                               "lavoro continua e la risposta resta salvata.",
                               "It can take a few minutes, longer with Antigravity. You can close this window: the work "
                               "goes on and the answer is saved."),
                             Stile::Testo::richiamo, QFont::Normal, Stile::secondario());
    nota->aCapo();
    l->addWidget(nota);
    tempo_ = new Scritta("", Stile::Testo::richiamo, QFont::Normal, Stile::secondario());
    tempo_->setObjectName(QStringLiteral("tempo"));
    l->addWidget(tempo_);
    segnaTempo();
    return w;
}

QWidget* FinestraGiudizio::errore() {
    QVBoxLayout* l;
    QWidget* w = colonna(12, &l);
    auto* m = scritta(g_->messaggio(), Stile::Testo::corpo, QFont::Normal, Stile::arancio());
    m->setObjectName(QStringLiteral("messaggio"));
    l->addWidget(conSimbolo("exclamationmark.triangle", m));

    std::vector<std::string> altre;
    for (const char* id : ordine)
        if (stato_.aiInstallate().count(id) && id != g_->ai()) altre.emplace_back(id);
    if (altre.empty() || g_->domanda().empty()) return w;
    l->addWidget(new Scritta(L("Puoi provare con un'altra AI che hai:", "You can try another AI you have:"),
                             Stile::Testo::richiamo));
    auto* riga = new QWidget;
    auto* rl = new QHBoxLayout(riga);
    rl->setContentsMargins(0, 0, 0, 0);
    for (const auto& id : altre) {
        auto* b = new QPushButton(QString::fromStdString(AI::nome(id)));
        b->setObjectName(QString::fromStdString("altra-" + id));
        connect(b, &QPushButton::clicked, this, [g = g_.get(), id] {
            g->impostaAi(id);
            g->chiedi();
        });
        rl->addWidget(b, 0, Qt::AlignVCenter);
    }
    rl->addStretch(1);
    l->addWidget(riga);
    return w;
}

QWidget* FinestraGiudizio::risultato() {
    QVBoxLayout* l;
    QWidget* w = colonna(16, &l);
    // Room for the scroll bar beside the text.
    l->setContentsMargins(0, 0, 14, 0);
    const json& r = g_->risposta();
    if (auto s = testo(r, "riassunto")) l->addWidget(scritta(*s));
    auto* tempo = new Scritta(T::tempoEConsumo(g_->secondi(), g_->consumo()), Stile::Testo::richiamo, QFont::Normal,
                              Stile::secondario());
    tempo->setObjectName(QStringLiteral("tempoEConsumo"));
    l->addWidget(tempo);
    QWidget* parte = nullptr;
    switch (g_->tipo()) {
    case TipoGiudizio::presa: parte = risultatoPresa(); break;
    case TipoGiudizio::confrontoAI: parte = risultatoConfronto(); break;
    case TipoGiudizio::mappa: parte = risultatoMappa(); break;
    case TipoGiudizio::canone: parte = risultatoCanone(); break;
    }
    if (parte) l->addWidget(parte);
    if (QWidget* d = domande()) l->addWidget(d);
    l->addStretch(1);
    return w;
}

QWidget* FinestraGiudizio::domande() {
    const json& r = g_->risposta();
    const json* lista = nullptr;
    if (auto d = r.find("domande"); d != r.end() && d->is_array()) lista = &*d;
    else if (auto u = r.find("dubbi"); u != r.end() && u->is_array()) lista = &*u;
    if (!lista || lista->empty()) return nullptr;
    // An element that is neither a text nor an object is skipped.
    std::vector<const json*> mostrabili;
    for (const auto& e : *lista)
        if (e.is_string() || e.is_object()) mostrabili.push_back(&e);
    QVBoxLayout* l;
    QWidget* c = colonna(10, &l);
    elenca(l, mostrabili, [&](const json* e) {
        if (e->is_string()) {
            l->addWidget(scritta("• " + e->get<std::string>()));
            return;
        }
        QVBoxLayout* vl;
        QWidget* voce = colonna(2, &vl);
        vl->addWidget(scritta("• " + tx(*e, "domanda")));
        const auto scelte = nomi(*e, "scelte");
        if (!scelte.empty()) {
            const auto consigliata = testo(*e, "consigliata");
            std::vector<std::string> s;
            for (const auto& x : scelte)
                s.push_back(consigliata && x == *consigliata ? x + " (" + L("consigliata", "suggested") + ")" : x);
            vl->addWidget(scritta(unisci(s, " · "), Stile::Testo::richiamo, QFont::Normal, Stile::secondario()));
        }
        l->addWidget(voce);
    });
    return new SezioneFinestra(L("Domande per te", "Questions for you"), c, Stile::colore());
}

QWidget* FinestraGiudizio::risultatoPresa() {
    const json& r = g_->risposta();
    QVBoxLayout* l;
    QWidget* w = colonna(16, &l);
    struct Parte {
        const char* chiave;
        std::string titolo;
        Colore colore;
    };
    const std::vector<Parte> parti = {
        {"fragile", L("Cosa è fragile", "What's fragile"), Stile::arancio()},
        {"indietro", L("Cosa è rimasto indietro", "What fell behind"), Stile::arancio()},
        {"fatto_bene", L("Cosa è fatto bene", "What's done well"), Stile::verde()},
        {"personalizzazioni", L("Personalizzazioni che sembrano volute", "Customizations that look intended"),
         Stile::primario()},
        {"da_togliere", L("Cosa si può togliere", "What can be removed"), Stile::primario()},
    };
    for (const auto& p : parti) {
        auto lista = voci(r, p.chiave);
        if (!lista.empty()) l->addWidget(sezione(contato(p.titolo, lista.size()), lista, p.colore, tv));
    }
    auto piano = voci(r, "piano");
    if (!piano.empty()) {
        QVBoxLayout* pl;
        QWidget* c = colonna(10, &pl);
        int n = 0;
        elenca(pl, piano, [&](const json* v) {
            auto* riga = new QWidget;
            auto* rl = new QHBoxLayout(riga);
            rl->setContentsMargins(0, 0, 0, 0);
            rl->setSpacing(6);
            auto* numero = new Scritta(std::to_string(++n) + ".", Stile::Testo::corpo, QFont::DemiBold);
            rl->addWidget(numero, 0, Qt::AlignTop);
            QVBoxLayout* vl;
            QWidget* voce = colonna(2, &vl);
            vl->addWidget(scritta(tx(*v, "passo")));
            vl->addWidget(scritta(tx(*v, "urgenza") + " · " + tx(*v, "perche"), Stile::Testo::richiamo, QFont::Normal,
                                  Stile::secondario()));
            rl->addWidget(voce, 1);
            pl->addWidget(riga);
        });
        auto* nota = new Scritta(L("Velmora non fa niente da solo: i passi li decidi tu, con l'AI con cui lavori.",
                                   "Velmora does nothing on its own: you decide the steps, with the AI you work with."),
                                 Stile::Testo::richiamo, QFont::Normal, Stile::terziario());
        nota->aCapo();
        pl->addWidget(nota);
        l->addWidget(new SezioneFinestra(
            L("Piano proposto, da approvare un passo alla volta", "Suggested plan, to approve one step at a time"), c,
            Stile::colore()));
    }
    return w;
}

QWidget* FinestraGiudizio::risultatoConfronto() {
    const json& r = g_->risposta();
    QVBoxLayout* l;
    QWidget* w = colonna(16, &l);
    if (auto v = voci(r, "chi_ha_fatto_cosa"); !v.empty())
        l->addWidget(sezione(contato(L("Chi ha fatto cosa", "Who did what"), v.size()), v, Stile::primario(),
                             [](const json& x) { return Righe{tx(x, "progetto"), tx(x, "testo")}; }));
    if (auto v = voci(r, "lavoro_doppio"); !v.empty())
        l->addWidget(sezione(contato(L("Lavoro fatto due volte", "Work done twice"), v.size()), v, Stile::arancio(),
                             [](const json& x) {
                                 return Righe{tx(x, "titolo") + " — " + unisci(nomi(x, "progetti"), ", "),
                                              tx(x, "differenze") + L(" Nel riferimento: ", " Into the reference: ") +
                                                  tx(x, "nel_riferimento") + ". " + tx(x, "perche")};
                             }));
    if (auto v = voci(r, "stili"); !v.empty())
        l->addWidget(sezione(contato(L("Come lavora ogni AI", "How each AI works"), v.size()), v, Stile::primario(),
                             [](const json& x) { return Righe{tx(x, "ai"), tx(x, "testo")}; }));
    return w;
}

QWidget* FinestraGiudizio::risultatoMappa() {
    const json& r = g_->risposta();
    QVBoxLayout* l;
    QWidget* w = colonna(16, &l);
    const auto parti = voci(r, "parti");
    const std::vector<std::pair<const char*, std::string>> tipi = {
        {"fissa", L("Parti fisse", "Fixed parts")},
        {"libera", L("Parti libere", "Free parts")},
        {"opzionale", L("Moduli opzionali", "Optional modules")},
        {"non_va_nei_derivati", L("Restano nel riferimento", "Stay in the reference")},
    };
    for (const auto& [tipo, titolo] : tipi) {
        std::vector<const json*> lista;
        for (const json* p : parti)
            if (testo(*p, "tipo") == std::optional<std::string>(tipo)) lista.push_back(p);
        if (lista.empty()) continue;
        l->addWidget(sezione(contato(titolo, lista.size()), lista, Stile::primario(), [](const json& p) {
            std::string riga = tx(p, "nome");
            if (auto dal = testo(p, "dal")) riga += L(" (dal ", " (since ") + *dal + ")";
            std::string dettaglio = unisci(nomi(p, "file"), ", ");
            if (auto perche = testo(p, "perche")) dettaglio += " — " + *perche;
            return Righe{riga, dettaglio};
        }));
    }

    const auto& avvisi = g_->avvisiMappa();
    if (!avvisi.inventati.empty() || !avvisi.dimenticati.empty()) {
        QVBoxLayout* cl;
        QWidget* c = colonna(10, &cl);
        if (!avvisi.inventati.empty())
            cl->addWidget(scritta(L("File citati che non esistono: ", "Files cited that don't exist: ") +
                                  unisci(avvisi.inventati, ", ")));
        if (!avvisi.dimenticati.empty()) {
            const std::vector<std::string> primi(avvisi.dimenticati.begin(),
                                                 avvisi.dimenticati.begin() +
                                                     static_cast<std::ptrdiff_t>(std::min<size_t>(30, avvisi.dimenticati.size())));
            const std::string n = std::to_string(avvisi.dimenticati.size());
            cl->addWidget(scritta(L("File che l'AI non ha messo in nessuna parte (" + n + "): ",
                                    "Files the AI didn't put anywhere (" + n + "): ") +
                                  unisci(primi, ", ")));
        }
        l->addWidget(new SezioneFinestra(L("Controlli di Velmora sulla risposta", "Velmora's checks on the answer"), c,
                                         Stile::arancio()));
    }

    QVBoxLayout* al;
    QWidget* a = colonna(10, &al);
    auto* spiega = new Scritta(
        L("Approvandola, Velmora la usa per separare i problemi veri dalle differenze normali. La mappa di prima, se "
          "c'era, resta salvata in una copia.",
          "Once approved, Velmora uses it to tell real problems from normal differences. The previous map, if any, is "
          "kept in a copy."),
        Stile::Testo::richiamo, QFont::Normal, Stile::secondario());
    spiega->aCapo();
    al->addWidget(spiega);
    // An answer that gives none of the reference's files a kind would replace a good map
    // with an empty one: it is not offered for approval.
    if (Mappa::votoDi(r, g_->fileRiferimento()).tipi.empty()) {
        auto* no = new Scritta(L("Questa risposta non assegna nessun file del riferimento: approvarla sostituirebbe la "
                                 "mappa con una vuota, perciò non si può approvare.",
                                 "This answer gives none of the reference's files a part: approving it would replace "
                                 "the map with an empty one, so it can't be approved."),
                               Stile::Testo::corpo, QFont::Normal, Stile::arancio());
        no->aCapo();
        no->setObjectName(QStringLiteral("nonApprovabile"));
        al->addWidget(no);
    } else {
        auto* riga = new QWidget;
        auto* rl = new QHBoxLayout(riga);
        rl->setContentsMargins(0, 0, 0, 0);
        auto* nome = new QLineEdit(QString::fromStdString(nomeMappa_));
        nome->setObjectName(QStringLiteral("nomeMappa"));
        nome->setPlaceholderText(QString::fromStdString(
            L("Nome del riferimento (per esempio «Bibbia del Faro» o «Core dei siti»)",
              "Reference name (for example «Lighthouse bible» or «Sites core»)")));
        // Wide enough for its whole hint, which would otherwise be cut.
        nome->setMinimumWidth(std::max(320, nome->fontMetrics().horizontalAdvance(nome->placeholderText()) + 24));
        nome->setMaximumWidth(nome->minimumWidth());
        connect(nome, &QLineEdit::textEdited, this, [this](const QString& t) { nomeMappa_ = t.toStdString(); });
        rl->addWidget(nome, 1, Qt::AlignVCenter);
        if (!mappaApprovata_) {
            auto* approva = new PulsantePrincipale(L("Approva", "Approve"), [this] { this->approva(); });
            approva->setObjectName(QStringLiteral("approva"));
            rl->addWidget(approva, 0, Qt::AlignVCenter);
        } else {
            auto* fatta = new Scritta(L("Approvata", "Approved"), Stile::Testo::corpo, QFont::Normal, Stile::verde());
            auto* s = conSimbolo("checkmark.circle", fatta);
            s->setObjectName(QStringLiteral("approvata"));
            rl->addWidget(s, 0, Qt::AlignVCenter);
        }
        rl->addStretch(1);
        al->addWidget(riga);
        if (!approvazioneFallita_.empty()) {
            auto* m = scritta(approvazioneFallita_, Stile::Testo::richiamo, QFont::Normal, Stile::arancio());
            m->setObjectName(QStringLiteral("approvazioneFallita"));
            al->addWidget(m);
        }
    }
    l->addWidget(new SezioneFinestra(L("Approva la mappa", "Approve the map"), a, Stile::colore()));
    return w;
}

QWidget* FinestraGiudizio::risultatoCanone() {
    const json& r = g_->risposta();
    QVBoxLayout* l;
    QWidget* w = colonna(16, &l);
    if (!g_->limiti().empty()) {
        auto limiti = g_->limiti();
        std::stable_sort(limiti.begin(), limiti.end(), [](const auto& a, const auto& b) { return a.quota > b.quota; });
        QVBoxLayout* cl;
        QWidget* c = colonna(6, &cl);
        elenca(cl, limiti, [&](const Canone::Misura& m) {
            auto* riga = new QWidget;
            auto* rl = new QHBoxLayout(riga);
            rl->setContentsMargins(0, 0, 0, 0);
            auto* file = new Scritta(T::mostrato(m.file));
            file->setFont(Stile::monospaziato(Stile::Testo::richiamo));
            file->setTextInteractionFlags(Qt::TextSelectableByMouse);
            rl->addWidget(file, 0, Qt::AlignVCenter);
            rl->addStretch(1);
            const bool vicino = m.quota >= 0.95;
            auto* cifre = new Scritta(T::numero(m.misura) + " / " + T::numero(m.massimo) + " " + m.unita + " (" +
                                          std::to_string(static_cast<int64_t>(std::round(m.quota * 100))) + "%)",
                                      Stile::Testo::corpo, QFont::Normal, vicino ? Stile::arancio() : Stile::secondario());
            rl->addWidget(cifre, 0, Qt::AlignVCenter);
            cl->addWidget(riga);
        });
        l->addWidget(new SezioneFinestra(L("Limiti misurati da Velmora, senza AI", "Limits measured by Velmora, without AI"),
                                         c, Stile::colore()));
    }
    auto data = [](const json& x, const char* k) { return testo(x, k).value_or("?"); };
    struct Parte {
        const char* chiave;
        std::string titolo;
        Colore colore;
        std::function<Righe(const json&)> righe;
    };
    const std::vector<Parte> parti = {
        {"contraddizioni", L("Regole che si contraddicono nel tempo", "Rules that contradict each other over time"),
         Stile::arancio(),
         [data](const json& x) {
             return Righe{L("Vale: ", "Holds: ") + tx(x, "vale"),
                          L("Prima (", "Before (") + data(x, "data_prima") + "): " + tx(x, "prima") +
                              L(". Dopo (", ". After (") + data(x, "data_dopo") + "): " + tx(x, "dopo")};
         }},
        {"personaggi", L("Personaggi", "Characters"), Stile::primario(),
         [](const json& x) {
             std::string d = tx(x, "chi_e");
             if (auto regole = testo(x, "regole")) d += L(" Non può: ", " Can't: ") + *regole;
             return Righe{tx(x, "nome"), d};
         }},
        {"luoghi", L("Luoghi", "Places"), Stile::primario(),
         [](const json& x) { return Righe{tx(x, "nome"), tx(x, "descrizione")}; }},
        {"regole_del_mondo", L("Regole del mondo", "World rules"), Stile::primario(),
         [](const json& x) { return Righe{tx(x, "regola"), tx(x, "fonte")}; }},
        {"regole_di_scrittura", L("Regole di scrittura valide oggi", "Writing rules valid today"), Stile::primario(),
         [](const json& x) { return Righe{tx(x, "regola"), tx(x, "fonte")}; }},
        {"scartate", L("Idee scartate", "Discarded ideas"), Stile::primario(),
         [](const json& x) { return Righe{tx(x, "idea"), tx(x, "quando") + " · " + tx(x, "fonte")}; }},
    };
    for (const auto& p : parti) {
        auto lista = voci(r, p.chiave);
        if (!lista.empty()) l->addWidget(sezione(contato(p.titolo, lista.size()), lista, p.colore, p.righe));
    }
    return w;
}

void FinestraGiudizio::approva() {
    std::string nome = nomeMappa_;
    if (nome.empty() && g_->riferimento()) nome = QFileInfo(QString::fromStdString(*g_->riferimento())).fileName().toStdString();
    try {
        g_->approvaMappa(nome, stato_);
        mappaApprovata_ = true;
        approvazioneFallita_.clear();
    } catch (const std::exception& e) {
        approvazioneFallita_ = e.what();
        g_->impostaMessaggio(e.what());
    }
    ridisegnaPresto();
}

} // namespace velmora
