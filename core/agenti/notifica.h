#pragma once
// The end-of-work check's notifications: one per project, for what is new.

#include "base/copia_record.h"
#include "piattaforma/notifiche.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::FineLavoro {

// Shows one notification (title, text). Every notification of the check goes through it;
// it starts as notificaPredefinita and nothing in the program replaces it (tests may).
extern std::function<void(const std::string& titolo, const std::string& testo)> notifica;

// With VELMORA_SENZA_NOTIFICHE in the environment (any value, even empty): the log line
// "notifica: <title> | <text>" and nothing shown. Otherwise the system's notification,
// with backslashes taken out, double quotes made apostrophes and the text cut to 230
// user-perceived characters; waited for at most 10 seconds, its outcome ignored.
void notificaPredefinita(const std::string& titolo, const std::string& testo);

// The sentence about the files that vanished since the newest copy, in the interface
// language; absent when none did.
std::optional<std::string> rigaSpariti(const StatoCopia& copia);
// The sentence for an end of session whose start copy could not be made.
std::string rigaSenzaCopiaIniziale();

// What notificaPredefinita runs when notifications are on: the cleaned title and text
// handed to the system's notification program.
Piattaforma::ComandoNotifica comandoPredefinito(const std::string& titolo, const std::string& testo);

// "Velmora · <project name>".
std::string titoloNotifica(const std::string& nomeProgetto);

// The text about one project, in the interface language: the first new finding (and how
// many more) followed by the lines, or the lines alone; empty when both are empty.
// `ai` is the agent id.
std::string testoNotifica(const std::string& ai, const std::vector<std::string>& nuove,
                          const std::vector<std::string>& righe);

} // namespace velmora::FineLavoro
