#pragma once
// Disks that fail as real ones do: a full one and a read-only one, for the programs the
// tests start. Where the tests may mount (as root), a real file system of their own is
// mounted in a mount namespace of this process, which nothing outside it sees and which
// goes with it; elsewhere a stand-in of the kernel's own makes the same writes fail.

#include <functional>
#include <string>

namespace velmora::prove {

// A full disk at `cartella` (created): a small tmpfs filled to its last byte. Without the
// right to mount, `nelFiglio` (run in a started program's process before it begins) gives
// it a file size limit of 0, so that each byte it writes fails as on a full disk.
class DiscoPieno {
  public:
    explicit DiscoPieno(const std::string& cartella);
    ~DiscoPieno();
    DiscoPieno(const DiscoPieno&) = delete;
    DiscoPieno& operator=(const DiscoPieno&) = delete;

    bool montato() const { return montato_; }
    // Gives the room back (a program then writes as usual).
    void libera();
    std::function<void()> nelFiglio() const;

  private:
    std::string cartella_, riempimento_;
    bool montato_ = false, libero_ = false;
};

// `cartella` (which must exist) and everything below it read-only until the end: a
// read-only mount of itself where the tests may mount, else its folders' write permission
// taken away (which root ignores: there `disponibile` is false, and the caller skips).
class SolaLettura {
  public:
    explicit SolaLettura(const std::string& cartella);
    ~SolaLettura();
    SolaLettura(const SolaLettura&) = delete;
    SolaLettura& operator=(const SolaLettura&) = delete;

    bool disponibile() const { return soloLettura_ || permessi_; }

  private:
    std::string cartella_;
    bool montato_ = false, soloLettura_ = false, permessi_ = false;
};

} // namespace velmora::prove
