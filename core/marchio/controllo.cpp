#include "marchio/controllo.h"

#include "base/elenco.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/lingua.h"
#include "base/percorsi.h"
#include "base/regex.h"
#include "base/tempo.h"
#include "base/testo.h"
#include "marchio/colori.h"
#include "marchio/colori_immagine.h"
#include "marchio/corrispondenze.h"
#include "marchio/font.h"
#include "marchio/scansione.h"
#include "marchio/stato.h"
#include "marchio/testi.h"

#include <algorithm>
#include <dirent.h>
#include <set>
#include <sys/stat.h>

namespace velmora::Marchio {

namespace {

constexpr size_t immaginiMassime = 6;
constexpr size_t coloriProposti = 6;
constexpr size_t caratteriProposti = 3;
constexpr size_t fileMostrati = 3;

bool nonNome(const std::string& parola) {
    std::string p = Testo::minuscole(parola);
    return std::find(nonNomi.begin(), nonNomi.end(), p) != nonNomi.end();
}

// The names in the folder, sorted by code point, so the choice between two names that
// differ only in case does not depend on the file system.
std::optional<std::vector<std::string>> nomiIn(const std::string& cartella) {
    DIR* d = ::opendir(cartella.c_str());
    if (!d) return std::nullopt;
    std::vector<std::string> r;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != ".." && Testo::utf8Valido(n)) r.push_back(std::move(n));
    }
    ::closedir(d);
    std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return Base::ordinePython(a, b); });
    return r;
}

// The guide's text: a regular file only (a named pipe or a device is passed over without
// waiting), no larger than the scan reads, a link followed only to a target outside every
// never-open folder (Base::Albero).
std::optional<std::string> testoGuida(const Base::Albero& cartella, const std::string& nome) {
    File::Descrittore file(cartella.apri(nome));
    auto byte = file.aperto() ? File::leggiTutto(file.fd(), static_cast<uint64_t>(massimo)) : std::nullopt;
    if (!byte) return std::nullopt;
    return Testo::utf8Riparato(std::move(*byte));
}

Brand marchioDellaGuida(const std::string& testo) {
    // The guide is the user's text: its patterns get a work limit, as a file's do.
    const Testo::Regex::Sorveglianza sorveglianza;
    Brand b;
    std::set<std::string> chiavi;
    for (const auto& riga : Testo::righe(testo)) {
        for (const auto& m : tutte(R"(#([0-9a-f]{6}|[0-9a-f]{3})(?![0-9a-z]))", riga))
            if (auto c = normalizza(m[1]); c && std::find(b.colori.begin(), b.colori.end(), *c) == b.colori.end())
                b.colori.push_back(*c);
        for (auto& n : caratteriInRiga(riga))
            if (chiavi.insert(chiave(n)).second) b.caratteri.push_back(std::move(n));
    }
    return b;
}

int rango(const std::string& tipo) {
    if (tipo == "carattere") return 1;
    if (tipo == "contrasto") return 2;
    return 0;
}

bool primaVoce(const VoceMarchio& a, const VoceMarchio& b) {
    if (rango(a.tipo) != rango(b.tipo)) return rango(a.tipo) < rango(b.tipo);
    if (a.vicino.has_value() != b.vicino.has_value()) return a.vicino.has_value();
    const std::string fa = a.file.empty() ? std::string() : a.file.front();
    const std::string fb = b.file.empty() ? std::string() : b.file.front();
    if (fa != fb) return Base::ordinePython(fa, fb);
    return Base::ordinePython(a.valore, b.valore);
}

std::vector<std::string> primiFile(const std::vector<std::string_view>& file) {
    return {file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), fileMostrati))};
}

bool tiene(const std::vector<std::string>& lista, const std::string& s) {
    return std::find(lista.begin(), lista.end(), s) != lista.end();
}

// A proposal from the most used values: non-neutral colours and fonts by number of files.
Brand proposta(const Raccolta& r) {
    std::vector<std::pair<std::string, size_t>> colori;
    for (const auto& [c, file] : r.colori)
        if (!neutro(c)) colori.emplace_back(c, file.size());
    std::stable_sort(colori.begin(), colori.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return Base::ordinePython(a.first, b.first);
    });
    std::vector<std::pair<std::string, const std::pair<std::string, std::vector<std::string_view>>*>> caratteri;
    for (const auto& [k, v] : r.caratteri) caratteri.emplace_back(k, &v);
    std::stable_sort(caratteri.begin(), caratteri.end(), [](const auto& a, const auto& b) {
        if (a.second->second.size() != b.second->second.size())
            return a.second->second.size() > b.second->second.size();
        return Base::ordinePython(a.first, b.first);
    });
    Brand b;
    for (size_t i = 0; i < colori.size() && i < coloriProposti; ++i) b.colori.push_back(colori[i].first);
    for (size_t i = 0; i < caratteri.size() && i < caratteriProposti; ++i)
        b.caratteri.push_back(caratteri[i].second->first);
    return b;
}

Partenza fotografia(const Raccolta& r) {
    Partenza p;
    p.data = adesso();
    for (const auto& [c, file] : r.colori) p.colori.push_back(c);
    for (const auto& [k, v] : r.caratteri) p.caratteri.push_back(k);
    for (const auto& [k, v] : r.coppie) p.coppie.push_back(k);
    p.immagini = r.immagini;
    // The maps are in byte order, which for UTF-8 is code-point order: already sorted.
    return p;
}

std::vector<VoceMarchio> voci(const Raccolta& r, const Brand& b, const Partenza& p, const Stato& s) {
    std::vector<VoceMarchio> v;
    const std::set<std::string> coloriPrima(p.colori.begin(), p.colori.end());
    const std::set<std::string> caratteriPrima(p.caratteri.begin(), p.caratteri.end());
    const std::set<std::string> coppiePrima(p.coppie.begin(), p.coppie.end());
    for (const auto& [colore, file] : r.colori) {
        if (coloriPrima.count(colore) || tiene(b.colori, colore) || tiene(s.voluti.colori, colore) || neutro(colore))
            continue;
        v.push_back({.tipo = "colore", .valore = colore, .file = primiFile(file), .vicino = vicino(colore, b.colori)});
    }
    for (const auto& [k, voce] : r.caratteri) {
        if (caratteriPrima.count(k) || contiene(b, k) || contiene(s.voluti, k)) continue;
        v.push_back({.tipo = "carattere", .valore = voce.first, .file = primiFile(voce.second)});
    }
    for (const auto& [k, c] : r.coppie) {
        if (coppiePrima.count(k) || tiene(s.coppieVolute, k)) continue;
        v.push_back({.tipo = "contrasto",
                     .valore = k,
                     .file = primiFile(c.file),
                     .rapporto = perDifetto(c.rapporto),
                     .serve = c.serve});
    }
    std::stable_sort(v.begin(), v.end(), primaVoce);
    return v;
}

// New or changed images with their colours; decoding stops once six are listed.
std::vector<ImmagineMarchio> immaginiNuove(const std::string& radice, const Raccolta& r, const Partenza& p) {
    std::vector<ImmagineMarchio> v;
    std::optional<Base::Albero> albero; // opened at the first image to decode
    for (const auto& [percorso, firmaOra] : r.immagini) {
        if (v.size() >= immaginiMassime) break;
        auto prima = p.immagini.find(percorso);
        if (prima != p.immagini.end() && prima->second == firmaOra) continue;
        if (!albero) albero.emplace(radice);
        auto colori = coloriImmagine(File::Descrittore(albero->apri(percorso)));
        if (!colori.empty()) v.push_back({percorso, std::move(colori)});
    }
    return v;
}

} // namespace

std::vector<std::string> caratteriInRiga(std::string_view riga) {
    if (Testo::iniziaCon(Testo::senzaSpazi(riga), "#")) return {};
    if (!Testo::Regex(paroleCaratteri, Testo::Regex::senzaMaiuscole).trova(riga)) return {};
    size_t dp = riga.find(':');
    // Each "(" and the first ")" after it become one space; found by hand, as a pattern
    // tried from every "(" of a long line without ")" would read the rest of it each time.
    std::string resto;
    {
        std::string_view t = dp == std::string_view::npos ? riga : riga.substr(dp + 1);
        size_t da = 0;
        for (size_t a; (a = t.find('(', da)) != std::string_view::npos;) {
            size_t b = t.find(')', a);
            if (b == std::string_view::npos) break;
            resto.append(t, da, a - da);
            resto += ' ';
            da = b + 1;
        }
        resto.append(t, da);
    }

    std::vector<std::string> pezzi;
    {
        std::string corrente;
        for (char c : resto) {
            if (c == ',' || c == ';' || c == '/' || c == '|' || c == '+') {
                pezzi.push_back(std::move(corrente));
                corrente.clear();
            } else {
                corrente += c;
            }
        }
        pezzi.push_back(std::move(corrente));
    }
    auto dividiA = [](const std::vector<std::string>& in, std::string_view sep) {
        std::vector<std::string> out;
        for (const auto& p : in) {
            size_t a = 0;
            for (size_t b; (b = p.find(sep, a)) != std::string::npos; a = b + sep.size()) out.push_back(p.substr(a, b - a));
            out.push_back(p.substr(a));
        }
        return out;
    };
    pezzi = dividiA(dividiA(pezzi, " e "), " and ");

    static const Testo::Regex apici("`([^`]+)`", Testo::Regex::senzaMaiuscole);
    static const Testo::Regex corsa(R"([A-Z][A-Za-z0-9-]*(?:\s+[A-Z0-9][A-Za-z0-9-]*)*)");
    std::vector<std::string> nomi;
    for (const auto& pezzo : pezzi) {
        std::string nome;
        if (auto m = apici.prima(pezzo)) {
            nome = (*m)[1];
        } else {
            for (const auto& c : corsa.tutte(pezzo)) {
                std::vector<std::string> parole;
                std::string parola;
                auto chiudi = [&] {
                    if (!parola.empty() && !nonNome(parola)) parole.push_back(parola);
                    parola.clear();
                };
                // A run holds only letters, digits, "-" and white space between words.
                for (char ch : c[0]) {
                    bool dentroParola = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                                        (ch >= '0' && ch <= '9') || ch == '-';
                    if (dentroParola)
                        parola += ch;
                    else
                        chiudi();
                }
                chiudi();
                if (!parole.empty()) nome = Testo::unisci(parole, " ");
            }
        }
        if (valido(nome)) nomi.push_back(std::move(nome));
    }
    return nomi;
}

std::optional<std::pair<Brand, std::string>> guidaScritta(const std::string& cartella) {
    try {
        Base::maiAprire(cartella);
    } catch (const Base::Errore&) {
        return std::nullopt; // a never-open folder is not even listed
    }
    auto nomi = nomiIn(cartella);
    if (!nomi) return std::nullopt;
    std::vector<std::string> minuscoli;
    minuscoli.reserve(nomi->size());
    for (const auto& n : *nomi) minuscoli.push_back(Testo::minuscole(n));
    const Base::Albero albero(cartella);

    std::set<std::string> provati;
    for (std::string_view g : guide) {
        std::string cerco = Testo::minuscole(g);
        if (!provati.insert(cerco).second) continue;
        auto it = std::find(minuscoli.begin(), minuscoli.end(), cerco);
        if (it == minuscoli.end()) continue;
        const std::string& nome = (*nomi)[static_cast<size_t>(it - minuscoli.begin())];
        auto testo = testoGuida(albero, nome);
        if (!testo) continue;
        Brand b = marchioDellaGuida(*testo);
        if (!b.vuoto()) return std::make_pair(std::move(b), nome);
    }
    return std::nullopt;
}

std::string adesso() { return Tempo::formatta(Tempo::adesso(), "yyyy-MM-dd", "en_US_POSIX"); }

bool contiene(const Brand& marchio, const std::string& chiaveCarattere) {
    return std::any_of(marchio.caratteri.begin(), marchio.caratteri.end(),
                       [&](const std::string& n) { return chiave(n) == chiaveCarattere; });
}

EsitoMarchio controlla(const std::string& progetto, const std::optional<std::string>& riferimento,
                       const std::vector<Base::FileElencato>* elenco) {
    return controllaRaccolta(progetto, riferimento, raccogli(Base::reale(progetto), elenco));
}

EsitoMarchio controllaRaccolta(const std::string& progetto, const std::optional<std::string>& riferimento,
                               Raccolta r) {
    const std::string radice = Base::reale(progetto);
    Stato s = stato(radice);

    EsitoMarchio e;
    e.letti = r.letti;
    e.fonte = "nessuno";
    std::optional<std::pair<Brand, std::string>> guida = guidaScritta(radice);
    if (guida) {
        e.fonte = "guida";
    } else if (riferimento && !riferimento->empty()) {
        std::string rif = Base::reale(*riferimento);
        if (rif != radice && (guida = guidaScritta(rif))) e.fonte = "guida-riferimento";
    }
    if (guida) {
        e.marchio = std::move(guida->first);
        e.fileFonte = std::move(guida->second);
    } else if (s.confermato) {
        e.fonte = "conferma";
        e.marchio = *s.confermato;
    } else if (!r.principali.colori.empty() && r.principali.colori.size() <= 8) {
        e.fonte = "progetto";
        e.marchio = r.principali;
    } else if (!r.colori.empty() || !r.caratteri.empty()) {
        e.fonte = "proposta";
        e.daConfermare = true;
        e.marchio = proposta(r);
    }

    for (const auto& c : s.aggiunti.colori)
        if (!tiene(e.marchio.colori, c)) e.marchio.colori.push_back(c);
    for (const auto& n : s.aggiunti.caratteri)
        if (!contiene(e.marchio, chiave(n))) e.marchio.caratteri.push_back(n);

    if (!s.partenza) {
        // A folder that could not be listed is no picture of the project: an empty baseline
        // would make everything found later new for good.
        if (!r.elencata) return e;
        Partenza p = fotografia(r);
        // Read again right before saving: a decision taken during the scan must survive,
        // and a baseline that another check stored meanwhile stays as it is.
        Stato ora = stato(radice);
        if (ora.partenza) {
            e.partenza = ora.partenza->data;
            return e;
        }
        e.partenza = p.data;
        ora.partenza = std::move(p);
        salva(radice, ora);
        return e;
    }
    e.partenza = s.partenza->data;
    if (e.daConfermare) return e;
    e.voci = voci(r, e.marchio, *s.partenza, s);
    e.immagini = immaginiNuove(radice, r, *s.partenza);
    return e;
}

void aggiungiAlMarchio(const std::string& progetto, const VoceMarchio& voce) {
    Stato s = stato(progetto);
    if (voce.tipo == "colore") {
        if (!tiene(s.aggiunti.colori, voce.valore)) s.aggiunti.colori.push_back(voce.valore);
    } else if (voce.tipo == "carattere") {
        if (!contiene(s.aggiunti, chiave(voce.valore))) s.aggiunti.caratteri.push_back(voce.valore);
    }
    salva(progetto, s);
}

void voluto(const std::string& progetto, const VoceMarchio& voce) {
    Stato s = stato(progetto);
    if (voce.tipo == "colore") {
        if (!tiene(s.voluti.colori, voce.valore)) s.voluti.colori.push_back(voce.valore);
    } else if (voce.tipo == "carattere") {
        if (!contiene(s.voluti, chiave(voce.valore))) s.voluti.caratteri.push_back(voce.valore);
    } else if (!tiene(s.coppieVolute, voce.valore)) {
        s.coppieVolute.push_back(voce.valore);
    }
    salva(progetto, s);
}

void conferma(const std::string& progetto, const Brand& marchio) {
    Stato s = stato(progetto);
    s.confermato = marchio;
    salva(progetto, s);
}

std::string dove(const VoceMarchio& voce) {
    if (voce.file.empty()) return {};
    if (voce.file.size() == 1) return voce.file.front();
    return voce.file.front() + L(" e altri", " and others");
}

} // namespace velmora::Marchio
