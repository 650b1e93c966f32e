#include "base/elenco.h"
#include "base/errore.h"
#include "base/file.h"
#include "support/prove.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
namespace fs = std::filesystem;
using Lista = std::vector<std::string>;

namespace {

void maiAprire(const std::string& json) { prove::scrivi(Base::fileMaiAprire(), json); }

} // namespace

TEST(Elenco, OrdineESalti) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    for (const char* f : {"b.txt", "a.txt", "Z.txt", "A/x", "c/y", "node_modules/n.js", "sub/venv/v", "my-venv/m",
                          "env_venv/e", "sub/node_modules", "sub/.git/config", ".env", "build/out.o",
                          "dist/a/b.js", "\xc3\xa9.txt", "e\xcc\x81.txt"})
        prove::scrivi(t / f, "x");
    prove::scrivi(t / "cattivo\xff.txt", "x"); // not UTF-8: left out
    fs::create_symlink(t / "A", t / "linkcartella");
    fs::create_symlink(t / "a.txt", t / "linkfile");
    fs::create_symlink(t / "manca", t / "rotto");

    EXPECT_EQ(Base::elencaFile(t.percorso(), {"build/", "dist"}),
              (Lista{".env", "Z.txt", "a.txt", "b.txt", "e\xcc\x81.txt", "linkfile", "rotto", "\xc3\xa9.txt", "A/x",
                     "c/y", "sub/node_modules"}));
}

TEST(Elenco, CartelleMaiAperte) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string progetto = t / "p";
    for (const char* f : {"p/a", "p/segreto/s", "p/sub/riservato/r", "altro/x"}) prove::scrivi(t / f, "x");
    maiAprire(R"({")" + progetto + R"(": ["segreto"], ")" + t.percorso() + R"(/p/sub": ["riservato"], "/altrove": ["x"]})");
    EXPECT_EQ(Base::elencaFile(progetto), (Lista{"a"}));
    EXPECT_EQ(Base::maiAprire(progetto), (Lista{"segreto", "sub/riservato"}));

    // Inside a never-open folder: refused, with the folder named.
    try {
        Base::elencaFile(t / "p/segreto");
        FAIL() << "no error";
    } catch (const Base::Errore& e) {
        EXPECT_EQ(std::string(e.what()), "Velmora non apre mai questa cartella: " + progetto + "/segreto");
    }

    // "~" stands for home; an entry of another shape is dropped, the others still hold.
    prove::scrivi(amb.casa() + "/q/chiuso/c", "x");
    prove::scrivi(amb.casa() + "/q/aperto", "x");
    maiAprire(R"({"~/q": ["chiuso"], "/x": "non una lista", "/y": [1]})");
    EXPECT_EQ(Base::elencaFile(amb.casa() + "/q"), (Lista{"aperto"}));
    EXPECT_EQ(Base::cartelleVietate().percorsi(), (Lista{amb.casa() + "/q/chiuso"}));
    maiAprire("non json");
    EXPECT_EQ(Base::elencaFile(amb.casa() + "/q"), (Lista{"aperto", "chiuso/c"}));
}

TEST(Elenco, UnCollegamentoNonAggiraLaCartellaVietata) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    prove::scrivi(t / "vietata/dati.txt", "segreto");
    prove::scrivi(t / "p/a", "x");
    fs::create_symlink(t / "vietata/dati.txt", t / "p/ponte.txt");
    maiAprire(R"({")" + t.percorso() + R"(": ["vietata"]})");
    EXPECT_EQ(Base::elencaFile(t / "p"), (Lista{"a"}));
}

TEST(Elenco, UnaCartellaVietataNonVieneMaiAperta) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    prove::scrivi(t / "p/a", "x");
    prove::scrivi(t / "p/chiusa/b", "x");
    maiAprire(R"({")" + t.percorso() + R"(/p": ["chiusa"]})");
    int fd = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_GE(inotify_add_watch(fd, (t / "p/chiusa").c_str(), IN_OPEN | IN_ACCESS), 0);
    EXPECT_EQ(Base::elencaFile(t / "p"), (Lista{"a"}));
    char buf[4096];
    EXPECT_LT(read(fd, buf, sizeof buf), 0) << "the never-open folder was opened";
    close(fd);
}

// Listed files opened again by relative path: a link on the way is followed only as asked,
// and never into a never-open folder, which is not even opened to find that out.
TEST(Elenco, FileRiapertiSenzaSeguireCollegamentiScambiati) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    const std::string p = t / "p";
    for (const char* f : {"p/a.txt", "p/sub/b.txt", "altrove/d.txt", "vietata/c.txt", "vietata/b.txt"})
        prove::scrivi(t / f, f);
    ASSERT_EQ(mkfifo((t / "p/tubo").c_str(), 0600), 0);
    fs::create_symlink(t / "p/a.txt", t / "p/al-file");
    fs::create_symlink(t / "vietata/c.txt", t / "p/al-vietato");
    fs::create_directory_symlink(t / "altrove", t / "p/cartella-altrove");
    // A folder the walk listed, swapped for a link into the never-open folder since.
    fs::create_directory_symlink(t / "vietata", t / "p/scambiata");
    maiAprire(R"({")" + t.percorso() + R"(": ["vietata"]})");
    int osserva = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(osserva, 0);
    ASSERT_GE(inotify_add_watch(osserva, (t / "vietata").c_str(), IN_OPEN | IN_ACCESS), 0);

    using C = File::Collegamenti;
    struct Caso {
        const char* relativo;
        C seguiti;
        const char* letto; // nullptr: not opened
    };
    for (const Caso& c : {Caso{"a.txt", C::nessuno, "p/a.txt"}, Caso{"sub/b.txt", C::nessuno, "p/sub/b.txt"},
                          Caso{"al-file", C::ultimo, "p/a.txt"}, Caso{"al-file", C::nessuno, nullptr},
                          Caso{"al-vietato", C::ultimo, nullptr}, Caso{"al-vietato", C::tutti, nullptr},
                          Caso{"cartella-altrove/d.txt", C::ultimo, nullptr},
                          Caso{"cartella-altrove/d.txt", C::tutti, "altrove/d.txt"},
                          Caso{"scambiata/b.txt", C::ultimo, nullptr}, Caso{"scambiata/b.txt", C::tutti, nullptr},
                          Caso{"sub/../a.txt", C::tutti, nullptr}, // never climbs out
                          Caso{"tubo", C::nessuno, nullptr}, Caso{"sub", C::nessuno, nullptr}}) {
        const Base::Albero albero(p, c.seguiti);
        File::Descrittore fd(albero.apri(c.relativo));
        if (!c.letto) {
            EXPECT_FALSE(fd.aperto()) << c.relativo << " " << static_cast<int>(c.seguiti);
            continue;
        }
        ASSERT_TRUE(fd.aperto()) << c.relativo << " " << static_cast<int>(c.seguiti);
        EXPECT_EQ(File::leggiTutto(fd.fd()), c.letto);
    }
    char buf[4096];
    EXPECT_LT(read(osserva, buf, sizeof buf), 0) << "the never-open folder was opened";
    close(osserva);
}

// Past the folders a walk keeps open, deeper ones are reached one component at a time.
TEST(Elenco, CartelleMoltoProfonde) {
    prove::CartellaTemporanea t;
    std::string profonda;
    for (int i = 0; i < 80; ++i) profonda += "c/";
    prove::scrivi(t / (profonda + "fondo.txt"), "x");
    prove::scrivi(t / "c/accanto.txt", "x");
    EXPECT_EQ(Base::elencaFile(t.percorso()), (Lista{"c/accanto.txt", profonda + "fondo.txt"}));
}

// The listing with attributes, walked by several threads, is the plain walk's listing in
// its order, each file with its own attributes; the folders opened from the top once too
// many are held open are walked the same way.
TEST(Elenco, ConAttributiComeLElencoSemplice) {
    prove::AmbienteProva amb;
    prove::CartellaTemporanea t;
    for (const char* f : {"b.txt", "a.md", "node_modules/n.js", "segreto/s.txt", "sub/.git/config", "\xc3\xa9.txt"})
        prove::scrivi(t / f, f);
    for (int i = 0; i < 300; ++i) {
        const std::string c = "molte/c" + std::to_string(i);
        prove::scrivi(t / (c + "/f.txt"), std::string(static_cast<size_t>(i), 'x'));
        prove::scrivi(t / (c + "/sotto/g.md"), "g");
    }
    // A folder stays open until its last subfolder is opened: down this chain every level
    // waits for its "q" while the "p" below is walked, more than the walk holds open.
    std::string catena = "catena/";
    for (int i = 0; i < 300; ++i, catena += "p/") prove::scrivi(t / (catena + "q/f.txt"), "f");
    fs::create_symlink(t / "b.txt", t / "collegato");
    maiAprire(R"({")" + t.percorso() + R"(": ["segreto"]})");

    const Lista semplice = Base::elencaFile(t.percorso());
    ASSERT_EQ(semplice.size(), 904u);
    auto relativi = [](const std::vector<Base::FileElencato>& v) {
        Lista r;
        for (const auto& f : v) r.push_back(f.relativo);
        return r;
    };
    const auto tutti = Base::elencaConAttributi(t.percorso());
    ASSERT_TRUE(tutti);
    EXPECT_EQ(relativi(*tutti), semplice);
    for (const auto& f : *tutti) {
        struct stat st {};
        ASSERT_EQ(::lstat((t / f.relativo).c_str(), &st), 0) << f.relativo;
        EXPECT_TRUE(f.letto) << f.relativo;
        EXPECT_EQ(f.dimensione, st.st_size) << f.relativo;
        EXPECT_EQ(f.identita, Base::Identita::di(st)) << f.relativo;
        EXPECT_EQ(f.collegamento, f.relativo == "collegato");
    }

    Lista soloTxt;
    std::copy_if(semplice.begin(), semplice.end(), std::back_inserter(soloTxt),
                 [](const std::string& f) { return f.ends_with(".txt"); });
    const auto txt = Base::elencaConAttributi(t.percorso(), [](const std::string& f) { return f.ends_with(".txt"); });
    ASSERT_TRUE(txt);
    EXPECT_EQ(relativi(*txt), soloTxt);

    // A caller that stops the walk, and a folder that is not there, get no listing.
    EXPECT_FALSE(Base::elencaConAttributi(t.percorso(), [](const std::string& f) -> bool {
        if (f.starts_with("molte/c2")) throw std::runtime_error("basta");
        return true;
    }));
    EXPECT_FALSE(Base::elencaConAttributi(t / "manca"));

    // Walked by threads that then give their memory back (for the rest of this process): the
    // same listing.
    Base::elencaRestituendo();
    const auto restituendo = Base::elencaConAttributi(t.percorso());
    ASSERT_TRUE(restituendo);
    EXPECT_EQ(relativi(*restituendo), semplice);
    for (size_t i = 0; i < restituendo->size(); ++i) EXPECT_EQ((*restituendo)[i].identita, (*tutti)[i].identita);
}

TEST(File, UnaFifoNonBloccaLaLettura) {
    prove::CartellaTemporanea t;
    ASSERT_EQ(mkfifo((t / "a.css").c_str(), 0600), 0);
    EXPECT_EQ(Base::elencaFile(t.percorso()), (Lista{"a.css"}));
    EXPECT_FALSE(Base::impronta(t / "a.css"));
    EXPECT_FALSE(Base::leggiTesto(t / "a.css"));
    EXPECT_FALSE(File::leggi(t / "a.css"));
    EXPECT_EQ(File::apriRegolare(t / "a.css"), -1);
    EXPECT_TRUE(Base::eFile(t / "a.css"));
    // A link to a regular file is followed, and the size told.
    prove::scrivi(t / "b.css", "abc");
    fs::create_symlink(t / "b.css", t / "c.css");
    int64_t dimensione = -1;
    const int fd = File::apriRegolare(t / "c.css", &dimensione);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(dimensione, 3);
    if (fd >= 0) close(fd);
}

TEST(File, ImprontaETesto) {
    prove::CartellaTemporanea t;
    prove::scrivi(t / "vuoto", "");
    prove::scrivi(t / "latino", "caff\xe8");
    EXPECT_EQ(Base::impronta(t / "vuoto"), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Base::leggiTesto(t / "latino"), "caff\xef\xbf\xbd");
    EXPECT_FALSE(Base::impronta(t / "manca"));
    EXPECT_EQ(Base::dimensione(t / "latino"), 5);
    EXPECT_EQ(Base::dimensione(t / "manca"), 0);
    EXPECT_EQ(File::leggi(t / "latino", 4), std::nullopt);
}

TEST(File, SparitoDavvero) {
    prove::CartellaTemporanea t;
    prove::scrivi(t / "chiusa/f", "x");
    fs::create_symlink(t / "non-c-e", t / "rotto");
    EXPECT_TRUE(Base::sparitoDavvero(t.percorso(), "manca/f"));
    EXPECT_FALSE(Base::sparitoDavvero(t.percorso(), "chiusa/f"));
    EXPECT_FALSE(Base::sparitoDavvero(t.percorso(), "rotto/f"));
    if (geteuid() != 0) { // root enters any folder
        chmod((t / "chiusa").c_str(), 0);
        EXPECT_FALSE(Base::sparitoDavvero(t.percorso(), "chiusa/g"));
    }
}

TEST(File, ScritturaAtomica) {
    prove::CartellaTemporanea t;
    File::scriviAtomico(t / "nuova/cartella/f", "uno");
    EXPECT_EQ(fs::status(t / "nuova/cartella/f").permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(fs::status(t / "nuova/cartella").permissions() & fs::perms::all, fs::perms(0700));
    chmod((t / "nuova/cartella/f").c_str(), 0644);
    File::scriviAtomico(t / "nuova/cartella/f", "due");
    EXPECT_EQ(prove::leggi(t / "nuova/cartella/f"), "due");
    EXPECT_EQ(fs::status(t / "nuova/cartella/f").permissions() & fs::perms::all, fs::perms(0644));
    EXPECT_THROW(File::scriviAtomico(t / "nuova/cartella/f/sotto", "x"), Base::ErroreScrittura);
    EXPECT_EQ(std::distance(fs::directory_iterator(t / "nuova/cartella"), fs::directory_iterator()), 1);
}

// A link at the name is replaced by the new file; the file it pointed to, a user's document
// or a device, is never written. Only a caller that asks has it followed, and then only to
// a regular file.
TEST(File, ScritturaSuUnCollegamento) {
    struct Caso {
        const char* bersaglio; // "" for a document of the user's, outside the folder
        bool segui;
        bool scritto;       // the write succeeded
        bool restaLink;     // the name is still the link afterwards
        bool bersaglioNuovo; // the document now holds the new bytes
    };
    const Caso casi[] = {
        {"", false, true, false, false},
        {"/dev/zero", false, true, false, false},
        {"", true, true, true, true},
        {"/dev/zero", true, false, true, false},
        {"cartella", true, false, true, false},
    };
    for (const auto& c : casi) {
        prove::CartellaTemporanea t;
        const std::string documento = t / "utente/lettera.txt";
        prove::scrivi(documento, "cara Anna");
        ::chmod(documento.c_str(), 0644);
        fs::create_directories(t / "cartella");
        fs::create_directories(t / "dati");
        const std::string bersaglio = std::string(c.bersaglio).empty() ? documento
                                      : c.bersaglio[0] == '/'           ? std::string(c.bersaglio)
                                                                        : t / c.bersaglio;
        fs::create_symlink(bersaglio, t / "dati/r.json");
        const std::string nome = std::string(c.bersaglio) + (c.segui ? " seguito" : "");
        bool scritto = true;
        try {
            File::scriviAtomico(t / "dati/r.json", "{}", {.seguiCollegamento = c.segui});
        } catch (const Base::ErroreScrittura&) {
            scritto = false;
        }
        EXPECT_EQ(scritto, c.scritto) << nome;
        EXPECT_EQ(fs::is_symlink(t / "dati/r.json"), c.restaLink) << nome;
        EXPECT_EQ(prove::leggi(documento), c.bersaglioNuovo ? "{}" : "cara Anna") << nome;
        if (c.scritto) {
            EXPECT_EQ(prove::leggi(t / "dati/r.json"), "{}") << nome;
        }
        // The document keeps its permissions when it is replaced, and the record has its own.
        if (c.scritto && !c.restaLink) {
            EXPECT_EQ(fs::status(t / "dati/r.json").permissions() & fs::perms::all, fs::perms(0600)) << nome;
        }
        EXPECT_EQ(fs::status(documento).permissions() & fs::perms::all, fs::perms(0644)) << nome;
        EXPECT_TRUE(fs::is_directory(t / "cartella")) << nome;
    }
    // What stands at the name and cannot be replaced by a file is an error, and stays.
    prove::CartellaTemporanea t;
    fs::create_directories(t / "r.json/dentro");
    EXPECT_THROW(File::scriviAtomico(t / "r.json", "{}"), Base::ErroreScrittura);
    EXPECT_FALSE(File::scriviAtomicoSilenzioso(t / "r.json", "{}"));
    EXPECT_TRUE(fs::is_directory(t / "r.json/dentro"));
    EXPECT_EQ(std::distance(fs::directory_iterator(t.percorso()), fs::directory_iterator()), 1);
}

// The atomic writer's temporary files: those a live writer holds stay, those of a writer
// that died go, whatever their age; nothing else is touched.
TEST(File, TemporaneiDiScrittoriMorti) {
    prove::CartellaTemporanea t;
    for (const char* f : {".a.json.Ab12Cd", ".b.json.Xy34Zw", ".velmora-e.json.Qw12Er", "c.json", ".nascosto",
                          ".d.json.abc12", ".f.json.ab-12c"})
        prove::scrivi(t / f, "x");
    File::Descrittore vivo(open((t / ".b.json.Xy34Zw").c_str(), O_RDONLY));
    ASSERT_TRUE(File::tieniTemporaneo(vivo.fd(), t / ".b.json.Xy34Zw"));
    auto nomi = [&] {
        Lista r;
        for (const auto& e : fs::directory_iterator(t.percorso())) r.push_back(e.path().filename());
        std::sort(r.begin(), r.end());
        return r;
    };
    File::togliTemporanei(t.percorso(), 3600, ".velmora-");
    EXPECT_EQ(nomi(), (Lista{".a.json.Ab12Cd", ".b.json.Xy34Zw", ".d.json.abc12", ".f.json.ab-12c", ".nascosto", "c.json"}));
    File::togliTemporanei(t.percorso(), 3600);
    EXPECT_EQ(nomi(), (Lista{".b.json.Xy34Zw", ".d.json.abc12", ".f.json.ab-12c", ".nascosto", "c.json"}));
    // A cleaner that came first: the writer finds its file gone and makes another.
    File::Descrittore tardi(open((t / ".g.json.Zz99Yy").c_str(), O_RDWR | O_CREAT, 0600));
    File::togliTemporanei(t.percorso(), 3600);
    EXPECT_FALSE(File::tieniTemporaneo(tardi.fd(), t / ".g.json.Zz99Yy"));
    vivo = File::Descrittore();
    File::togliTemporanei(t.percorso(), 3600);
    EXPECT_EQ(nomi(), (Lista{".d.json.abc12", ".f.json.ab-12c", ".nascosto", "c.json"}));
}

// A folder goes with everything in it, read-only files and folders too; links inside it
// go without their targets being touched, and a link given itself goes alone.
TEST(File, RimuoviTuttoNonSegueICollegamenti) {
    prove::CartellaTemporanea t;
    for (const char* f : {"via/a.txt", "via/sub/b.txt", "via/sub/profonda/c.txt", "fuori/d.txt", "fuori/e.txt"})
        prove::scrivi(t / f, "x");
    fs::create_symlink(t / "fuori", t / "via/sub/cartella");
    fs::create_symlink(t / "fuori/e.txt", t / "via/file");
    fs::create_symlink(t / "fuori", t / "collegamento");
    fs::permissions(t / "via/sub/b.txt", fs::perms::owner_read);
    File::rimuoviTutto(t / "via");
    File::rimuoviTutto(t / "collegamento");
    File::rimuoviTutto(t / "manca");
    EXPECT_FALSE(fs::exists(fs::symlink_status(t / "via")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(t / "collegamento")));
    EXPECT_TRUE(fs::exists(t / "fuori/d.txt"));
    EXPECT_TRUE(fs::exists(t / "fuori/e.txt"));
}

TEST(File, AppendiRigaSostituisceGliACapo) {
    prove::CartellaTemporanea t;
    File::appendiRiga(t / "log", "uno\ndue\rtre");
    File::appendiRiga(t / "log", "quattro");
    EXPECT_EQ(prove::leggi(t / "log"), "uno due tre\nquattro\n");
}
