#include "base/copia.h"

#include "base/a_parte.h"
#include "base/collegamenti_data.h"
#include "base/copia_lettura.h"
#include "base/dati.h"
#include "base/elenco.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/fine_lavoro_nomi.h"
#include "base/git.h"
#include "base/identita.h"
#include "base/json.h"
#include "base/lingua.h"
#include "base/percorsi.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "base/uuid.h"
#include "piattaforma/piattaforma.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace velmora::Copia {

namespace {

const char* const nomiCopie[] = {"inizio", "controllo"};

// The first 8 characters of a random UUID's text: enough to keep concurrent runs apart.
std::string casuale8() { return Base::uuid().substr(0, 8); }

bool esiste(const std::string& percorso) {
    struct stat st {};
    return ::lstat(percorso.c_str(), &st) == 0;
}

void rimuovi(const std::string& percorso) {
    File::rimuoviTutto(percorso); // never follows links out of the folder
}

// Removes a folder that holds nothing but folders (what a reused copy keeps of the files
// it no longer holds); one with anything else in it stays.
void togliSeVuota(const std::string& cartella) {
    namespace fs = std::filesystem;
    std::error_code e;
    for (fs::recursive_directory_iterator it(cartella, e), fine; !e && it != fine; it.increment(e))
        if (it->symlink_status(e).type() != fs::file_type::directory) return;
    if (!e) rimuovi(cartella);
}

std::vector<std::string> nomiIn(const std::string& cartella, bool* riuscito = nullptr) {
    std::vector<std::string> r;
    DIR* d = ::opendir(cartella.c_str());
    if (riuscito) *riuscito = d != nullptr;
    if (!d) return r;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") r.push_back(std::move(n));
    }
    ::closedir(d);
    return r;
}

std::string salvato(const std::string& cartellaCopia, const std::string& relativo) {
    return cartellaCopia + "/file/" + relativo;
}

Tempo::Istante dataCopia(const ElencoCopia& e) {
    return Collegamenti::data(e.data).value_or(Tempo::Istante::min());
}

// The copies of a project, newest first ("inizio" first on a tie).
std::vector<const ElencoCopia*> copieRecentiPrima(const CopieLette& c) {
    std::vector<const ElencoCopia*> r;
    if (c.inizio) r.push_back(&*c.inizio);
    if (c.controllo) r.push_back(&*c.controllo);
    if (r.size() == 2 && dataCopia(*r[0]) < dataCopia(*r[1])) std::swap(r[0], r[1]);
    return r;
}

// A path from a stored list that stays inside the copy's "file" folder.
bool relativoPulito(const std::string& relativo) {
    if (relativo.empty() || relativo.front() == '/') return false;
    for (const auto& pezzo : Testo::dividi(relativo, '/'))
        if (pezzo.empty() || pezzo == "." || pezzo == "..") return false;
    return true;
}

// The list of the copy in that folder.
std::optional<ElencoCopia> leggiElenco(const std::string& cartellaCopia) {
    auto testo = File::leggi(cartellaCopia + "/elenco.json");
    if (!testo) return std::nullopt;
    return analizzaElenco(*testo);
}

bool oltre(Tempo::Istante adesso, Tempo::Istante quando, int64_t secondi) {
    return adesso - quando > std::chrono::seconds(secondi);
}

// Tells a file of a copy that is gone from one that is merely out of reach. It is gone when
// nothing is at its path, or something else stands there now (a link, a folder, the walk
// enters no link either); it is out of reach behind a folder that cannot be read now. No
// link on the way is followed, and never-open folders are not looked into: a file there
// is gone from what the checks may see, as the walk has it.
class Assenze {
public:
    explicit Assenze(std::string cartellaP) : cartellaP_(std::move(cartellaP)) {}

    bool sparito(const std::string& rel) {
        if (!pronta_) {
            pronta_ = true;
            radice_ = File::Descrittore(::open(cartellaP_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            try {
                vietate_ = Base::maiAprire(cartellaP_);
            } catch (const std::exception&) {
                radice_ = File::Descrittore(); // the project is a never-open folder: nothing is looked at
            }
        }
        if (!radice_.aperto()) return false;
        if (!relativoPulito(rel) || Base::escluso(rel, vietate_)) return true;
        const auto pezzi = Testo::dividi(rel, '/', false);
        File::Descrittore su(::fcntl(radice_.fd(), F_DUPFD_CLOEXEC, 3));
        for (size_t i = 0; i < pezzi.size() && su.aperto(); ++i) {
            struct stat st {};
            if (::fstatat(su.fd(), pezzi[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
            if (i + 1 == pezzi.size()) return !S_ISREG(st.st_mode);
            if (!S_ISDIR(st.st_mode)) return true;
            su = File::Descrittore(::openat(su.fd(), pezzi[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!su.aperto()) return errno == ENOENT;
        }
        return false;
    }

private:
    std::string cartellaP_;
    bool pronta_ = false;
    File::Descrittore radice_;
    std::vector<std::string> vietate_;
};

// What the housekeeping needs of a copy: when it was made and the bytes it holds. Kept
// beside the list when the copy is made, with the identity of the list it was taken from,
// so that every run need not decode the lists of megabytes of every project.
struct Riassunto {
    std::string data;
    int64_t byte = 0;
};

Riassunto riassunto(const ElencoCopia& e) {
    Riassunto r{e.data, 0};
    for (const auto& [rel, v] : e.voci)
        if (v.copiato) r.byte += v.dimensione;
    return r;
}

std::optional<std::string> identitaElenco(const std::string& cartellaCopia) {
    struct stat st {};
    if (::lstat((cartellaCopia + "/elenco.json").c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const Base::Identita i = Base::Identita::di(st);
    return std::to_string(i.dispositivo) + ":" + std::to_string(i.inode) + ":" + std::to_string(i.dimensione) + ":" +
           std::to_string(i.modificato);
}

void scriviRiassunto(const std::string& cartellaCopia, const ElencoCopia& e) {
    const auto elenco = identitaElenco(cartellaCopia);
    if (!elenco) return;
    const Riassunto r = riassunto(e);
    File::scriviAtomicoSilenzioso(cartellaCopia + "/riassunto.json",
                                  Json::compatto(Json::json{{"data", r.data}, {"byte", r.byte}, {"elenco", *elenco}}));
}

// The summary when it is about the list that is there now, else what the list itself says;
// absent when neither can be read.
std::optional<Riassunto> leggiRiassunto(const std::string& cartellaCopia) {
    if (auto j = Json::leggiFile(cartellaCopia + "/riassunto.json")) {
        auto data = Json::testo(*j, "data");
        auto byte = Json::intero(*j, "byte");
        auto elenco = Json::testo(*j, "elenco");
        if (data && byte && elenco && elenco == identitaElenco(cartellaCopia))
            return Riassunto{std::move(*data), static_cast<int64_t>(*byte)};
    }
    auto e = leggiElenco(cartellaCopia);
    if (!e) return std::nullopt;
    return riassunto(*e);
}

// The bytes of the regular files below a folder (links not followed).
// The bytes of the regular files under `cartella`; with `soloPropri`, only of those that no
// other copy shares through a hard link.
int64_t byteSotto(const std::string& cartella, bool soloPropri = false) {
    int64_t n = 0;
    std::error_code e;
    for (auto it = std::filesystem::recursive_directory_iterator(cartella, e);
         !e && it != std::filesystem::recursive_directory_iterator(); it.increment(e)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (soloPropri && st.st_nlink != 1) continue;
        n += static_cast<int64_t>(st.st_size);
    }
    return n;
}

// A copy whose saved bytes may serve a new one, and when it was made: the earlier of the
// time it records and the time its list was written, so that a copy dated ahead of the
// clock vouches for nothing later (nanoseconds since 1970).
struct Fonte {
    const ElencoCopia* elenco;
    std::string cartella;
    int64_t fatta = 0;
};

std::optional<Fonte> fonte(const ElencoCopia& e, std::string cartellaCopia) {
    const auto t = Collegamenti::data(e.data);
    struct stat st {};
    if (!t || ::lstat((cartellaCopia + "/elenco.json").c_str(), &st) != 0) return std::nullopt;
    const int64_t dichiarata = std::chrono::duration_cast<std::chrono::nanoseconds>(t->time_since_epoch()).count();
    return Fonte{&e, std::move(cartellaCopia), std::min(dichiarata, Base::Identita::di(st).modificato)};
}

// The copy holds the file's present bytes: it recorded the file with the same size and time,
// saved its bytes, and the file has not changed since well before the copy was made (its
// times, the status change's included, lie clearly before it: a later change, even one
// that restored the size and modification time, would show).
bool tieneUguale(const Fonte& f, const FileLetto& file) {
    auto it = f.elenco->voci.find(file.relativo);
    if (it == f.elenco->voci.end()) return false;
    const VoceCopia& v = it->second;
    return v.copiato && !v.sparito && v.dimensione == file.dimensione && v.data == file.data &&
           file.identita.anteriore(f.fatta);
}

// The name under which the copy that a new one replaced waits to be made into the next one:
// most of its saved bytes are then already in place, and a large copy is neither built nor
// removed whole at every check.
std::string daRiusare(const std::string& cartellaProgetto, const std::string& quando) {
    return cartellaProgetto + "/.riuso-" + quando;
}
constexpr std::string_view prefissoRiuso = ".riuso-";

} // namespace

std::string cartellaCopie() {
    return Base::dati() + "/copie";
}

std::string cartella(const std::string& progetto) {
    return cartellaCopie() + "/" + FineLavoro::chiave(Base::reale(progetto));
}

std::string dove(const std::string& progetto, const std::string& quando) {
    return cartella(progetto) + "/" + quando;
}

std::optional<ElencoCopia> leggi(const std::string& progetto, const std::string& quando) {
    return leggiElenco(dove(progetto, quando));
}

CopieLette leggiCopie(const std::string& progetto) {
    return {leggi(progetto, "inizio"), leggi(progetto, "controllo")};
}

std::optional<ElencoCopia> base(const std::string& progetto) {
    CopieLette c = leggiCopie(progetto);
    auto copie = copieRecentiPrima(c);
    if (copie.empty()) return std::nullopt;
    return std::move(c.inizio && copie.front() == &*c.inizio ? c.inizio : c.controllo);
}

std::optional<ElencoCopia> fai(const std::string& progetto, const std::string& quando, const OpzioniFai& o) {
    const std::string cartellaP = Base::reale(progetto);
    // A repository that Git may not be run on, or fails on, is still one: no copy either.
    if (!o.fuoriDaGit && Base::inRepository(cartellaP)) return std::nullopt;
    std::optional<std::vector<FileLetto>> elencoProprio;
    if (!o.elenco && !(elencoProprio = elenca(cartellaP))) return std::nullopt;
    const std::vector<FileLetto>& elenco = o.elenco ? *o.elenco : *elencoProprio;
    const Tempo::Istante adesso = o.adesso.value_or(Tempo::adesso());
    pulisci(adesso);

    // The project's copies as they stand after the housekeeping: the one being replaced,
    // and the others. Lists that the caller read count only while their copy is still there.
    std::optional<CopieLette> copieProprie;
    if (!o.copie) copieProprie = leggiCopie(cartellaP);
    const CopieLette& copie = o.copie ? *o.copie : *copieProprie;
    std::optional<ElencoCopia> vecchioProprio;
    const ElencoCopia* vecchio = nullptr;
    std::vector<const ElencoCopia*> altre;
    for (const char* n : nomiCopie) {
        const std::optional<ElencoCopia>& e = std::string_view(n) == "inizio" ? copie.inizio : copie.controllo;
        if (!e || (o.copie && !esiste(cartella(cartellaP) + "/" + n + "/elenco.json"))) continue;
        (n == quando ? vecchio : altre.emplace_back()) = &*e;
    }
    if (std::find(std::begin(nomiCopie), std::end(nomiCopie), quando) == std::end(nomiCopie) &&
        (vecchioProprio = leggi(cartellaP, quando)))
        vecchio = &*vecchioProprio;

    const std::string radice = cartella(cartellaP);
    const std::string destinazione = radice + "/" + quando;
    // The copy being made is held locked until it is in place: the housekeeping pass of
    // another run leaves it alone, and removes it once this run is gone.
    const bool troppi = static_cast<int64_t>(elenco.size()) > massimoFile;
    // It starts from the copy waiting to be reused, when there is one (taken by renaming,
    // so that two runs never share it) and its list can be read; else from nothing. A copy
    // that is a list only has nothing to reuse.
    std::string temporanea;
    File::Descrittore tenuta;
    std::optional<ElencoCopia> elencoRiuso;
    for (int prova = 0; prova < 3 && !tenuta.aperto(); ++prova) {
        temporanea = radice + "/." + quando + "-" + casuale8() + ".tmp";
        const bool riuso = prova == 0 && !troppi && ::rename(daRiusare(radice, quando).c_str(), temporanea.c_str()) == 0;
        File::creaCartelle(temporanea + "/file");
        tenuta = File::Descrittore(::open(temporanea.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (tenuta.aperto() && !File::tieniTemporaneo(tenuta.fd(), temporanea)) tenuta = File::Descrittore();
        if (riuso && tenuta.aperto() && !(elencoRiuso = leggiElenco(temporanea))) {
            tenuta = File::Descrittore();
            rimuovi(temporanea);
        }
    }
    std::optional<Fonte> riuso = elencoRiuso ? fonte(*elencoRiuso, temporanea) : std::nullopt;

    ElencoCopia nuovo{.cartella = cartellaP,
                      .quando = quando,
                      .data = Tempo::isoUtc(adesso, true),
                      .ai = o.ai,
                      .voci = {},
                      .soloElenco = troppi};

    // The regular files of the project, in listing order.
    std::vector<const FileLetto*> ordine;
    for (const auto& f : elenco) {
        if (!f.letto || !f.regolare) continue;
        nuovo.voci[f.relativo] = VoceCopia{.dimensione = f.dimensione, .data = f.data, .copiato = false};
        ordine.push_back(&f);
    }

    int64_t copiati = 0;
    std::string cartellaFatta; // the last folder made for saved bytes
    // `copia` writes the file's bytes to the path it is given.
    auto salva = [&](const std::string& rel, int64_t dimensione, const auto& copia) {
        std::string a = salvato(temporanea, rel);
        // What the reused copy held there; a folder of it that held only files the new
        // copy does not hold (a file now has that folder's name).
        if (elencoRiuso && ::unlink(a.c_str()) != 0 && (errno == EISDIR || errno == EPERM)) togliSeVuota(a);
        std::string su = Percorso::cartella(a);
        // Folders come in listing order, so a new one's parent is almost always there.
        if (su != cartellaFatta &&
            ((::mkdir(su.c_str(), 0700) == 0 && ::chmod(su.c_str(), 0700) == 0) || File::creaCartelle(su)))
            cartellaFatta = std::move(su);
        if (!copia(a)) return false;
        copiati += dimensione;
        return true;
    };
    // Saved bytes of a copy never change, so they are shared rather than copied again.
    auto copiaIn = [&](const std::string& da, const std::string& rel, int64_t dimensione) {
        return salva(rel, dimensione, [&](const std::string& a) {
            return ::linkat(AT_FDCWD, da.c_str(), AT_FDCWD, a.c_str(), 0) == 0 ||
                   File::copia(da, a, static_cast<uint64_t>(dimensione));
        });
    };
    auto entra = [&](int64_t dimensione) {
        return dimensione <= massimoFileCopiato && copiati + dimensione <= massimoPerProgetto;
    };
    Assenze assenze(cartellaP);

    // Files that vanished from the project while the copy being replaced held their bytes
    // go on into the new copy: the user may have been told that their content is kept,
    // and the replaced copy is about to be removed. They come first, since the project
    // still has the other files, and are dropped 14 days after they vanished.
    if (vecchio) {
        auto tenutoAltrove = [&](const std::string& rel) {
            return std::any_of(altre.begin(), altre.end(), [&](const ElencoCopia* e) {
                auto it = e->voci.find(rel);
                return it != e->voci.end() && it->second.copiato && esiste(salvato(radice + "/" + e->quando, rel));
            });
        };
        const std::string cartellaVecchia = radice + "/" + quando;
        for (const auto& [rel, v] : vecchio->voci) {
            if (nuovo.voci.count(rel) || !relativoPulito(rel)) continue;
            // A file the walk could not reach (its folder cannot be read now) is still the
            // project's: it keeps its entry and its saved bytes, so that it is neither gone
            // now nor new once the folder can be read again.
            if (!v.sparito && !assenze.sparito(rel)) {
                VoceCopia tenuto = v;
                tenuto.copiato = v.copiato && !troppi && v.dimensione >= 0 && entra(v.dimensione) &&
                                 copiaIn(salvato(cartellaVecchia, rel), rel, v.dimensione);
                nuovo.voci[rel] = tenuto;
                continue;
            }
            if (!v.copiato || tenutoAltrove(rel)) continue;
            std::string da = v.sparito.value_or(nuovo.data);
            auto t = Collegamenti::data(da);
            if (!t || oltre(adesso, *t, secondiVita) || v.dimensione < 0 || !entra(v.dimensione)) continue;
            if (!copiaIn(salvato(cartellaVecchia, rel), rel, v.dimensione)) continue;
            nuovo.voci[rel] =
                VoceCopia{.dimensione = v.dimensione, .data = v.data, .copiato = true, .sparito = da};
        }
    }

    // Saved bytes of the reused copy for paths that the new one does not list go before
    // anything is saved: a folder may now have a file's name, or a file a folder's.
    if (elencoRiuso)
        for (const auto& [rel, v] : elencoRiuso->voci)
            if (v.copiato && relativoPulito(rel) && !nuovo.voci.count(rel)) ::unlink(salvato(temporanea, rel).c_str());

    // A file that a copy holds as it is now shares that copy's saved bytes.
    std::vector<Fonte> fonti;
    if (vecchio)
        if (auto f = fonte(*vecchio, radice + "/" + vecchio->quando)) fonti.push_back(std::move(*f));
    for (const ElencoCopia* e : altre)
        if (auto f = fonte(*e, radice + "/" + e->quando)) fonti.push_back(std::move(*f));
    auto salvatoUguale = [&](const FileLetto& f) -> std::optional<std::string> {
        for (const Fonte& fonte : fonti)
            if (tieneUguale(fonte, f)) return salvato(fonte.cartella, f.relativo);
        return std::nullopt;
    };

    // The project's files are opened again through their folders, never through a link
    // that may have taken a folder's or a file's place since the walk.
    const Base::Albero albero(cartellaP, File::Collegamenti::nessuno);
    for (const FileLetto* f : ordine) {
        const std::string& rel = f->relativo;
        VoceCopia& v = nuovo.voci[rel];
        if (troppi || Base::corrisponde(rel, Base::segreti()) || !entra(v.dimensione)) continue;
        if (riuso && tieneUguale(*riuso, *f)) {
            v.copiato = true;
            copiati += v.dimensione;
            continue;
        }
        v.copiato = salva(rel, v.dimensione, [&](const std::string& a) {
            if (auto gia = salvatoUguale(*f); gia && ::linkat(AT_FDCWD, gia->c_str(), AT_FDCWD, a.c_str(), 0) == 0)
                return true;
            File::Descrittore da(albero.apri(rel));
            return da.aperto() && File::copiaDa(da.fd(), a, static_cast<uint64_t>(v.dimensione));
        });
    }

    // Saved bytes of the reused copy that the new one does not hold go.
    if (elencoRiuso)
        for (const auto& [rel, v] : elencoRiuso->voci) {
            if (!v.copiato || !relativoPulito(rel)) continue;
            auto it = nuovo.voci.find(rel);
            if (it == nuovo.voci.end() || !it->second.copiato) ::unlink(salvato(temporanea, rel).c_str());
        }

    auto fallita = [&](const std::string& perche) -> std::optional<ElencoCopia> {
        rimuovi(temporanea);
        if (o.errore) *o.errore = perche;
        return std::nullopt;
    };
    try {
        File::scriviAtomico(temporanea + "/elenco.json", testoElenco(nuovo));
    } catch (const Base::ErroreScrittura& e) {
        return fallita(e.what());
    }
    scriviRiassunto(temporanea, nuovo);

    // The new copy and the old one trade places in one step, so that a copy of that name
    // is there at every moment, even when the run is killed here. The old one, now under
    // the temporary name, goes next; a run killed before leaves it to the next pass.
    if (Piattaforma::scambia(temporanea, destinazione)) {
        if (troppi || ::rename(temporanea.c_str(), daRiusare(radice, quando).c_str()) != 0) rimuovi(temporanea);
        return nuovo;
    }
    if (errno == ENOENT && ::rename(temporanea.c_str(), destinazione.c_str()) == 0) return nuovo; // the first one
    // A file system that cannot swap: the old copy is moved aside first.
    const std::string vecchia = radice + "/.vecchia-" + quando + "-" + casuale8();
    if (esiste(destinazione)) ::rename(destinazione.c_str(), vecchia.c_str());
    if (::rename(temporanea.c_str(), destinazione.c_str()) != 0) {
        const auto errore = Base::ErroreScrittura::di(Base::ErroreScrittura::Cosa::sostituisci, destinazione, errno);
        if (esiste(vecchia)) ::rename(vecchia.c_str(), destinazione.c_str());
        return fallita(errore.what());
    }
    if (esiste(vecchia)) rimuovi(vecchia);
    return nuovo;
}

void pulisci(Tempo::Istante adesso) {
    const std::string radice = cartellaCopie();
    bool leggibile = false;
    auto progetti = nomiIn(radice, &leggibile);
    if (!leggibile) return;

    struct Ricordata {
        std::string cartella;
        Tempo::Istante data;
        int64_t dimensione;
    };
    std::vector<Ricordata> ricordate;
    // Replaced copies waiting to be reused: the bytes their summary gives (no fewer than
    // those only they hold), and those only they hold once counted.
    struct Riuso {
        std::string cartella;
        std::optional<int64_t> riassunto;
        int64_t propri = 0;
    };
    std::vector<Riuso> riusiTenuti;
    int64_t inUso = 0;
    for (const auto& progetto : progetti) {
        if (progetto.front() == '.') continue;
        const std::string cartellaProgetto = radice + "/" + progetto;
        std::vector<std::string> riusi;
        for (const auto& nome : nomiIn(cartellaProgetto)) {
            const std::string p = cartellaProgetto + "/" + nome;
            // A replaced copy waiting to be reused lives as long as the copy it would become;
            // what it shares with a copy is counted there, the rest below.
            if (nome.starts_with(prefissoRiuso)) {
                riusi.push_back(nome);
                continue;
            }
            if (nome.front() == '.') {
                // A copy that another run is making holds room that counts; one that a
                // killed run left behind, or an old one it swapped out, goes now.
                if (File::togliAvanzo(p, secondiAvanzi) == File::Avanzo::inUso) inUso += byteSotto(p);
                continue;
            }
            auto r = leggiRiassunto(p);
            if (!r) continue;
            auto t = Collegamenti::data(r->data);
            if (!t) continue;
            if (oltre(adesso, *t, secondiVita)) {
                rimuovi(p);
                continue;
            }
            ricordate.push_back({p, *t, r->byte});
        }
        for (const auto& nome : riusi) {
            const std::string p = cartellaProgetto + "/" + nome;
            if (!esiste(cartellaProgetto + "/" + nome.substr(prefissoRiuso.size()) + "/elenco.json")) rimuovi(p);
            else {
                const auto r = leggiRiassunto(p);
                riusiTenuti.push_back({p, r ? std::optional(r->byte) : std::nullopt});
            }
        }
    }

    int64_t totale = inUso;
    for (const auto& r : ricordate)
        totale += r.dimensione;
    // A copy waiting to be reused shares most of its bytes with a copy counted above; its
    // own are counted file by file only when its summary leaves the total in doubt.
    int64_t alPiu = totale;
    bool inDubbio = false;
    for (const auto& r : riusiTenuti) {
        if (r.riassunto) alPiu += *r.riassunto;
        else inDubbio = true;
    }
    if (inDubbio || alPiu > massimoTotale)
        for (auto& r : riusiTenuti) totale += r.propri = byteSotto(r.cartella, true);
    // Over the limit, the copies waiting to be reused go first: they only save time.
    for (const auto& r : riusiTenuti) {
        if (totale <= massimoTotale) break;
        rimuovi(r.cartella);
        totale -= r.propri;
    }
    std::stable_sort(ricordate.begin(), ricordate.end(),
                     [](const auto& a, const auto& b) { return a.data < b.data; });
    for (const auto& r : ricordate) {
        if (totale <= massimoTotale) break;
        rimuovi(r.cartella);
        rimuovi(daRiusare(Percorso::cartella(r.cartella), Percorso::nome(r.cartella)));
        totale -= r.dimensione;
    }
}

std::optional<std::vector<FileLetto>> elenca(const std::string& progetto) {
    return Base::elencaConAttributi(Base::reale(progetto));
}

namespace {

StatoCopia confrontaCon(const std::string& cartellaP, const ElencoCopia& b, const std::vector<FileLetto>& elenco) {
    StatoCopia s{.quando = b.quando, .data = b.data, .ai = b.ai};
    const std::string cartellaCopia = dove(cartellaP, b.quando);
    // The listing names each file once, so when every file of the copy was found, none
    // is gone; the set of the files found is only needed when some are.
    size_t trovati = 0;
    std::optional<Base::Albero> albero; // opened when a file's bytes must be compared
    for (const auto& f : elenco) {
        if (!f.letto || !f.regolare) continue;
        const std::string& rel = f.relativo;
        auto it = b.voci.find(rel);
        // Carried bytes of a file that had already vanished are no file of the copy.
        if (it == b.voci.end() || it->second.sparito) {
            s.nuovi.push_back(rel);
            continue;
        }
        ++trovati;
        const VoceCopia& v = it->second;
        bool cambiato;
        if (f.dimensione != v.dimensione)
            cambiato = true;
        else if (f.data == v.data)
            cambiato = false;
        else if (v.copiato) {
            if (!albero) albero.emplace(cartellaP, File::Collegamenti::nessuno);
            File::Descrittore fd(albero->apri(rel));
            auto ora = fd.aperto() ? std::optional(Base::improntaDa(fd.fd())) : std::nullopt;
            auto prima = Base::impronta(salvato(cartellaCopia, rel));
            cambiato = !(ora && prima && *ora == *prima);
        } else
            cambiato = true;
        if (cambiato) s.modificati.push_back(rel);
    }

    const size_t nellaCopia = static_cast<size_t>(
        std::count_if(b.voci.begin(), b.voci.end(), [](const auto& v) { return !v.second.sparito; }));
    if (trovati < nellaCopia) {
        std::set<std::string_view> presenti;
        for (const auto& f : elenco)
            if (f.letto && f.regolare) presenti.insert(f.relativo);
        Assenze assenze(cartellaP);
        for (const auto& [rel, v] : b.voci)
            if (!v.sparito && !presenti.count(rel) && assenze.sparito(rel)) s.spariti.push_back(rel);
    }
    std::sort(s.spariti.begin(), s.spariti.end(),
              [](const auto& x, const auto& y) { return Base::ordinePython(x, y); });
    for (const auto& rel : s.spariti)
        if (b.voci.at(rel).copiato) s.recuperabili.push_back(rel);
    return s;
}

} // namespace

std::optional<StatoCopia> confronta(const std::string& progetto) {
    const std::string cartellaP = Base::reale(progetto);
    auto b = base(cartellaP);
    if (!b) return std::nullopt;
    auto elenco = elenca(cartellaP);
    if (!elenco) return std::nullopt;
    return confrontaCon(cartellaP, *b, *elenco);
}

ElencoEConfronto elencaEConfronta(const std::string& progetto) {
    const std::string cartellaP = Base::reale(progetto);
    // The lists of a large project's copies take about as long to decode as the project
    // takes to walk, so the walk runs on a thread of its own meanwhile. Not the other way
    // round: the lists are let go before the end of a large check, and what a finished
    // thread freed stays with the process, while the listing is kept to the end anyway.
    auto elencoAParte = Base::aParte([&cartellaP] { return elenca(cartellaP); });
    ElencoEConfronto r;
    r.copie = leggiCopie(cartellaP);
    r.elenco = elencoAParte.get();
    r.controllo = r.copie.controllo.has_value();
    auto copie = copieRecentiPrima(r.copie);
    if (r.elenco && !copie.empty()) r.stato = confrontaCon(cartellaP, *copie.front(), *r.elenco);
    return r;
}

std::optional<std::string> fileNellaCopia(const std::string& progetto, const std::string& relativo) {
    const std::string cartellaP = Base::reale(progetto);
    const CopieLette copie = leggiCopie(cartellaP);
    for (const ElencoCopia* e : copieRecentiPrima(copie)) {
        auto it = e->voci.find(relativo);
        if (it == e->voci.end() || !it->second.copiato) continue;
        std::string p = salvato(dove(cartellaP, e->quando), relativo);
        if (esiste(p)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> riga(const StatoCopia& s) {
    const bool it = Lingua::italiano();
    std::vector<std::string> parti;
    auto parte = [&](size_t n, const char* itUno, const char* itPiu, const char* enUno, const char* enPiu) {
        if (n == 0) return;
        parti.push_back(std::to_string(n) + " " + (it ? (n == 1 ? itUno : itPiu) : (n == 1 ? enUno : enPiu)));
    };
    parte(s.modificati.size(), "file cambiato", "file cambiati", "file changed", "files changed");
    parte(s.nuovi.size(), "nuovo", "nuovi", "new", "new");
    parte(s.spariti.size(), "sparito", "spariti", "gone", "gone");
    if (parti.empty()) return std::nullopt;
    return Testo::unisci(parti, ", ");
}

std::string daQuando(const StatoCopia& s) {
    if (s.quando == "inizio") {
        std::string nome;
        const auto& nomi = FineLavoro::nomi();
        if (s.ai && nomi.count(*s.ai))
            nome = nomi.at(*s.ai);
        else
            nome = L("l'AI", "the AI");
        return L("rispetto a prima che " + nome + " iniziasse", "compared with before " + nome + " started");
    }
    auto t = Collegamenti::data(s.data).value_or(Tempo::adesso());
    if (Lingua::italiano()) return "dal controllo del " + Tempo::formatta(t, "d/M 'alle' HH:mm", "it_IT");
    return "since the check on " + Tempo::formatta(t, "M/d 'at' h:mm a", "en_US");
}

} // namespace velmora::Copia
