/*
 * Converts between calendar fields, date-time values, Unix times and packed DOS date-times.
 * Calendar arithmetic runs on whole days counted from 1970, and DateDelta moves them to and from
 * the 1899 epoch of the values. Decoding passes through ToStamp, so date, time of day and weekday
 * come from the same rounding to milliseconds; encoding passes through the Try functions, which
 * check the ranges. Unix times are first broken down into local time by localtime_r.
 */
#include "text/DateTime.h"

#include <cmath>
#include <sys/time.h>

namespace {

constexpr long long MSecsPerDayInt = 86400000LL;

// Days from 1 January 1970 of a proleptic Gregorian date, and the reverse
// (H. Hinnant's civil calendar algorithms).
long long DaysFromCivil(int year, int month, int day)
{
    // The year is taken to begin in March, so January and February count with the year before and
    // the leap day comes last. For 1 March 2000, era is 5 and doe is 0, giving 730485 - 719468 =
    // 11017.
    const long long y = year - (month <= 2 ? 1 : 0);
    // Division truncates towards zero; the - 399 makes it round down for negative years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

TDateParts CivilFromDays(long long days)
{
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long doe = days - era * 146097;
    // Takes the leap days out before dividing by 365. Without this, doe 1460, the 29 February that
    // ends a four-year run, would give year 4 instead of 3.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    TDateParts parts;
    parts.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    parts.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    parts.Year = static_cast<int>(yoe + era * 400 + (parts.Month <= 2 ? 1 : 0));
    return parts;
}

// 30 December 1899 counted from 1 January 1970.
constexpr long long DateDelta = -25569;

// The value in whole milliseconds: the day (towards zero) and the time of
// day, which is always counted forward from midnight.
struct TStamp {
    long long Days = 0;
    long long MSecs = 0;
};

TStamp ToStamp(TDateTime value)
{
    // The test is negated so that NaN, for which both comparisons are false, also ends here and
    // never reaches llround.
    if (!(value >= MinDateTime && value < MaxDateTime + 1.0))
        return {};
    const long long total = std::llround(value * MSecsPerDay);
    TStamp stamp;
    // The sign belongs to the day alone: -1.25 is -108000000 ms, which gives day -1 and 21600000
    // ms, or 06:00.
    stamp.Days = total / MSecsPerDayInt;
    stamp.MSecs = (total < 0 ? -total : total) % MSecsPerDayInt;
    return stamp;
}

// A year outside 1..9999 leaves date at 0, so the result then holds just the time of day.
TDateTime FromLocalTm(const std::tm& local, int msec)
{
    TDateTime date = 0;
    TDateTime time = 0;
    TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
    // A leap second (tm_sec 60) is shown as the last second of the minute.
    TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, msec, time);
    return date + time;
}

} // namespace

TDosDateTime PackDosDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The fields are not masked: a year outside 1980..2107 or an oversized field spoils its
    // neighbours. The shifts are unsigned because years from 2044 on set the top bit, which makes
    // the returned value negative.
    const std::uint32_t packed = static_cast<std::uint32_t>(year - 1980) << 25 |
                                 static_cast<std::uint32_t>(month) << 21 |
                                 static_cast<std::uint32_t>(day) << 16 |
                                 static_cast<std::uint32_t>(hour) << 11 |
                                 static_cast<std::uint32_t>(minute) << 5 |
                                 static_cast<std::uint32_t>(second / 2);
    return static_cast<TDosDateTime>(packed);
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value)
{
    // A bad month needs no test of its own: DaysInMonth gives 0 for it, and every day from 1 up
    // exceeds that.
    if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month))
        return false;
    // Subtracting the negative DateDelta adds 25569, the value of 1 January 1970.
    value = static_cast<double>(DaysFromCivil(year, month, day) - DateDelta);
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 ||
        msec > 999)
        return false;
    value = ((hour * 3600 + minute * 60 + second) * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime value = 0;
    // 0 is also the valid value of 30 December 1899, so a caller that must notice a failure needs
    // the Try form.
    return TryEncodeDate(year, month, day, value) ? value : 0;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    TDateTime value = 0;
    return TryEncodeTime(hour, minute, second, msec, value) ? value : 0;
}

TDateParts DecodeDate(TDateTime value)
{
    return CivilFromDays(ToStamp(value).Days + DateDelta);
}

TTimeParts DecodeTime(TDateTime value)
{
    const long long msecs = ToStamp(value).MSecs;
    TTimeParts parts;
    parts.Hour = static_cast<int>(msecs / 3600000);
    parts.Minute = static_cast<int>(msecs / 60000 % 60);
    parts.Second = static_cast<int>(msecs / 1000 % 60);
    parts.MSec = static_cast<int>(msecs % 1000);
    return parts;
}

int DayOfWeek(TDateTime value)
{
    // Day 0 (30 December 1899) was a Saturday.
    const long long days = ToStamp(value).Days;
    // The remainder keeps the sign of days, hence the second + 7: day -8 gives -2, then 5, and the
    // result 6, a Friday.
    return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

TDateTime Now()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm local{};
    const std::time_t seconds = now.tv_sec;
    if (!localtime_r(&seconds, &local))
        return 0;
    return FromLocalTm(local, static_cast<int>(now.tv_usec / 1000));
}

TDateTime UnixTimeToDateTime(std::time_t time)
{
    std::tm local{};
    if (!localtime_r(&time, &local))
        return 0;
    return FromLocalTm(local, 0);
}

bool TryDosDateTimeToDateTime(TDosDateTime packed, TDateTime& value)
{
    const auto bits = static_cast<std::uint32_t>(packed);
    const int year = 1980 + static_cast<int>(bits >> 25);
    const int month = static_cast<int>(bits >> 21 & 0x0F);
    const int day = static_cast<int>(bits >> 16 & 0x1F);
    const int hour = static_cast<int>(bits >> 11 & 0x1F);
    const int minute = static_cast<int>(bits >> 5 & 0x3F);
    // Five bits reach 31, so this can be 60 or 62, which TryEncodeTime then rejects.
    const int second = static_cast<int>(bits & 0x1F) * 2;
    TDateTime date = 0;
    TDateTime time = 0;
    if (!TryEncodeDate(year, month, day, date) || !TryEncodeTime(hour, minute, second, 0, time))
        return false;
    value = date + time;
    return true;
}

TDateTime DosDateTimeToDateTime(TDosDateTime packed)
{
    TDateTime value = 0;
    return TryDosDateTimeToDateTime(packed, value) ? value : 0;
}

TDosDateTime DateTimeToDosDateTime(TDateTime value)
{
    if (std::isnan(value) || value < EncodeDate(1980, 1, 1))
        return FirstDosDateTime;
    // Has to come before decoding: a value beyond the decodable range would come back as 1899 and
    // slip past the year test below.
    if (value >= EncodeDate(2108, 1, 1))
        return LastDosDateTime;
    const TDateParts date = DecodeDate(value);
    if (date.Year > 2107) // 2107-12-31 23:59:59.9996 rounds into 2108
        return LastDosDateTime;
    const TTimeParts time = DecodeTime(value);
    return PackDosDateTime(date.Year, date.Month, date.Day, time.Hour, time.Minute, time.Second);
}

TDosDateTime UnixTimeToDosDateTime(std::time_t time)
{
    std::tm local{};
    // The conversion fails when the year does not fit into tm, so the sign of the time tells which
    // end of the DOS range is nearer.
    if (!localtime_r(&time, &local))
        return time < 0 ? FirstDosDateTime : LastDosDateTime;
    const int year = local.tm_year + 1900;
    if (year < 1980)
        return FirstDosDateTime;
    if (year > 2107)
        return LastDosDateTime;
    // A leap second left at 60 would be stored as 30, which TryDosDateTimeToDateTime refuses.
    return PackDosDateTime(year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                   local.tm_sec > 59 ? 59 : local.tm_sec);
}
