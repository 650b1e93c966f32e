// The triage request driven through the fake agent: the question built at creation, the
// answer sorted into entries by type test, its raw answer file, failures, and the
// customisations proposed as choices.
#include "finestre/smistamento.h"

#include "agenti/finto_agente.h"
#include "app/aiuto.h"
#include "opinioni/smista.h"
#include "opinioni/testo.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <sys/stat.h>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Fase = Smistamento::Fase;
namespace fs = std::filesystem;

namespace {

// Runs triage requests against a fake agent whose behaviour is set through environment variables,
// which must be in place before the request starts. The fixture writes three files that differ
// between a reference and a project folder and lists them as problems in a comparison result.
// Tests make a request from that result, start it, wait for it to leave the running phase, then
// read its entries, message and proposals. Answers that get through are also looked for on disk,
// in a folder under the application's data.
class Triage : public prove::ConFintoAgente {
  protected:
    explicit Triage(const std::string& lingua = "it") : ConFintoAgente(lingua) {
        // The accented name uses a single character for its last letter. The answers below write
        // it as a plain letter plus a combining accent, so matching has to treat both forms as one
        // name.
        for (const char* f : {"logo.svg", "menu.php", "caf\u00e9.css"}) {
            prove::scrivi(R + "/" + f, "riferimento\n");
            prove::scrivi(P + "/" + f, "progetto\n");
            esito.giudizio->problemi.push_back(f);
        }
    }

    // No value means no agent chosen, which is different from the default.
    std::shared_ptr<Smistamento> crea(std::optional<std::string> ai = "claude") {
        return Smistamento::crea(progetto, esito, std::move(ai));
    }
    // The wait works because the phase is already "running" when the call returns; otherwise it
    // would end at once. A failed assertion leaves this helper and not the test that called it.
    static void chiedi(Smistamento& s) {
        s.chiedi();
        ASSERT_TRUE(prove::aspetta([&] { return s.fase() != Fase::inCorso; }));
    }
    // The raw answers saved so far: file name -> content.
    std::map<std::string, std::string> grezze() const { return prove::contenuti(amb.dati() + "/smistamenti"); }

    // Must stay above the project and the result, which are built from these paths: members are
    // initialised in the order they are declared.
    std::string R = amb.radice() + "/rif", P = amb.radice() + "/sito";
    ProgettoVelmora progetto{.percorso = P, .riferimento = R};
    EsitoConfronto esito{.derivato = P, .riferimento = R, .giudizio = Giudizio{}};
};

// The fixture is built without arguments, so another language needs a class of its own to pass it
// on.
class TriageInglese : public Triage {
  protected:
    TriageInglese() : Triage("en") {}
};

// Entries as (file, tipo, spiegazione).
std::vector<VoceSmistata> voci(std::initializer_list<VoceSmistata> v) { return v; }

} // namespace

TEST_F(Triage, DomandaFattaAllaCreazione) {
    auto s = crea(std::nullopt);
    const auto d = Smista::domanda(esito);
    EXPECT_EQ(s->domanda(), d.testo);
    EXPECT_EQ(s->mandati(), d.file);
    EXPECT_EQ(s->mandati().size(), 3u);
    // A third of the question's length, rounded down, plus a fixed 3000: a length of 3001 gives
    // 4000.
    EXPECT_EQ(s->stimaToken(), Testo::lunghezza(d.testo) / 3 + 3000);
    EXPECT_EQ(s->fase(), Fase::pronto);
    EXPECT_EQ(s->ai(), "");
    EXPECT_EQ(s->progetto(), progetto);

    // Without an agent, asking changes nothing, not even the phase.
    int cambi = 0;
    // Connected before asking, so that even a phase set again to the same value would be noticed
    // if it were signalled.
    QObject::connect(s.get(), &Smistamento::faseCambiato, [&] { ++cambi; });
    s->chiedi();
    EXPECT_EQ(cambi, 0);
    EXPECT_EQ(avvio(), nullptr);

    EXPECT_EQ(crea("codex")->ai(), "codex");
    // Identity goes by request: another one made from the same comparison is not equal.
    EXPECT_EQ(SmistamentoID{s}, SmistamentoID{s});
    EXPECT_FALSE(SmistamentoID{s} == SmistamentoID{crea()});
}

TEST_F(Triage, RispostaOrdinataPerTipo) {
    // Seven entries go in and six come out. The one without a file is dropped; a type that is
    // missing or not text becomes "dubbio", and such an explanation becomes empty; an unknown type
    // that is text stays as it is. In this raw string the accent is an escape that the JSON reader
    // resolves, not the compiler.
    const std::string risposta = R"(Ecco: {"riassunto": "Tre cose.", "voci": [
        {"file": "menu.php", "tipo": "problema", "spiegazione": "Il menu perde una voce."},
        {"file": "logo.svg"},
        {"tipo": "personalizzazione", "spiegazione": "senza file"},
        {"file": "cafe\u0301.css", "tipo": "personalizzazione", "spiegazione": "I colori del cliente."},
        {"file": "altro.txt", "tipo": 7, "spiegazione": ["no"]},
        {"file": "../../fuori", "tipo": "personalizzazione", "spiegazione": "fuori"},
        {"file": "menu.php", "tipo": "nota", "spiegazione": "Un tipo sconosciuto."}]})";
    amb.imposta("FINTO_AGENTE_RISPOSTA", risposta);
    auto s = crea();
    std::vector<Fase> fasi;
    QObject::connect(s.get(), &Smistamento::faseCambiato, [&] { fasi.push_back(s->fase()); });
    s->chiedi();
    // The phase changes within the call itself, before any event is processed.
    EXPECT_EQ(s->fase(), Fase::inCorso);
    ASSERT_TRUE(prove::aspetta([&] { return s->fase() != Fase::inCorso; }));
    EXPECT_THAT(fasi, ElementsAre(Fase::inCorso, Fase::fatto));

    EXPECT_EQ(s->riassunto(), "Tre cose.");
    // Order and duplicates are kept: menu.php appears twice. The path outside the project is
    // listed here too, and drops out only further down, where customisations are matched with the
    // files of the question.
    EXPECT_EQ(s->voci(), voci({{"menu.php", "problema", "Il menu perde una voce."},
                               {"logo.svg", "dubbio", ""},
                               {"cafe\u0301.css", "personalizzazione", "I colori del cliente."},
                               {"altro.txt", "dubbio", ""},
                               {"../../fuori", "personalizzazione", "fuori"},
                               {"menu.php", "nota", "Un tipo sconosciuto."}}));
    EXPECT_EQ(s->consumo(), 110);
    EXPECT_GE(s->secondi(), 0);
    EXPECT_EQ(s->messaggio(), "");

    // Only customisations of files the question was about are offered, named as the
    // question named them.
    EXPECT_EQ(s->personalizzazioni(), voci({{"cafe\u0301.css", "personalizzazione", "I colori del cliente."}}));
    const auto p = s->proposte();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].file, "caf\u00e9.css");
    EXPECT_EQ(p[0].stato, "voluta");
    EXPECT_EQ(p[0].titolo, std::nullopt);
    EXPECT_EQ(p[0].perche, "personalizzazione: I colori del cliente.");
    EXPECT_EQ(p[0].dal, Archivio::oggi());
    EXPECT_EQ(p[0].decisa_da, "proposta da Claude Code, confermata da te");
    EXPECT_EQ(p[0].fino_a, std::nullopt);
    EXPECT_EQ(p[0].da, std::nullopt);

    // The name is made of the last part of the project's path, the day and the agent's id.
    const std::string nome = "sito-" + Archivio::oggi() + "-claude-risposta.txt";
    // Saved word for word, with the text before the JSON object.
    EXPECT_EQ(grezze(), (std::map<std::string, std::string>{{nome, risposta}}));
    struct stat st {};
    ASSERT_EQ(::stat((amb.dati() + "/smistamenti/" + nome).c_str(), &st), 0);
    // The mask leaves out the bits for the kind of file; what remains must let the owner alone
    // read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// An answer that cannot be saved is not shown as done.
TEST_F(Triage, RispostaNonSalvataNonEFatta) {
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"riassunto": "Una cosa.", "voci": []})");
    // A plain file takes the place of the folder, so nothing can be created inside it.
    prove::scrivi(amb.dati() + "/smistamenti", "un file");
    auto s = crea();
    chiedi(*s);
    EXPECT_EQ(s->fase(), Fase::errore);
    EXPECT_THAT(s->messaggio(), ::testing::StartsWith("La risposta dell'AI è arrivata, ma Velmora non riesce a "
                                                      "salvarla: "));
    // The answer was valid, but its entries are not kept when saving fails.
    EXPECT_THAT(s->voci(), ::testing::IsEmpty());
}

TEST_F(TriageInglese, ProposteNellaLinguaDellInterfaccia) {
    // The type in the answer stays in Italian whatever the interface language; it is the proposal
    // that translates it. The second entry has no explanation, so its reason ends after the colon.
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"voci": [
        {"file": "logo.svg", "tipo": "personalizzazione", "spiegazione": "Their logo."},
        {"file": "logo.svg", "tipo": "personalizzazione"}]})");
    auto s = crea("gemini");
    chiedi(*s);
    // Two entries for one file: two choices.
    const auto p = s->proposte();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].perche, "customization: Their logo.");
    EXPECT_EQ(p[1].perche, "customization: ");
    EXPECT_EQ(p[0].decisa_da, "suggested by Antigravity, confirmed by you");
    EXPECT_EQ(s->riassunto(), "");
}

TEST_F(Triage, RisposteStraneNonFalliscono) {
    struct Caso {
        std::string risposta;
        std::vector<VoceSmistata> voci;
        std::string riassunto;
    };
    // In the first case one bad element discards the good one beside it, and a summary that is a
    // number reads as empty. In the third the first object wins with four keys against three,
    // though it has no summary; in the last the second wins with three against two.
    const Caso casi[] = {
        // One element that is no object: no entries at all, and the answer is in all the same.
        {R"({"riassunto": 3, "voci": [{"file": "logo.svg"}, "menu.php"]})", {}, ""},
        {R"({"voci": {"file": "logo.svg"}})", {}, ""},
        // Two objects: the one with more keys, the later of equals.
        {R"({"voci": [{"file": "a"}], "a": 1, "b": 2, "c": 3} poi {"riassunto": "no", "voci": [], "x": 1})",
         {{"a", "dubbio", ""}},
         ""},
        {R"({"voci": [{"file": "a"}], "a": 1} poi {"riassunto": "sì", "voci": [], "x": 1})", {}, "sì"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.risposta);
        amb.imposta("FINTO_AGENTE_RISPOSTA", c.risposta);
        auto s = crea();
        chiedi(*s);
        EXPECT_EQ(s->fase(), Fase::fatto);
        EXPECT_EQ(s->voci(), c.voci);
        EXPECT_EQ(s->riassunto(), c.riassunto);
        // The one entry that gets through is a "dubbio", and proposals are made from
        // customisations.
        EXPECT_THAT(s->proposte(), IsEmpty());
    }
}

TEST_F(Triage, Fallimenti) {
    // One request goes through all three failures, so asking again has to work from the error
    // phase.
    auto s = crea("codex");
    amb.imposta("FINTO_AGENTE_MODO", "accesso");
    chiedi(*s);
    EXPECT_EQ(s->fase(), Fase::errore);
    EXPECT_EQ(s->messaggio(), "Codex non ha fatto l'accesso per l'uso da programma");
    EXPECT_GE(s->secondi(), 0);

    // Another agent from the error screen; its answer holds no JSON object.
    amb.imposta("FINTO_AGENTE_MODO", std::nullopt);
    amb.imposta("FINTO_AGENTE_RISPOSTA", "Tutto bene, direi.");
    s->impostaAi("claude");
    chiedi(*s);
    EXPECT_EQ(s->fase(), Fase::errore);
    EXPECT_EQ(s->messaggio(), "La risposta dell'AI non è nel formato atteso. Riprova, oppure scegli un'altra AI.");
    // Consumption is kept even when the answer cannot be used, because the agent did reply.
    EXPECT_EQ(s->consumo(), 110);

    amb.imposta("FINTO_AGENTE_MODO", "enorme");
    chiedi(*s);
    EXPECT_EQ(s->messaggio(), "risposta troppo lunga");
    EXPECT_THAT(s->voci(), IsEmpty());
    // An answer without a JSON object is not saved either, so none of the three attempts leaves a
    // file.
    EXPECT_THAT(grezze(), IsEmpty());
}

// The second answer replaces the first, because project, day and agent give the same name; another
// agent gets a file beside it.
TEST_F(Triage, StessoGiornoStessaAIUnSoloFile) {
    for (const char* riassunto : {"primo", "secondo"}) {
        amb.imposta("FINTO_AGENTE_RISPOSTA", std::string(R"({"riassunto": ")") + riassunto + "\"}");
        auto s = crea();
        chiedi(*s);
    }
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"riassunto": "altra AI"})");
    auto s = crea("cursor");
    chiedi(*s);
    const std::string oggi = Archivio::oggi();
    EXPECT_EQ(grezze(), (std::map<std::string, std::string>{
                            {"sito-" + oggi + "-claude-risposta.txt", R"({"riassunto": "secondo"})"},
                            {"sito-" + oggi + "-cursor-risposta.txt", R"({"riassunto": "altra AI"})"}}));
}

TEST_F(Triage, NomeDelProgettoOstile) {
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"riassunto": "ok"})");
    const std::string oggi = Archivio::oggi();
    struct Caso {
        std::string percorso, file;
    };
    // A leading dot becomes an underscore, so ".." gives "_." and the file is neither hidden nor a
    // way up the tree. The root has no last part, so its name starts straight at the dash.
    const Caso casi[] = {
        {amb.radice() + "/..", "_.-" + oggi + "-claude-risposta.txt"},
        {amb.radice() + "/.nascosto", "_nascosto-" + oggi + "-claude-risposta.txt"},
        {"/", "-" + oggi + "-claude-risposta.txt"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.percorso);
        // Emptied before each case, because the comparison below expects a single file.
        fs::remove_all(amb.dati() + "/smistamenti");
        ProgettoVelmora hostile{.percorso = c.percorso, .riferimento = R};
        auto s = Smistamento::crea(hostile, esito, "claude");
        chiedi(*s);
        EXPECT_EQ(s->fase(), Fase::fatto);
        EXPECT_EQ(grezze(), (std::map<std::string, std::string>{{c.file, R"({"riassunto": "ok"})"}}));
    }
    // Nothing landed beside the folder.
    for (const auto& v : fs::directory_iterator(amb.dati()))
        EXPECT_THAT(v.path().filename().string(), ::testing::Not(::testing::EndsWith("risposta.txt")));
}

TEST_F(Triage, SopravviveAlFoglioChiuso) {
    const std::string via = amb.radice() + "/via";
    amb.imposta("FINTO_AGENTE_ASPETTA", via);
    amb.imposta("FINTO_AGENTE_RISPOSTA", R"({"riassunto": "dopo"})");
    auto s = crea();
    s->chiedi();
    // The agent's record is accepted once it is complete JSON, which shows that the agent has
    // started and is now held until the file at this path appears.
    ASSERT_TRUE(prove::aspetta([&] { return nlohmann::json::accept(prove::leggi(registro)); }));
    // Taken before the reset, to watch the request without keeping it alive. After the reset the
    // test owns nothing, so the request must hold itself until the answer arrives.
    std::weak_ptr<Smistamento> debole = s;
    s.reset();
    prove::scrivi(via, "");
    // The request must also let go of itself once finished, or it would never expire.
    ASSERT_TRUE(prove::aspetta([&] { return debole.expired(); }));
    // The answer is saved although nobody outside was holding the request any more.
    EXPECT_EQ(grezze().size(), 1u);
}
