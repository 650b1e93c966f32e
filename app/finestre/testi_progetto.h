#pragma once
// Every text of the project window, from the card and the shared state alone, in the
// interface language: the view only lays them out, and the tests read them here.

#include "agenti/ricordo.h"
#include "stato/scheda_progetto.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::TestiProgetto {

std::string nonTrovato();

// The header: "Confrontato con <reference> · <when checked>", and the birth line of a
// project in Git.
std::string confrontato(const SchedaProgetto& scheda, Tempo::Istante adesso = Tempo::adesso());
std::optional<std::string> natoIl(const SchedaProgetto& scheda);

// The takeover review's button and what it gives.
std::string presaPulsante();
std::string presaSpiega();

std::string tuttoInOrdine();

// The last agent work: the section's title, "<agent>, finito il <when>", and the guard.
std::string ultimoTitolo();
std::string rigaAgente(const FineLavoro::UltimoLavoro& ultimo);
// A stored end time in the local time zone ("5 marzo alle 14:07", "March 5 at 2:07 PM");
// a text that is no such time, unchanged.
std::string finito(const std::string& data);
std::string apriTrevalco();

std::string allarmiTitolo();
std::string testoAllarme(const Novita& novita, const Verifica& verifica);

// Differences to check.
std::string problemiTitolo(const SchedaProgetto& scheda);
std::string problemiSpiega();
std::string smistaPulsante();
std::string testoRegola(const std::map<std::string, std::string>& regola);

// A difference row: the most recent missed reference update that touched the file, and its
// line; the missing tag.
std::optional<Aggiornamento> aggiornamentoPerso(const std::string& file,
                                                const std::vector<Aggiornamento>& persi);
std::string rigaAggiornamento(const Aggiornamento& aggiornamento);
std::string manca();

// The probable decision of a row.
std::string probabile();
std::string fonte(const Decisione& decisione);
std::string citazione(const Decisione& decisione);
std::string confermi();
std::string si();
std::string no();

// The reason field and the two decisions of a row.
std::string perche();
std::string eVoluta();
std::string daRivedere();
// The reasons stored: the decision's text, else what was typed (exactly, blanks and all),
// else the default reason.
std::string motivoConferma(const Decisione& decisione);
std::string motivoVoluta(const std::optional<std::string>& scritto);
std::string motivoDaRivedere(const std::optional<std::string>& scritto);

// Missed reference updates.
std::string persiTitolo();
std::string persiTesta(const Aggiornamento& aggiornamento);
std::string persiFile(const Aggiornamento& aggiornamento);

// The choices sections.
std::string voluteTitolo(size_t quante);
std::string voluteSpiega();
std::string rivedereTitolo(size_t quante);
std::string rivedereSpiega();
std::string perche(const Scelta& scelta);
std::optional<std::string> riferimentoCambiato(const Scelta& scelta);
std::string togli();
std::string solvenna();

} // namespace velmora::TestiProgetto
