#include "agenti/fine_lavoro_esegui.h"

#include "agenti/collegamenti.h"
#include "agenti/fine_lavoro_hook.h"
#include "agenti/fine_lavoro_impronta.h"
#include "agenti/fine_lavoro_log.h"
#include "agenti/fine_lavoro_scadenza.h"
#include "agenti/notifica.h"
#include "agenti/ricordo.h"
#include "agenti/trevalco.h"
#include "base/a_parte.h"
#include "base/collegamenti_data.h"
#include "base/copia.h"
#include "base/elenco.h"
#include "base/errore.h"
#include "base/file.h"
#include "base/fine_lavoro_nomi.h"
#include "base/git.h"
#include "base/identita.h"
#include "base/percorsi.h"
#include "base/regole.h"
#include "base/tempo.h"
#include "base/testo.h"
#include "marchio/controllo.h"
#include "marchio/scansione.h"
#include "marchio/testi.h"
#include "piattaforma/piattaforma.h"
#include "riferimento/coerenza.h"
#include "riferimento/limiti.h"
#include "riferimento/limiti_misura.h"

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>

namespace velmora::FineLavoro {

namespace {

// Beyond this many files the checks of a project run one after the other: each holds
// tens of megabytes for a project of a hundred thousand files, and side by side they would
// all be held at once.
constexpr size_t fileInsieme = 50'000;

// What holds for every project of one end of session.
struct Sessione {
    std::string ai;
    bool trevalco = false;
    bool solvenna = false;
    Tempo::Istante adesso;
    std::string adessoIso;
    std::optional<std::string> id;
    Sorveglianza* sorveglianza = nullptr;
};

// The line of a project that the deadline took before its end was recorded.
constexpr const char* nonFinito = "non controllato, il controllo non è finito in tempo";

struct InOrdine {
    bool operator()(const std::string& a, const std::string& b) const { return Base::ordinePython(a, b); }
};
using Segnalazioni = std::set<std::string, InOrdine>;

// Since when the guard's log is read: the previous check's start, else its comparison time.
std::optional<Tempo::Istante> inizioFinestra(const std::optional<Ricordo>& prima) {
    if (!prima) return std::nullopt;
    if (prima->visto)
        if (auto t = Collegamenti::data(*prima->visto)) return t;
    return Tempo::leggi(prima->data, "yyyy-MM-dd HH:mm:ss", "en_US_POSIX");
}

// What one walk of a project outside Git found, for every step of the check that needs it.
struct SenzaGit {
    std::optional<std::vector<Copia::FileLetto>> elenco;
    Copia::CopieLette copie;
};

// Why the new copy could not be written; empty when it was (or needed none).
std::string copiaDiControllo(const Sessione& s, const std::string& progetto, const SenzaGit& g) {
    std::string errore;
    (void)Copia::fai(progetto, "controllo",
                     {.ai = s.ai,
                      .adesso = s.adesso,
                      .elenco = g.elenco ? &*g.elenco : nullptr,
                      .fuoriDaGit = true,
                      .copie = &g.copie,
                      .errore = &errore});
    return errore;
}

// Thrown into a walk started ahead whose listing is no longer needed, to end it early.
struct ElencoInutile : std::exception {};

// Whether the previous check compared (its comparison ended no earlier than it started);
// one that found nothing changed keeps the earlier comparison's time. A project that was
// being edited is likely edited again; one that was not, likely not.
bool primaConfrontava(const std::optional<Ricordo>& prima) {
    if (!prima || !prima->visto) return true;
    const auto inizio = Collegamenti::data(*prima->visto);
    return !inizio || Tempo::localeCompleto(*inizio) <= prima->data;
}

// Every finding of the project's checks, each once.
Segnalazioni segnalazioni(const EsitoCoerenza& esito, const std::vector<Misurato>& limiti, const EsitoMarchio& marchio) {
    Segnalazioni r;
    for (const auto& s : Coerenza::segnalazioni(esito)) r.insert(s);
    for (const auto& m : limiti)
        if (m.fuori) r.insert(Limiti::segnalazione(m));
    for (const auto& s : Marchio::segnalazioni(marchio)) r.insert(s);
    return r;
}

// The approved map, and the length limits of the project with the map's own among them:
// read together, so that the limits are all the measure needs and the comparison can have
// the map for itself.
struct Mappa {
    std::optional<Regole> regole; // always there: optional as Limiti::tutti takes it, not to copy it
    std::vector<Limite> limiti;
};

Mappa leggiMappa(const std::string& progetto, const std::optional<std::string>& file) {
    Mappa m;
    m.regole = Regole::carica(file);
    m.limiti = Limiti::tutti(progetto, m.regole);
    return m;
}

using Base::aParte;

// The findings that the previous record did not hold, in order. A first check announces
// nothing: everything would be "new". After a damaged record what was known is not, and
// everything found is announced.
std::vector<std::string> nuove(const Segnalazioni& tutte, const std::optional<Ricordo>& prima, bool primaIgnota) {
    std::vector<std::string> r;
    if (!prima && primaIgnota) return {tutte.begin(), tutte.end()};
    if (!prima) return r;
    std::set<std::string> vecchie;
    // The same notebook finding was once worded "... nel codice ...".
    for (const auto& s : prima->segnalazioni)
        vecchie.insert(Testo::sostituisci(s, "Solvenna ma nel codice ", "Solvenna ma nei file "));
    for (const auto& s : tutte)
        if (!vecchie.count(s)) r.push_back(s);
    return r;
}

void avvisa(const Sessione& s, const std::string& progetto, const std::vector<std::string>& nuove,
            const std::vector<std::string>& righe) {
    if (nuove.empty() && righe.empty()) return;
    notifica(titoloNotifica(Percorso::nome(progetto)), testoNotifica(s.ai, nuove, righe));
}

void controllaProgetto(const Sessione& s, const ProgettoToccato& t, std::vector<std::string>& problemi) {
    const std::string& p = t.percorso;
    const std::string evento = FineLavoro::evento(s.ai, p);
    // A project inside a never-open folder (one the user closed after registering it) is
    // refused before anything of it is opened, or recorded.
    Base::maiAprire(p);
    auto lettura = letturaRicordo(p);
    // A record that cannot be read stops the check: nothing of the project is written.
    if (lettura.stato == Record::Stato::illeggibile)
        throw std::runtime_error("il record " + fileRicordo(p) + " non si legge: " + Base::motivo(lettura.errore));
    // A damaged record is kept aside and said once; the check then goes on as after a
    // record whose findings are unknown.
    const bool primaIgnota = lettura.danneggiato();
    if (primaIgnota) {
        const auto daParte = Record::mettiDaParte(fileRicordo(p), lettura.trovato);
        registra(evento + "record danneggiato" + (daParte ? ", messo da parte come " + *daParte : ""));
    }
    const std::optional<Ricordo>& prima = lettura.valore;
    // A session whose start copy could not be made: its end cannot tell the files that
    // vanished meanwhile, and says so rather than that nothing changed.
    const bool senzaCopiaIniziale = senzaInizio(p);
    auto copiaFatta = [&](const std::string& errore) {
        if (!errore.empty()) problema(problemi, evento + "copia dei file dopo il lavoro non riuscita: " + errore);
    };

    std::vector<Collegamenti::Fermato> fermati;
    if (s.trevalco) fermati = Collegamenti::fermati(p, {.da = inizioFinestra(prima), .a = s.adesso, .sessione = s.id});
    const auto rigaTrevalco = Collegamenti::rigaTrevalco(fermati);

    File::creaCartelle(cartellaFineLavoro());
    // Git runs that the end of session's deadline ends leave the check without answers it
    // needs: nothing of it is recorded then.
    const unsigned scadutePrima = Base::corseScadute();
    // Where the work tree lies and its last commit, from one Git run; the first kept from
    // an earlier check while the repository's configuration is unchanged, and the second
    // then asked beside the status.
    std::string erroreGit;
    const auto git = Base::radiceEHead(p, fileGit(p), &erroreGit);
    const auto radice = git ? std::optional<std::string>(git->radice) : std::nullopt;
    // A repository that Git may not be run on, or that Git gave no answer on, is not checked
    // now, nor as a project without Git: its records and copies stay as they are, as for a
    // folder that cannot be read.
    const auto nonControllato = [&](const std::string& attesa) {
        const auto rifiuto = attesa.empty() ? Base::rifiutoGit(p) : Base::RifiutoGit{Base::RifiutoGit::Tipo::attesa, attesa};
        const std::string perche =
            rifiuto ? Base::testoRifiuto(*rifiuto) : erroreGit.empty() ? "Git non ha risposto" : erroreGit;
        concludi(s.sorveglianza, evento, [&] { registra(evento + "non controllato, " + perche); });
    };
    if (!git && Base::inRepository(p)) return nonControllato({});
    // What the steps of the check share, declared before any of them starts on a thread of
    // its own, so that it outlives every such thread.
    std::atomic<bool> elencoInutile{false};
    std::shared_future<std::optional<std::vector<Copia::FileLetto>>> elencoGit;
    SenzaGit g;
    const std::vector<Copia::FileLetto>* elenco = nullptr;
    // A large project's reference, listed ahead beside its map's reading (see below); taken
    // once the map is.
    Confronto::ElencoInAnticipo riferimentoAnticipato;
    std::future<Mappa> mappaAnticipata;
    std::optional<Mappa> mappa;
    Confronto::ElencoInAnticipo elencoRiferimento;
    // Kept by the brand scan started ahead once its readings are folded (or it failed).
    std::promise<void> raccoltaPiegata;
    std::future<Marchio::Raccolta> raccoltaAnticipata;
    std::future<EsitoMarchio> marchio;
    std::future<std::vector<Misurato>> limiti;
    std::future<std::string> nuovaCopia;
    // The checks only read the project and each writes files of its own, so they run side
    // by side, and outside Git the new copy with them; above fileInsieme files one after
    // the other, and what each step freed is handed back before the next one starts.
    bool insieme = true;
    auto dopo = [&] {
        if (!insieme) Piattaforma::restituisciMemoria();
    };
    // A project that was large at its last comparison holds the least memory it can from the
    // first walk on.
    const bool grandePrima = grandeAllUltimoConfronto(p);
    auto laMappa = [&]() -> Mappa& {
        if (mappa) return *mappa;
        // Its map is read ahead once the brand scan's readings are folded: a scan that had
        // no thread of its own runs now.
        if (grandePrima && raccoltaAnticipata.valid()) raccoltaAnticipata.wait();
        mappa = mappaAnticipata.valid() ? mappaAnticipata.get() : leggiMappa(p, t.info.mappa);
        return *mappa;
    };
    auto misura = [&] { return Limiti::misura(p, mappa->limiti, elenco, fileMisure(p)); };
    auto controllaMarchio = [&](const std::vector<Copia::FileLetto>* l) {
        if (raccoltaAnticipata.valid()) return Marchio::controllaRaccolta(p, t.riferimento, raccoltaAnticipata.get());
        return Marchio::controlla(p, t.riferimento, l);
    };
    // The steps that need the listing start as soon as it is there.
    auto elencato = [&]() -> const std::vector<Copia::FileLetto>* {
        if (limiti.valid()) return elenco;
        const auto& l = elencoGit.valid() ? elencoGit.get() : g.elenco;
        elenco = l ? &*l : nullptr;
        insieme = !elenco || elenco->size() <= fileInsieme;
        if (insieme) {
            laMappa();
            limiti = aParte(misura);
            if (!marchio.valid()) marchio = aParte([&] { return controllaMarchio(elenco); });
            if (!radice) nuovaCopia = aParte([&] { return copiaDiControllo(s, p, g); });
            return elenco;
        }
        // What the later steps need is not held while the earlier ones run: the new copy
        // first (the copies' lists read for it go with it), then the brand check, and only
        // then the map, which the comparison, last, can have for itself.
        Piattaforma::blocchiGrandiASe();
        Base::elencaRestituendo();
        dopo(); // what the work done ahead left behind on its threads
        // The reference is listed only once the brand scan's readings are folded, the peak of
        // what it holds: in Git while the brand check ends, outside Git (where a walk of it is
        // likely) after the brand check, while the map is read and the limits measured. The
        // comparison, next, holds that listing anyway.
        if (!radice) {
            copiaFatta(copiaDiControllo(s, p, g));
            g.copie = {};
            dopo();
        }
        if (!marchio.valid()) marchio = aParte([&] { return controllaMarchio(elenco); }, false);
        if (radice && mappaAnticipata.valid()) {
            // The map read ahead, and the reference listed with it: the limits are measured
            // while the brand findings are judged.
            laMappa();
            elencoRiferimento = riferimentoAnticipato;
            limiti = aParte(misura);
        }
        // Not beside the folding of a brand scan started ahead, the peak of what it holds.
        if (radice && !elencoRiferimento.valid()) {
            if (raccoltaAnticipata.valid()) raccoltaAnticipata.wait();
            elencoRiferimento = Confronto::elencaInAnticipo(p, t.riferimento);
        }
        marchio.wait();
        dopo();
        if (!radice) elencoRiferimento = Confronto::elencaInAnticipo(p, t.riferimento);
        laMappa();
        if (!limiti.valid()) limiti = aParte(misura, false);
        limiti.wait();
        dopo();
        return elenco;
    };
    // The comparison has the map for itself: the limits were taken from it when it was read.
    auto coerenza = [&](Confronto::ElencoInAnticipo riferimentoElencato,
                        std::function<const std::vector<Copia::FileLetto>*()> attendi) {
        return Coerenza::controlla(p, t.riferimento,
                                   {.regole = std::move(*laMappa().regole),
                                    .scelte = Coerenza::scelteDelSito(t.info.scelte, p),
                                    .letture = fileLetture(p),
                                    .elencoDerivato = elenco,
                                    .attendiElenco = std::move(attendi),
                                    .elencoRiferimento = std::move(riferimentoElencato)});
    };

    // In Git, when the project was changing at the previous check, the walk, the map's
    // reading, the reference's listing, the brand scan and the comparison itself start now,
    // while Git tells whether anything changed. The comparison looks at the reference's
    // files meanwhile and waits for that answer before it looks at the project's; a project
    // found unchanged stops the walk at its next file and the comparison there.
    std::future<std::optional<EsitoCoerenza>> coerenzaAnticipata;
    // Declared after the comparison's future: should the check end before it is answered,
    // the broken promise ends the comparison before the future waits for it.
    std::promise<bool> cambiato;
    if (grandePrima) {
        Base::elencaRestituendo();
        Piattaforma::blocchiGrandiASe();
    }
    if (radice && primaConfrontava(prima)) {
        elencoGit = aParte([&] {
            return Base::elencaConAttributi(Base::reale(p), [&](const std::string&) {
                if (elencoInutile.load(std::memory_order_relaxed)) throw ElencoInutile();
                return true;
            });
        }).share();
        // The brand scan too: what its last scan left is read while the walk goes on,
        // and the scan runs on the walk's listing. It only reads the project, and its
        // read cache is kept right whatever Git answers.
        raccoltaAnticipata = aParte([&, elencoPronto = elencoGit] {
            struct Piegata {
                std::promise<void>& p;
                ~Piegata() { p.set_value(); }
            } piegata{raccoltaPiegata};
            auto letto = Marchio::leggiPrecedente(p);
            const auto& l = elencoPronto.get();
            // A walk stopped because Git found nothing changed: no scan is needed.
            if (!l && elencoInutile) return Marchio::Raccolta();
            return Marchio::raccogli(p, l ? &*l : nullptr, std::move(letto));
        });
        // And the map; a large project's only once the brand scan's readings are folded, the
        // peak of what that holds passed, and only if Git found something changed by then.
        if (grandePrima)
            mappaAnticipata = aParte([&, piegata = raccoltaPiegata.get_future()] {
                piegata.wait();
                if (elencoInutile) return Mappa();
                riferimentoAnticipato = Confronto::elencaInAnticipo(p, t.riferimento);
                return leggiMappa(p, t.info.mappa);
            });
        else
            mappaAnticipata = aParte([&] { return leggiMappa(p, t.info.mappa); });
        // A large project's other steps run one after the other once Git has answered, the
        // comparison last, and its reference is listed only then.
        if (!grandePrima) {
            elencoRiferimento = Confronto::elencaInAnticipo(p, t.riferimento);
            coerenzaAnticipata =
                aParte([&, rif = elencoRiferimento, risposta = cambiato.get_future().share()]()
                           -> std::optional<EsitoCoerenza> {
                    // A large reference's steps run one after the other, the comparison last.
                    if (Confronto::quantiElencati(rif) > fileInsieme) return std::nullopt;
                    return coerenza(rif, [&] {
                        if (!risposta.get()) throw ElencoInutile();
                        return elencato();
                    });
                });
        }
    }
    // However the check ends, a walk started ahead is told to stop before it is waited for.
    struct Ferma {
        std::atomic<bool>& f;
        ~Ferma() { f = true; }
    } ferma{elencoInutile};
    // In Git, the fingerprint first: a project where Git would wait on a named pipe or a
    // device, or gives no status, is not checked, and nothing of it is written.
    std::string impronta;
    if (git) {
        std::string attesa;
        erroreGit.clear();
        impronta = improntaLavoro(p, *git, &attesa, &erroreGit);
        if (!attesa.empty() || !erroreGit.empty()) return nonControllato(attesa);
    }
    // Outside Git one walk of the project serves the copy state, the fingerprint, the
    // checks and the new copy.
    std::optional<StatoCopia> copia;
    bool controlloLeggibile = false;
    if (!radice) {
        auto letto = Copia::elencaEConfronta(p);
        // A folder that cannot be read is not an empty project: every file would seem
        // gone. It is not checked now; its records and copies stay as they are.
        if (!letto.elenco && !Base::elencabile(p)) {
            concludi(s.sorveglianza, evento, [&] { registra(evento + "non controllato, la cartella non si legge"); });
            return;
        }
        g.elenco = std::move(letto.elenco);
        g.copie = std::move(letto.copie);
        copia = std::move(letto.stato);
        controlloLeggibile = letto.controllo;
    }
    scriviUltimo(p, UltimoLavoro{s.ai, s.adessoIso, fermati, copia});

    // The same vanished files are announced once, however many sessions find them gone.
    std::optional<std::string> rigaSparita;
    if (copia && !copia->spariti.empty()) {
        rigaSparita = rigaSpariti(*copia);
        if (leggiSpariti(p) == unisciSpariti(copia->spariti))
            rigaSparita.reset();
        else
            scriviSpariti(p, copia->spariti);
    }
    if (!fermati.empty()) registra(evento + "Trevalco ha fermato " + std::to_string(fermati.size()) + " comandi");

    if (!git) impronta = improntaLavoro(g.elenco);
    std::vector<std::string> righe;
    if (rigaSparita) righe.push_back(*rigaSparita);
    if (rigaTrevalco) righe.push_back(*rigaTrevalco);
    const bool senzaCopia = senzaCopiaIniziale && !radice;
    if (senzaCopia) righe.push_back(rigaSenzaCopiaIniziale());
    // Said once: the mark goes once the check is recorded.
    auto registrato = [&] {
        if (senzaCopia) {
            registra(evento + "copia dei file di inizio lavoro mancante, i file spariti non si possono sapere");
            segnaSenzaInizio(p, false);
        }
    };

    if (prima && prima->impronta == impronta) {
        elencoInutile = true;
        if (coerenzaAnticipata.valid()) cambiato.set_value(false);
        const bool concluso = concludi(s.sorveglianza, evento, [&] {
            Ricordo r = *prima;
            r.visto = s.adessoIso;
            scriviRicordo(p, r);
            if (!senzaCopia) registra(evento + "niente di cambiato");
            registrato();
        });
        if (!concluso) return;
        // Both copies' lists were read for the copy state: reading the "controllo" one
        // again would cost as much as the rest of this unchanged check.
        if (!radice && !(copia && copia->quando == "controllo") && !controlloLeggibile)
            copiaFatta(copiaDiControllo(s, p, g));
        avvisa(s, p, {}, righe);
        return;
    }

    // Above fileInsieme files the steps run one after the other, the comparison last, and
    // nothing is held for it while the others run. In Git the project's size is known only
    // once it is walked: its size at the last comparison, or else the reference's, listed
    // first, stands for it.
    bool grande = radice ? grandePrima : g.elenco && g.elenco->size() > fileInsieme;
    // The reference is listed meanwhile, for the comparison, if not already.
    if (!grande && !elencoRiferimento.valid()) elencoRiferimento = Confronto::elencaInAnticipo(p, t.riferimento);
    // In Git the project is walked on a thread of its own, if not already; the comparison
    // lists the reference before it asks for the walk. A walk that starts only now would
    // hold up the brand check: that lists only the files it reads or signs, and reads its
    // cache meanwhile. One started ahead had the brand scan start on its listing.
    const bool elencoAvviato = elencoGit.valid();
    if (radice && !elencoAvviato) elencoGit = aParte([&] { return Copia::elenca(p); }).share();
    if (radice && Confronto::quantiElencati(elencoRiferimento) > fileInsieme) {
        grande = true;
        elencoRiferimento = {}; // listed again after the brand check
        // The comparison started ahead left it to the steps below, and the listing with it.
        if (coerenzaAnticipata.valid()) coerenzaAnticipata.wait();
    }
    if (radice && !grande && (!elencoAvviato || raccoltaAnticipata.valid()))
        marchio = aParte([&] { return controllaMarchio(nullptr); });
    if (!radice || grande) elencato();
    EsitoCoerenza esito;
    try {
        std::optional<EsitoCoerenza> anticipata;
        if (coerenzaAnticipata.valid() && !grande) {
            cambiato.set_value(true);
            anticipata = coerenzaAnticipata.get();
        }
        esito = anticipata ? std::move(*anticipata)
                           : coerenza(elencoRiferimento, radice && !grande ? std::function(elencato) : nullptr);
    } catch (...) {
        // Nothing is recorded or announced; the next session compares again.
        if (nuovaCopia.valid()) copiaFatta(nuovaCopia.get());
        throw;
    }
    elencato();
    const Segnalazioni tutte = segnalazioni(esito, limiti.get(), marchio.get());
    if (Base::corseScadute() != scadutePrima) {
        if (nuovaCopia.valid()) copiaFatta(nuovaCopia.get());
        concludi(s.sorveglianza, evento, [&] { registra(evento + "non controllato, Git non ha risposto in tempo"); });
        return;
    }
    const std::vector<std::string> nuoveOra = nuove(tutte, prima, primaIgnota);
    const std::vector<std::string> ordinate(tutte.begin(), tutte.end());

    const bool concluso = concludi(s.sorveglianza, evento, [&] {
        scriviRicordo(p, Ricordo{p, impronta, ordinate, Tempo::localeCompleto(Tempo::adesso()), s.ai, s.adessoIso});
        registra(evento + std::to_string(ordinate.size()) + " segnalazioni, " + std::to_string(nuoveOra.size()) +
                 " nuove");
        registrato();
        if (s.solvenna && Collegamenti::scriviEsito(p, Collegamenti::testoEsito(s.ai, ordinate), s.ai, Tempo::adesso()))
            registra(evento + "esito per Solvenna");
    });
    if (nuovaCopia.valid()) copiaFatta(nuovaCopia.get());
    if (!concluso) return;
    avvisa(s, p, nuoveOra, righe);
}

} // namespace

// A large project's walks also give back what their threads held, and its map is not held
// through the steps before the comparison. Each pair takes at least its two identities in
// the record.
bool grandeAllUltimoConfronto(const std::string& progetto) {
    struct stat st {};
    constexpr uint64_t perCoppia = 2 * sizeof(Base::Identita);
    return ::stat(fileLetture(progetto).c_str(), &st) == 0 && static_cast<uint64_t>(st.st_size) > fileInsieme * perCoppia;
}

std::vector<std::string> esegui(const std::string& ai, const nlohmann::json& messaggio, Sorveglianza* sorveglianza) {
    Sessione s;
    s.sorveglianza = sorveglianza;
    s.ai = ai;
    s.trevalco = Collegamenti::acceso("trevalco");
    s.solvenna = Collegamenti::acceso("solvenna");
    s.adesso = Tempo::adesso();
    s.adessoIso = Tempo::isoUtc(s.adesso, false);
    s.id = sessione(messaggio);

    std::vector<std::string> problemi;
    const auto progetti = progettiToccati(cartellaDellAI(messaggio));
    apri(sorveglianza, s.ai, progetti, nonFinito);
    for (const auto& t : progetti) {
        // One project's failure must not cost the others their check. Its previous record
        // stays as it was, so its findings neither vanish now nor come back later as new.
        const std::string evento = FineLavoro::evento(s.ai, t.percorso);
        std::string riga = evento + "controllo non riuscito";
        try {
            controllaProgetto(s, t, problemi);
            continue;
        } catch (const std::exception& e) {
            riga += std::string(": ") + e.what();
        } catch (...) {
        }
        concludi(sorveglianza, evento, [&] { problema(problemi, riga); });
    }
    return problemi;
}

} // namespace velmora::FineLavoro
