#include "base/copia.h"

#include "base/collegamenti_data.h"
#include "base/copia_lettura.h"
#include "base/dati.h"
#include "base/elenco.h"
#include "base/file.h"
#include "base/fine_lavoro_base.h"
#include "base/fine_lavoro_nomi.h"
#include "base/git.h"
#include "base/json.h"
#include "base/lingua.h"
#include "base/percorsi.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "base/uuid.h"
#include "piattaforma/piattaforma.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace velmora::Copia {

namespace {

const char* const nomiCopie[] = {"inizio", "controllo"};

// The first 8 characters of a random UUID's text: enough to keep concurrent runs apart.
std::string casuale8() { return Base::uuid().substr(0, 8); }

Tempo::Istante istante(const struct timespec& t) {
    using namespace std::chrono;
    return Tempo::Istante(
        duration_cast<Tempo::Istante::duration>(seconds(t.tv_sec) + nanoseconds(t.tv_nsec)));
}

bool esiste(const std::string& percorso) {
    struct stat st {};
    return ::lstat(percorso.c_str(), &st) == 0;
}

void rimuovi(const std::string& percorso) {
    std::error_code e;
    std::filesystem::remove_all(percorso, e); // never follows links out of the folder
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

// The two copies' lists as read from their folders.
struct DueCopie {
    std::optional<ElencoCopia> inizio;
    std::optional<ElencoCopia> controllo;
};
DueCopie leggiDue(const std::string& progetto) {
    return {leggi(progetto, "inizio"), leggi(progetto, "controllo")};
}

// The copies of a project, newest first ("inizio" first on a tie).
std::vector<ElencoCopia> copieRecentiPrima(DueCopie c) {
    std::vector<ElencoCopia> r;
    auto& [inizio, controllo] = c;
    if (inizio && controllo && dataCopia(*inizio) < dataCopia(*controllo)) std::swap(inizio, controllo);
    if (inizio) r.push_back(std::move(*inizio));
    if (controllo) r.push_back(std::move(*controllo));
    return r;
}
std::vector<ElencoCopia> copieRecentiPrima(const std::string& progetto) {
    return copieRecentiPrima(leggiDue(progetto));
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

std::optional<ElencoCopia> base(const std::string& progetto) {
    auto copie = copieRecentiPrima(progetto);
    if (copie.empty()) return std::nullopt;
    return std::move(copie.front());
}

std::optional<ElencoCopia> fai(const std::string& progetto, const std::string& quando, const OpzioniFai& o) {
    const std::string cartellaP = Base::reale(progetto);
    if (Base::radiceGit(cartellaP)) return std::nullopt;
    auto elenco = elenca(cartellaP);
    if (!elenco) return std::nullopt;
    const Tempo::Istante adesso = o.adesso.value_or(Tempo::adesso());
    pulisci(adesso);

    const std::string radice = cartella(cartellaP);
    const std::string destinazione = radice + "/" + quando;
    const std::string temporanea = radice + "/." + quando + "-" + casuale8() + ".tmp";
    File::creaCartelle(temporanea + "/file");

    const bool troppi = static_cast<int64_t>(elenco->size()) > massimoFile;
    ElencoCopia nuovo{.cartella = cartellaP,
                      .quando = quando,
                      .data = Tempo::isoUtc(adesso, true),
                      .ai = o.ai,
                      .voci = {},
                      .soloElenco = troppi};

    // The regular files of the project, in listing order.
    std::vector<std::string> ordine;
    for (const auto& f : *elenco) {
        if (!f.letto || !f.regolare) continue;
        nuovo.voci[f.relativo] = VoceCopia{.dimensione = f.dimensione, .data = f.data, .copiato = false};
        ordine.push_back(f.relativo);
    }

    int64_t copiati = 0;
    auto copiaIn = [&](const std::string& da, const std::string& rel, int64_t dimensione) {
        std::string a = salvato(temporanea, rel);
        File::creaCartelle(Percorso::cartella(a));
        if (!File::copia(da, a, static_cast<uint64_t>(dimensione))) return false;
        copiati += dimensione;
        return true;
    };
    auto entra = [&](int64_t dimensione) {
        return dimensione <= massimoFileCopiato && copiati + dimensione <= massimoPerProgetto;
    };

    // Files that vanished from the project while the copy being replaced held their bytes
    // go on into the new copy: the user may have been told that their content is kept,
    // and the replaced copy is about to be removed. They come first, since the project
    // still has the other files, and are dropped 14 days after they vanished.
    if (auto vecchio = leggi(cartellaP, quando)) {
        std::vector<ElencoCopia> altre;
        for (const char* n : nomiCopie)
            if (n != quando)
                if (auto e = leggi(cartellaP, n)) altre.push_back(std::move(*e));
        auto tenutoAltrove = [&](const std::string& rel) {
            return std::any_of(altre.begin(), altre.end(), [&](const ElencoCopia& e) {
                auto it = e.voci.find(rel);
                return it != e.voci.end() && it->second.copiato &&
                       esiste(salvato(dove(cartellaP, e.quando), rel));
            });
        };
        const std::string cartellaVecchia = dove(cartellaP, quando);
        for (const auto& [rel, v] : vecchio->voci) {
            if (!v.copiato || nuovo.voci.count(rel) || !relativoPulito(rel) || tenutoAltrove(rel)) continue;
            std::string da = v.sparito.value_or(nuovo.data);
            auto t = Collegamenti::data(da);
            if (!t || oltre(adesso, *t, secondiVita) || v.dimensione < 0 || !entra(v.dimensione)) continue;
            if (!copiaIn(salvato(cartellaVecchia, rel), rel, v.dimensione)) continue;
            nuovo.voci[rel] =
                VoceCopia{.dimensione = v.dimensione, .data = v.data, .copiato = true, .sparito = da};
        }
    }

    for (const auto& rel : ordine) {
        VoceCopia& v = nuovo.voci[rel];
        if (troppi || Base::corrisponde(rel, Base::segreti()) || !entra(v.dimensione)) continue;
        v.copiato = copiaIn(Percorso::unisci(cartellaP, rel), rel, v.dimensione);
    }

    if (!File::scriviAtomicoSilenzioso(temporanea + "/elenco.json", Json::compatto(nlohmann::json(nuovo)))) {
        rimuovi(temporanea);
        return std::nullopt;
    }

    // One rename puts the whole copy in place, so a reader never sees half of it.
    const std::string vecchia = radice + "/.vecchia-" + quando + "-" + casuale8();
    if (esiste(destinazione)) ::rename(destinazione.c_str(), vecchia.c_str());
    if (::rename(temporanea.c_str(), destinazione.c_str()) != 0) {
        rimuovi(temporanea);
        if (esiste(vecchia)) ::rename(vecchia.c_str(), destinazione.c_str());
        return std::nullopt;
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
    for (const auto& progetto : progetti) {
        if (progetto.front() == '.') continue;
        const std::string cartellaProgetto = radice + "/" + progetto;
        for (const auto& nome : nomiIn(cartellaProgetto)) {
            const std::string p = cartellaProgetto + "/" + nome;
            if (nome.front() == '.') {
                // A temporary or previous copy that an interrupted run left behind.
                struct stat st {};
                if (::lstat(p.c_str(), &st) == 0 && oltre(adesso, istante(Piattaforma::modificato(st)), secondiAvanzi))
                    rimuovi(p);
                continue;
            }
            auto e = leggiElenco(p);
            if (!e) continue;
            auto t = Collegamenti::data(e->data);
            if (!t) continue;
            if (oltre(adesso, *t, secondiVita)) {
                rimuovi(p);
                continue;
            }
            int64_t dimensione = 0;
            for (const auto& [rel, v] : e->voci)
                if (v.copiato) dimensione += v.dimensione;
            ricordate.push_back({p, *t, dimensione});
        }
    }

    int64_t totale = 0;
    for (const auto& r : ricordate)
        totale += r.dimensione;
    std::stable_sort(ricordate.begin(), ricordate.end(),
                     [](const auto& a, const auto& b) { return a.data < b.data; });
    for (const auto& r : ricordate) {
        if (totale <= massimoTotale) break;
        rimuovi(r.cartella);
        totale -= r.dimensione;
    }
}

std::optional<std::vector<FileLetto>> elenca(const std::string& progetto) {
    const std::string cartellaP = Base::reale(progetto);
    std::vector<FileLetto> r;
    try {
        // Each file's own attributes (links not followed) read through its folder while
        // the walk has it open: a whole path resolved again for every file costs as much
        // as the walk itself.
        Base::percorriFile(cartellaP, [&](std::string&& relativo, int cartella, size_t inizioNome) {
            FileLetto& f = r.emplace_back(FileLetto{.relativo = std::move(relativo)});
            struct stat st {};
            if (::fstatat(cartella, f.relativo.c_str() + inizioNome, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                f.letto = true;
                f.regolare = S_ISREG(st.st_mode);
                f.dimensione = static_cast<int64_t>(st.st_size);
                f.data = static_cast<double>(Piattaforma::modificato(st).tv_sec) + static_cast<double>(Piattaforma::modificato(st).tv_nsec) / 1e9;
            }
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return r;
}

namespace {

StatoCopia confrontaCon(const std::string& cartellaP, const ElencoCopia& b, const std::vector<FileLetto>& elenco) {
    StatoCopia s{.quando = b.quando, .data = b.data, .ai = b.ai};
    const std::string cartellaCopia = dove(cartellaP, b.quando);
    // The listing names each file once, so when every file of the copy was found, none
    // is gone; the set of the files found is only needed when some are.
    size_t trovati = 0;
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
            auto ora = Base::impronta(Percorso::unisci(cartellaP, rel));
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
        for (const auto& [rel, v] : b.voci)
            if (!v.sparito && !presenti.count(rel)) s.spariti.push_back(rel);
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
    // takes to walk, so they are read on a thread of their own meanwhile.
    std::future<DueCopie> lettura;
    try {
        lettura = std::async(std::launch::async, [&cartellaP] { return leggiDue(cartellaP); });
    } catch (const std::system_error&) {
        // No thread to be had: one after the other.
    }
    ElencoEConfronto r;
    r.elenco = elenca(cartellaP);
    DueCopie due = lettura.valid() ? lettura.get() : leggiDue(cartellaP);
    r.controllo = due.controllo.has_value();
    auto copie = copieRecentiPrima(std::move(due));
    if (r.elenco && !copie.empty()) r.stato = confrontaCon(cartellaP, copie.front(), *r.elenco);
    return r;
}

std::optional<std::string> fileNellaCopia(const std::string& progetto, const std::string& relativo) {
    const std::string cartellaP = Base::reale(progetto);
    for (const auto& e : copieRecentiPrima(cartellaP)) {
        auto it = e.voci.find(relativo);
        if (it == e.voci.end() || !it->second.copiato) continue;
        std::string p = salvato(dove(cartellaP, e.quando), relativo);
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
