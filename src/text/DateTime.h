// The date-time value: days since 30 December 1899 with the time of day as
// the fraction (0 is that date at midnight; -1.25 is 29 December 1899, 06:00).
// Helpers to build and take apart such values, the current local time, and
// the packed DOS date-time in which file dates are stored.
#pragma once

#include <cstdint>
#include <ctime>

using TDateTime = double;

inline constexpr double MSecsPerDay = 86400000.0;
// 1 January 0001 and 31 December 9999 as date-time values: the range of
// values the helpers decode.
inline constexpr double MinDateTime = -693593.0;
inline constexpr double MaxDateTime = 2958465.99999999;

struct TDateParts {
    int Year = 1899;
    int Month = 12;
    int Day = 30;
};

struct TTimeParts {
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int MSec = 0;
};

bool IsLeapYear(int year);
// 28..31; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

// False (value untouched) for a date outside 1 January 0001 .. 31 December 9999
// or a day that the month does not have.
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
// False for hour > 23, minute > 59, second > 59, msec > 999 or a negative part.
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value);
// 0 where the Try form fails.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);

// The value is rounded to whole milliseconds first, so 23:59:59.9996 decodes
// as midnight of the next day. Values outside MinDateTime..MaxDateTime (and
// NaN) decode as 0, the zero date at midnight.
TDateParts DecodeDate(TDateTime value);
TTimeParts DecodeTime(TDateTime value);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);

// The current local date and time, to the millisecond.
TDateTime Now();
// A Unix time as local date and time.
TDateTime UnixTimeToDateTime(std::time_t time);

// Packed DOS date-time: date in the high word (bits 9-15 year - 1980, 5-8
// month, 0-4 day), time in the low word (bits 11-15 hour, 5-10 minute, 0-4
// seconds / 2). Held in the signed 32 bits that records store.
using TDosDateTime = std::int32_t;

// 1 January 1980 00:00:00 and 31 December 2107 23:59:58.
inline constexpr TDosDateTime FirstDosDateTime = 0x00210000;
inline constexpr TDosDateTime LastDosDateTime = static_cast<TDosDateTime>(0xFF9FBF7DU);

// Packs the fields as they are, valid or not, into the DOS form above.
TDosDateTime PackDosDateTime(int year, int month, int day, int hour, int minute, int second);
// False for a packed value that is no valid date and time (0 included).
bool TryDosDateTimeToDateTime(TDosDateTime packed, TDateTime& value);
// 0 where the Try form fails.
TDateTime DosDateTimeToDateTime(TDosDateTime packed);
// Odd seconds are cut to the even second below; moments before 1980 give
// FirstDosDateTime, after 2107 LastDosDateTime.
TDosDateTime DateTimeToDosDateTime(TDateTime value);
// A Unix time (a file's modification time) in local time, packed as above.
TDosDateTime UnixTimeToDosDateTime(std::time_t time);
