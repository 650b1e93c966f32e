#pragma once
// What the comparison read at its last run: for each pair of files whose bytes it compared,
// the identity of both files and whether their bytes were equal. A pair whose files both
// still have the identity recorded, taken clearly after they last changed, has the same
// answer without a byte being read. Kept by the end-of-work check beside its records, in a
// file of its own (binary, private to this program; any doubt about it makes it empty).

#include "base/ricordate.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora::Confronto {

class LettureConfronto {
  public:
    // The state in the file, for the comparison of the project `derivato` with `riferimento`
    // (both resolved): empty when the file is missing, damaged, or about another pair.
    static LettureConfronto leggi(const std::string& file, const std::string& derivato,
                                  const std::string& riferimento);

    // The answer recorded for the pair at this path, when both files still have their
    // recorded identities and those were trustworthy when recorded.
    std::optional<bool> uguali(std::string_view relativo, const Base::Identita& r, const Base::Identita& p) const;

    // Notes a pair compared now (or found unchanged). The path is kept as a view: it must
    // outlive the writing.
    void registra(std::string_view relativo, const Base::Identita& r, const Base::Identita& p, bool uguali);
    // Room for that many pairs noted.
    void riserva(size_t n) { coppie_.riserva(n); }

    // Replaces the file with the pairs noted, as seen from `istante` (nanoseconds since
    // 1970), taken before the first file was looked at. Failures are ignored.
    void scrivi(const std::string& file, const std::string& derivato, const std::string& riferimento,
                int64_t istante) const;

  private:
    Base::Ricordate<2, uint8_t> coppie_; // reference first; 1 when the bytes were equal
};

} // namespace velmora::Confronto
