// Built as C++17: qpdf 11's headers hold a vector of a type that is still incomplete
// there, which clang 14 refuses under C++20.
#include "marchio/pdf_qpdf.h"

// We use no PointerHolder; this also quiets qpdf's warning about it.
#define POINTERHOLDER_TRANSITION 4

#include <algorithm>
#include <cstdio>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <unistd.h>

namespace velmora::Marchio::pdf {

namespace {

void caratteri(QPDFObjectHandle risorse, int livello, int livelli, std::set<std::string>& nomi) {
    if (!risorse.isDictionary()) return;
    auto font = risorse.getKey("/Font");
    if (font.isDictionary()) {
        for (auto& voce : font.ditems()) {
            if (!voce.second.isDictionary()) continue;
            auto base = voce.second.getKey("/BaseFont");
            // qpdf gives a name with its leading "/" and its #xx escapes decoded.
            if (base.isName()) nomi.insert(base.getName().substr(1));
        }
    }
    if (livello >= livelli) return;
    auto oggetti = risorse.getKey("/XObject");
    if (!oggetti.isDictionary()) return;
    for (auto& voce : oggetti.ditems()) {
        if (!voce.second.isStream()) continue;
        auto sue = voce.second.getDict().getKey("/Resources");
        if (sue.isDictionary()) caratteri(sue, livello + 1, livelli, nomi);
    }
}

} // namespace

std::optional<std::set<std::string>> nomiCaratteri(int fd, size_t pagine, int livelli) {
    if (fd < 0) return std::nullopt;
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return std::nullopt;
    }
    std::set<std::string> nomi;
    try {
        QPDF documento;
        documento.setSuppressWarnings(true);
        documento.processFile("pdf", f, true); // the file is qpdf's from here on
        const auto& tutte = documento.getAllPages();
        size_t n = std::min(tutte.size(), pagine);
        for (size_t i = 0; i < n; ++i) {
            // /Resources may sit on an ancestor in the page tree; it is the page's all the same.
            auto risorse = QPDFPageObjectHelper(tutte[i]).getAttribute("/Resources", false);
            if (risorse.isDictionary()) caratteri(risorse, 0, livelli, nomi);
        }
    } catch (...) {
        return std::nullopt;
    }
    return nomi;
}

} // namespace velmora::Marchio::pdf
