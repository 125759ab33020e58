/*
 * Checks how numbers, dates and times become text under conventions known in advance. Rows in a
 * table hold a format or pattern, a value and the exact text expected; the parameterized tests
 * call the formatter and compare. The formatters read separators and patterns from process-wide
 * settings, so a FormattingFixture must exist before a test changes these and must outlive its
 * last check. The plain tests cover what a single row cannot express, such as patterns that refer
 * to themselves or settings that change between two calls.
 */
#include "text/Formatting.h"
#include "text/TextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Turns a table row into the name of its test; as a template it serves the different row types
// that have a name member. GoogleTest takes only letters, digits and underscores there, and names
// within one table must differ.
struct RowName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const
    {
        return row.param.name;
    }
};

// Sets known conventions and system values for each test and puts the
// previous ones back, so no test depends on the machine's locale.
class FormattingFixture {
public:
    // The initializers copy both settings before the body overwrites them. Copies taken after
    // SetSystemFormats would hold the test values, and the destructor would put those back.
    FormattingFixture() : savedConventions_(FormatConventions), savedSystem_(SystemFormats())
    {
        // Starts from DefaultSystemFormats and not from SystemFormats, so the fields left alone
        // below do not carry over what was in force before.
        TSystemFormats system = DefaultSystemFormats();
        // Differs from the slash used in patterns, so the replacement is visible: yyyy/mm/dd must
        // come out as 1999-03-05.
        system.DateSeparator = '-';
        system.LongDateFormat = "dddd, mmmm d, yyyy";
        system.ShortTimeFormat = "hh:nn";
        SetSystemFormats(system);
        FormatConventions = TFormatConventions{}; // the program's defaults
    }
    // Also runs when a failed ASSERT leaves the test body early, so the next test starts from the
    // saved settings.
    ~FormattingFixture()
    {
        FormatConventions = savedConventions_;
        SetSystemFormats(savedSystem_);
    }
    // A copy would restore the same saved values a second time, possibly in the middle of a test
    // that still needs its own.
    FormattingFixture(const FormattingFixture&) = delete;
    FormattingFixture& operator=(const FormattingFixture&) = delete;

private:
    TFormatConventions savedConventions_;
    TSystemFormats savedSystem_;
};

// Right-aligns the text with width minus length blanks: Padded(20, "999") gives 17 blanks and 999.
// The text must not be longer than the width, as the unsigned subtraction would wrap to a huge
// count and the string constructor would throw.
std::string Padded(int width, const std::string& text)
{
    return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// ---- numbers ---------------------------------------------------------------

struct NumberCase {
    const char* name;
    const char* format;
    double value;
    char thousand, decimal;
    std::string expected;
};

// GoogleTest builds a new object of this class for each row, so the member sets the known
// conventions before the body runs and restores the old ones after it.
class FormatNumberTest : public testing::TestWithParam<NumberCase> {
    FormattingFixture fixture_;
};

TEST_P(FormatNumberTest, Formats)
{
    const NumberCase& c = GetParam();
    FormatConventions.ThousandSeparator = c.thousand;
    FormatConventions.DecimalSeparator = c.decimal;
    EXPECT_EQ(FormatNumber(c.format, c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatNumberTest,
    testing::Values(
        NumberCase{"GroupedComma", "%20.0n", 5000000, ',', '.', Padded(20, "5,000,000")},
        NumberCase{"GroupedPoint", "%20.0n", 5000000, '.', ',', Padded(20, "5.000.000")},
        NumberCase{"GroupedBlank", "%20.0n", 5000000, ' ', '.', Padded(20, "5 000 000")},
        NumberCase{"NoGroupUnderThousand", "%20.0n", 999, ',', '.', Padded(20, "999")},
        NumberCase{"GroupOfFour", "%20.0n", 1234, ',', '.', Padded(20, "1,234")},
        NumberCase{"GroupOfSix", "%20.0n", 123456, ',', '.', Padded(20, "123,456")},
        NumberCase{"CarryIntoNewGroup", "%20.0n", 999.5, ',', '.', Padded(20, "1,000")},
        NumberCase{"Minutes", "%20.1n", 231 / 60.0, ',', '.', Padded(20, "3.9")},
        NumberCase{"MinutesComma", "%20.1n", 231 / 60.0, '.', ',', Padded(20, "3,9")},
        NumberCase{"GroupedDecimals", "%20.1n", 1234567.85, '.', ',', Padded(20, "1.234.567,9")},
        NumberCase{"GroupMinutesWhole", "%20.0n", 3725 / 60.0, ',', '.', Padded(20, "62")},
        NumberCase{"GroupMinutesOneDecimal", "%20.1n", 3725 / 60.0, ',', '.', Padded(20, "62.1")},
        NumberCase{"HalfAwayFromZero", "%4.1f", 2.25, ',', '.', " 2.3"},
        // 0.15 and 9/60 lie just below 0.15 as doubles; written as the user
        // reads them, they are halves and round up.
        NumberCase{"DecimalHalf", "%20.1f", 0.15, ',', '.', Padded(20, "0.2")},
        NumberCase{"NineSecondsInMinutes", "%20.1n", 9 / 60.0, ',', '.', Padded(20, "0.2")},
        NumberCase{"HalfKilobyteRoundsUp", "%20.0n", 2560 / 1024.0, ',', '.', Padded(20, "3")},
        NumberCase{"NegativeHalf", "%20.0n", -2.5, ',', '.', Padded(20, "-3")},
        NumberCase{"NegativeRoundsToZero", "%20.1f", -0.04, ',', '.', Padded(20, "0.0")},
        NumberCase{"Zero", "%20.1n", 0, ',', '.', Padded(20, "0.0")},
        NumberCase{"SmallRoundsUp", "%20.1f", 0.06, ',', '.', Padded(20, "0.1")},
        NumberCase{"Megabytes", "%7.1f", 5000000 / 1048576.0, ',', '.', "    4.8"},
        NumberCase{"MegabytesNoGrouping", "%20.1f", 12345678.0, ',', '.', Padded(20, "12345678.0")},
        NumberCase{"KilohertzFits", "%4.1f", 44100 * 0.001, ',', '.', "44.1"},
        NumberCase{"KilohertzRounded", "%4.1f", 22050 * 0.001, ',', '.', "22.1"},
        NumberCase{"LongerThanWidth", "%4.1f", 123.45, ',', '.', "123.5"},
        NumberCase{"HugeValue", "%20.0n", 1e20, ',', '.', "100,000,000,000,000,000,000"},
        // Rounding that carries into a new first digit, before and after the point.
        NumberCase{"CarryAddsADigit", "%20.1n", 999.96, ',', '.', Padded(20, "1,000.0")},
        NumberCase{"CarryIntoTheFraction", "%20.2f", 0.0096, ',', '.', Padded(20, "0.01")},
        NumberCase{"HalfOfTheLastDecimal", "%20.1f", 0.05, ',', '.', Padded(20, "0.1")},
        NumberCase{"FarBelowTheLastDecimal", "%20.2f", 1e-40, ',', '.', Padded(20, "0.00")},
        // Beyond 17 significant digits the digits are the value's exact
        // decimal expansion, and a half there rounds away from zero.
        NumberCase{"ThirtyDecimals", "%40.30f", 0.1, ',', '.', Padded(40, "0.100000000000000005551115123126")},
        NumberCase{"ExactHalfBeyondSeventeenDigits", "%40.29f", 1 + std::ldexp(1.0, -30), ',', '.',
                   Padded(40, "1.00000000093132257461547851563")},
        NumberCase{"ExactIntegerDigits", "%30.1f", 123456789012345678901.0, ',', '.',
                   Padded(30, "123456789012345683968.0")},
        NumberCase{"ExactIntegerDigitsGrouped", "%30.0n", 123456789012345678901.0, ',', '.',
                   "   123,456,789,012,345,683,968"},
        NumberCase{"LargestDoubleWithDecimals", "%5.1f", 1.7976931348623157e308, ',', '.',
                   "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687817"
                   "15404589535143824642343213268894641827684675467035375169860499105765512820762454900903893289440758685"
                   "08455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124"
                   "858368.0"},
        // Whole numbers: halves and their neighbours, and the largest values
        // whose halves are still doubles.
        NumberCase{"WholeHalfUp", "%20.0n", 0.5, ',', '.', Padded(20, "1")},
        NumberCase{"WholeJustBelowHalf", "%20.0n", 0.49999999999999994, ',', '.', Padded(20, "0")},
        NumberCase{"WholeJustBelowHalfLarger", "%20.0f", 2.4999999999999996, ',', '.', Padded(20, "2")},
        NumberCase{"WholeJustAboveHalf", "%20.0f", 2.5000000000000004, ',', '.', Padded(20, "3")},
        NumberCase{"WholeNegativeToZero", "%20.0n", -0.4, ',', '.', Padded(20, "0")},
        NumberCase{"WholeNegativeZero", "%20.0n", -0.0, ',', '.', Padded(20, "0")},
        NumberCase{"WholeNegativeGrouped", "%20.0n", -1234567.4, ',', '.', Padded(20, "-1,234,567")},
        NumberCase{"WholeLargestHalf", "%25.0n", 4503599627370495.5, ',', '.', "    4,503,599,627,370,496"},
        NumberCase{"WholeFirstWithoutHalves", "%25.0n", 4503599627370497.0, ',', '.', "    4,503,599,627,370,497"},
        NumberCase{"WholeUngrouped", "%20.0f", 1234567.5, ',', '.', Padded(20, "1234568")},
        NumberCase{"NotANumber", "%7.1f", std::nan(""), ',', '.', "    NAN"},
        NumberCase{"Infinite", "%7.1f", -std::numeric_limits<double>::infinity(), ',', '.', "   -INF"},
        NumberCase{"DefaultPrecision", "%n", 1234.5, ',', '.', "1,234.50"},
        NumberCase{"NotAFormat", "abc", 1.5, ',', '.', "1.5"},
        NumberCase{"UnknownConversion", "%5.1d", 1.5, ',', '.', "1.5"}),
    RowName{});

struct GeneralCase {
    const char* name;
    double value;
    std::string expected;
};

class FormatGeneralTest : public testing::TestWithParam<GeneralCase> {
    FormattingFixture fixture_;
};

TEST_P(FormatGeneralTest, Formats)
{
    EXPECT_EQ(FormatGeneral(GetParam().value), GetParam().expected);
}

// Up to 15 significant digits are written. 999999999999999 still fits, while 1e15 needs a
// sixteenth place and becomes 1E15; 123456789012345678 is rounded at its fifteenth digit, where 5
// followed by 678 becomes 6. On the small side 0.00001 stays fixed and a tenth of it becomes 1E-6.
INSTANTIATE_TEST_SUITE_P(Numbers, FormatGeneralTest,
                         testing::Values(GeneralCase{"Zero", 0, "0"},
                                         GeneralCase{"Whole", 1536, "1536"},
                                         GeneralCase{"NoGrouping", 5000000, "5000000"},
                                         GeneralCase{"FifteenDigits", 999999999999999.0, "999999999999999"},
                                         GeneralCase{"SixteenDigits", 1e15, "1E15"},
                                         GeneralCase{"RoundedToFifteen", 123456789012345678.0,
                                                     "1.23456789012346E17"},
                                         GeneralCase{"Fraction", 1.5, "1.5"},
                                         GeneralCase{"Third", 1.0 / 3, "0.333333333333333"},
                                         GeneralCase{"SmallFixed", 0.00001, "0.00001"},
                                         GeneralCase{"SmallScientific", 0.000001, "1E-6"},
                                         GeneralCase{"Negative", -2.5, "-2.5"},
                                         GeneralCase{"NotANumber", std::nan(""), "NAN"}),
                         RowName{});

TEST(FormatGeneralTest, UsesDecimalSeparator)
{
    // TEST does not create the fixture class of the same name, so a local object has to set up the
    // conventions.
    FormattingFixture fixture;
    FormatConventions.DecimalSeparator = ",";
    EXPECT_EQ(FormatGeneral(1.5), "1,5");
    EXPECT_EQ(FormatGeneral(2.5e20), "2,5E20");
}

// ---- dates and times -------------------------------------------------------

// 5 March 1999 (a Friday), 14:07:09.
const TDateTime Example = 36224 + (14 * 3600 + 7 * 60 + 9) / 86400.0;

struct PatternCase {
    const char* name;
    std::string pattern;
    TDateTime value;
    std::string expected;
};

class FormatDateTimeTest : public testing::TestWithParam<PatternCase> {
    FormattingFixture fixture_;
};

TEST_P(FormatDateTimeTest, Writes)
{
    const PatternCase& c = GetParam();
    // The marker ampm writes these strings, while am/pm and a/p copy their letters from the
    // pattern. Values unlike AM and PM show which of the two sources was used.
    FormatConventions.TimeAMString = "vorm.";
    FormatConventions.TimePMString = "nachm.";
    EXPECT_EQ(FormatDateTime(c.pattern, c.value), c.expected);
}

// A marker before or after the hour switches it to twelve-hour counting: 14 becomes 2, and 0 and
// 12 both become 12. In quotes it is plain text and the hour stays 14. After an hour mm means
// minutes, even across quoted text, but a day in between makes it the month again. For -1.25 the
// whole part goes one day back to 29 December, yet the fraction counts forward from midnight, so a
// quarter of a day is 06:00. At midnight c leaves out the time.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatDateTimeTest,
    testing::Values(
        PatternCase{"ShortDateDefault", "dd.mm.yyyy", Example, "05.03.1999"},
        PatternCase{"LongTimeDefault", "HH:nn:ss", Example, "14:07:09"},
        PatternCase{"SortKey", "yyyymmddhhnnss", Example, "19990305140709"},
        PatternCase{"UpperCaseLetters", "DD.MM.YYYY", Example, "05.03.1999"},
        PatternCase{"NoLeadingZeros", "d.m.yy h:n:s", Example, "5.3.99 14:7:9"},
        PatternCase{"YearThreeLetters", "yyy", Example, "1999"},
        PatternCase{"SmallYear", "yyyy yy", EncodeDate(5, 1, 1), "0005 05"},
        PatternCase{"DayNames", "ddd dddd", Example, "Fri Friday"},
        PatternCase{"MonthNames", "mmm mmmm", Example, "Mar March"},
        PatternCase{"MinutesAfterHour", "hh:mm", Example, "14:07"},
        PatternCase{"MinutesAfterHourAcrossQuote", "h'h'm", Example, "14h7"},
        PatternCase{"MonthAfterOtherLetter", "hh dd mm", Example, "14 05 03"},
        // Only m and mm after an h are minutes; mmm and mmmm stay month names.
        PatternCase{"MonthNameAfterHour", "hh mmm", Example, "14 Mar"},
        PatternCase{"LongMonthNameAfterHour", "h mmmm", Example, "14 March"},
        PatternCase{"AmPmLong", "hh:nn ampm", Example, "02:07 nachm."},
        PatternCase{"AmPmLongMorning", "hh:nn ampm", EncodeTime(9, 5, 0), "09:05 vorm."},
        PatternCase{"AmPmLettersLower", "hh:nn am/pm", Example, "02:07 pm"},
        PatternCase{"AmPmLettersUpper", "hh:nn AM/PM", Example, "02:07 PM"},
        PatternCase{"AmPmLettersMixed", "h AM/pm", Example, "2 pm"},
        PatternCase{"AmPmMorning", "h:nn am/pm", EncodeTime(9, 5, 0), "9:05 am"},
        PatternCase{"AOrP", "h:nn a/p", Example, "2:07 p"},
        PatternCase{"AOrPUpper", "h A/P", EncodeTime(1, 0, 0), "1 A"},
        PatternCase{"MidnightIsTwelve", "h:nn am/pm", EncodeTime(0, 30, 0), "12:30 am"},
        PatternCase{"NoonIsTwelvePm", "h am/pm", EncodeTime(12, 0, 0), "12 pm"},
        PatternCase{"TwentyFourHourWithoutMarker", "h", EncodeTime(0, 30, 0), "0"},
        PatternCase{"QuotedMarkerKeeps24Hours", "hh 'ampm'", Example, "14 ampm"},
        // A marker before the hour counts too (zh_HK writes it first).
        PatternCase{"MarkerBeforeHour", "ampm hh'時'nn", Example, "nachm. 02時07"},
        PatternCase{"MarkerBeforeHourMorning", "ampm h", EncodeTime(0, 5, 0), "vorm. 12"},
        PatternCase{"LoneA", "a", Example, "a"},
        PatternCase{"DateSeparator", "yyyy/mm/dd", Example, "1999-03-05"},
        PatternCase{"TimeSeparator", "hh:nn", Example, "14:07"},
        PatternCase{"DoubleQuoted", "\"dd\" dd", Example, "dd 05"},
        PatternCase{"SingleQuoted", "'Date:' dd", Example, "Date: 05"},
        PatternCase{"QuoteInsideOtherQuote", "\"it's\"", Example, "it's"},
        PatternCase{"UnclosedQuote", "dd 'rest", Example, "05 rest"},
        PatternCase{"ShortDateSpecifier", "ddddd", Example, "05.03.1999"},
        PatternCase{"LongDateSpecifier", "dddddd", Example, "Friday, March 5, 1999"},
        PatternCase{"ShortTimeSpecifier", "t", Example, "14:07"},
        PatternCase{"LongTimeSpecifier", "tt", Example, "14:07:09"},
        PatternCase{"DateAndTime", "c", Example, "05.03.1999 14:07:09"},
        PatternCase{"DateAtMidnight", "c", EncodeDate(1999, 3, 5), "05.03.1999"},
        PatternCase{"EraYear", "e ee", EncodeDate(2005, 1, 1), "2005 2005"},
        PatternCase{"EraName", "gg", Example, "A.D."},
        PatternCase{"OtherCharacters", "x-z#", Example, "x-z#"},
        PatternCase{"Empty", "", Example, ""},
        PatternCase{"ZeroDate", "dd.mm.yyyy hh:nn:ss", 0, "30.12.1899 00:00:00"},
        PatternCase{"BeforeZeroDate", "dd.mm.yyyy hh:nn", -1.25, "29.12.1899 06:00"}),
    RowName{});

TEST(FormatDateTimeSeparatorTest, SlashAndColonFollowTheirOwnConventions)
{
    FormattingFixture fixture;
    // Equal to the slash in the pattern, so a formatter that mixed up the two settings would print
    // slashes. The expected dashes come from the system's DateSeparator set by the fixture.
    FormatConventions.ThousandSeparator = "/";
    FormatConventions.TimeSeparator = ".";
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd", Example), "1999-03-05");
    EXPECT_EQ(FormatDateTime("hh:nn:ss", Example), "14.07.09");
}

TEST(FormatDateTimeNestingTest, PatternsThatNameThemselvesEnd)
{
    FormattingFixture fixture;
    // ddddd stands for ShortDateFormat, so this setting refers to itself, and c inside
    // LongTimeFormat leads back to LongTimeFormat. The formatter has to stop expanding instead of
    // recursing until the stack is used up.
    FormatConventions.ShortDateFormat = "ddddd";
    FormatConventions.LongTimeFormat = "c";
    EXPECT_EQ(FormatDateTime("ddddd", Example), "");
    // Blanks are accepted because c puts one between date and time. Their number is left open, but
    // no other character may appear.
    EXPECT_EQ(FormatDateTime("c", Example).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(FormatDateTime("tt", Example).find_first_not_of(' '), std::string::npos);

    // One level of nesting inside a nested pattern still works.
    FormatConventions.ShortDateFormat = "dd.mm.yyyy";
    FormatConventions.LongTimeFormat = "hh:nn";
    TSystemFormats system = SystemFormats();
    system.LongDateFormat = "dddd ddddd";
    SetSystemFormats(system);
    EXPECT_EQ(FormatDateTime("c", Example), "05.03.1999 14:07");
    // Two steps deep: dddddd expands to the long date dddd ddddd, whose ddddd expands to the short
    // date dd.mm.yyyy.
    EXPECT_EQ(FormatDateTime("dddddd", Example), "Friday 05.03.1999");
}

TEST(ShortDateLongTimeTest, FollowTheConventionsInForce)
{
    FormattingFixture fixture;
    EXPECT_EQ(DateToStr(Example), "05.03.1999");
    EXPECT_EQ(TimeToStr(Example), "14:07:09");

    FormatConventions.ShortDateFormat = "yyyy/mm/dd";
    FormatConventions.LongTimeFormat = "hh:nn ampm";
    FormatConventions.TimePMString = "p.m.";
    // The slash becomes the system's dash, and the ampm marker below turns 14 into 02 and writes
    // the new PM string, so both functions follow the pattern rules of FormatDateTime.
    EXPECT_EQ(DateToStr(Example), "1999-03-05");
    EXPECT_EQ(TimeToStr(Example), "02:07 p.m.");
}

TEST(ConventionsTest, OverrideAndSystemValueSwitch)
{
    // What the overrides do: copy either the override or the system value,
    // member by member; formatting follows at once.
    FormattingFixture fixture;
    TSystemFormats system = SystemFormats();
    system.Conventions.DecimalSeparator = ",";
    SetSystemFormats(system);

    FormatConventions.DecimalSeparator = SystemFormatConventions().DecimalSeparator;
    // 231 / 60.0 is 3.85 and rounds to 3.9. TrimSpaces drops the 17 blanks of padding, which
    // leaves the separator to compare.
    EXPECT_EQ(TrimSpaces(FormatNumber("%20.1n", 231 / 60.0)), "3,9");
    FormatConventions.DecimalSeparator = ".";
    EXPECT_EQ(TrimSpaces(FormatNumber("%20.1n", 231 / 60.0)), "3.9");
}

} // namespace
