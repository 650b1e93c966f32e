#pragma once
// What the foundations need of the end-of-work check: the agents' display names and where
// a project's end-of-work record lives.

#include <map>
#include <string>

namespace velmora::FineLavoro {

// Agent id -> display name ("claude" -> "Claude Code", ...). Fixed for the process.
const std::map<std::string, std::string>& nomi();

// "<data folder>/fine-lavoro", and a project's end-of-work record in it, named by the key
// of the path as given (callers pass the resolved path).
std::string cartellaFineLavoro();
std::string fileRicordo(const std::string& progetto);
// Beside it, what the comparison read at the last check ("<key>-letture.bin").
std::string fileLetture(const std::string& progetto);
// And what the limits counted ("<key>-misure.bin").
std::string fileMisure(const std::string& progetto);
// And what Git answered about the project's repository ("<key>-git.json", Base::radiceEHead).
std::string fileGit(const std::string& progetto);

} // namespace velmora::FineLavoro
