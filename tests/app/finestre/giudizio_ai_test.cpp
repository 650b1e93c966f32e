// The opinion request driven through the fake agent: the agent chosen at creation, the
// preparation, each kind asked and answered with its raw answer saved, every way a run can
// fail, the map's check and approval, the canon's after-answer action, and requests that
// outlive their window or overlap.
#include "finestre/giudizio_ai.h"

#include "agenti/finto_agente.h"
#include "agenti/stato_ai.h"
#include "app/aiuto.h"
#include "base/errore.h"
#include "base/fine_lavoro_base.h"
#include "base/impostazioni.h"
#include "base/json.h"
#include "opinioni/testo.h"
#include "piattaforma/parole.h"
#include "riferimento/archivio.h"
#include "riferimento/limiti.h"
#include "stato/stato_app.h"
#include "support/git_prova.h"

#include <filesystem>
#include <future>
#include <gmock/gmock.h>
#include <sys/stat.h>

using namespace velmora;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Fase = GiudizioAI::Fase;
namespace fs = std::filesystem;

namespace {

const std::string rispostaMappa =
    R"(Ecco la mappa: {"riassunto": "Un sito.", "parti": [{"file": ["index.php", "css/*"], "tipo": "fissa"}, {"file": ["inventato.txt"], "tipo": "libera"}]} Fine.)";

class Opinione : public prove::ConFintoAgente {
  protected:
    Opinione() {
        prove::scrivi(R + "/index.php", "<?php echo 1;\n");
        prove::scrivi(R + "/css/stile.css", "body{}\n");
        prove::scrivi(R + "/README.md", "# Base\n");
    }

    // The phases a request goes through from now on.
    static std::shared_ptr<std::vector<Fase>> segui(GiudizioAI& g) {
        auto fasi = std::make_shared<std::vector<Fase>>();
        QObject::connect(&g, &GiudizioAI::faseCambiato, [fasi, &g] { fasi->push_back(g.fase()); });
        return fasi;
    }
    static bool ferma(const GiudizioAI& g) { return g.fase() != Fase::preparo && g.fase() != Fase::inCorso; }
    static void aspetta(const GiudizioAI& g) { ASSERT_TRUE(prove::aspetta([&] { return ferma(g); })); }

    // A request of any kind with a fixed question.
    static std::shared_ptr<GiudizioAI> semplice(TipoGiudizio tipo, std::string domanda = "La domanda") {
        return GiudizioAI::crea(tipo, "Prova", std::nullopt, std::nullopt,
                                [domanda] { return std::pair{domanda, std::vector<std::string>{}}; });
    }

    // The raw answers saved so far: file name -> content.
    std::map<std::string, std::string> grezze() const { return prove::contenuti(amb.dati() + "/giudizi"); }

    // Asking changes nothing and starts no agent.
    void nonChiede(GiudizioAI& g) const {
        const Fase prima = g.fase();
        g.chiedi();
        EXPECT_EQ(g.fase(), prima);
        EXPECT_EQ(avvio(), nullptr);
    }

    // A request whose agent has started and answers `risposta` once `via` exists; later
    // runs answer at once.
    std::shared_ptr<GiudizioAI> inAttesa(const std::string& via, const std::string& risposta) {
        amb.imposta("FINTO_AGENTE_ASPETTA", via);
        amb.imposta("FINTO_AGENTE_RISPOSTA", risposta);
        auto g = semplice(TipoGiudizio::presa);
        aspetta(*g);
        g->chiedi();
        // Its start recorded whole: the run has read the environment, which may change now.
        EXPECT_TRUE(prove::aspetta([&] { return json::accept(prove::leggi(registro)); }));
        amb.imposta("FINTO_AGENTE_ASPETTA", std::nullopt);
        return g;
    }

    std::string R = amb.radice() + "/_Base_";
};

} // namespace

TEST(TipoGiudizio, ValoriETitoli) {
    prove::AmbienteProva amb("en");
    for (auto [tipo, valore, titolo] : std::vector<std::tuple<TipoGiudizio, std::string, std::string>>{
             {TipoGiudizio::presa, "presa", "Takeover review"},
             {TipoGiudizio::mappa, "mappa", "Reference map"},
             {TipoGiudizio::confrontoAI, "confronto-ai", "Comparison between AIs"},
             {TipoGiudizio::canone, "canone", "Writing canon"}}) {
        EXPECT_EQ(velmora::valore(tipo), valore);
        EXPECT_EQ(tipoGiudizio(valore), tipo);
        EXPECT_EQ(velmora::titolo(tipo), titolo);
        EXPECT_FALSE(spiega(tipo).empty());
    }
    EXPECT_EQ(tipoGiudizio("confrontoAI"), std::nullopt);
    EXPECT_EQ(tipoGiudizio(""), std::nullopt);
}

TEST_F(Opinione, SceltaDellAI) {
    // All four installed: the preferred one, else the first in the fixed order.
    EXPECT_EQ(semplice(TipoGiudizio::presa)->ai(), "claude");
    StatoAI::aiPreferita("gemini");
    EXPECT_EQ(semplice(TipoGiudizio::presa)->ai(), "gemini");

    // The preferred program missing: the first installed, codex before cursor.
    for (const char* p : {"claude", "agy"}) fs::remove(cartellaProgrammi() + "/" + p);
    if (AI::programmi().size() != 2) GTEST_SKIP() << "agents installed on this machine";
    EXPECT_EQ(semplice(TipoGiudizio::presa)->ai(), "codex");

    // None installed: no agent, the preparation still ends, and asking does nothing.
    for (const char* p : {"codex", "cursor-agent"}) fs::remove(cartellaProgrammi() + "/" + p);
    auto g = semplice(TipoGiudizio::presa);
    EXPECT_EQ(g->ai(), "");
    aspetta(*g);
    EXPECT_EQ(g->fase(), Fase::pronto);
    nonChiede(*g);
}

TEST_F(Opinione, Preparazione) {
    auto g = GiudizioAI::crea(TipoGiudizio::mappa, "Mappa: Base", std::nullopt, R,
                              [] { return std::pair{std::string("àèì domanda"), std::vector<std::string>{"a", "b"}}; });
    EXPECT_EQ(g->fase(), Fase::preparo);
    EXPECT_EQ(g->titolo(), "Mappa: Base");
    EXPECT_EQ(g->id().size(), 36u);
    EXPECT_NE(g->id(), semplice(TipoGiudizio::mappa)->id());
    aspetta(*g);
    EXPECT_EQ(g->fase(), Fase::pronto);
    EXPECT_EQ(g->domanda(), "àèì domanda");
    EXPECT_THAT(g->fileRiferimento(), ElementsAre("a", "b"));
    // 11 scalars, not 14 bytes.
    EXPECT_EQ(g->stimaToken(), 11 / 3 + 4000);

    // A preparation that throws: its text, and no question to ask another agent with.
    auto vietata = GiudizioAI::crea(TipoGiudizio::presa, "t", "/p", std::nullopt,
                                    []() -> std::pair<std::string, std::vector<std::string>> {
                                        throw Base::Errore::cartellaVietata("/segreta");
                                    });
    aspetta(*vietata);
    EXPECT_EQ(vietata->fase(), Fase::errore);
    EXPECT_EQ(vietata->messaggio(), "Velmora non apre mai questa cartella: /segreta");
    EXPECT_EQ(vietata->domanda(), "");
    nonChiede(*vietata);

    // An empty question is never asked.
    auto vuota = semplice(TipoGiudizio::canone, "");
    aspetta(*vuota);
    EXPECT_EQ(vuota->fase(), Fase::pronto);
    nonChiede(*vuota);
}

TEST_F(Opinione, LeFotoNonTornanoIndietro) {
    // The screenshot pictures set the answer before the preparation ends: the preparation
    // still stores its question but moves no phase.
    std::promise<void> via;
    auto g = GiudizioAI::crea(TipoGiudizio::presa, "t", std::nullopt, std::nullopt,
                              [f = via.get_future().share()] {
                                  f.wait();
                                  return std::pair{std::string("domanda"), std::vector<std::string>{"x"}};
                              });
    g->impostaRisposta(json{{"riassunto", "finto"}});
    g->impostaSecondi(60);
    g->impostaFase(Fase::fatto);
    via.set_value();
    ASSERT_TRUE(prove::aspetta([&] { return !g->domanda().empty(); }));
    EXPECT_EQ(g->fase(), Fase::fatto);
    EXPECT_THAT(g->fileRiferimento(), ElementsAre("x"));
    EXPECT_EQ(g->risposta()["riassunto"], "finto");
}

TEST_F(Opinione, OgniTipoChiestoERisposto) {
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"(Certo. {"riassunto": "Tutto in ordine.", "x": 1} Ciao.)");
    for (auto tipo : {TipoGiudizio::presa, TipoGiudizio::mappa, TipoGiudizio::confrontoAI, TipoGiudizio::canone}) {
        SCOPED_TRACE(std::string(valore(tipo)));
        fs::remove_all(amb.dati() + "/giudizi");
        auto g = semplice(tipo);
        auto fasi = segui(*g);
        aspetta(*g);
        g->chiedi();
        EXPECT_EQ(g->fase(), Fase::inCorso);
        aspetta(*g);
        EXPECT_THAT(*fasi, ElementsAre(Fase::pronto, Fase::inCorso, Fase::fatto));
        EXPECT_EQ(g->risposta(), (json{{"riassunto", "Tutto in ordine."}, {"x", 1}}));
        EXPECT_EQ(g->messaggio(), "");
        EXPECT_EQ(g->consumo(), 110);
        EXPECT_GE(g->secondi(), 0);
        EXPECT_DOUBLE_EQ(g->secondi() * 10, std::round(g->secondi() * 10));
        EXPECT_THAT(g->limiti(), IsEmpty());
        EXPECT_THAT(g->avvisiMappa().inventati, IsEmpty());

        // The whole text, prose included, under the kind, the day, the agent and the second.
        auto g2 = grezze();
        ASSERT_EQ(g2.size(), 1u);
        const auto& [nome, testo] = *g2.begin();
        const std::string inizio = std::string(valore(tipo)) + "-" + Archivio::oggi() + "-claude-";
        EXPECT_TRUE(nome.starts_with(inizio)) << nome;
        EXPECT_TRUE(nome.ends_with("-risposta.txt")) << nome;
        const std::string secondi = nome.substr(inizio.size(), nome.size() - inizio.size() - 13);
        EXPECT_NEAR(std::stoll(secondi), std::chrono::duration_cast<std::chrono::seconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count(),
                    600);
        EXPECT_EQ(testo, R"(Certo. {"riassunto": "Tutto in ordine.", "x": 1} Ciao.)");
        struct stat st {};
        ASSERT_EQ(::stat((amb.dati() + "/giudizi/" + nome).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(Opinione, OgniFallimentoDellAgente) {
    struct Caso {
        const char* modo;
        std::string messaggio;
        std::optional<int64_t> consumo;
    };
    const Caso casi[] = {
        {"limite",
         "Hai finito l'uso compreso nel tuo abbonamento di Codex per ora. Riprova più tardi, oppure scegli un'altra "
         "AI nelle Impostazioni.",
         std::nullopt},
        {"accesso", "Codex non ha fatto l'accesso per l'uso da programma", std::nullopt},
        {"vuota", "risposta vuota", std::nullopt},
        {"crash", "errore interno: qualcosa si è rotto", std::nullopt},
        {"enorme", "risposta troppo lunga", std::nullopt},
    };
    auto g = semplice(TipoGiudizio::canone);
    g->impostaAi("codex");
    bool dopo = false;
    g->impostaDopo([&dopo](const json&) {
        dopo = true;
        return std::vector<Canone::Misura>{};
    });
    aspetta(*g);
    for (const auto& c : casi) {
        SCOPED_TRACE(c.modo);
        amb.imposta("FINTO_AGENTE_MODO", c.modo);
        g->chiedi();
        aspetta(*g);
        EXPECT_EQ(g->fase(), Fase::errore);
        EXPECT_EQ(g->messaggio(), c.messaggio);
        EXPECT_EQ(g->consumo(), c.consumo);
        EXPECT_GE(g->secondi(), 0);
    }

    // The answer text without a JSON object: the format message; `dopo` never runs.
    amb.imposta("FINTO_AGENTE_MODO", std::nullopt);
    amb.imposta("FINTO_AGENTE_RISPOSTA", "Non so rispondere { davvero }.");
    g->chiedi();
    aspetta(*g);
    EXPECT_EQ(g->fase(), Fase::errore);
    EXPECT_EQ(g->messaggio(),
              "La risposta dell'AI non è nel formato atteso. Riprova, oppure scegli un'altra AI.");
    // Codex's count comes with the failed run.
    EXPECT_EQ(g->consumo(), 12345);

    // An agent without a program, and one whose program cannot start.
    g->impostaAi("antigravity");
    g->chiedi();
    aspetta(*g);
    EXPECT_EQ(g->messaggio(), "antigravity " + std::string(Piattaforma::parola(Piattaforma::Parola::nonInstallato).it));
    EXPECT_EQ(g->secondi(), 0);
    fs::remove(cartellaProgrammi() + "/agy");
    prove::scrivi(cartellaProgrammi() + "/agy", "#!/percorso/che/non/esiste\n");
    ::chmod((cartellaProgrammi() + "/agy").c_str(), 0755);
    g->impostaAi("gemini");
    g->chiedi();
    aspetta(*g);
    EXPECT_EQ(g->messaggio(), "Antigravity non è partito");

    EXPECT_FALSE(dopo);
    EXPECT_EQ(g->risposta(), json::object());
    EXPECT_THAT(grezze(), IsEmpty());
}

// A warning line that Node prints before Claude Code's answer: the answer with its items,
// as without it. Plain text that ends well is the agent's answer, which holds no answer
// object: the window says that the answer is not in the expected format.
TEST_F(Opinione, UnAvvisoPrimaDellaRisposta) {
    amb.imposta("FINTO_AGENTE_PRIMA", "(node:4242) Warning: something is deprecated.");
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"riassunto": "Un sito.", "fragile": [{"cosa": "Il modulo"}]})");
    auto g = semplice(TipoGiudizio::presa);
    aspetta(*g);
    g->chiedi();
    aspetta(*g);
    ASSERT_EQ(g->fase(), Fase::fatto) << g->messaggio();
    EXPECT_EQ(g->risposta()["fragile"], json::parse(R"([{"cosa": "Il modulo"}])"));
    EXPECT_EQ(g->consumo(), 110);

    amb.imposta("FINTO_AGENTE_MODO", "testo");
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"type":"result","result":"{\"riass)");
    g->chiedi();
    aspetta(*g);
    EXPECT_EQ(g->fase(), Fase::errore);
    EXPECT_EQ(g->messaggio(), "La risposta dell'AI non è nel formato atteso. Riprova, oppure scegli un'altra AI.");
}

// An answer that cannot be saved (here a file stands where its folder goes) is not shown
// as done: the request fails with the reason.
TEST_F(Opinione, RispostaNonSalvataNonEFatta) {
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"riassunto": "Tutto in ordine."})");
    prove::scrivi(amb.dati() + "/giudizi", "un file");
    auto g = semplice(TipoGiudizio::presa);
    aspetta(*g);
    g->chiedi();
    aspetta(*g);
    EXPECT_EQ(g->fase(), Fase::errore);
    EXPECT_THAT(g->messaggio(), ::testing::StartsWith("La risposta dell'AI è arrivata, ma Velmora non riesce a "
                                                      "salvarla: la cartella " +
                                                      amb.dati() + "/giudizi non si può creare"));
    EXPECT_THAT(g->messaggio(), ::testing::EndsWith(" Controlla lo spazio libero sul disco, poi riprova."));
}

TEST_F(Opinione, UnErroreDopoUnaRispostaLaLascia) {
    amb.imposta("FINTO_AGENTE_RISPOSTA", rispostaMappa);
    auto g = GiudizioAI::mappa(R, "Base", {});
    EXPECT_EQ(g->titolo(), "Mappa: Base");
    EXPECT_EQ(g->riferimento(), R);
    aspetta(*g);
    EXPECT_THAT(g->fileRiferimento(), ElementsAre("README.md", "css/stile.css", "index.php"));
    g->chiedi();
    aspetta(*g);
    ASSERT_EQ(g->fase(), Fase::fatto);
    EXPECT_THAT(g->avvisiMappa().inventati, ElementsAre("inventato.txt"));
    EXPECT_THAT(g->avvisiMappa().dimenticati, ElementsAre("README.md"));

    amb.imposta("FINTO_AGENTE_MODO", "vuota");
    g->chiedi();
    aspetta(*g);
    EXPECT_EQ(g->fase(), Fase::errore);
    EXPECT_EQ(g->risposta()["riassunto"], "Un sito.");
    EXPECT_THAT(g->avvisiMappa().inventati, ElementsAre("inventato.txt"));
}

TEST_F(Opinione, ApprovaLaMappa) {
    Impostazioni::salvaRiferimenti({{R, InfoRiferimento{}}});
    amb.imposta("FINTO_AGENTE_RISPOSTA", rispostaMappa);
    StatoApp stato([](const ProgettoVelmora& p) { return SchedaProgetto{.progetto = p}; });
    ASSERT_TRUE(prove::aspetta([&] { return !stato.inControllo(); }));

    auto g = GiudizioAI::mappa(R, "Base", {});
    g->impostaAi("codex");
    aspetta(*g);
    g->chiedi();
    aspetta(*g);
    g->approvaMappa("Il mio modello", stato);
    EXPECT_TRUE(stato.inControllo());

    const std::string file = Mappa::fileMappa(R);
    auto mappa = json::parse(prove::leggi(file));
    EXPECT_EQ(mappa["nome"], "Il mio modello");
    EXPECT_EQ(mappa["come"], "Proposta da Codex, approvata in Velmora.");
    EXPECT_EQ(mappa["file"], (json{{"index.php", "fissa"}, {"css/stile.css", "fissa"}}));
    EXPECT_EQ(FineLavoro::riferimenti().at(R).mappa, file);
    EXPECT_EQ(g->fase(), Fase::fatto);
    ASSERT_TRUE(prove::aspetta([&] { return !stato.inControllo(); }));

    // Without a reference: nothing written, nothing refreshed, no error.
    fs::remove(file);
    auto senza = semplice(TipoGiudizio::mappa);
    aspetta(*senza);
    senza->chiedi();
    aspetta(*senza);
    EXPECT_NO_THROW(senza->approvaMappa("x", stato));
    EXPECT_FALSE(stato.inControllo());
    EXPECT_FALSE(fs::exists(file));

    // A map that cannot be written: the writer's error, and no refresh.
    fs::remove_all(amb.dati() + "/mappe");
    prove::scrivi(amb.dati() + "/mappe", "non una cartella");
    EXPECT_THROW(g->approvaMappa("x", stato), Base::ErroreScrittura);
    EXPECT_FALSE(stato.inControllo());
}

TEST_F(Opinione, PresaConLaMappaELeScelteDelProgetto) {
    const std::string P = amb.radice() + "/sito", scelte = amb.radice() + "/scelte",
                      mappa = amb.radice() + "/mappa.json";
    prove::scrivi(P + "/index.php", "<?php echo 'cliente';\n");
    prove::scrivi(mappa, R"({"nome": "Modello Alfa", "file": {"index.php": "fissa", "css/stile.css": "fissa"}})");
    prove::scrivi(scelte + "/sito.json",
                  R"({"scelte": [{"file": "index.php", "stato": "voluta", "perche": "La home del cliente", "dal": "2024-01-01"}]})");
    const ProgettoVelmora progetto{.percorso = P, .riferimento = R, .mappa = mappa, .scelte = scelte};

    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"riassunto": "Un sito in ordine."})");
    auto g = GiudizioAI::presa(progetto);
    EXPECT_EQ(g->titolo(), "Presa in carico: sito");
    EXPECT_EQ(g->progetto(), P);
    EXPECT_EQ(g->riferimento(), std::nullopt);
    aspetta(*g);
    ASSERT_EQ(g->fase(), Fase::pronto) << g->messaggio();
    for (const char* atteso : {"## sito confrontato con Modello Alfa", "La home del cliente"})
        EXPECT_NE(g->domanda().find(atteso), std::string::npos) << atteso;
    g->chiedi();
    aspetta(*g);
    EXPECT_EQ(g->fase(), Fase::fatto);
    EXPECT_EQ(g->risposta()["riassunto"], "Un sito in ordine.");

    // A project in a never-open folder: the preparation's error.
    Impostazioni::aggiungiMaiAprire(P);
    auto vietata = GiudizioAI::presa(progetto);
    aspetta(*vietata);
    EXPECT_EQ(vietata->fase(), Fase::errore);
    EXPECT_EQ(vietata->messaggio(), "Velmora non apre mai questa cartella: " + P);
}

TEST_F(Opinione, ConfrontoLeggeLeChatNellaPreparazione) {
    prove::RepoProva rif(amb.radice() + "/rif"), sito(amb.radice() + "/sito");
    rif.scrivi("index.php", "<?php\n");
    rif.commit("Riferimento", "2024-01-01T09:00:00Z");
    sito.scrivi("modulo.php", "<?php\nfunction invia() {}\n");
    const std::string hash = sito.commit("Modulo", "2024-02-01T09:00:00Z");
    // Claude Code's store saw Git print the commit's short hash.
    prove::scrivi(amb.casa() + "/.claude/projects/sito/sessione.jsonl",
                  "{\"testo\": \"[main " + hash.substr(0, 7) + "] Modulo\"}\n");

    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"riassunto": "Claude ha fatto il modulo."})");
    auto g = GiudizioAI::confronto(rif.percorso(), "Base", {sito.percorso()});
    EXPECT_EQ(g->titolo(), "Confronto fra AI: Base");
    EXPECT_EQ(g->riferimento(), rif.percorso());
    aspetta(*g);
    ASSERT_EQ(g->fase(), Fase::pronto) << g->messaggio();
    EXPECT_NE(g->domanda().find("--- PROGETTO: sito (modifiche: Claude Code 1) ---"), std::string::npos)
        << g->domanda();
    EXPECT_THAT(g->fileRiferimento(), IsEmpty());
    g->chiedi();
    aspetta(*g);
    EXPECT_EQ(g->fase(), Fase::fatto);
    EXPECT_EQ(g->risposta()["riassunto"], "Claude ha fatto il modulo.");
}

TEST_F(Opinione, CanoneSalvaEMisuraILimiti) {
    const std::string P = amb.radice() + "/saga";
    prove::scrivi(P + "/capitoli/uno.md", "uno due tre\n");
    prove::scrivi(P + "/bibbia.md", "Il drago si chiama Orm.\n");
    amb.imposta("FINTO_AGENTE_RISPOSTA",
                R"({"riassunto": "Canone.", "limiti": [{"file": "capitoli/*.md", "cosa": "capitolo", "massimo": 2, "unita": "parole"}]})");
    auto g = GiudizioAI::canone(P, {"bibbia.md"});
    EXPECT_EQ(g->titolo(), "Canone: saga");
    aspetta(*g);
    ASSERT_EQ(g->fase(), Fase::pronto) << g->messaggio();
    EXPECT_NE(g->domanda().find("Il drago si chiama Orm."), std::string::npos);
    g->chiedi();
    aspetta(*g);
    ASSERT_EQ(g->fase(), Fase::fatto);
    EXPECT_EQ(g->limiti(), (std::vector<Canone::Misura>{{"capitoli/uno.md", "capitolo", 3, 2, "parole", 1.5}}));
    ASSERT_EQ(Limiti::salvati(P).size(), 1u);
    EXPECT_EQ(Limiti::salvati(P)[0].massimo, 2);

    // A document outside the project: the preparation's error.
    auto fuori = GiudizioAI::canone(P, {"../altro.md"});
    aspetta(*fuori);
    EXPECT_EQ(fuori->fase(), Fase::errore);
    EXPECT_EQ(fuori->messaggio(), "documento fuori dal progetto o in una cartella vietata: ../altro.md");
}

TEST_F(Opinione, SopravviveAllaFinestra) {
    const std::string via = amb.radice() + "/via";
    auto g = inAttesa(via, R"({"chi": "io"})");

    // The window closes while the agent works: nothing else holds the request, and its
    // answer is still received and saved.
    std::weak_ptr<GiudizioAI> debole = g;
    g.reset();
    EXPECT_FALSE(debole.expired());
    prove::scrivi(via, "");
    ASSERT_TRUE(prove::aspetta([&] { return debole.expired(); }));
    auto g2 = grezze();
    ASSERT_EQ(g2.size(), 1u);
    EXPECT_EQ(g2.begin()->second, R"({"chi": "io"})");
}

TEST_F(Opinione, LUltimoAFinireDecide) {
    // The first run's agent waits; the second fails at once; then the first answers.
    const std::string via = amb.radice() + "/via";
    auto g = inAttesa(via, R"({"chi": "primo"})");
    amb.imposta("FINTO_AGENTE_MODO", "vuota");
    g->chiedi();
    ASSERT_TRUE(prove::aspetta([&] { return g->fase() == Fase::errore; }));
    prove::scrivi(via, "");
    ASSERT_TRUE(prove::aspetta([&] { return g->fase() == Fase::fatto; }));
    EXPECT_EQ(g->risposta()["chi"], "primo");
    EXPECT_EQ(g->messaggio(), "risposta vuota");
}
