#include "base/collegamenti_data.h"
#include "base/tempo.h"

#include <chrono>
#include <gtest/gtest.h>
#include <unicode/timezone.h>

using namespace velmora;
using namespace std::chrono;

TEST(Tempo, LetturaIso) {
    const auto base = sys_days(2026y / March / 5) + 14h + 7min + 9s;
    struct Caso {
        const char* testo;
        std::optional<system_clock::duration> atteso; // after the base
    };
    const Caso casi[] = {
        {"2026-03-05T14:07:09.120Z", milliseconds(120)},
        {"2026-03-05T14:07:09Z", system_clock::duration::zero()},
        {"2026-03-05T15:07:09.5+01:00", milliseconds(500)},
        {"2026-03-05T14:07:09.120", std::nullopt},
        {"2026-03-05 14:07:09Z", std::nullopt},
        {"2026-02-30T14:07:09Z", std::nullopt},
        {"ieri", std::nullopt},
        // Beyond what the clock can count: not some wrapped-around time.
        {"4050-03-12T09:03:00Z", std::nullopt},
        {"1600-01-01T00:00:00.5Z", std::nullopt},
    };
    for (const auto& c : casi) {
        auto t = Collegamenti::data(c.testo);
        ASSERT_EQ(t.has_value(), c.atteso.has_value()) << c.testo;
        if (t) {
            EXPECT_EQ(*t, base + *c.atteso) << c.testo;
        }
    }
    EXPECT_FALSE(Collegamenti::formatoTs().leggi("2026-03-05T14:07:09Z"));
    EXPECT_FALSE(Tempo::leggiIso("2026-03-05T14:07:09.1Z", false));
}

TEST(Tempo, ScritturaEFormati) {
    const auto t = sys_days(2026y / March / 5) + 14h + 7min + 9s + 120ms;
    EXPECT_EQ(Tempo::isoUtc(t, true), "2026-03-05T14:07:09.120Z");
    EXPECT_EQ(Tempo::isoUtc(t, false), "2026-03-05T14:07:09Z");
    EXPECT_EQ(Collegamenti::formatoTs().leggi(Collegamenti::formatoTs().scrivi(t)), t);
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(Tempo::formatta(t, "d/M 'alle' HH:mm", "it_IT"), "5/3 alle 14:07");
    EXPECT_EQ(Tempo::localeCompleto(t), "2026-03-05 14:07:09");
    EXPECT_EQ(Tempo::leggi("2026-03-05 14:07:09", "yyyy-MM-dd HH:mm:ss", "en_US_POSIX"), t - 120ms);
    EXPECT_FALSE(Tempo::leggi("4050-03-05 14:07:09", "yyyy-MM-dd HH:mm:ss", "en_US_POSIX")); // past the clock
}

// Log lines and records are written with the C library's local time; ICU writes the same
// text in every zone and across changes of the clocks. A year before those the C library
// writes here is written all the same.
TEST(Tempo, LocaleCompletoComeIcu) {
    const char* prima = getenv("TZ");
    const std::string primaTz = prima ? prima : "";
    const auto giorno = [](year_month_day g) { return sys_days(g); };
    const std::vector<system_clock::time_point> istanti = {
        giorno(2026y / March / 29) + 0h + 59min + 59s + 999ms, // Rome: the hour before clocks go forward
        giorno(2026y / March / 29) + 1h,
        giorno(2026y / October / 25) + 0h + 30min, // the hour that comes twice
        giorno(2026y / October / 25) + 1h + 30min,
        giorno(2026y / December / 31) + 23h + 59min + 59s,
        giorno(1969y / December / 31) + 23h + 59min + 59s + 500ms, // before the epoch
        giorno(1900y / January / 1) + 12h,
        giorno(2262y / January / 1) - 1s,
    };
    for (const char* tz : {"UTC", "Europe/Rome", "America/New_York", "Asia/Kolkata", "Australia/Lord_Howe"}) {
        setenv("TZ", tz, 1);
        tzset();
        icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
        if (std::string_view(tz) == "Europe/Rome") {
            EXPECT_EQ(Tempo::localeCompleto(istanti[1]), "2026-03-29 03:00:00");
        }
        if (std::string_view(tz) == "UTC") {
            EXPECT_EQ(Tempo::localeCompleto(giorno(1850y / June / 1) + 13h + 5min + 7s),
                      "1850-06-01 13:05:07");
        }
        for (const auto& t : istanti)
            EXPECT_EQ(Tempo::localeCompleto(t), Tempo::formatta(t, "yyyy-MM-dd HH:mm:ss", "en_US_POSIX"))
                << tz << " " << duration_cast<milliseconds>(t.time_since_epoch()).count();
    }
    if (prima)
        setenv("TZ", primaTz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
}
