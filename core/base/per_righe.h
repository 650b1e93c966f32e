#pragma once
// Lines out of bytes that come in pieces (a file read in blocks, a program's output), so
// that a stream of any length costs the memory of one line.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace velmora::Testo {

class PerRighe {
  public:
    // `riga` gets each line without its "\n", bytes as they came. A line longer than
    // `massimo` bytes is skipped whole, its bytes dropped as they come.
    PerRighe(size_t massimo, std::function<void(std::string_view)> riga);

    void aggiungi(std::string_view pezzo);
    // The stream ended: hands over a last line that had no "\n" after it.
    void fine();

  private:
    size_t massimo_;
    std::function<void(std::string_view)> riga_;
    std::string resto_;  // the start of the line still open
    bool lunga_ = false; // the open line is already over the limit
};

} // namespace velmora::Testo
