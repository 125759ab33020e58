/*
 * Checks the conversions between date-time values, calendar and clock parts, packed DOS times and
 * Unix times. A value counts days from 30 December 1899 and holds the time of day as its fraction,
 * so noon is .5. Tables of rows drive the parameterised tests, while plain tests cover rejected
 * input and rounding. Tests that involve local time first create a UtcTimeZone, which changes TZ
 * for the whole process until it is destroyed.
 */
#include "text/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace {

// Turns a row's name into the test's name, which GoogleTest requires to be unique within a table.
// The template accepts any row type with a name member.
struct RowName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const
    {
        return row.param.name;
    }
};

// ---- dates -----------------------------------------------------------------

struct DateCase {
    const char* name;
    int year, month, day;
    double serial;
};

class DateTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateTest, EncodesAndDecodes)
{
    const DateCase& c = GetParam();
    TDateTime value = -1;
    ASSERT_TRUE(TryEncodeDate(c.year, c.month, c.day, value));
    EXPECT_EQ(value, c.serial);
    const TDateParts parts = DecodeDate(value);
    EXPECT_EQ(parts.Year, c.year);
    EXPECT_EQ(parts.Month, c.month);
    EXPECT_EQ(parts.Day, c.day);
}

// 31 December 1899 is 1, so 1 January 1900 is 2; dates before the zero date are negative.
INSTANTIATE_TEST_SUITE_P(Dates, DateTest,
                         testing::Values(DateCase{"ZeroDate", 1899, 12, 30, 0},
                                         DateCase{"Year1900", 1900, 1, 1, 2},
                                         DateCase{"Example", 1999, 3, 5, 36224},
                                         DateCase{"LeapDay2000", 2000, 2, 29, 36585},
                                         DateCase{"DosStart", 1980, 1, 1, 29221},
                                         DateCase{"FirstDay", 1, 1, 1, -693593},
                                         DateCase{"LastDay", 9999, 12, 31, 2958465}),
                         RowName{});

TEST(DateTest, RejectsDatesThatDoNotExist)
{
    struct Bad {
        int year, month, day;
    };
    for (const Bad& b : {Bad{1999, 2, 29}, Bad{1900, 2, 29}, Bad{2000, 13, 1}, Bad{2000, 0, 1}, Bad{2000, 4, 31},
                         Bad{2000, 1, 0}, Bad{0, 1, 1}, Bad{10000, 1, 1}}) {
        // The 7 must survive the failed call. EncodeDate returns 0 instead, which is also a real
        // date, so only TryEncodeDate can tell the two apart.
        TDateTime value = 7;
        EXPECT_FALSE(TryEncodeDate(b.year, b.month, b.day, value)) << b.year << '-' << b.month << '-' << b.day;
        EXPECT_EQ(value, 7);
        EXPECT_EQ(EncodeDate(b.year, b.month, b.day), 0);
    }
}

TEST(DateTest, DayOfWeekSundayIsOne)
{
    EXPECT_EQ(DayOfWeek(0), 7);                        // 30 December 1899, a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(1999, 3, 5)), 6);   // Friday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 6, 2)), 1);   // Sunday
    // Negative days need care, as -1 % 7 is -1 in C++. Counting as (day + 6) modulo 7, plus 1,
    // with a remainder that is not negative, gives 7 for day 0 and 5 + 1 = 6 for day -1.
    EXPECT_EQ(DayOfWeek(-1), 6);                       // Friday 29 December 1899
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);      // Monday
}

// ---- times -----------------------------------------------------------------

TEST(TimeTest, EncodeDecodeRoundTrip)
{
    for (int h : {0, 1, 12, 23})
        for (int m : {0, 7, 59})
            for (int s : {0, 9, 59}) {
                // Most times of day have no exact binary fraction, so decoding must round to the
                // nearest millisecond; cutting off could turn 123 into 122.
                const TTimeParts parts = DecodeTime(EncodeTime(h, m, s, 123));
                EXPECT_EQ(parts.Hour, h);
                EXPECT_EQ(parts.Minute, m);
                EXPECT_EQ(parts.Second, s);
                EXPECT_EQ(parts.MSec, 123);
            }
}

TEST(TimeTest, RejectsPartsOutOfRange)
{
    TDateTime value = 0;
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, value));
    EXPECT_FALSE(TryEncodeTime(0, 60, 0, 0, value));
    EXPECT_FALSE(TryEncodeTime(0, 0, 60, 0, value));
    EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000, value));
    EXPECT_FALSE(TryEncodeTime(-1, 0, 0, 0, value));
}

TEST(TimeTest, RoundsToMillisecondsAcrossMidnight)
{
    // 23:59:59.9996 rounds to midnight of the next day.
    const TDateTime value = EncodeDate(1999, 12, 31) + (MSecsPerDay - 0.4) / MSecsPerDay;
    // Both decoders have to round the same way. If only the time were rounded, the result would be
    // midnight at the start of 31 December, almost a day too early.
    const TDateParts date = DecodeDate(value);
    const TTimeParts time = DecodeTime(value);
    EXPECT_EQ(date.Year, 2000);
    EXPECT_EQ(date.Month, 1);
    EXPECT_EQ(date.Day, 1);
    EXPECT_EQ(time.Hour, 0);
    EXPECT_EQ(time.Minute, 0);
    EXPECT_EQ(time.Second, 0);
}

TEST(TimeTest, NegativeValuesCountTimeForward)
{
    // -1.25: one day before the zero date, a quarter day after its midnight.
    const TDateParts date = DecodeDate(-1.25);
    // The whole part and the fraction are taken separately: -1 gives 29 December, and .25 gives 24
    // * .25 = 6 hours. Rounding down to -2 would give 28 December, 18:00.
    const TTimeParts time = DecodeTime(-1.25);
    EXPECT_EQ(date.Day, 29);
    EXPECT_EQ(date.Month, 12);
    EXPECT_EQ(date.Year, 1899);
    EXPECT_EQ(time.Hour, 6);
}

TEST(TimeTest, ValuesOutOfRangeDecodeAsZero)
{
    // 1e300 does not fit an integer, and converting it is undefined in C++, so the range check has
    // to come first. NaN fails each ordered comparison, and that check has to catch it too.
    for (double bad : {1e300, -1e300, MaxDateTime + 2, MinDateTime - 1, std::nan("")}) {
        const TDateParts date = DecodeDate(bad);
        EXPECT_EQ(date.Year, 1899);
        EXPECT_EQ(date.Month, 12);
        EXPECT_EQ(date.Day, 30);
        EXPECT_EQ(DecodeTime(bad).Hour, 0);
    }
}

// ---- DOS date-time ---------------------------------------------------------

// Runs a block with the time zone set to UTC, so local times are predictable.
class UtcTimeZone {
public:
    UtcTimeZone()
    {
        // Copied at once, because the setenv below may invalidate the pointer that getenv
        // returned.
        if (const char* tz = std::getenv("TZ"))
            saved_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    // A TZ that was not set before is removed again, not left empty, and tzset makes the C library
    // take up the change.
    ~UtcTimeZone()
    {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    UtcTimeZone(const UtcTimeZone&) = delete;
    UtcTimeZone& operator=(const UtcTimeZone&) = delete;

private:
    std::optional<std::string> saved_;
};

// From the top: 7 bits for years since 1980, 4 month, 5 day, 5 hour, 6 minute, 5 for seconds
// halved. Nothing is checked, so the tables can build impossible moments: second 60 becomes 30,
// which fits in its 5 bits.
TDosDateTime Pack(int year, int month, int day, int hour, int minute, int second)
{
    return static_cast<TDosDateTime>(static_cast<std::uint32_t>(year - 1980) << 25 |
                                     static_cast<std::uint32_t>(month) << 21 |
                                     static_cast<std::uint32_t>(day) << 16 |
                                     static_cast<std::uint32_t>(hour) << 11 |
                                     static_cast<std::uint32_t>(minute) << 5 | static_cast<std::uint32_t>(second / 2));
}

TEST(DosDateTimeTest, BoundsAreTheFirstAndLastDosMoments)
{
    EXPECT_EQ(FirstDosDateTime, Pack(1980, 1, 1, 0, 0, 0));
    EXPECT_EQ(LastDosDateTime, Pack(2107, 12, 31, 23, 59, 58));
}

struct DosCase {
    const char* name;
    TDosDateTime packed;
    bool valid;
    TDateTime expected;
};

class DosDecodeTest : public testing::TestWithParam<DosCase> {};

TEST_P(DosDecodeTest, Decodes)
{
    const DosCase& c = GetParam();
    TDateTime value = -5;
    EXPECT_EQ(TryDosDateTimeToDateTime(c.packed, value), c.valid);
    if (c.valid) {
        EXPECT_DOUBLE_EQ(value, c.expected);
        EXPECT_DOUBLE_EQ(DosDateTimeToDateTime(c.packed), c.expected);
    } else {
        EXPECT_EQ(value, -5);
        EXPECT_EQ(DosDateTimeToDateTime(c.packed), 0);
    }
}

// Last ends on second 58, or 86400 - 2 seconds into the day. HighBitYear stores 2050 - 1980 = 70,
// which sets the top bit, so the packed value must not be treated as signed.
INSTANTIATE_TEST_SUITE_P(
    Dos, DosDecodeTest,
    testing::Values(DosCase{"First", FirstDosDateTime, true, 29221},
                    DosCase{"Last", LastDosDateTime, true, 75971 + (86400 - 2) / 86400.0},
                    DosCase{"Example", Pack(1999, 3, 5, 14, 7, 8), true,
                            36224 + (14 * 3600 + 7 * 60 + 8) / 86400.0},
                    DosCase{"HighBitYear", Pack(2050, 6, 1, 0, 0, 0), true, EncodeDate(2050, 6, 1)},
                    DosCase{"Zero", 0, false, 0},
                    DosCase{"MonthZero", Pack(1999, 0, 5, 0, 0, 0), false, 0},
                    DosCase{"Month13", Pack(1999, 13, 5, 0, 0, 0), false, 0},
                    DosCase{"February30", Pack(1999, 2, 30, 0, 0, 0), false, 0},
                    DosCase{"Hour24", Pack(1999, 3, 5, 24, 0, 0), false, 0},
                    DosCase{"Minute60", Pack(1999, 3, 5, 0, 60, 0), false, 0},
                    DosCase{"Seconds60", Pack(1999, 3, 5, 0, 0, 60), false, 0}),
    RowName{});

struct DosEncodeCase {
    const char* name;
    TDateTime value;
    TDosDateTime expected;
};

class DosEncodeTest : public testing::TestWithParam<DosEncodeCase> {};

TEST_P(DosEncodeTest, EncodesWithClamping)
{
    EXPECT_EQ(DateTimeToDosDateTime(GetParam().value), GetParam().expected);
}

// Moments outside 1980 to 2107 are moved to the nearer bound, and NaN goes to the first. An odd
// second is cut, not rounded: 9 / 2 = 4 is stored, which reads as 8.
INSTANTIATE_TEST_SUITE_P(
    Dos, DosEncodeTest,
    testing::Values(DosEncodeCase{"Example", EncodeDate(1999, 3, 5) + EncodeTime(14, 7, 8),
                                  Pack(1999, 3, 5, 14, 7, 8)},
                    DosEncodeCase{"OddSecondCut", EncodeDate(1999, 3, 5) + EncodeTime(14, 7, 9),
                                  Pack(1999, 3, 5, 14, 7, 8)},
                    DosEncodeCase{"ZeroDate", 0, FirstDosDateTime},
                    DosEncodeCase{"Before1980", EncodeDate(1979, 12, 31) + EncodeTime(23, 59, 59),
                                  FirstDosDateTime},
                    DosEncodeCase{"Start1980", EncodeDate(1980, 1, 1), FirstDosDateTime},
                    DosEncodeCase{"End2107", EncodeDate(2107, 12, 31) + EncodeTime(23, 59, 59), LastDosDateTime},
                    DosEncodeCase{"After2107", EncodeDate(2108, 1, 1), LastDosDateTime},
                    DosEncodeCase{"FarFuture", EncodeDate(9999, 1, 1), LastDosDateTime},
                    DosEncodeCase{"NotANumber", std::nan(""), FirstDosDateTime}),
    RowName{});

TEST(DosDateTimeTest, UnixTimesInLocalTimeWithClamping)
{
    const UtcTimeZone utc;
    EXPECT_EQ(UnixTimeToDosDateTime(920642829), Pack(1999, 3, 5, 14, 7, 8)); // 14:07:09 UTC
    EXPECT_EQ(UnixTimeToDosDateTime(0), FirstDosDateTime);
    EXPECT_EQ(UnixTimeToDosDateTime(-86400LL * 365 * 100), FirstDosDateTime);
    EXPECT_EQ(UnixTimeToDosDateTime(315532800 - 1), FirstDosDateTime);
    EXPECT_EQ(UnixTimeToDosDateTime(315532800 + 3), Pack(1980, 1, 1, 0, 0, 2));
    // 4354819200 is the start of 2108 in UTC. One second earlier is 23:59:59, cut to 58, so it
    // equals the bound without clamping.
    EXPECT_EQ(UnixTimeToDosDateTime(4354819200LL - 1), LastDosDateTime);
    EXPECT_EQ(UnixTimeToDosDateTime(4354819200LL), LastDosDateTime);
    // With a 64-bit time_t the year of this moment does not fit the int in struct tm, so localtime
    // fails; the result must still be the last bound, not the first.
    EXPECT_EQ(UnixTimeToDosDateTime(std::numeric_limits<std::time_t>::max()), LastDosDateTime);
}

TEST(DosDateTimeTest, UnixTimeFollowsTheLocalZone)
{
    const UtcTimeZone utc;
    // POSIX counts offsets westwards, so the minus sign means ahead of UTC: 14:07:09 becomes
    // 16:07:09. The guard above still restores the earlier TZ at the end.
    setenv("TZ", "XST-2", 1); // two hours east of UTC
    tzset();
    EXPECT_EQ(UnixTimeToDosDateTime(920642829), Pack(1999, 3, 5, 16, 7, 8));
    EXPECT_DOUBLE_EQ(UnixTimeToDateTime(920642829), EncodeDate(1999, 3, 5) + EncodeTime(16, 7, 9));
}

TEST(NowTest, IsTheCurrentLocalTime)
{
    // UTC has no daylight saving changes, so local time cannot jump back an hour between the
    // readings.
    const UtcTimeZone utc;
    const std::time_t before = std::time(nullptr);
    const TDateTime now = Now();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(now, UnixTimeToDateTime(before));
    // time() reads the coarse clock, which can still show the second before
    // the one gettimeofday() has reached: a second more is allowed.
    EXPECT_LT(now, UnixTimeToDateTime(after) + 2.0 / 86400);
}

} // namespace
