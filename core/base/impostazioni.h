#pragma once
// What the user set: the reference registry, the never-open list and the setup flag.
// Every write reads the file, changes its copy and replaces the whole file atomically;
// there is no cache, so of two overlapping writers the later one wins.

#include "base/info_riferimento.h"

#include <map>
#include <string>
#include <vector>

namespace velmora::Impostazioni {

// Reference registry. The writers throw Base::ErroreScrittura when the data folder cannot
// be created or the file cannot be written; the previous file then stays whole.
void salvaRiferimenti(const std::map<std::string, InfoRiferimento>& registro);
// Registers a reference (key: its resolved path) or replaces its projects, stored resolved
// and each once (a link to a project already listed is that project); the map and the
// choices folder of an existing entry are kept.
void aggiungiRiferimento(const std::string& riferimento, const std::vector<std::string>& progetti);
// Removes the entry with exactly this key; the registry is rewritten in any case.
void togliRiferimento(const std::string& chiave);

// Never-open list: parent folder -> names inside it, as stored (keys not expanded).
std::map<std::string, std::vector<std::string>> maiAprire();
// Replaces the whole list; throws as salvaRiferimenti.
void scriviMaiAprire(const std::map<std::string, std::vector<std::string>>& elenco);
// Adds the folder (resolved) unless it is already listed; the file is rewritten in any case.
void aggiungiMaiAprire(const std::string& cartella);
// Removes the folder as given (not resolved); a parent left with no names goes too.
void togliMaiAprire(const std::string& cartella);
// Every never-open folder as a full path, sorted.
std::vector<std::string> elencoMaiAprire();

// The setup flag in the preferences store; false when absent. The setter throws
// Base::ErroreScrittura when the store cannot be written.
bool configurazioneCompletata();
void configurazioneCompletata(bool valore);

} // namespace velmora::Impostazioni
