#pragma once
// What the comparison read at its last run: for each pair of files whose bytes it compared,
// the identity of both files and whether their bytes were equal. A pair whose files both
// still have the identity recorded, taken clearly after they last changed, has the same
// answer without a byte being read. Kept by the end-of-work check beside its records, in a
// file of its own (binary, private to this program; any doubt about it makes it empty).

#include "base/identita.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
    void riserva(size_t n) { coppie_.reserve(n); }

    // Replaces the file with the pairs noted, as seen from `istante` (nanoseconds since
    // 1970), taken before the first file was looked at. Failures are ignored.
    void scrivi(const std::string& file, const std::string& derivato, const std::string& riferimento,
                int64_t istante) const;

  private:
    struct Coppia {
        std::string_view relativo;
        Base::Identita r, p;
        bool uguali = false;
    };
    std::string testo_;          // the file as read; the paths of its pairs point into it
    std::vector<Coppia> coppie_; // read: sorted by path; noted: in the order noted
    int64_t istante_ = 0;
};

} // namespace velmora::Confronto
