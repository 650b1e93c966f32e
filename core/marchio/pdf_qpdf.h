#pragma once
// The part of the PDF reader that talks to qpdf. Standard types only: this header is shared
// between the C++20 code and the one file that includes qpdf, which is built as C++17.

#include <optional>
#include <set>
#include <string>

namespace velmora::Marchio::pdf {

// The raw BaseFont names (without "/") of the first `pagine` pages of the regular file open
// on `fd`, with the form objects down to `livelli` levels below each page; nothing when the
// file cannot be read or qpdf fails anywhere (a damaged file gives no fonts rather than
// some). The names are the bytes of the file; the caller makes text of them. The descriptor
// is the reader's from here on (closed in every case).
std::optional<std::set<std::string>> nomiCaratteri(int fd, size_t pagine, int livelli);

} // namespace velmora::Marchio::pdf
