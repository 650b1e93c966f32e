#include "base/lingua.h"

#include <unicode/numberformatter.h>

namespace velmora::Lingua {

namespace {

// The locale is named, never taken from the process, so both programs write alike.
// Grouping is forced on from four digits: some versions of the locale data group only
// from five, and a limit must read "3.000 battute" wherever it is shown.
const icu::number::LocalizedNumberFormatter& formato(bool italiano) {
    static const auto it =
        icu::number::NumberFormatter::withLocale(icu::Locale("it_IT")).grouping(UNUM_GROUPING_ON_ALIGNED);
    static const auto en =
        icu::number::NumberFormatter::withLocale(icu::Locale("en_US")).grouping(UNUM_GROUPING_ON_ALIGNED);
    return italiano ? it : en;
}

} // namespace

std::string numero(int64_t n) {
    UErrorCode e = U_ZERO_ERROR;
    icu::UnicodeString u = formato(italiano()).formatInt(n, e).toString(e);
    std::string s;
    if (U_SUCCESS(e)) u.toUTF8String(s);
    return s.empty() ? std::to_string(n) : s;
}

} // namespace velmora::Lingua
