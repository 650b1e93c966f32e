#pragma once
// Listing a project's files, and the never-open folders that no listing ever enters.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace velmora::Base {

// Folder names a listing never enters, wherever they stand.
const std::set<std::string>& saltaSempre();
// Names of folders skipped by name: saltaSempre and virtual environments ("-venv", "_venv").
bool cartellaSaltata(const std::string& nome);
// File-name patterns of secret files.
const std::vector<std::string>& segreti();

// The never-open list as stored: parent folder -> names inside it. A value of the wrong
// shape makes only that entry absent; a file that does not parse counts as empty.
std::map<std::string, std::vector<std::string>> leggiMaiAprire();
// The path of the never-open list file.
std::string fileMaiAprire();
// Every never-open folder as a resolved absolute path (its parent's "~" expanded and links
// resolved), for checking a path that is not reached through a listing.
std::vector<std::string> cartelleVietate();

// The never-open folders inside a project, relative to its resolved path. Throws
// Errore::cartellaVietata when the project is one of them or lies inside one.
std::vector<std::string> maiAprire(const std::string& progetto);

// The folder's files, relative, "/"-separated, a folder's own files (code-point order)
// before its subfolders (code-point order, depth first). Throws what maiAprire throws.
std::vector<std::string> elencaFile(const std::string& cartella, const std::vector<std::string>& esclusioni = {});
// The same walk handing each file, in the same order, to `file` with its folder still open
// (a descriptor) and where its name starts in the relative path, so that its attributes are
// read through the folder without resolving the whole path again.
using FileTrovato = std::function<void(std::string&& relativo, int cartellaAperta, size_t inizioNome)>;
void percorriFile(const std::string& cartella, const FileTrovato& file);

} // namespace velmora::Base
