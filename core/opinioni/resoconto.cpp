#include "opinioni/resoconto.h"

#include "segreti/segreti.h"
#include "base/collegamenti_data.h"
#include "base/fine_lavoro_nomi.h"
#include "base/percorsi.h"
#include "base/testo.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

namespace velmora::Resoconto {

namespace {

std::string codice(const std::string& s) { return "`" + s + "`"; }

// Each item between backticks, joined with ", ".
std::string inLinea(const std::vector<std::string>& voci) {
    std::vector<std::string> r;
    r.reserve(voci.size());
    for (const auto& v : voci) r.push_back(codice(v));
    return Testo::unisci(r, ", ");
}

// A sub-list: the lines with two blanks in front.
void sotto(std::vector<std::string>& righe, const std::vector<std::string>& voci) {
    for (const auto& v : voci) righe.push_back("  " + v);
}

std::string primaCartella(const std::string& percorso) {
    for (auto& pezzo : Testo::dividi(percorso, '/', false)) return pezzo;
    return {};
}

// The new files: those outside the hidden working folders listed (per folder when they
// are many), those inside only counted.
void nuovi(std::vector<std::string>& righe, const std::vector<std::string>& tutti, bool conCartelle) {
    std::vector<std::string> fuori, dentro;
    for (const auto& f : tutti) (diLavoro(f) ? dentro : fuori).push_back(f);
    sotto(righe, static_cast<int64_t>(fuori.size()) > massimoElenco ? perCartella(fuori) : elenco(fuori, massimoElenco));
    if (dentro.empty()) return;
    std::string riga = "  - più " + std::to_string(dentro.size()) + " file nelle cartelle di lavoro nascoste delle AI";
    if (conCartelle) {
        std::vector<std::string> cartelle;
        for (const auto& f : dentro) cartelle.push_back(primaCartella(f));
        std::sort(cartelle.begin(), cartelle.end(), Base::ordinePython);
        cartelle.erase(std::unique(cartelle.begin(), cartelle.end()), cartelle.end());
        riga += " (" + inLinea(cartelle) + ")";
    }
    righe.push_back(std::move(riga));
}

std::string daQuando(const StatoCopia& c) {
    if (c.quando == "inizio") {
        const auto& nomi = FineLavoro::nomi();
        const auto it = c.ai ? nomi.find(*c.ai) : nomi.end();
        return "prima che " + (it == nomi.end() ? std::string("l'AI") : it->second) + " iniziasse";
    }
    return "dal controllo del " + giornoOra(c.data);
}

std::string rigaAggiornamento(const Aggiornamento& a, const EsitoConfronto& e) {
    return "- **" + a.data + "** «" + Segreti::copri(a.titolo) + "» (" + codice(a.commit) + "): " + dettagli(a, e) + ".";
}

std::string valore(const std::map<std::string, std::string>& m, const char* chiave) {
    const auto it = m.find(chiave);
    return it == m.end() ? std::string() : it->second;
}

} // namespace

std::vector<std::string> elenco(const std::vector<std::string>& voci, int64_t massimo) {
    const size_t n = static_cast<size_t>(std::max<int64_t>(massimo, 0));
    std::vector<std::string> r;
    for (size_t i = 0; i < voci.size() && i < n; ++i) r.push_back("- " + codice(voci[i]));
    if (voci.size() > n) r.push_back("- \u2026 e altri " + std::to_string(voci.size() - n));
    return r;
}

std::string plurale(int64_t n, const std::string& uno, const std::string& molti) {
    return std::to_string(n) + " " + (n == 1 ? uno : molti);
}

bool diLavoro(const std::string& percorso) {
    const auto pezzi = Testo::dividi(percorso, '/');
    for (size_t i = 0; i + 1 < pezzi.size(); ++i)
        if (pezzi[i].size() > 1 && pezzi[i][0] == '.') return true;
    return false;
}

std::string giornoOra(const std::string& data) {
    const auto t = Collegamenti::data(data);
    return t ? Tempo::formatta(*t, "d/M 'alle' HH:mm", "it_IT") : data;
}

std::vector<std::string> perCartella(const std::vector<std::string>& percorsi) {
    std::vector<std::pair<std::string, int64_t>> conti; // in order of first appearance
    std::map<std::string, size_t> posto;
    for (const auto& p : percorsi) {
        std::string cartella = "(cartella principale)";
        if (p.find('/') != std::string::npos)
            if (std::string prima = primaCartella(p); !prima.empty()) cartella = std::move(prima);
        auto [it, nuova] = posto.try_emplace(cartella, conti.size());
        if (nuova) conti.emplace_back(cartella, 0);
        ++conti[it->second].second;
    }
    std::stable_sort(conti.begin(), conti.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::string> r;
    for (const auto& [cartella, n] : conti) r.push_back("- " + codice(cartella) + ": " + std::to_string(n) + " file");
    return r;
}

std::string stato(const StatoFile& s) {
    std::vector<std::string> righe = {"## Stato dei file: " + Percorso::nome(s.cartella), ""};
    // Whether any line worth the user's attention was written (the closing all-clear
    // line stands only without one).
    bool qualcosa = false;
    auto n = [](const std::vector<std::string>& v) { return static_cast<int64_t>(v.size()); };

    if (s.git) {
        const StatoGit& g = *s.git;
        if (g.ultimo_commit && g.ultimo_commit->size() == 2)
            righe.push_back("- Ultimo salvataggio in Git: " + (*g.ultimo_commit)[0] + ", «" + Segreti::copri((*g.ultimo_commit)[1]) + "».");
        if (!g.cancellati.empty()) {
            qualcosa = true;
            righe.push_back("- **" + std::to_string(g.cancellati.size()) +
                            " file salvati in Git e poi cancellati dal disco.** Si recuperano dalla storia di Git:");
            sotto(righe, elenco(g.cancellati, massimoElenco));
        }
        if (!g.modificati.empty()) {
            qualcosa = true;
            righe.push_back("- **" + plurale(n(g.modificati), "file modificato", "file modificati") +
                            " non salvati in Git.** Se un'altra AI lavora sugli stessi file, il rischio di "
                            "sovrascrivere è concreto:");
            sotto(righe, elenco(g.modificati, massimoElenco));
        }
        if (!g.nuovi.empty()) {
            qualcosa = true;
            righe.push_back("- " + plurale(n(g.nuovi), "file nuovo", "file nuovi") + ", mai salvati in Git:");
            nuovi(righe, g.nuovi, true);
        }
    } else if (s.copia) {
        const StatoCopia& c = *s.copia;
        righe.push_back("- Non usa Git: Velmora confronta con la sua copia dei file (" + daQuando(c) + ").");
        if (!c.spariti.empty()) {
            qualcosa = true;
            righe.push_back("- **" + plurale(n(c.spariti), "file sparito", "file spariti") + " dal disco.** " +
                            (c.recuperabili.empty()
                                 ? std::string("Di questi Velmora non ha il contenuto.")
                                 : "Velmora ne ha una copia (" + std::to_string(c.recuperabili.size()) + "):"));
            sotto(righe, elenco(c.spariti, massimoElenco));
        }
        if (!c.modificati.empty()) {
            qualcosa = true;
            righe.push_back("- **" + plurale(n(c.modificati), "file cambiato", "file cambiati") +
                            ".** Se un'altra AI lavora sugli stessi file, il rischio di sovrascrivere è concreto:");
            sotto(righe, elenco(c.modificati, massimoElenco));
        }
        if (!c.nuovi.empty()) {
            qualcosa = true;
            righe.push_back("- " + plurale(n(c.nuovi), "file nuovo", "file nuovi") + ":");
            nuovi(righe, c.nuovi, false);
        }
    } else {
        qualcosa = true;
        righe.push_back("- **Non usa Git** e Velmora non ha ancora una copia dei file: dal prossimo lavoro di un'AI "
                        "vedrà cosa cambia, cosa è nuovo e cosa sparisce.");
    }

    if (!s.aperti.empty()) {
        qualcosa = true;
        righe.push_back("- **Documenti forse aperti adesso** (c'è il file di blocco di Word o LibreOffice). Le "
                        "correzioni fatte lì non sono ancora nel file:");
        sotto(righe, elenco(s.aperti, massimoElenco));
    }

    // Groups that lie wholly inside the agents' hidden folders are their own business.
    std::vector<const std::vector<std::string>*> elencati;
    for (const auto& gruppo : s.doppi)
        if (std::any_of(gruppo.begin(), gruppo.end(), [](const std::string& f) { return !diLavoro(f); }))
            elencati.push_back(&gruppo);
    const int64_t g = static_cast<int64_t>(elencati.size());
    const int64_t h = static_cast<int64_t>(s.doppi.size()) - g;
    if (g > 0) {
        qualcosa = true;
        righe.push_back("- **File identici in più posti** (" + plurale(g, "gruppo", "gruppi") +
                        "). Può essere voluto, ma spesso è una copia dimenticata:");
        for (int64_t i = 0; i < g && i < massimoElenco; ++i) {
            std::vector<std::string> nomi;
            for (const auto& f : *elencati[static_cast<size_t>(i)]) nomi.push_back(codice(f));
            righe.push_back("  - " + Testo::unisci(nomi, " = "));
        }
        if (g > massimoElenco) righe.push_back("  - \u2026 e altri " + std::to_string(g - massimoElenco) + " gruppi");
    }
    if (h > 0)
        righe.push_back("- " + plurale(h, "gruppo", "gruppi") +
                        " di file identici solo dentro le cartelle di lavoro nascoste delle AI: normale.");
    if (s.segreti > 0)
        righe.push_back("- " + std::to_string(s.segreti) +
                        " file con password o chiavi (per esempio `.env`, `config-secrets.php`): non li ho letti e "
                        "non verranno mai mandati a un'AI.");
    if (!qualcosa) righe.push_back("- Tutto in ordine: niente di non salvato, cancellato, aperto o doppio.");
    return Testo::unisci(righe, "\n") + "\n";
}

std::string dettagli(const Aggiornamento& a, const EsitoConfronto& e) {
    const std::unordered_set<std::string> mancanti(e.mancanti.begin(), e.mancanti.end());
    std::vector<std::string> r;
    for (const auto& f : a.file) r.push_back(codice(f) + (mancanti.count(f) ? " manca" : " è diverso"));
    return Testo::unisci(r, "; ");
}

std::string confronto(const EsitoConfronto& e) {
    const std::string riferimento = e.regole.empty() ? Percorso::nome(e.riferimento) : e.regole;
    std::vector<std::string> righe = {"## " + Percorso::nome(e.derivato) + " confrontato con " + riferimento, ""};
    if (e.nascita) righe.push_back("- Il progetto è nato il " + e.nascita->data + " («" + Segreti::copri(e.nascita->titolo) + "»).");
    if (e.profilo) righe.push_back("- Profilo: " + codice(*e.profilo) + ".");
    if (e.giudizio) return Testo::unisci(righe, "\n") + "\n\n" + conMappa(e);

    const size_t a = e.identici.size(), d = e.diversi.size(), m = e.mancanti.size();
    righe.push_back("- Dei " + std::to_string(a + d + m) + " file del riferimento che vanno nei progetti: " +
                    std::to_string(a) + " identici, " + std::to_string(d) + " cambiati, " + std::to_string(m) +
                    " mancanti.");
    righe.emplace_back();
    if (!e.aggiornamenti_persi.empty()) {
        righe.insert(righe.end(), {"### Aggiornamenti del riferimento arrivati dopo la nascita del progetto", "",
                                   "Il riferimento è cambiato e in questi file il progetto è diverso o non li ha. Può "
                                   "essere una scelta voluta: lo dirà la mappa del riferimento (passo 2).",
                                   ""});
        for (const auto& u : e.aggiornamenti_persi) righe.push_back(rigaAggiornamento(u, e));
        righe.emplace_back();
    }
    if (!e.mancanti.empty()) {
        righe.push_back("### File del riferimento che il progetto non ha");
        for (auto& r : elenco(e.mancanti, 40)) righe.push_back(std::move(r));
        righe.emplace_back();
    }
    if (!e.diversi.empty()) {
        righe.push_back("### File del riferimento cambiati nel progetto");
        righe.push_back("Molti sono personalizzazioni normali (nomi, testi, colori, impostazioni).");
        for (auto& r : elenco(e.diversi, 40)) righe.push_back(std::move(r));
        righe.emplace_back();
    }
    return Testo::unisci(righe, "\n");
}

std::string conMappa(const EsitoConfronto& e) {
    if (!e.giudizio) return {};
    const Giudizio& g = *e.giudizio;
    std::vector<std::string> righe;

    if (!g.problemi.empty() || !g.regole_contenuto.empty()) {
        const size_t n = g.problemi.size() + g.regole_contenuto.size();
        righe.push_back("**" + std::to_string(n) + (n == 1 ? " cosa" : " cose") +
                        " da controllare** nelle parti che devono seguire il riferimento.");
    } else {
        righe.push_back("**Nessuno scostamento dalle parti fisse del riferimento.**");
    }
    righe.emplace_back();

    if (!e.aggiornamenti_persi.empty()) {
        righe.insert(righe.end(), {"### Aggiornamenti del riferimento che il progetto non ha ricevuto", ""});
        for (const auto& u : e.aggiornamenti_persi) righe.push_back(rigaAggiornamento(u, e));
        righe.emplace_back();
    }

    std::unordered_set<std::string> aggiornati;
    for (const auto& u : e.aggiornamenti_persi) aggiornati.insert(u.file.begin(), u.file.end());
    std::vector<std::string> perConto;
    for (const auto& f : g.problemi)
        if (!aggiornati.count(f)) perConto.push_back(f);
    if (!perConto.empty()) {
        righe.push_back("### Parti fisse cambiate nel progetto, senza un aggiornamento recente del riferimento");
        righe.push_back("Il progetto le ha modificate per conto suo: può essere una personalizzazione da riportare "
                        "nel riferimento, o un errore.");
        for (auto& r : elenco(perConto, 40)) righe.push_back(std::move(r));
        righe.emplace_back();
    }

    if (!g.regole_contenuto.empty()) {
        for (const auto& r : g.regole_contenuto)
            righe.push_back("- **" + codice(valore(r, "file")) + " non contiene «" + valore(r, "deve_contenere") +
                            "».** " + valore(r, "perche"));
        righe.emplace_back();
    }

    if (!g.volute.empty()) {
        righe.insert(righe.end(), {"### Scelte volute di questo progetto",
                                   "Si discostano apposta dal riferimento. Non sono errori, ma restano qui in evidenza.",
                                   ""});
        for (const auto& s : g.volute) {
            std::string riga = "- **" + codice(s.file) + "**: " + s.perche + " (dal " + s.dal.value_or("?") + ").";
            if (s.fino_a) riga += " Vale " + *s.fino_a + ".";
            righe.push_back(std::move(riga));
            if (auto t = s.testoNonServe()) righe.push_back("  - **" + *t + "**");
            if (s.riferimento_cambiato && s.riferimento_cambiato->size() == 3) {
                const auto& c = *s.riferimento_cambiato;
                righe.push_back("  - **Attenzione:** il riferimento ha cambiato questo file dopo la tua scelta, il " +
                                c[0] + " («" + Segreti::copri(c[2]) + "», " + codice(c[1]) +
                                "). Controlla se ti serve l'aggiornamento.");
            }
        }
        righe.emplace_back();
    }

    if (!g.da_rivedere.empty()) {
        righe.insert(righe.end(), {"### Da rivedere più avanti",
                                   "Non sono errori né scelte definitive: restano in sospeso finché non decidi.", ""});
        // One line per reason and review date, in order of the first choice of each.
        std::vector<std::vector<const Scelta*>> gruppi;
        std::map<std::pair<std::string, std::string>, size_t> posto;
        for (const auto& s : g.da_rivedere) {
            auto [it, nuovo] = posto.try_emplace({s.perche, s.quando.value_or("")}, gruppi.size());
            if (nuovo) gruppi.emplace_back();
            gruppi[it->second].push_back(&s);
        }
        for (const auto& gruppo : gruppi) {
            const Scelta& prima = *gruppo.front();
            std::vector<std::string> file;
            for (const Scelta* s : gruppo) file.push_back(s->file);
            std::string riga =
                "- **" + prima.titolo.value_or("In sospeso") + "** (" + inLinea(file) + "): " + prima.perche + ".";
            if (prima.quando) riga += " Da riguardare " + *prima.quando + ".";
            righe.push_back(std::move(riga));
            for (const Scelta* s : gruppo)
                if (auto t = s->testoNonServe()) righe.push_back("  - " + codice(s->file) + ": **" + *t + "**");
        }
        righe.emplace_back();
    }

    const int64_t libere = static_cast<int64_t>(g.libere_cambiate.size());
    righe.push_back("### Differenze normali");
    righe.push_back("- " + plurale(libere, "parte libera cambiata", "parti libere cambiate") +
                    ", come previsto dalla mappa.");
    if (!g.opzionali_assenti.empty()) righe.push_back("- Moduli opzionali non usati: " + inLinea(g.opzionali_assenti) + ".");
    if (!g.senza_tipo.empty())
        righe.push_back("- File non ancora nella mappa (da aggiungere): " + inLinea(g.senza_tipo) + ".");
    righe.emplace_back();
    return Testo::unisci(righe, "\n");
}

} // namespace velmora::Resoconto
