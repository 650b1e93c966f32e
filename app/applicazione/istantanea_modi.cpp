#include "applicazione/istantanea_modi.h"

#include "agenti/ai.h"
#include "agenti/collega.h"
#include "aggiornamenti/aggiornamenti.h"
#include "base/dati.h"
#include "base/file.h"
#include "base/lingua.h"
#include "finestre/finestra_giudizio.h"
#include "finestre/finestra_progetto.h"
#include "impostazioni/benvenuto_view.h"
#include "impostazioni/finestra_impostazioni.h"
#include "impostazioni/procedura.h"
#include "kit/istantanea.h"
#include "kit/sezione_finestra.h"
#include "kit/simbolo.h"
#include "kit/stile.h"
#include "opinioni/autori.h"
#include "opinioni/canone.h"
#include "opinioni/testo.h"
#include "pannello/menu_view.h"
#include "piattaforma/piattaforma.h"
#include "riferimento/archivio.h"
#include "stato/stato_app.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace velmora::Istantanea {

namespace {

// A recorded answer is a few kilobytes; nothing larger is a sample.
constexpr uint64_t limiteCampione = 16 << 20;

// The view's picture; the view goes with it.
void scatta(QWidget* vista, int larghezza, const std::string& nome, std::optional<double> altezza = std::nullopt) {
    std::unique_ptr<QWidget> tenuta(vista);
    foto(vista, larghezza, nome, altezza);
}

// One line on standard output: line breaks inside (an agent's message may hold some) become
// blanks, so that a script reads one line per print.
void stampa(std::string riga) {
    std::replace(riga.begin(), riga.end(), '\n', ' ');
    std::replace(riga.begin(), riga.end(), '\r', ' ');
    std::fputs((riga + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// A decimal number as short as reads back the same, always with a fraction: "60.0", "1.25".
std::string decimale(double d) {
    char testo[64];
    auto [fine, errore] = std::to_chars(testo, testo + sizeof testo, d);
    std::string r = errore == std::errc() ? std::string(testo, fine) : std::to_string(d);
    if (std::isfinite(d) && r.find_first_of(".e") == std::string::npos) r += ".0";
    return r;
}

std::string nomeFase(GiudizioAI::Fase f) {
    switch (f) {
    case GiudizioAI::Fase::preparo: return "preparo";
    case GiudizioAI::Fase::pronto: return "pronto";
    case GiudizioAI::Fase::inCorso: return "inCorso";
    case GiudizioAI::Fase::fatto: return "fatto";
    case GiudizioAI::Fase::errore: return "errore";
    }
    return {};
}

// The answer's list under `chiave`: its length, 0 when it is missing or no list.
size_t voci(const nlohmann::json& risposta, const char* chiave) {
    if (!risposta.is_object()) return 0;
    auto it = risposta.find(chiave);
    return it != risposta.end() && it->is_array() ? it->size() : 0;
}

// The canon answer's limits when they are a list of objects; else none.
std::vector<nlohmann::json> limitiDi(const nlohmann::json& risposta) {
    if (!risposta.is_object() || !risposta.contains("limiti") || !risposta["limiti"].is_array()) return {};
    const auto& l = risposta["limiti"];
    if (!std::all_of(l.begin(), l.end(), [](const nlohmann::json& v) { return v.is_object(); })) return {};
    return {l.begin(), l.end()};
}

// The folder of the set; it may already be there, and a failure shows as missing pictures.
void creaUscita(const std::string& cartella) { File::creaCartelle(cartella, 0755); }

// The card's window under `nome`. The card is copied first: a refresh that ends while the
// picture is taken replaces the list.
void fotoProgetto(StatoApp& stato, const SchedaProgetto& scheda, const std::string& cartella, double altezza) {
    const std::string id = scheda.id(), nome = scheda.progetto.nome();
    scatta(new FinestraProgetto(stato, id), 720, cartella + "/progetto-" + nome + ".png", altezza);
}

std::optional<SchedaProgetto> schedaDi(const StatoApp& stato, const std::string& nome) {
    for (const auto& s : stato.schede())
        if (s.progetto.nome() == nome) return s;
    return std::nullopt;
}

} // namespace

const std::vector<Campione>& campioni() {
    static const std::vector<Campione> c{
        {TipoGiudizio::presa, "presa", "prese/Forno Aurora-20250612-0930-claude-risposta.txt"},
        {TipoGiudizio::mappa, "mappa", "mappe/Core siti-20250610-1415-codex-risposta.txt"},
        {TipoGiudizio::confrontoAI, "confronto", "confronti/Core siti-20250611-1600-claude-risposta.txt"},
        {TipoGiudizio::canone, "canone", "canoni/La saga del Faro-20250614-1120-claude-risposta.txt"},
    };
    return c;
}

std::string progettoScrittura(const std::string& casa) { return casa + "/Scrittura/La saga del Faro"; }

bool aspetta(const std::function<bool()>& mentre, double secondi, double fetta) {
    using namespace std::chrono;
    const auto fine = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(secondi));
    const auto giro = duration_cast<milliseconds>(duration<double>(fetta));
    while (mentre()) {
        if (steady_clock::now() >= fine) return false;
        QEventLoop ciclo;
        QTimer::singleShot(giro, &ciclo, &QEventLoop::quit);
        ciclo.exec();
    }
    return true;
}

QWidget* sezioneAltriTool(StatoApp& stato) { return new SezioneAltriTool(stato); }

void iconaConPuntino(const std::string& cartella) {
    struct Tema {
        const char* nome;
        bool scuro;
        double bianco;
    };
    // The dot takes its colour from the application's palette: each theme lends it its own
    // while its pictures are drawn.
    const QPalette prima = QApplication::palette();
    for (const Tema t : {Tema{"chiara", false, 0.93}, Tema{"scura", true, 0.16}}) {
        const QPalette paletta = Stile::paletta(t.scuro);
        QApplication::setPalette(paletta);
        for (bool attenzione : {false, true}) {
            // Drawn at the picture's size, not enlarged from the tray's 18 points.
            const QIcon icona = Aggiornamenti::iconaConPuntino(iconaVelmora(attenzione, 144),
                                                               Stile::nsColore().per(paletta));
            QImage img(192, 192, QImage::Format_ARGB32);
            if (img.isNull()) continue;
            {
                QPainter p(&img);
                p.fillRect(img.rect(), QColor::fromRgbF(t.bianco, t.bianco, t.bianco, 1));
                icona.paint(&p, QRect(24, 24, 144, 144));
            }
            img.save(QString::fromStdString(cartella + "/icona-puntino-" + t.nome + (attenzione ? "-arancio" : "") +
                                            ".png"),
                     "PNG");
        }
    }
    QApplication::setPalette(prima);
}

void salva(const std::string& cartella, StatoApp& stato, Aggiornamenti& aggiornamenti) {
    // The refresh that the state started when it was made.
    aspetta([&] { return stato.inControllo(); }, 120);
    creaUscita(cartella);
    const auto in = [&](const std::string& nome) { return cartella + "/" + nome; };

    scatta(new MenuView(stato, aggiornamenti, [] {}), 460, in("pannello.png"));

    Procedura& p = Procedura::shared();
    p.ricomincia();
    aspetta([&] { return p.caricamento(); }, 120);
    // Step 3, the first check, has no picture.
    const std::pair<int64_t, const char*> passi[] = {{0, "1-benvenuto"}, {1, "2-ai"}, {2, "3-progetti"}, {4, "5-fatto"}};
    for (const auto& [passo, etichetta] : passi) {
        p.impostaPasso(passo);
        scatta(new BenvenutoView(p, [] {}), 640, in(std::string("procedura-") + etichetta + ".png"), 640);
        if (passo != 1) continue;
        // The same step after a connection that failed for one agent, as it tells it: that
        // agent installed (whatever this machine holds) and never started, so not signed in,
        // chosen and still not connected.
        std::vector<InfoAI> ai = p.ai();
        for (auto& a : ai)
            if (a.id == "claude") {
                a.installata = true;
                a.accesso = false;
                a.collegata = a.partita = false;
            }
        Procedura fallita({.leggiAI = [ai] { return ai; }});
        fallita.rileggiAI();
        aspetta([&] { return fallita.caricamento(); }, 120);
        fallita.impostaPasso(1);
        fallita.impostaMessaggio(TestiProcedura::nonCollegate(
            {Collega::SenzaCartella({{"claude", EACCES}}, Piattaforma::casa()).descrizione()}));
        scatta(new BenvenutoView(fallita, [] {}), 640, in("procedura-2-ai-non-collegata.png"), 640);
    }

    scatta(new FinestraImpostazioni(stato, aggiornamenti), 660, in("impostazioni.png"), 2300);
    if (QWidget* contenuto = sezioneAltriTool(stato)) {
        auto* cornice = new QWidget;
        auto* l = new QVBoxLayout(cornice);
        l->setContentsMargins(26, 26, 26, 26);
        l->addWidget(new SezioneFinestra(TestiAltriTool::titolo(), contenuto));
        scatta(cornice, 660, in("altri-tool.png"));
    }

    const std::string casa = Piattaforma::casa();
    for (const auto& c : campioni()) {
        const auto testo = Base::leggiTesto(Base::dati() + "/" + c.file, limiteCampione);
        if (!testo) continue;
        const auto risposta = AI::estraiJSON(*testo);
        if (!risposta) continue;
        auto g = GiudizioAI::crea(c.tipo, titolo(c.tipo), std::nullopt, "/",
                                  [] { return std::pair{std::string(), std::vector<std::string>{}}; });
        g->impostaRisposta(*risposta);
        g->impostaSecondi(60);
        g->impostaFase(GiudizioAI::Fase::fatto);
        if (c.tipo == TipoGiudizio::canone) {
            std::vector<Canone::Misura> misure;
            try {
                misure = Canone::controllaLimiti(progettoScrittura(casa), limitiDi(*risposta));
            } catch (const std::exception&) {
                // The sample project may be missing: the picture then shows no limits.
            }
            g->impostaLimiti(std::move(misure));
        }
        scatta(new FinestraGiudizio(stato, g), 720, in("giudizio-" + c.etichetta + ".png"), 1400);
    }

    std::optional<SchedaProgetto> scelta;
    if (const char* nome = std::getenv("VELMORA_FOTO_PROGETTO")) scelta = schedaDi(stato, nome);
    if (!scelta) {
        const auto& schede = stato.schede();
        auto it = std::find_if(schede.begin(), schede.end(), [](const SchedaProgetto& s) { return s.daControllare() > 0; });
        if (it != schede.end())
            scelta = *it;
        else if (!schede.empty())
            scelta = schede.front();
    }
    if (scelta) fotoProgetto(stato, *scelta, cartella, 1250);

    const char* altri = std::getenv("VELMORA_FOTO_ALTRI");
    const std::string elenco = altri ? altri : "";
    size_t da = 0;
    while (da <= elenco.size()) {
        size_t a = elenco.find('|', da);
        if (a == std::string::npos) a = elenco.size();
        const std::string nome = elenco.substr(da, a - da);
        da = a + 1;
        if (nome.empty()) continue;
        if (auto s = schedaDi(stato, nome)) fotoProgetto(stato, *s, cartella, 1300);
    }
}

void esegui(const std::string& cartella, StatoApp& stato, Aggiornamenti& aggiornamenti) {
    // The forced theme is already the whole application's: the program applies it as soon as
    // the application object exists.
    if (std::getenv("TANVIKS_PROVA_AGGIORNAMENTO")) {
        aggiornamenti.avvia(false);
        aspetta([&] { return !aggiornamenti.versioneDisponibile(); }, 90);
        creaUscita(cartella);
        if (aggiornamenti.versioneDisponibile()) iconaConPuntino(cartella);
    }
    salva(cartella, stato, aggiornamenti);
}

std::string rigaZstd(const std::string& casa) {
    const auto chat = Autori::chat(casa);
    const auto codex = chat.find("codex");
    const auto codici = Autori::codiciDalleChat(
        Autori::Chat{{"codex", codex == chat.end() ? std::vector<std::string>{} : codex->second}});
    const auto trovati = codici.find("codex");
    const auto zstd = Autori::zstd();
    return "zstd: " + (zstd ? *zstd : std::string("nessuno")) + " · codici di Codex: " +
           std::to_string(trovati == codici.end() ? 0 : trovati->second.size());
}

void provaPresa(const std::string& progetto, const std::string& ai, const std::string& cartella, StatoApp& stato) {
    aspetta([&] { return stato.inControllo(); }, 120);
    const auto progetti = Archivio::progetti();
    auto trovato = std::find_if(progetti.begin(), progetti.end(),
                                [&](const ProgettoVelmora& p) { return p.nome() == progetto; });
    if (trovato == progetti.end()) {
        stampa("progetto non trovato");
        return;
    }
    auto g = GiudizioAI::presa(*trovato);
    g->impostaAi(ai);
    aspetta([&] { return g->fase() == GiudizioAI::Fase::preparo; }, 120);
    stampa("preparata: " + std::to_string(Testo::lunghezza(g->domanda())) + " caratteri, stima " +
           std::to_string(g->stimaToken()) + " token");
    g->chiedi();
    aspetta([&] { return g->fase() == GiudizioAI::Fase::inCorso; }, GiudizioAI::attesa, 0.5);
    stampa("fase: " + nomeFase(g->fase()) + ", secondi: " + decimale(g->secondi()) +
           ", consumo: " + std::to_string(g->consumo().value_or(-1)) + ", messaggio: " + g->messaggio());
    const auto& r = g->risposta();
    stampa("voci: fragile " + std::to_string(voci(r, "fragile")) + ", indietro " + std::to_string(voci(r, "indietro")) +
           ", piano " + std::to_string(voci(r, "piano")));
    creaUscita(cartella);
    scatta(new FinestraGiudizio(stato, g), 720, cartella + "/presa-vera.png", 1600);
}

} // namespace velmora::Istantanea
