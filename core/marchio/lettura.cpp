#include "marchio/lettura.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace velmora::Marchio {

std::vector<std::string_view> grafemi(std::string_view s) {
    std::vector<std::string_view> r;
    bool ascii = true;
    for (unsigned char c : s) ascii &= c < 0x80 && c != '\r';
    if (ascii) {
        // Without CR or non-ASCII text every byte is one character.
        r.reserve(s.size());
        for (size_t i = 0; i < s.size(); ++i) r.push_back(s.substr(i, 1));
        return r;
    }
    // Creating a break iterator costs far more than using one: one per thread.
    thread_local std::unique_ptr<icu::BreakIterator> it = [] {
        UErrorCode e = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> b(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), e));
        return U_FAILURE(e) ? nullptr : std::move(b);
    }();
    UErrorCode e = U_ZERO_ERROR;
    UText* t = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &e);
    if (U_SUCCESS(e) && it) it->setText(t, e);
    if (U_FAILURE(e) || !it) {
        if (t) utext_close(t);
        for (size_t i = 0; i < s.size(); ++i) r.push_back(s.substr(i, 1));
        return r;
    }
    // On UTF-8 text the iterator's offsets are byte offsets.
    int32_t a = it->first();
    for (int32_t b = it->next(); b != icu::BreakIterator::DONE; a = b, b = it->next())
        r.push_back(s.substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
    utext_close(t);
    return r;
}

std::optional<double> decimale(std::string_view s) {
    bool piu = !s.empty() && s.front() == '+';
    if (piu) s.remove_prefix(1);
    if (s.empty() || (piu && s.front() == '-')) return std::nullopt;
    // from_chars would also take "inf", "nan" and their spellings; only digits may start.
    char primo = s.front() == '-' && s.size() > 1 ? s[1] : s.front();
    if (!(primo >= '0' && primo <= '9') && primo != '.') return std::nullopt;
    double v = 0;
    auto [fine, errore] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (errore != std::errc() || fine != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace velmora::Marchio
