#include "sonotool/lists/CatalogueValues.h"

#include <cmath>

double Real48ToDouble(const unsigned char bytes[6])
{
    const int exponent = bytes[0];
    if (exponent == 0)
        return 0.0;
    // 39 fraction bits: bytes 1-4 whole, then the low 7 bits of byte 5.
    uint64_t fraction = bytes[5] & 0x7F;
    for (int i = 4; i >= 1; --i)
        fraction = (fraction << 8) | bytes[i];
    const bool negative = (bytes[5] & 0x80) != 0;
    const double mantissa = 1.0 + std::ldexp(static_cast<double>(fraction), -39);
    const double value = std::ldexp(mantissa, exponent - 129);
    return negative ? -value : value;
}

namespace {
// Days since 1 January 1970 to a civil date (proleptic Gregorian calendar).
void CivilFromDays(int64_t days, int64_t& year, int& month, int& day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

int32_t PackDos(int64_t year, int month, int day, int hour, int minute, int second)
{
    const uint32_t packed = (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(month) << 21)
        | (static_cast<uint32_t>(day) << 16) | (static_cast<uint32_t>(hour) << 11)
        | (static_cast<uint32_t>(minute) << 5) | static_cast<uint32_t>(second / 2);
    return static_cast<int32_t>(packed);
}

constexpr double DaysFrom1899To1970 = 25569.0;
constexpr int64_t MillisecondsPerDay = 86400000;
} // namespace

int32_t DateTimeToDosDateTime(double dateTime)
{
    if (!std::isfinite(dateTime))
        return 0;
    // 1 January 1980 and 1 January 2108 as day numbers since 30 December 1899.
    constexpr double First = 29221.0;
    constexpr double End = 75972.0;
    if (dateTime < First)
        return PackDos(1980, 1, 1, 0, 0, 0);
    if (dateTime >= End)
        return PackDos(2107, 12, 31, 23, 59, 58);

    // Whole milliseconds, as the date-time type decodes them; a time that
    // rounds up to midnight belongs to the next day.
    int64_t days = static_cast<int64_t>(std::floor(dateTime));
    int64_t ms = std::llround((dateTime - static_cast<double>(days)) * static_cast<double>(MillisecondsPerDay));
    if (ms >= MillisecondsPerDay) {
        ++days;
        ms -= MillisecondsPerDay;
    }
    int64_t year = 0;
    int month = 0;
    int day = 0;
    CivilFromDays(days - static_cast<int64_t>(DaysFrom1899To1970), year, month, day);
    if (year > 2107)
        return PackDos(2107, 12, 31, 23, 59, 58);
    const int64_t seconds = ms / 1000;
    return PackDos(year, month, day, static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
        static_cast<int>(seconds % 60));
}
