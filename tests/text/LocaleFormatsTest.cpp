/*
 * Checks the translation of strftime patterns into the patterns FormatDateTime takes, and the
 * reading of whole format sets from named locales. The table rows compare pattern text alone; a
 * later test also formats a moment with translated patterns, so both halves must agree. Two tests
 * replace process-wide state, FormatConventions and the system formats: they copy both first and
 * put both back last. Their checks are EXPECT, not ASSERT, because an ASSERT that failed would
 * return before the restore.
 */
#include "text/Formatting.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <string>

namespace {

// Names a table row by its own name instead of its index, for a row type with a name member.
// GoogleTest takes only letters, digits and underscores here, and a name may occur once per
// instantiation.
struct RowName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const
    {
        return row.param.name;
    }
};

struct LocalePatternCase {
    const char* name;
    std::string strftime;
    // 0 where a row gives no separator of that kind. A matching date separator comes out as '/'
    // and a time separator as ':', whatever the locale writes: with '.', %H.%M.%S becomes
    // hh:nn:ss.
    char dateSeparator, timeSeparator;
    std::string expected;
};

class LocalePatternTest : public testing::TestWithParam<LocalePatternCase> {};

TEST_P(LocalePatternTest, Translates)
{
    const LocalePatternCase& c = GetParam();
    EXPECT_EQ(LocalePatternToPattern(c.strftime, c.dateSeparator, c.timeSeparator), c.expected);
}

// Every %r stands for the whole am/pm pattern: a locale with a thousand of
// each would make a pattern of millions of letters, slowly.
TEST(LocalePatternLimits, AHostileLocaleCannotMultiplyItsPatterns)
{
    std::string ampm;
    std::string pattern;
    for (int i = 0; i < 1000; ++i) {
        ampm += "%I:%M:%S %p ";
        pattern += "%r";
    }
    // The fourth argument is what %r expands to; table rows omit it and get hh:nn:ss ampm.
    // Expanded in full, 1000 times 1000 copies would be a million clock patterns.
    const std::string out = LocalePatternToPattern(pattern, 0, ':', ampm);
    EXPECT_LT(out.size(), 64u * 1024);
    // An empty result would pass the size check, so the output must also begin with one whole
    // translated copy.
    EXPECT_TRUE(out.starts_with(LocalePatternToPattern("%I:%M:%S %p ", 0, ':'))) << out.substr(0, 80);
}

// Minutes become nn because mm is the month. The '-' flag drops the padding, so %-d gives d where
// %d gives dd. A literal double quote is enclosed in single quotes, as it cannot enclose itself.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocalePatternTest,
    testing::Values(
        LocalePatternCase{"German", "%d.%m.%Y", '.', 0, "dd/mm/yyyy"},
        LocalePatternCase{"American", "%m/%d/%Y", '/', 0, "mm/dd/yyyy"},
        LocalePatternCase{"Iso", "%Y-%m-%d", '-', 0, "yyyy/mm/dd"},
        LocalePatternCase{"Posix", "%D", '/', 0, "mm/dd/yy"},
        LocalePatternCase{"IsoComposite", "%F", '-', 0, "yyyy/mm/dd"},
        LocalePatternCase{"UnpaddedFlags", "%-d.%-m.%Y", '.', 0, "d/m/yyyy"},
        LocalePatternCase{"SpacePadded", "%e %b %Y", ' ', 0, "d/mmm/yyyy"},
        LocalePatternCase{"Names", "%A %B", 0, 0, "dddd mmmm"},
        LocalePatternCase{"Modifiers", "%Ey %Od", 0, 0, "yy dd"},
        // Literal letters are quoted so they are written as they stand.
        LocalePatternCase{"LiteralWords", "%d de %B de %Y", 0, 0, "dd \"de\" mmmm \"de\" yyyy"},
        LocalePatternCase{"MultiByteLiterals", "%Y\xE5\xB9\xB4%m\xE6\x9C\x88", '/', 0, "yyyy\xE5\xB9\xB4mm\xE6\x9C\x88"},
        LocalePatternCase{"Time", "%H:%M:%S", 0, ':', "hh:nn:ss"},
        LocalePatternCase{"TimeWithPoints", "%H.%M.%S", 0, '.', "hh:nn:ss"},
        LocalePatternCase{"TimeComposite", "%T", 0, ':', "hh:nn:ss"},
        LocalePatternCase{"TwelveHours", "%r", 0, ':', "hh:nn:ss ampm"},
        LocalePatternCase{"TwelveHoursUnpadded", "%l:%M %P", 0, ':', "h:nn ampm"},
        // A separator of the other kind stays a literal, not a date separator.
        LocalePatternCase{"ForeignSeparatorQuoted", "%H/%M", 0, ':', "hh\"/\"nn"},
        LocalePatternCase{"QuotationMark", "%H\"%M", 0, ':', "hh'\"'nn"},
        // Blanks that a dropped conversion leaves at an end go with it.
        LocalePatternCase{"UnknownConversionsDropped", "%H:%M %Z%j", 0, ':', "hh:nn"},
        LocalePatternCase{"UnknownConversionFirst", "%Z %I:%M:%S %p", 0, ':', "hh:nn:ss ampm"},
        LocalePatternCase{"BlanksKeptBetween", "%p %I\xE6\x99\x82%M %Z", 0, ':', "ampm hh\xE6\x99\x82nn"},
        // Without eras of the locale, %Ey is the year and %EC has no letters.
        LocalePatternCase{"EraWithoutEras", "%EC %Ey", 0, 0, "yy"},
        LocalePatternCase{"Percent", "%%%d", 0, 0, "%dd"},
        LocalePatternCase{"TrailingPercent", "%d%", 0, 0, "dd%"}),
    RowName{});

TEST(LocalePatternTest, TranslatedPatternWritesLikeTheLocale)
{
    const TFormatConventions savedConventions = FormatConventions;
    const TSystemFormats savedSystem = SystemFormats();
    SetSystemFormats(DefaultSystemFormats());
    FormatConventions = SystemFormatConventions();

    // Month 3 and minute 7 differ, so swapping mm and nn would show. Hour 14 must come out as 02
    // with PM.
    const TDateTime moment = EncodeDate(1999, 3, 5) + EncodeTime(14, 7, 9);
    // The quotes put around "de" matter here: bare, its d would be read as a day.
    EXPECT_EQ(FormatDateTime(LocalePatternToPattern("%d de %B de %Y", 0, 0), moment), "05 de March de 1999");
    EXPECT_EQ(FormatDateTime(LocalePatternToPattern("%I:%M:%S %p", 0, ':'), moment), "02:07:09 PM");

    FormatConventions = savedConventions;
    SetSystemFormats(savedSystem);
}

TEST(ReadLocaleFormatsTest, PosixLocaleGivesTheDefaults)
{
    EXPECT_EQ(ReadLocaleFormats("C"), DefaultSystemFormats());
    EXPECT_EQ(ReadLocaleFormats("POSIX"), DefaultSystemFormats());
}

TEST(ReadLocaleFormatsTest, UnknownLocaleGivesTheDefaults)
{
    EXPECT_EQ(ReadLocaleFormats("xx_NOWHERE.UTF-8"), DefaultSystemFormats());
}

TEST(ReadLocaleFormatsTest, DefaultsAreComplete)
{
    const TSystemFormats formats = DefaultSystemFormats();
    EXPECT_EQ(formats.Conventions.ShortDateFormat, "mm/dd/yy");
    EXPECT_EQ(formats.Conventions.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(formats.ShortTimeFormat, "hh:nn");
    for (const std::string& name : formats.LongMonthNames)
        EXPECT_FALSE(name.empty());
    for (const std::string& name : formats.ShortDayNames)
        EXPECT_FALSE(name.empty());
}

TEST(ReadLocaleFormatsTest, GermanLocale)
{
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    // GTEST_SKIP returns from the test, so freelocale is never reached with the null locale.
    if (german == static_cast<locale_t>(0))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    freelocale(german);
    const TSystemFormats formats = ReadLocaleFormats("de_DE.UTF-8");
    EXPECT_EQ(formats.Conventions.DecimalSeparator, ",");
    EXPECT_EQ(formats.Conventions.ThousandSeparator, ".");
    // The dot is recorded here, while the short date pattern holds '/' in its place.
    EXPECT_EQ(formats.DateSeparator, '.');
    EXPECT_EQ(formats.Conventions.ShortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(formats.Conventions.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(formats.ShortTimeFormat, "hh:nn");
    // Month names count from 0, so index 2 is March; the escapes are the UTF-8 bytes of ä.
    EXPECT_EQ(formats.LongMonthNames[2], "M\xC3\xA4rz");
    EXPECT_EQ(formats.LongDateFormat, "dddd, d mmmm yyyy");
}

TEST(InitSystemFormatsTest, RecordsAndPutsIntoForce)
{
    const TFormatConventions savedConventions = FormatConventions;
    const TSystemFormats savedSystem = SystemFormats();

    // Spoils the current value after the copy is taken, so the comparison below fails if
    // InitSystemFormats leaves FormatConventions untouched.
    FormatConventions.DecimalSeparator = "#";
    InitSystemFormats();
    EXPECT_EQ(SystemFormats(), ReadLocaleFormats(""));
    EXPECT_EQ(FormatConventions, SystemFormatConventions());

    FormatConventions = savedConventions;
    SetSystemFormats(savedSystem);
}

} // namespace
