// Answers as large as the runner accepts, through the fake agent, shown in the opinion
// window of each kind and in the triage sheet: lists of tens of thousands of items and
// texts of hundreds of kilobytes show in seconds and a few hundred megabytes, cut to what a
// window lays out, with the count of what is left out.

#include "agenti/finto_agente.h"
#include "app/aiuto.h"
#include "base/lingua.h"
#include "base/massimi.h"
#include "base/testo.h"
#include "finestre/finestra_giudizio.h"
#include "finestre/giudizio_ai.h"
#include "finestre/smistamento.h"
#include "finestre/vista_smistamento.h"
#include "kit/istantanea.h"
#include "stato/stato_app.h"

#include <QLabel>
#include <QLocale>

#include <gmock/gmock.h>
#include <sys/resource.h>

using namespace velmora;
using nlohmann::json;
using ::testing::HasSubstr;
using Fase = GiudizioAI::Fase;

namespace {

// Words enough to wrap over many lines, well past what a result shows of one text.
std::string lungo(const std::string& chi) {
    std::string s;
    while (s.size() < 3 * TestiGiudizio::caratteriMostrati) s += chi + " dice una cosa lunga ";
    return s;
}

// An item of each text key: the first hundred long, the others short.
json voce(const std::vector<std::string>& testi, const std::vector<std::string>& liste, size_t i) {
    json v = json::object();
    for (const auto& k : testi) v[k] = i < TestiGiudizio::vociMostrate ? lungo(k + std::to_string(i)) : k + std::to_string(i);
    for (const auto& k : liste) v[k] = {"a" + std::to_string(i) + ".php", "b.php"};
    return v;
}

struct Lista {
    std::string chiave;
    std::vector<std::string> testi, liste;
    json fisso = json::object(); // members every item has
};

// An answer just within the runner's limit: a summary of a megabyte, and every list as long
// as the limit lets all of them be.
json enorme(const std::vector<Lista>& liste) {
    json r = {{"riassunto", std::string(1u << 20, 'r')}};
    auto fai = [](const Lista& l, size_t i) {
        json v = voce(l.testi, l.liste, i);
        v.update(l.fisso);
        return v;
    };
    size_t usati = r.dump().size(), perGiro = 0;
    for (const auto& l : liste) {
        for (size_t i = 0; i < TestiGiudizio::vociMostrate; ++i) usati += fai(l, i).dump().size() + 1;
        perGiro += fai(l, 999999).dump().size() + 1;
    }
    const size_t quante = TestiGiudizio::vociMostrate + (Massimo::rispostaAI - (64u << 10) - usati) / perGiro;
    for (const auto& l : liste) {
        json a = json::array();
        for (size_t i = 0; i < quante; ++i) a.push_back(fai(l, i));
        r[l.chiave] = std::move(a);
    }
    return r;
}

struct Tipo {
    TipoGiudizio tipo;
    std::vector<Lista> liste;
};

const std::vector<Tipo> tipi = {
    {TipoGiudizio::presa,
     {{"fragile", {"titolo", "dettaglio"}, {"file"}},
      {"indietro", {"titolo", "dettaglio"}, {"file"}},
      {"fatto_bene", {"titolo", "dettaglio"}, {"file"}},
      {"personalizzazioni", {"titolo", "dettaglio"}, {"file"}},
      {"da_togliere", {"titolo", "dettaglio"}, {"file"}},
      {"piano", {"passo", "urgenza", "perche"}, {}},
      {"domande", {"domanda", "consigliata"}, {"scelte"}}}},
    {TipoGiudizio::confrontoAI,
     {{"chi_ha_fatto_cosa", {"progetto", "testo"}, {}},
      {"lavoro_doppio", {"titolo", "differenze", "nel_riferimento", "perche"}, {"progetti"}},
      {"stili", {"ai", "testo"}, {}},
      {"dubbi", {"domanda"}, {"scelte"}}}},
    {TipoGiudizio::mappa,
     {{"parti", {"nome", "dal", "perche"}, {"file"}, {{"tipo", "fissa"}}}, {"domande", {"domanda"}, {"scelte"}}}},
    {TipoGiudizio::canone,
     {{"contraddizioni", {"vale", "prima", "data_prima", "dopo", "data_dopo"}, {}},
      {"personaggi", {"nome", "chi_e", "regole"}, {}},
      {"luoghi", {"nome", "descrizione"}, {}},
      {"regole_del_mondo", {"regola", "fonte"}, {}},
      {"regole_di_scrittura", {"regola", "fonte"}, {}},
      {"scartate", {"idea", "quando", "fonte"}, {}}}},
};

long piccoMegabyte() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return r.ru_maxrss / 1024;
}

class RisposteEnormi : public prove::ConFintoAgente {
  protected:
    RisposteEnormi() {
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        amb.imposta("FINTO_AGENTE_FILE", amb.radice() + "/risposta.json");
    }
    ~RisposteEnormi() override { QLocale::setDefault(QLocale()); }

    // Codex says the answer as it stands.
    void risponde(const json& risposta) {
        const std::string testo = risposta.dump();
        ASSERT_LT(testo.size(), Massimo::rispostaAI);
        prove::scrivi(amb.radice() + "/risposta.json", testo);
    }

    StatoApp stato{[](const ProgettoVelmora& p) { return SchedaProgetto{.progetto = p}; }};
};

// Every text of a window, one per line.
std::string testi(const QWidget& w) {
    std::string r;
    for (const QLabel* l : w.findChildren<QLabel*>()) r += l->text().toStdString() + "\n";
    return r;
}

} // namespace

class FinestraEnorme : public RisposteEnormi, public ::testing::WithParamInterface<Tipo> {};

// Each kind in a process of its own, so that each has its own peak of memory.
TEST_P(FinestraEnorme, SiMostraInPocoTempo) {
    const Tipo& t = GetParam();
    // Reference files for the map's checks: the parts name most of them.
    std::vector<std::string> file;
    for (int i = 0; i < 4000; ++i) file.push_back("a" + std::to_string(i) + ".php");
    const json risposta = enorme(t.liste);
    risponde(risposta);
    const long prima = piccoMegabyte();
    const double inizio = prove::secondiCpu();

    auto g = GiudizioAI::crea(t.tipo, "Prova", std::nullopt, std::string("/riferimento"),
                              [&file] { return std::pair{std::string("La domanda"), file}; });
    ASSERT_TRUE(prove::aspetta([&] { return g->fase() == Fase::pronto; }));
    g->impostaAi("codex");
    g->chiedi();
    ASSERT_TRUE(prove::aspetta([&] { return g->fase() != Fase::inCorso; }, 120));
    ASSERT_EQ(g->fase(), Fase::fatto) << g->messaggio();
    auto* f = new FinestraGiudizio(stato, g);
    const QImage foto = Istantanea::immagine(f, 720, 640);
    EXPECT_FALSE(foto.isNull());
    // Asked, read, checked, laid out and drawn: a few seconds and a few hundred megabytes,
    // against more than a minute and gigabytes when every item was made.
    EXPECT_LT(prove::secondiCpu() - inizio, 20);
    EXPECT_LT(piccoMegabyte() - prima, 400);

    // Each list shows its first items and counts the others; a long text is cut.
    const std::string scritto = testi(*f);
    const size_t quante = risposta[t.liste[0].chiave].size();
    EXPECT_THAT(scritto, HasSubstr("…e altre " +
                                   TestiGiudizio::numero(static_cast<int64_t>(quante - TestiGiudizio::vociMostrate)) +
                                   ", non mostrate qui."));
    EXPECT_THAT(scritto, HasSubstr(std::string(TestiGiudizio::caratteriMostrati, 'r') + "…\n"));
    EXPECT_EQ(f->findChildren<QLabel*>("altre").size(), t.liste.size());
    delete f;
}

INSTANTIATE_TEST_SUITE_P(OgniTipo, FinestraEnorme, ::testing::ValuesIn(tipi),
                         [](const ::testing::TestParamInfo<Tipo>& i) {
                             std::string nome(valore(i.param.tipo));
                             std::erase(nome, '-');
                             return nome;
                         });

TEST_F(RisposteEnormi, FoglioDelloSmistamento) {
    const json risposta = enorme({{"voci", {"file", "spiegazione"}, {}, {{"tipo", "personalizzazione"}}}});
    risponde(risposta);
    const long prima = piccoMegabyte();
    const double inizio = prove::secondiCpu();

    auto s = Smistamento::crea(ProgettoVelmora{}, EsitoConfronto{}, "codex");
    VistaSmistamento v(stato, s);
    v.setAttribute(Qt::WA_DontShowOnScreen);
    v.show();
    s->chiedi();
    ASSERT_TRUE(prove::aspetta([&] { return s->fase() != Smistamento::Fase::inCorso; }, 120));
    ASSERT_EQ(s->fase(), Smistamento::Fase::fatto) << s->messaggio();
    QCoreApplication::processEvents();
    const QImage foto = v.grab().toImage();
    EXPECT_FALSE(foto.isNull());
    EXPECT_LT(prove::secondiCpu() - inizio, 20);
    EXPECT_LT(piccoMegabyte() - prima, 400);
    const size_t quante = risposta["voci"].size();
    EXPECT_THAT(testi(v), HasSubstr("…e altre " +
                                    TestiGiudizio::numero(static_cast<int64_t>(quante - TestiGiudizio::vociMostrate)) +
                                    ", non mostrate qui."));
}
