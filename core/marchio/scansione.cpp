#include "marchio/scansione.h"

#include "base/a_parte.h"
#include "base/blocchi.h"
#include "base/elenco.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/percorsi.h"
#include "base/regex.h"
#include "base/schemi.h"
#include "base/testo.h"
#include "marchio/cache_letture.h"
#include "marchio/colori.h"
#include "marchio/documenti_office.h"
#include "marchio/font.h"
#include "marchio/lettori_css.h"
#include "marchio/lettura.h"
#include "marchio/pdf.h"
#include "marchio/raccolta_salvata.h"
#include "marchio/rtf.h"
#include "marchio/stato.h"
#include "piattaforma/piattaforma.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <span>
#include <set>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>

namespace velmora::Marchio {

namespace {

template <size_t N> bool tra(const std::array<std::string_view, N>& insieme, std::string_view e) {
    return std::find(insieme.begin(), insieme.end(), e) != insieme.end();
}

// Some folder component of the relative path (not the last component) is skipped.
bool sottoCartellaSaltata(std::string_view relativo) {
    size_t inizio = 0;
    for (size_t fine; (fine = relativo.find('/', inizio)) != std::string_view::npos; inizio = fine + 1)
        if (tra(saltaCartelle, relativo.substr(inizio, fine - inizio))) return true;
    return false;
}

// Milliseconds since 1970, cut toward zero (also before 1970).
int64_t millisecondi(const struct timespec& t) {
    int64_t s = static_cast<int64_t>(t.tv_sec), ns = static_cast<int64_t>(t.tv_nsec);
    if (s >= 0 || ns == 0) return s * 1000 + ns / 1000000;
    return (s + 1) * 1000 - (1000000000 - ns) / 1000000;
}

struct Attributi {
    int64_t dimensione = 0;
    std::string firma;
};

std::optional<Attributi> attributi(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    int64_t d = static_cast<int64_t>(st.st_size);
    return Attributi{d, std::to_string(d) + "-" + std::to_string(millisecondi(Piattaforma::modificato(st)))};
}

std::optional<Attributi> attributi(const std::string& percorso) {
    struct stat st {};
    if (::stat(percorso.c_str(), &st) != 0) return std::nullopt;
    return attributi(st);
}

// A listed regular file's own attributes are those of the file (no link to follow).
Attributi attributi(const Base::FileElencato& f) {
    const int64_t ms = f.identita.modificato / 1'000'000; // cut toward zero, as above
    return Attributi{f.dimensione, std::to_string(f.dimensione) + "-" + std::to_string(ms)};
}

std::optional<Attributi> attributi(const File::Descrittore& file) {
    struct stat st {};
    if (!file.aperto() || ::fstat(file.fd(), &st) != 0) return std::nullopt;
    return attributi(st);
}

// Without repeats, the first of each kept, in order.
void senzaRipetizioni(std::vector<std::string>& v) {
    if (v.size() < 2) return;
    // Which to keep first, looked up as views (no copy of each text), then the kept moved
    // up: a view into a string that is moved would no longer hold its text.
    std::unordered_set<std::string_view> visti;
    visti.reserve(v.size());
    std::vector<bool> tieni(v.size());
    for (size_t i = 0; i < v.size(); ++i) tieni[i] = visti.insert(v[i]).second;
    size_t n = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!tieni[i]) continue;
        if (n != i) v[n] = std::move(v[i]);
        ++n;
    }
    v.resize(n);
}

void pulisci(LettoMarchio& l) {
    senzaRipetizioni(l.colori);
    std::vector<std::string> nomi;
    nomi.reserve(l.caratteri.size());
    for (const auto& c : l.caratteri)
        if (auto n = carattere(c)) nomi.push_back(std::move(*n));
    senzaRipetizioni(nomi);
    l.caratteri = std::move(nomi);
    senzaRipetizioni(l.grezzi);
    senzaRipetizioni(l.principali.colori);
    senzaRipetizioni(l.principali.caratteri);
}

constexpr size_t limiteRisolto = 4096;
constexpr int sostituzioniMassime = 5;

// Resolves the var() references of a value; `unico` gives the one value of a property
// (its name in lower case), or nothing when it is unknown or has several.
template <class Unico> std::optional<std::string> risolviCon(std::string_view valore, const Unico& unico) {
    if (valore.find('(') == std::string_view::npos) return std::string(valore);
    static const Testo::Regex riferimento(R"(var\(\s*(--[a-zA-Z0-9_-]+)\s*(?:,[^)]*)?\))",
                                          Testo::Regex::senzaMaiuscole);
    std::string v(valore);
    for (int fatte = 0;; ++fatte) {
        // Every reference ends at a ")": the text after the last one is not searched, as a
        // search from each "var(" there would read on to the end in vain.
        const size_t chiusa = v.rfind(')');
        if (chiusa == std::string::npos) return v;
        auto m = riferimento.prima(std::string_view(v).substr(0, chiusa + 1));
        if (!m || fatte == sostituzioniMassime) return v;
        // A chain of references that doubles at every step must not grow without bound.
        if (v.size() > limiteRisolto) return std::nullopt;
        std::string nome = (*m)[1];
        for (char& c : nome)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const std::optional<std::string_view> con = unico(nome);
        if (!con) return std::nullopt;
        const std::string rif = (*m)[0];
        size_t volte = 0;
        for (size_t p = v.find(rif); p != std::string::npos; p = v.find(rif, p + rif.size())) ++volte;
        if (v.size() - volte * rif.size() + volte * con->size() > limiteRisolto) return std::nullopt;
        v = Testo::sostituisci(std::move(v), rif, *con);
    }
}

// One file's reading, in listing order: its path and its texts in a store of views.
struct Lettura {
    const std::string* percorso;
    const Magazzino* magazzino;
    LettoVista letto;
};
using Letture = std::vector<Lettura>;

// The files of one colour, font or pair while the readings are folded. Readings come one
// at a time, so a file already listed is the one of the last reading that added to it.
struct Elenco {
    std::vector<std::string_view> file;
    size_t ultima = SIZE_MAX;

    void aggiungi(size_t lettura, const std::string& percorso) {
        if (ultima == lettura) return;
        ultima = lettura;
        file.push_back(percorso);
    }
};

// A pair as written: text value, background value, needed ratio.
struct Scritta {
    std::string_view testo, sfondo, serve;
    bool operator==(const Scritta&) const = default;
};
struct HashScritta {
    size_t operator()(const Scritta& s) const {
        std::hash<std::string_view> h;
        return (h(s.testo) * 31 + h(s.sfondo)) * 31 + h(s.serve);
    }
};
// What a pair measures: its key "<text>|<background>" when it is too weak to read.
struct Misura {
    std::optional<std::string> chiave;
    std::string testo, sfondo;
    double rapporto = 0, serve = 0;
};

// Folds the readings, in scan order, into the collection. Values repeat a great deal
// across the files of one project (a palette, a few fonts, the same pairs), so each
// distinct value is resolved, cleaned, keyed and measured once, and the texts of the
// readings are looked up in place, without copies.
void unisci(const Letture& letture, Raccolta& r) {
    // Custom properties of the whole project: only whether each has exactly one value
    // matters, so the first value and whether another one differs are enough.
    struct Proprieta {
        std::optional<std::string_view> unico;
        bool altri = false;
    };
    std::unordered_map<std::string_view, Proprieta> proprieta;
    for (const Lettura& l : letture) {
        const Magazzino& m = *l.magazzino;
        for (uint32_t k = 0; k < l.letto.variabili.quanti; ++k) {
            const auto& [nome, valori] = m.variabili[l.letto.variabili.da + k];
            for (std::string_view v : m.di(valori)) {
                Proprieta& p = proprieta[nome];
                if (!p.unico)
                    p.unico = v;
                else if (!p.altri && *p.unico != v)
                    p.altri = true;
            }
        }
    }
    auto unico = [&](const std::string& nome) -> std::optional<std::string_view> {
        auto it = proprieta.find(nome);
        if (it == proprieta.end() || it->second.altri) return std::nullopt;
        return it->second.unico;
    };
    // A value -> its one solid colour.
    std::unordered_map<std::string, std::optional<std::string>> solidi;
    auto solido = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
        if (!v) return std::nullopt;
        auto it = solidi.find(*v);
        if (it == solidi.end()) it = solidi.emplace(*v, coloreSolido(*v)).first;
        return it->second;
    };

    std::unordered_map<std::string_view, Elenco> colori;
    // Font key -> (first name met, files).
    std::unordered_map<std::string, std::pair<std::string, Elenco>> caratteri;
    std::unordered_map<std::string_view, Elenco> coppie;
    std::unordered_map<std::string_view, const Misura*> misurePerChiave;

    // Name -> its key when it counts as a font; raw font value -> its clean name.
    std::unordered_map<std::string_view, std::optional<std::string>> chiavi;
    std::unordered_map<std::string_view, std::optional<std::string>> grezzi;
    std::unordered_map<Scritta, Misura, HashScritta> misure;

    auto misura = [&](std::span<const std::string_view> c) -> const Misura& {
        Scritta k{c[0], c[1], c[2]};
        auto it = misure.find(k);
        if (it != misure.end()) return it->second;
        Misura m;
        auto ct = solido(risolviCon(c[0], unico));
        auto cs = solido(risolviCon(c[1], unico));
        auto serve = decimale(c[2]);
        if (ct && cs && serve) {
            m.rapporto = contrasto(*ct, *cs);
            m.serve = *serve;
            if (m.serve > m.rapporto) {
                m.chiave = *ct + "|" + *cs;
                m.testo = std::move(*ct);
                m.sfondo = std::move(*cs);
            }
        }
        return misure.emplace(k, std::move(m)).first->second;
    };

    std::unordered_set<std::string_view> coloriPrincipali;
    std::unordered_set<std::string> chiaviPrincipali;
    for (size_t i = 0; i < letture.size(); ++i) {
        const std::string& percorso = *letture[i].percorso;
        const Magazzino& m = *letture[i].magazzino;
        const LettoVista& l = letture[i].letto;
        for (std::string_view c : m.di(l.colori)) colori[c].aggiungi(i, percorso);

        auto carattere = [&](std::string_view nome) {
            auto k = chiavi.find(nome);
            if (k == chiavi.end())
                k = chiavi.emplace(nome, valido(nome) ? std::optional(chiave(nome)) : std::nullopt).first;
            if (!k->second) return;
            auto it = caratteri.find(*k->second);
            if (it == caratteri.end())
                it = caratteri.emplace(*k->second, std::make_pair(std::string(nome), Elenco{})).first;
            it->second.second.aggiungi(i, percorso);
        };
        for (std::string_view n : m.di(l.caratteri)) carattere(n);
        for (std::string_view g : m.di(l.grezzi)) {
            auto it = grezzi.find(g);
            if (it == grezzi.end()) {
                auto v = risolviCon(g, unico);
                it = grezzi.emplace(g, v ? Marchio::carattere(primoCarattere(*v)) : std::nullopt).first;
            }
            if (it->second) carattere(*it->second);
        }

        for (uint32_t k = 0; k < l.coppie.quanti; ++k) {
            auto c = m.di(m.coppie[l.coppie.da + k]);
            if (c.size() != 3) continue;
            const Misura& mis = misura(c);
            if (!mis.chiave) continue;
            auto [it, nuova] = coppie.try_emplace(*mis.chiave);
            if (nuova) misurePerChiave.emplace(*mis.chiave, &mis);
            it->second.aggiungi(i, percorso);
        }

        for (std::string_view c : m.di(l.principaliColori))
            if (coloriPrincipali.insert(c).second) r.principali.colori.emplace_back(c);
        for (std::string_view n : m.di(l.principaliCaratteri))
            if (chiaviPrincipali.insert(chiave(n)).second) r.principali.caratteri.emplace_back(n);
    }
    for (auto& [k, v] : colori) r.colori.emplace(k, std::move(v.file));
    for (auto& [k, v] : caratteri) r.caratteri.emplace(k, std::make_pair(std::move(v.first), std::move(v.second.file)));
    for (auto& [k, v] : coppie) {
        // The first reading that met the pair gives its measure.
        const Misura& m = *misurePerChiave.at(k);
        r.coppie.emplace(k, CoppiaRaccolta{m.testo, m.sfondo, m.rapporto, m.serve, std::move(v.file)});
    }
}

// An image the scan signs: never read, only its signature kept.
bool immagineFirmata(const std::string& relativo) {
    return tra(immagini, estensione(relativo)) && !sottoCartellaSaltata(relativo);
}

bool daFirmare(const std::string& relativo) { return immagineFirmata(relativo) || daLeggere(relativo); }

} // namespace

std::string estensione(std::string_view percorso) {
    size_t barra = percorso.rfind('/');
    std::string_view nome = barra == std::string_view::npos ? percorso : percorso.substr(barra + 1);
    size_t punto = nome.rfind('.');
    if (punto == std::string_view::npos) return {};
    std::string e(nome.substr(punto + 1));
    if (!Testo::ascii(e)) return Testo::minuscole(e);
    for (char& c : e)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return e;
}

bool daLeggere(const std::string& relativo) {
    std::string e = estensione(relativo);
    if (!tra(testo, e) && !tra(pagine, e) && !tra(archivi, e) && e != "svg" && e != "rtf" && e != "pdf" && e != "ai")
        return false;
    if (relativo.find(".min.") != std::string::npos) return false;
    if (sottoCartellaSaltata(relativo)) return false;
    return !Base::corrisponde(relativo, Base::segreti());
}

std::optional<std::string> firma(const std::string& percorso) {
    auto a = attributi(percorso);
    if (!a) return std::nullopt;
    return std::move(a->firma);
}

LettoMarchio leggi(const std::string& percorso, bool& completo) {
    return leggi(File::Descrittore(File::apriRegolare(percorso)), estensione(percorso), completo);
}

LettoMarchio leggi(File::Descrittore file, const std::string& e, bool& completo, std::optional<int64_t> dimensione) {
    completo = true;
    // The patterns run in time linear in the file; should one still be cut short by its
    // work limit, what it gave is only part of the file.
    const Testo::Regex::Sorveglianza sorveglianza;
    LettoMarchio l;
    // Regular files only, never more than the scan's limit: a file that grew past it since
    // it was signed, or cannot be read now, reads as empty and incomplete.
    // The bytes go into a buffer kept on this thread from file to file (taken while in use),
    // so that its room is neither allocated nor filled again for every file.
    thread_local std::string scorta;
    std::string spazio = std::exchange(scorta, {}), riparato;
    auto testoDelFile = [&]() -> std::string_view {
        auto n = File::leggiTuttoIn(file.fd(), static_cast<uint64_t>(massimo), spazio, dimensione);
        if (!n) {
            completo = false;
            return {};
        }
        const std::string_view byte(spazio.data(), *n);
        if (Testo::utf8Valido(byte)) return byte;
        riparato = Testo::utf8Riparato(std::string(byte));
        return riparato;
    };
    if (tra(testo, e))
        leggiCSS(testoDelFile(), l);
    else if (tra(pagine, e))
        leggiHTML(testoDelFile(), l, false);
    else if (e == "svg")
        leggiHTML(testoDelFile(), l, true);
    else if (e == "rtf")
        leggiRTF(testoDelFile(), l);
    else if (e == "pdf" || e == "ai")
        completo = leggiPDF(std::move(file), l);
    else if (tra(archivi, e))
        completo = leggiOffice(std::move(file), e, l);
    if (sorveglianza.interrotta()) completo = false;
    if (spazio.size() <= 4u << 20) scorta = std::move(spazio);
    pulisci(l);
    return l;
}

LettoMarchio leggi(const std::string& percorso) {
    bool completo = true;
    return leggi(percorso, completo);
}

std::optional<std::string> risolvi(const std::string& valore,
                                   const std::map<std::string, std::set<std::string>>& proprieta) {
    return risolviCon(valore, [&](const std::string& nome) -> std::optional<std::string_view> {
        auto it = proprieta.find(nome);
        if (it == proprieta.end() || it->second.size() != 1) return std::nullopt;
        return *it->second.begin();
    });
}

// What the last scan left: the collection it made, while the cache is the one it made it
// from, or else the cache itself.
struct Precedente {
    std::string radice;
    RaccoltaSalvata salvata;
    std::optional<Raccolta> salvataDecodificata;
    CacheLetta cache; // read when there is no saved collection
};

namespace {

// The saved collection is decoded at once when `decodifica` (it is the likely outcome, and
// read beside other work it costs that work nothing); otherwise only once the files are
// known to be the same.
Precedente precedenteDi(const std::string& radice, bool decodifica) {
    Precedente p;
    p.radice = radice;
    p.salvata = RaccoltaSalvata::leggi(radice);
    if (Raccolta s; p.salvata.valida() && (!decodifica || p.salvata.dai(s))) {
        if (decodifica) p.salvataDecodificata = std::move(s);
    } else {
        p.salvata = RaccoltaSalvata();
        p.cache = CacheLetta::leggi(radice);
    }
    return p;
}

} // namespace

std::shared_ptr<Precedente> leggiPrecedente(const std::string& cartella) {
    return std::make_shared<Precedente>(precedenteDi(Base::reale(cartella), true));
}

Raccolta raccogli(const std::string& cartella, const std::vector<Base::FileElencato>* elencoDato,
                  std::shared_ptr<Precedente> letto) {
    Raccolta r;
    const std::string radice = Base::reale(cartella);
    if (letto && letto->radice != radice) letto.reset();
    std::optional<std::vector<Base::FileElencato>> elencoProprio;
    Precedente precedente;
    if (letto)
        precedente = std::move(*letto);
    else if (elencoDato)
        precedente = precedenteDi(radice, false);
    if (!elencoDato) {
        // The cache (in the data folder), unless read already, is read while the project is
        // walked: the two take about as long, one mostly in the system, the other decoding.
        std::future<Precedente> lettura;
        if (!letto) lettura = Base::aParte([&radice] { return precedenteDi(radice, true); });
        // Only the files the scan reads or signs are looked at. A folder that cannot be
        // listed, or a never-open one: what was read of the cache is not used, nor written.
        elencoProprio = Base::elencaConAttributi(radice, daFirmare);
        if (lettura.valid()) precedente = lettura.get();
        if (!elencoProprio) return r;
    }
    const std::vector<Base::FileElencato>& elenco = elencoDato ? *elencoDato : *elencoProprio;
    r.elencata = true;

    // Each file is opened again through its folders, never through a link that took a
    // folder's place since the walk, and signed and read through that one descriptor.
    const Base::Albero albero(radice);
    // A file's signature as the scan takes it (nothing for a file it passes over); a file
    // that must be looked at is opened, and stays open in `file` for reading.
    auto esamina = [&](const Base::FileElencato& f, File::Descrittore& file) -> std::optional<Attributi> {
        // A plain file that the listing looked at needs no look of its own until it must be
        // read; a link, or anything the listing could not tell, is opened to see.
        if (f.letto && !f.collegamento) {
            if (!f.regolare) return std::nullopt;
            return attributi(f);
        }
        file = File::Descrittore(albero.apri(f.relativo));
        return attributi(file);
    };
    // The scan's own walk kept only files it reads or signs.
    auto tenuto = [&](const std::string& rel, bool immagine) { return immagine || !elencoDato || daLeggere(rel); };

    // Nothing changed since the collection was saved (the same files with the same
    // signatures, in the same order, and the same cache): it is taken as it is.
    if (precedente.salvata.valida()) {
        size_t i = 0;
        bool stesso = true;
        for (const Base::FileElencato& f : elenco) {
            const std::string& rel = f.relativo;
            const bool immagine = immagineFirmata(rel);
            if (!tenuto(rel, immagine)) continue;
            File::Descrittore file;
            auto a = esamina(f, file);
            if (!a) continue;
            if (immagine) {
                r.immagini.emplace(rel, std::move(a->firma));
                continue;
            }
            if (a->dimensione > massimo) continue;
            stesso = i < precedente.salvata.quanti() && precedente.salvata.stesso(i, rel, a->firma);
            if (!stesso) break;
            ++i;
        }
        if (Raccolta s; stesso && i == precedente.salvata.quanti() &&
                        (precedente.salvataDecodificata || precedente.salvata.dai(s))) {
            if (precedente.salvataDecodificata) s = std::move(*precedente.salvataDecodificata);
            s.immagini = std::move(r.immagini);
            s.elencata = true;
            return s;
        }
        r.immagini.clear();
    }
    if (precedente.salvata.valida()) precedente.cache = CacheLetta::leggi(radice);
    const CacheLetta& vecchia = precedente.cache;

    // What is read now, and its texts; entries kept from the cache stay views into it.
    Base::Blocchi fresche;
    bool lettiOra = false; // some file was read now, not taken from the cache
    std::deque<std::string> firme;
    Magazzino nuovi;
    // Room for a few dozen texts per file of the listing, taken up front: only address space
    // until the views fill it, and the list is seldom moved (onto fresh pages) as it grows.
    // Style sheets and pages give some fifty texts each.
    nuovi.testi.reserve(elenco.size() * 64);
    std::vector<VoceDaScrivere> nuova;
    nuova.reserve(elenco.size());
    Letture letture;
    letture.reserve(elenco.size());
    bool cambiata = false;
    // The readings taken from the cache, while every one is.
    std::vector<std::pair<std::string_view, std::string_view>> dallaCache;
    // Files read again whose reading is the cache's (an edit that touched no colour or font).
    // Their entries stay as they are, under the old signature, so the cache is not rewritten
    // for them; each later scan reads them again (and saves no collection), and past a few of
    // them the cache is rewritten with the signatures of now.
    constexpr size_t riletteAmmesse = 32;
    size_t rilette = 0;

    for (const Base::FileElencato& f : elenco) {
        const std::string& rel = f.relativo;
        const bool immagine = immagineFirmata(rel);
        if (!tenuto(rel, immagine)) continue;
        File::Descrittore file;
        std::optional<Attributi> a = esamina(f, file);
        if (!a) continue;
        if (immagine) {
            r.immagini.emplace(rel, std::move(a->firma));
            continue;
        }
        if (a->dimensione > massimo) continue;

        const CacheLetta::Voce* v = vecchia.trova(rel);
        if (v && v->firma == a->firma) {
            nuova.push_back({rel, v->firma, &vecchia.magazzino(), v->letto});
            letture.push_back({&rel, &vecchia.magazzino(), v->letto});
            dallaCache.emplace_back(rel, v->firma);
            continue;
        }
        if (!file.aperto()) {
            // Read through a descriptor of its own, signed by that descriptor: the file may
            // have changed since it was listed.
            file = File::Descrittore(albero.apri(rel));
            a = attributi(file);
            if (!a || a->dimensione > massimo) continue;
        }
        bool completo = true;
        const size_t testi = nuovi.testi.size(), variabili = nuovi.variabili.size();
        const LettoMarchio l = leggi(std::move(file), estensione(rel), completo, a->dimensione);
        if (completo && v && vecchia.magazzino().letto(v->letto) == l) {
            const std::string& firma = firme.emplace_back(std::move(a->firma));
            nuova.push_back({rel, firma, &vecchia.magazzino(), v->letto});
            letture.push_back({&rel, &vecchia.magazzino(), v->letto});
            lettiOra = true;
            ++rilette;
            continue;
        }
        lettiOra = true;
        const LettoVista vista = nuovi.aggiungi(l);
        // The store's new views move from the reading, dropped at the end of this turn, to
        // copies of its texts.
        for (size_t k = testi; k < nuovi.testi.size(); ++k) nuovi.testi[k] = fresche.copia(nuovi.testi[k]);
        for (size_t k = variabili; k < nuovi.variabili.size(); ++k)
            nuovi.variabili[k].first = fresche.copia(nuovi.variabili[k].first);
        letture.push_back({&rel, &nuovi, vista});
        if (completo) {
            nuova.push_back({rel, firme.emplace_back(std::move(a->firma)), &nuovi, vista});
            cambiata = true;
            continue;
        }
        // A partial reading counts for this scan only. An older good entry stays in the
        // cache under its old signature, so the next scan reads the file again.
        if (v) nuova.push_back({rel, v->firma, &vecchia.magazzino(), v->letto});
    }

    File::creaCartelle(cartellaDati());
    const bool riscritta = cambiata || nuova.size() != vecchia.size() || rilette > riletteAmmesse;
    // The cache is written on a thread of its own while the readings are folded: both only
    // read what the loop above gathered. The future, declared after all of it, waits for
    // the writing however this scan ends.
    std::future<void> scrittura;
    if (riscritta) {
        std::sort(nuova.begin(), nuova.end(), [](const auto& a, const auto& b) { return a.percorso < b.percorso; });
        scrittura = Base::aParte([&] {
            File::scriviAtomicoSilenzioso(fileCache(radice), [&](const File::Pezzo& pezzo) { testoCache(nuova, pezzo); });
        });
    }

    r.letti = static_cast<int64_t>(letture.size());
    // The collection keeps the paths it names, once each.
    auto percorsi = std::make_shared<std::deque<std::string>>();
    for (Lettura& l : letture) l.percorso = &percorsi->emplace_back(*l.percorso);
    r.percorsi = std::move(percorsi);

    const Testo::Regex::Sorveglianza sorveglianza; // the values come from the files
    unisci(letture, r);
    if (scrittura.valid()) scrittura.get();
    // Every reading came from the cache, left as it was read: what was made of it is saved
    // for the next scan. Anything else leaves no saved collection behind.
    if (!riscritta && !lettiOra && vecchia.identita() && !sorveglianza.interrotta())
        RaccoltaSalvata::salva(radice, *vecchia.identita(), r, dallaCache);
    else
        RaccoltaSalvata::togli(radice);
    return r;
}

} // namespace velmora::Marchio
