#pragma once
// Looking for short texts in a file of any size: a file of a text's size is read whole and
// compared as texts are (Testo::contiene); a larger one is never held whole, only read in
// pieces, so that a file replaced by gigabytes costs a read of it and no more.

#include <optional>
#include <string>
#include <vector>

namespace velmora::Base {

// Which of `aghi` the regular file at `percorso` (links followed) holds: up to
// Massimo::testoCercato bytes as Testo::contiene finds it in the file's text, past that as
// bytes, each needle as written or in its composed form, across the pieces' edges too.
// Absent when the file cannot be read.
std::optional<std::vector<bool>> trovatiNelFile(const std::string& percorso, const std::vector<std::string>& aghi);

} // namespace velmora::Base
