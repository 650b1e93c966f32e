#pragma once
// The written reports that a question hands an agent: the file state of a project and its
// comparison with the reference. They are read by an agent, never shown to the user, so
// they are Italian whatever the interface language, in Markdown, and keep long lists
// short. The commit subjects they quote are masked, as file texts are. Pure functions: no
// file is read, no program run.

#include "base/controlli.h"
#include "riferimento/esito_confronto.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::Resoconto {

// The longest path list of the file-state report; the comparison lists up to 40.
inline constexpr int64_t massimoElenco = 12;

// "- `<item>`" for each of the first `massimo` items, then "- … e altri <rest>" when the
// list is longer.
std::vector<std::string> elenco(const std::vector<std::string>& voci, int64_t massimo);
// The count, a blank and the singular for exactly 1, else the plural.
std::string plurale(int64_t n, const std::string& uno, const std::string& molti);
// Some folder of the path (not its last component) begins with "." and is longer than
// one character: the agents' hidden working folders.
bool diLavoro(const std::string& percorso);
// A stored time stamp as "5/3 alle 14:07" (local time); the text unchanged when it does
// not read as one.
std::string giornoOra(const std::string& data);
// "- `<folder>`: <n> file" per top folder ("(cartella principale)" for files at the top),
// most files first, ties in order of first appearance.
std::vector<std::string> perCartella(const std::vector<std::string>& percorsi);

// The file-state report; it ends with a line feed.
std::string stato(const StatoFile& s);
// What a missed update did to the project: "`<file>` manca" or "`<file>` è diverso" for
// each of its files, joined with "; ".
std::string dettagli(const Aggiornamento& a, const EsitoConfronto& e);
// The comparison report; its second half comes from conMappa when the map judged the files.
std::string confronto(const EsitoConfronto& e);
// The map-judgement half of the comparison report; empty without a judgement.
std::string conMappa(const EsitoConfronto& e);

} // namespace velmora::Resoconto
