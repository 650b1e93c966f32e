#include "riferimento/confronto.h"

#include "base/a_parte.h"
#include "base/elenco.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/git.h"
#include "base/identita.h"
#include "base/percorsi.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "base/trovati.h"
#include "base/vietate.h"
#include "riferimento/confronto_file.h"
#include "riferimento/letture_confronto.h"
#include "riferimento/testi_git.h"

#include <algorithm>
#include <future>
#include <unordered_set>

namespace velmora::Confronto {

namespace {

using Insieme = std::unordered_set<std::string>;

Insieme chiavi(const std::vector<std::string>& testi) {
    Insieme r;
    r.reserve(testi.size());
    for (const auto& t : testi) r.insert(chiaveTesto(t));
    return r;
}

void aggiungi(std::vector<std::string>& a, const std::vector<std::string>& b) { a.insert(a.end(), b.begin(), b.end()); }

// Calls `f(da, a)` on consecutive slices of [0, n), side by side when there are enough
// items for a thread to pay for itself; the calling thread takes the first slice.
template <class F> void aFette(size_t n, const F& f) {
    constexpr size_t perFilo = 1024, fili = 8;
    const size_t k = std::clamp<size_t>(n / perFilo, 1, fili);
    const size_t passo = (n + k - 1) / k;
    std::vector<std::future<void>> altri;
    for (size_t i = 1; i < k; ++i)
        altri.push_back(Base::aParte([&f, i, passo, n] { f(i * passo, std::min(n, (i + 1) * passo)); }));
    f(0, std::min(n, passo));
    for (auto& a : altri) a.get();
}

// Up to this many pairs the record of the pairs read is written beside what follows; a
// larger comparison writes it first, not to hold its lists meanwhile.
constexpr size_t coppieInsieme = 50'000;

// A content rule names a file of the project: an absolute path or a ".." would let an
// agent-written map make the check read elsewhere.
bool fuoriDalProgetto(const std::string& file) {
    if (!file.empty() && (file[0] == '/' || file[0] == '~')) return true;
    for (const auto& pezzo : Testo::dividi(file, '/', false))
        if (pezzo == "..") return true;
    return false;
}

// The reference's files: Git's tracked files when it lies in a work tree and Git tracks
// any there, else a walk.
struct ElencoRiferimento {
    std::vector<std::string> file;
    std::optional<std::string> radice, rel; // the Git root and the reference relative to it
    // Outside Git, what the walk read of each file, in the same order as `file`, which has
    // taken their paths.
    std::vector<Base::FileElencato> attributi;
};

ElencoRiferimento elencoRiferimento(const std::string& R) {
    ElencoRiferimento e;
    if (!Base::elencabile(R)) throw Base::Errore::riferimentoIlleggibile(R);
    e.radice = Base::radiceGit(R);
    if (!e.radice) {
        // Each file's attributes are read by the walk, through its open folder.
        if (auto a = Base::elencaConAttributi(R)) {
            e.attributi = std::move(*a);
            e.file.reserve(e.attributi.size());
            for (auto& f : e.attributi) e.file.push_back(std::move(f.relativo));
        } else {
            e.file = Base::elencaFile(R, {}); // throws what the walk throws
        }
        return e;
    }
    e.rel = Base::relativo(R, *e.radice);
    auto uscita = Base::git(*e.radice, {"--literal-pathspecs", "ls-files", "-z", "--", *e.rel});
    // A failed list is no empty reference: that would report the project as clean.
    if (!uscita) throw Base::Errore::riferimentoIlleggibile(R);
    for (const auto& riga : Testo::dividi(*uscita, '\0', false)) e.file.push_back(Base::relativoTesto(riga, *e.rel));
    if (!e.file.empty()) return e;
    // Nothing tracked: a folder that merely lies inside some other repository (a home folder
    // kept in Git) is read as a folder, or every project would compare as clean.
    auto cartella = Base::elencaFile(R, {});
    if (cartella.empty()) return e;
    e.file = std::move(cartella);
    e.radice.reset();
    e.rel.reset();
    return e;
}

} // namespace

struct RiferimentoElencato {
    std::string R; // absolute
    ElencoRiferimento elenco;
};

namespace {

// The profile's entry of the map, and the exclusions that the comparison applies.
const std::map<std::string, nlohmann::json>* voceProfilo(const Regole& regole,
                                                         const std::optional<std::string>& profilo) {
    auto it = regole.profili.find(profilo.value_or(""));
    return it == regole.profili.end() ? nullptr : &it->second;
}

std::vector<std::string> esclusioni(const Regole& regole, const std::map<std::string, nlohmann::json>* profilo) {
    std::vector<std::string> e = regole.escludi;
    if (profilo) {
        auto it = profilo->find("escludi");
        if (it != profilo->end() && it->second.is_array() &&
            std::all_of(it->second.begin(), it->second.end(), [](const auto& v) { return v.is_string(); }))
            for (const auto& v : it->second) e.push_back(v.template get<std::string>());
    }
    if (regole.file) {
        for (const auto& [chiave, tipo] : *regole.file)
            if (tipo == "non_va_nei_derivati") e.push_back(chiave);
        e.emplace_back("packages/*");
    }
    return e;
}

// What the judgement needs to know of the comparison.
struct Contesto {
    const std::string& P;
    const std::string& R;
    const std::vector<std::string>& L0;
    const std::vector<std::string>& E;
    const std::vector<std::string>& EV; // E followed by the never-open folders
    const std::vector<std::string>& V;
    const Base::Vietate& vietate;
};

Giudizio giudica(const EsitoConfronto& e, const Regole& regole, const std::vector<Scelta>& scelte, const Contesto& c) {
    Giudizio g;
    // Kinds and choices go by the exact path: a map or a choice names one file, and a
    // differently composed name is another file on disk.
    const auto& tipi = *regole.file;

    auto colloca = [&](const std::string& f, bool mancante) {
        auto it = tipi.find(f);
        if (it == tipi.end())
            g.senza_tipo.push_back(f);
        else if (it->second == "libera")
            g.libere_cambiate.push_back(f);
        else if (it->second == "opzionale" && mancante)
            g.opzionali_assenti.push_back(f);
        else
            g.problemi.push_back(f);
    };
    for (const auto& f : e.diversi) colloca(f, false);
    for (const auto& f : e.mancanti) colloca(f, true);

    Insieme scelti;
    for (const auto& s : scelte) {
        scelti.insert(s.file);
        (s.eDaRivedere() ? g.da_rivedere : g.volute).push_back(s);
    }
    std::erase_if(g.problemi, [&](const std::string& f) { return scelti.count(f) > 0; });

    Insieme taciute; // files of failed rules kept quiet by a choice
    for (const auto& regola : regole.regoleContenuto) {
        auto fi = regola.find("file"), ti = regola.find("deve_contenere");
        if (fi == regola.end() || ti == regola.end()) continue;
        const std::string& F = fi->second;
        if (fuoriDalProgetto(F) || Base::escluso(F, c.V)) continue;
        std::string percorso = Percorso::unisci(c.P, F);
        const auto trovato = c.vietate.contiene(percorso) ? std::nullopt : Base::trovatiNelFile(percorso, {ti->second});
        if (trovato && trovato->front()) continue;
        if (scelti.count(F))
            taciute.insert(chiaveTesto(F));
        else
            g.regole_contenuto.push_back(regola);
    }

    if (!g.volute.empty() || !g.da_rivedere.empty()) {
        Insieme identici = chiavi(e.identici);
        std::optional<Insieme> elencati; // the reference list before any filter, made when needed
        const bool confrontati = !e.identici.empty() || !e.diversi.empty();
        auto nonServe = [&](const Scelta& s) -> std::optional<std::string> {
            const std::string& f = s.file;
            std::string k = chiaveTesto(f);
            if (s.da == "solvenna" || taciute.count(k)) return std::nullopt;
            // Being identical, both files were read and their bytes are equal.
            if (identici.count(k)) return "uguale";
            if (!confrontati || f.empty() || f.find_first_of("*?[") != std::string::npos) return std::nullopt;
            if (!elencati) elencati = chiavi(c.L0);
            if (elencati->count(k) || Base::corrisponde(f, c.E) || Base::escluso(f, c.EV)) return std::nullopt;
            if (Base::sparitoDavvero(c.R, f) && Base::sparitoDavvero(c.P, f)) return "sparito";
            return std::nullopt;
        };
        for (auto& s : g.volute) s.non_serve_piu = nonServe(s);
        for (auto& s : g.da_rivedere) s.non_serve_piu = nonServe(s);
    }

    std::stable_sort(g.problemi.begin(), g.problemi.end(),
                     [](const auto& a, const auto& b) { return Base::ordinePython(a, b); });
    return g;
}

} // namespace

ElencoInAnticipo elencaInAnticipo(const std::string& derivato, const std::string& riferimento) {
    const std::string P = Base::assoluto(derivato), R = Base::assoluto(riferimento);
    return std::async(std::launch::async | std::launch::deferred, [P, R] {
               Base::maiAprire(P);
               Base::maiAprire(R);
               return std::make_shared<const RiferimentoElencato>(RiferimentoElencato{R, elencoRiferimento(R)});
           })
        .share();
}

size_t quantiElencati(const ElencoInAnticipo& e) {
    try {
        return e.valid() ? e.get()->elenco.file.size() : 0;
    } catch (...) {
        return 0; // the comparison reports it
    }
}

EsitoConfronto confronta(const std::string& derivato, const std::string& riferimento, const OpzioniConfronto& o) {
    const Regole& regole = o.regole;
    EsitoConfronto e;
    const std::string P = Base::assoluto(derivato), R = Base::assoluto(riferimento);
    e.derivato = P;
    e.riferimento = R;
    e.regole = regole.nome;

    // The never-open check comes before anything of either folder is read.
    std::vector<std::string> V = Base::maiAprire(P);
    aggiungi(V, Base::maiAprire(R));
    const auto vietate = Base::cartelleVietate();
    // Git's word on the project's first commit does not depend on what is compared: it is
    // asked while the files are read.
    auto nascitaP = std::async(std::launch::async | std::launch::deferred, [&P] { return nascita(P); });

    auto config = leggiConfig(P);
    e.profilo = config.profilo;
    e.lingua = config.lingua;

    const auto* profilo = voceProfilo(regole, e.profilo);
    const std::vector<std::string> E = esclusioni(regole, profilo);
    std::vector<std::string> EV = E;
    aggiungi(EV, V);

    std::shared_ptr<const RiferimentoElencato> anticipato;
    if (o.elencoRiferimento.valid()) anticipato = o.elencoRiferimento.get();
    std::optional<ElencoRiferimento> proprio;
    if (!anticipato || anticipato->R != R) proprio = elencoRiferimento(R);
    const ElencoRiferimento& elenco = proprio ? *proprio : anticipato->elenco;

    std::vector<std::string> L;
    L.reserve(elenco.file.size());
    for (const auto& f : elenco.file)
        if (!Base::corrisponde(f, E) && !Base::escluso(f, EV)) L.push_back(f);

    // A site in one language keeps only that language's files of the pattern.
    if (profilo && e.lingua) {
        auto it = profilo->find("solo_lingua_del_sito");
        if (it != profilo->end() && it->second.is_string()) {
            const std::string S = it->second.get<std::string>();
            const std::string M = Testo::sostituisci(S, "*", *e.lingua);
            std::erase_if(L, [&](const std::string& f) { return Base::combacia(f, S) && !Testo::uguali(f, M); });
        }
    }

    // Git lists in that order already.
    const auto perNome = [](const auto& a, const auto& b) { return Base::ordinePython(a, b); };
    if (!std::is_sorted(L.begin(), L.end(), perNome)) std::stable_sort(L.begin(), L.end(), perNome);
    // An index in the middle of a merge lists a path once per stage.
    L.erase(std::unique(L.begin(), L.end()), L.end());

    // What the last comparison read, read while the reference's side is looked at below and
    // the project may still be walked.
    auto lettePrima = std::async(std::launch::async | std::launch::deferred, [&] {
        return o.letture ? LettureConfronto::leggi(*o.letture, P, R) : LettureConfronto();
    });
    LettureConfronto ora;
    ora.riserva(L.size());
    // What the listings read of each path.
    using Noti = std::unordered_map<std::string_view, const Base::FileElencato*>;
    // The paths are the listing's own, or those of `percorsi` in the same order.
    auto noti = [](const std::vector<Base::FileElencato>* elenco,
                   const std::vector<std::string>* percorsi = nullptr) {
        Noti n;
        if (!elenco) return n;
        n.reserve(elenco->size());
        for (size_t i = 0; i < elenco->size(); ++i)
            n.emplace(percorsi ? (*percorsi)[i] : (*elenco)[i].relativo, &(*elenco)[i]);
        return n;
    };
    // The project's listing, when it is there already, is indexed meanwhile too.
    auto notiPrima = std::async(o.attendiElenco ? std::launch::deferred : std::launch::async,
                                [&] { return noti(o.elencoDerivato); });
    auto noto = [](const Noti& n, const std::string& f) -> const Base::FileElencato* {
        auto it = n.find(f);
        return it == n.end() ? nullptr : it->second;
    };
    // The reference's side of every pair is looked at while the project may still be
    // walked; no file's bytes are read before the moment below.
    Lato latoR(R, vietate), latoP(P, vietate);
    std::vector<Voce> vociR(L.size());
    {
        // One look at every reference file (a Git reference's listing has no attributes):
        // for a large reference the longest part of a pass over unchanged pairs, so it is
        // shared out in slices, each with a side of its own.
        const Noti notiR = noti(&elenco.attributi, &elenco.file);
        aFette(L.size(), [&](size_t da, size_t a) {
            std::optional<Lato> proprio;
            Lato& lato = da == 0 ? latoR : proprio.emplace(R, vietate);
            for (size_t i = da; i < a; ++i) vociR[i] = lato.guarda(L[i], noto(notiR, L[i]));
        });
    }
    LettureConfronto lette = lettePrima.get();
    Noti notiP = o.attendiElenco ? noti(o.attendiElenco()) : notiPrima.get();
    // Taken before any file is read: what changes from now on is read next time.
    const int64_t inizio = Base::istanteNs();
    // Each pair is judged on its own, so they are shared out in slices like the reference's
    // side above, what each gave kept by its place (a few dozen bytes a pair), and the lists
    // and the record made from that in order.
    const bool piccolo = L.size() <= coppieInsieme;
    enum class Coppia : uint8_t { assente, mancante, identica, diversa };
    struct Giudicata {
        Coppia coppia = Coppia::assente;
        bool ricorda = false;  // its answer goes into the record
        Base::Identita p{};    // the project's side, for the record
    };
    auto giudicaCoppia = [&](size_t i, Lato& lR, Lato& lP, Giudicata& g) {
        const std::string& f = L[i];
        const Voce& r = vociR[i];
        if (!r.esiste || r.cartella) return;
        const Voce p = lP.guarda(f, noto(notiP, f));
        if (!p.esiste || p.cartella) {
            g.coppia = Coppia::mancante;
            return;
        }
        // Sizes first: files of different sizes, or that cannot be read, differ without a
        // byte being read.
        bool uguali = false;
        if (r.regolare && p.regolare && !r.vietata && !p.vietata && r.dimensione == p.dimensione) {
            g.p = p.identita;
            if (const auto gia = lette.uguali(f, r.identita, p.identita)) {
                uguali = *gia;
                g.ricorda = true;
            } else {
                const File::Descrittore dr(lR.apri(f)), dp(lP.apri(f));
                const auto stessi = stessiByte(dr.fd(), dp.fd());
                uguali = stessi.value_or(false);
                // A pair that could not be opened or read whole this time (out of
                // descriptors, a read error) differs for this check only: it is not
                // remembered, so the next check reads it again.
                g.ricorda = stessi.has_value();
            }
        }
        g.coppia = uguali ? Coppia::identica : Coppia::diversa;
    };
    auto annota = [&](size_t i, const Giudicata& g) {
        if (g.coppia == Coppia::assente) return;
        if (g.coppia == Coppia::mancante) {
            e.mancanti.push_back(L[i]);
            return;
        }
        const bool uguali = g.coppia == Coppia::identica;
        if (g.ricorda) ora.registra(L[i], vociR[i].identita, g.p, uguali);
        (uguali ? e.identici : e.diversi).push_back(L[i]);
    };
    {
        std::vector<Giudicata> giudicate(L.size());
        aFette(L.size(), [&](size_t da, size_t a) {
            std::optional<Lato> propriR, propriP;
            Lato& lR = da == 0 ? latoR : propriR.emplace(R, vietate);
            Lato& lP = da == 0 ? latoP : propriP.emplace(P, vietate);
            for (size_t i = da; i < a; ++i) giudicaCoppia(i, lR, lP, giudicate[i]);
        });
        for (size_t i = 0; i < L.size(); ++i) annota(i, giudicate[i]);
    }
    // What only the pass above needed goes as soon as it is done: for a large project each
    // of these runs to megabytes. The record read goes before the new one is written.
    lette = LettureConfronto();
    vociR = {};
    notiP = {};
    // The record views the paths of L, and goes with them once written. A small one is
    // written on a thread of its own while the judgement below goes on; a large one first,
    // so that its lists are not held meanwhile. The future waits however this ends.
    std::future<void> scrittura = Base::aParte(
        [&P, &R, &o, inizio, ora = std::move(ora), L = std::move(L)]() mutable {
            if (o.letture) ora.scrivi(*o.letture, P, R, inizio);
            ora = LettureConfronto(); // it viewed the paths of L
            L = {};
        },
        piccolo);
    if (!piccolo) scrittura.wait();

    if (regole.file) e.giudizio = giudica(e, regole, o.scelte, Contesto{P, R, elenco.file, E, EV, V, vietate});

    e.nascita = nascitaP.get();

    if (elenco.radice) {
        const std::string& G = *elenco.radice;
        const std::string& rel = *elenco.rel;
        if (e.nascita) {
            std::vector<std::string> cercati = e.giudizio ? e.giudizio->problemi : e.diversi;
            aggiungi(cercati, e.giudizio ? e.giudizio->senza_tipo : e.mancanti);
            auto a = aggiornamenti(G, rel, e.nascita->istante, P, cercati);
            e.aggiornamenti_persi = std::move(a.persi);
            e.aggiornamenti_ricevuti = std::move(a.ricevuti);
        }
        if (e.giudizio) {
            for (auto& s : e.giudizio->volute) s.riferimento_cambiato = cambiato(s, G, rel);
            for (auto& s : e.giudizio->da_rivedere) s.riferimento_cambiato = cambiato(s, G, rel);
        }
    }
    scrittura.get();
    return e;
}

} // namespace velmora::Confronto
