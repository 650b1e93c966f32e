#pragma once
// Listing a project's files, and the never-open folders that no listing ever enters.

#include "base/file.h"
#include "base/identita.h"
#include "base/vietate.h"

#include <functional>
#include <map>
#include <optional>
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

// The never-open folders inside a project, relative to its resolved path. Throws
// Errore::cartellaVietata when the project is one of them or lies inside one.
std::vector<std::string> maiAprire(const std::string& progetto);

// The folder itself can be opened for listing. A listing skips a folder it cannot read
// without a word, which for the top folder would look like an empty one.
bool elencabile(const std::string& cartella);

// The folder's files, relative, "/"-separated, a folder's own files (code-point order)
// before its subfolders (code-point order, depth first). Throws what maiAprire throws.
std::vector<std::string> elencaFile(const std::string& cartella, const std::vector<std::string>& esclusioni = {});
// The same walk handing each file, in the same order, to `file` with its folder still open
// (a descriptor) and where its name starts in the relative path, so that its attributes are
// read through the folder without resolving the whole path again. False when the folder
// itself cannot be read (nothing is listed then); a subfolder that cannot be read
// contributes nothing, as in elencaFile. With `ogniCartella` the folders skipped by name
// (cartellaSaltata) are entered too, for folders that are no project.
using FileTrovato = std::function<void(std::string&& relativo, int cartellaAperta, size_t inizioNome)>;
bool percorriFile(const std::string& cartella, const FileTrovato& file, bool ogniCartella = false);

// One listed file and its own attributes (links not followed), read through its folder
// while the walk had it open: one walk serves every step of a check that needs them.
struct FileElencato {
    std::string relativo;
    bool letto = false;        // its attributes could be read
    bool regolare = false;     // a regular file
    bool collegamento = false; // a symbolic link
    int64_t dimensione = 0;
    double data = 0;           // modification time, seconds since 1970 with fraction
    Identita identita{};       // of the file itself; a link's own, not its target's
};
// Every file of the folder (elencaFile of it, no exclusions) with its attributes; absent
// when it cannot be listed, also when the folder itself cannot be read or is never-open.
// With `tieni`, only the files whose relative path it keeps; it may be called from several
// threads at once: the folders are read by a few threads side by side.
std::optional<std::vector<FileElencato>> elencaConAttributi(
    const std::string& cartella, const std::function<bool(const std::string&)>& tieni = {});
// From now on, in this process, such a walk gives back to the system what its threads held
// once it is done (their allocators would keep it): a check of a large project holds the
// least memory it can.
void elencaRestituendo();

// A listed folder whose files are opened again, for reading, by their relative paths
// (File::apriSotto): a link on the way, to a folder or as the file itself, is followed only
// as `seguiti` allows (by default the file only, as a walk lists it) and only to a target
// outside every never-open folder, so that a folder swapped for a link since the walk is
// never entered. The never-open list is read once, when the tree is made. Files of the same
// folder in a row reuse its descriptor; one thread at a time.
class Albero {
public:
    explicit Albero(const std::string& cartella, File::Collegamenti seguiti = File::Collegamenti::ultimo);
    // The regular file, for reading: a descriptor the caller closes, or -1.
    int apri(std::string_view relativo, int64_t* dimensione = nullptr) const;

private:
    File::Descrittore cartella_;
    Vietate vietate_;
    File::Collegamenti seguiti_;
    mutable std::string ultimaRel_;
    mutable File::Descrittore ultima_;
};

} // namespace velmora::Base
