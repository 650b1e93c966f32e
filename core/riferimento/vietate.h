#pragma once
// The never-open folders as resolved paths, read once per check, to test a file that the
// check opens by path (not through a listing): a symbolic link in a project may point
// into a folder that the user forbade, and such a target is never read.

#include <map>
#include <string>
#include <vector>

namespace velmora::Confronto {

class Vietate {
public:
    Vietate(); // reads the never-open list now
    bool vuota() const { return cartelle_.empty(); }
    // The resolved path lies in a never-open folder.
    bool contieneReale(const std::string& reale) const;
    // The path, after resolving every link, lies in a never-open folder.
    bool contiene(const std::string& percorso) const;

private:
    std::vector<std::string> cartelle_;
};

} // namespace velmora::Confronto
