#include "base/tempo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <memory>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace velmora::Tempo {

namespace {

bool cifre(std::string_view s, size_t da, size_t n, int& valore) {
    if (da + n > s.size()) return false;
    valore = 0;
    for (size_t i = da; i < da + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        valore = valore * 10 + (s[i] - '0');
    }
    return true;
}

icu::UnicodeString u(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

} // namespace

std::optional<Istante> leggiIso(std::string_view s, bool conFrazione) {
    using namespace std::chrono;
    int anno, mese, giorno, ora, minuto, secondo;
    if (!cifre(s, 0, 4, anno) || s.size() < 20 || s[4] != '-' || !cifre(s, 5, 2, mese) || s[7] != '-' ||
        !cifre(s, 8, 2, giorno) || (s[10] != 'T' && s[10] != 't') || !cifre(s, 11, 2, ora) || s[13] != ':' ||
        !cifre(s, 14, 2, minuto) || s[16] != ':' || !cifre(s, 17, 2, secondo))
        return std::nullopt;
    size_t i = 19;
    nanoseconds frazione{0};
    if (conFrazione) {
        if (i >= s.size() || s[i] != '.') return std::nullopt;
        size_t inizio = ++i;
        long long scala = 100'000'000, ns = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ns += (s[i] - '0') * scala;
            scala /= 10;
            ++i;
        }
        if (i == inizio) return std::nullopt;
        frazione = nanoseconds(ns);
    }
    int scarto = 0; // minutes east of UTC
    if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
        ++i;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        int oh, om;
        if (!cifre(s, i + 1, 2, oh) || i + 3 >= s.size() || s[i + 3] != ':' || !cifre(s, i + 4, 2, om))
            return std::nullopt;
        scarto = (oh * 60 + om) * (s[i] == '-' ? -1 : 1);
        i += 6;
    } else {
        return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    year_month_day ymd{year{anno}, month{static_cast<unsigned>(mese)}, day{static_cast<unsigned>(giorno)}};
    if (!ymd.ok() || ora > 23 || minuto > 59 || secondo > 60) return std::nullopt;
    auto t = sys_days(ymd) + hours(ora) + minutes(minuto) + seconds(secondo) - minutes(scarto);
    // The clock counts nanoseconds in 64 bits (years 1678 to 2261): a time beyond it would
    // overflow into some other time.
    if (t <= time_point_cast<seconds>(Istante::min()) || t >= time_point_cast<seconds>(Istante::max()))
        return std::nullopt;
    return time_point_cast<system_clock::duration>(t + frazione);
}

std::string isoUtc(Istante t, bool conFrazione) {
    using namespace std::chrono;
    auto ms = floor<milliseconds>(t);
    auto giorni = floor<days>(ms);
    year_month_day ymd{giorni};
    hh_mm_ss hms{ms - giorni};
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(ymd.year()),
                          static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                          static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                          static_cast<int>(hms.seconds().count()));
    std::string r(buf, static_cast<size_t>(n));
    if (conFrazione) {
        std::snprintf(buf, sizeof buf, ".%03d", static_cast<int>(hms.subseconds().count()));
        r += buf;
    }
    return r + "Z";
}

std::string formatta(Istante t, const char* schema, const char* locale) {
    UErrorCode e = U_ZERO_ERROR;
    icu::SimpleDateFormat f(u(schema), icu::Locale(locale), e);
    if (U_FAILURE(e)) return {};
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    icu::UnicodeString out;
    f.format(static_cast<UDate>(ms), out);
    std::string r;
    out.toUTF8String(r);
    return r;
}

std::optional<Istante> leggi(std::string_view testo, const char* schema, const char* locale) {
    UErrorCode e = U_ZERO_ERROR;
    icu::SimpleDateFormat f(u(schema), icu::Locale(locale), e);
    if (U_FAILURE(e)) return std::nullopt;
    f.setLenient(false);
    icu::UnicodeString t = u(testo);
    icu::ParsePosition pos(0);
    UDate d = f.parse(t, pos);
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != t.length()) return std::nullopt;
    // Outside what the clock can hold (about 1678 to 2261) the conversion would overflow.
    using limiti = std::chrono::duration<double, std::milli>;
    if (!(std::abs(d) < limiti(Istante::duration::max()).count())) return std::nullopt;
    return Istante(std::chrono::duration_cast<Istante::duration>(std::chrono::milliseconds(static_cast<long long>(d))));
}

std::string localeCompleto(Istante t) {
    // The C library's local time, for the years of the clock's own times: ICU's formatter
    // would load its locale, calendar and zone data for the one line of a short run. Other
    // years (and a time the library cannot convert) as ICU writes them.
    const std::time_t s = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
    std::tm tm{};
    if (::localtime_r(&s, &tm) && tm.tm_year + 1900 >= 1900 && tm.tm_year + 1900 <= 9999) {
        char r[32];
        if (const size_t n = std::strftime(r, sizeof r, "%Y-%m-%d %H:%M:%S", &tm)) return std::string(r, n);
    }
    return formatta(t, "yyyy-MM-dd HH:mm:ss", "en_US_POSIX");
}

std::string fa(std::chrono::seconds trascorso, const char* locale) {
    // Average Gregorian lengths: a month or a year ago need not be exact to the day.
    constexpr double minuto = 60, ora = 3600, giorno = 86400, settimana = 7 * giorno,
                     anno = 365.2425 * giorno, mese = anno / 12;
    static constexpr struct {
        double secondi;
        URelativeDateTimeUnit unita;
    } unita[] = {{anno, UDAT_REL_UNIT_YEAR},  {mese, UDAT_REL_UNIT_MONTH}, {settimana, UDAT_REL_UNIT_WEEK},
                 {giorno, UDAT_REL_UNIT_DAY}, {ora, UDAT_REL_UNIT_HOUR},  {minuto, UDAT_REL_UNIT_MINUTE}};
    double s = std::max<double>(0, static_cast<double>(trascorso.count()));
    auto scelta = unita[std::size(unita) - 1];
    for (const auto& x : unita)
        if (s >= x.secondi) {
            scelta = x;
            break;
        }
    UErrorCode e = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter f(icu::Locale(locale), nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE, e);
    if (U_FAILURE(e)) return {};
    icu::UnicodeString out;
    f.formatNumeric(-std::floor(s / scelta.secondi), scelta.unita, out, e);
    if (U_FAILURE(e)) return {};
    std::string r;
    out.toUTF8String(r);
    return r;
}

} // namespace velmora::Tempo
