// Time patterns, separators and eras read from locales that write markers
// around their numbers (Chinese, Japanese, Korean), put the time zone or the
// marker first (Arabic, zh_HK), or count years in an era of their own (Thai,
// Japanese). Each locale case skips where the locale is not installed.

#include "text/Formatting.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <string>

namespace {

bool Installed(const std::string& name)
{
    const locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return false;
    freelocale(locale);
    return true;
}

// Puts a locale's formats into force for one test and the previous ones back.
class LocaleInForce {
public:
    explicit LocaleInForce(const TSystemFormats& formats)
        : savedConventions_(FormatConventions), savedSystem_(SystemFormats())
    {
        SetSystemFormats(formats);
        FormatConventions = formats.Conventions;
    }
    ~LocaleInForce()
    {
        FormatConventions = savedConventions_;
        SetSystemFormats(savedSystem_);
    }
    LocaleInForce(const LocaleInForce&) = delete;
    LocaleInForce& operator=(const LocaleInForce&) = delete;

private:
    TFormatConventions savedConventions_;
    TSystemFormats savedSystem_;
};

// 5 March 1999, 14:07:08.
const TDateTime Afternoon = EncodeDate(1999, 3, 5) + EncodeTime(14, 7, 8);

struct LocaleTimeCase {
    const char* name;
    const char* locale;
    char timeSeparator;
    std::string longTime;   // TimeToStr(Afternoon)
    std::string shortTime;  // the "t" pattern at Afternoon
    std::string duration;   // minutes, TimeSeparator, seconds: 3:51
};

class LocaleTimeTest : public testing::TestWithParam<LocaleTimeCase> {};

TEST_P(LocaleTimeTest, WritesTheLocalesTimes)
{
    const LocaleTimeCase& c = GetParam();
    if (!Installed(c.locale))
        GTEST_SKIP() << c.locale << " is not installed";
    const LocaleInForce inForce(ReadLocaleFormats(c.locale));
    EXPECT_EQ(FormatConventions.TimeSeparator, std::string(1, c.timeSeparator));
    EXPECT_EQ(TimeToStr(Afternoon), c.longTime) << FormatConventions.LongTimeFormat;
    EXPECT_EQ(FormatDateTime("t", Afternoon), c.shortTime) << SystemFormats().ShortTimeFormat;
    EXPECT_EQ(std::string("3") + FormatConventions.TimeSeparator + "51", c.duration);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleTimeTest,
    testing::Values(
        // The marker comes first and the hour after it is on the 12-hour clock.
        LocaleTimeCase{"HongKong", "zh_HK.UTF-8", ':', "下午 02時07分08秒", "下午 02時07分", "3:51"},
        // The short time drops the seconds with their marker, not the minutes'.
        LocaleTimeCase{"Japanese", "ja_JP.UTF-8", ':', "14時07分08秒", "14時07分", "3:51"},
        LocaleTimeCase{"Korean", "ko_KR.UTF-8", ':', "14시 07분 08초", "14시 07분", "3:51"},
        LocaleTimeCase{"Chinese", "zh_CN.UTF-8", ':', "14时07分08秒", "14时07分", "3:51"},
        // The time zone before the time leaves no blank to be taken for the separator.
        LocaleTimeCase{"Egyptian", "ar_EG.UTF-8", ':', "02:07:08 م", "02:07 م", "3:51"},
        LocaleTimeCase{"German", "de_DE.UTF-8", ':', "14:07:08", "14:07", "3:51"}),
    [](const auto& row) { return std::string(row.param.name); });

struct EraCase {
    const char* name;
    const char* locale;
    TDateTime date;
    std::string pattern;
    std::string expected;
};

class LocaleEraTest : public testing::TestWithParam<EraCase> {};

TEST_P(LocaleEraTest, WritesTheLocalesEra)
{
    const EraCase& c = GetParam();
    if (!Installed(c.locale))
        GTEST_SKIP() << c.locale << " is not installed";
    const LocaleInForce inForce(ReadLocaleFormats(c.locale));
    EXPECT_EQ(FormatDateTime(c.pattern, c.date), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleEraTest,
    testing::Values(
        EraCase{"ThaiYear", "th_TH.UTF-8", EncodeDate(1999, 3, 5), "e", "2542"},
        EraCase{"ThaiName", "th_TH.UTF-8", EncodeDate(1999, 3, 5), "gg", "พ.ศ."},
        // The Thai short date counts its years in the Buddhist era.
        EraCase{"ThaiShortDate", "th_TH.UTF-8", EncodeDate(1999, 3, 5), "ddddd", "05/03/2542"},
        EraCase{"JapaneseHeisei", "ja_JP.UTF-8", EncodeDate(1999, 3, 5), "gg e", "平成 11"},
        EraCase{"JapaneseLastDayOfHeisei", "ja_JP.UTF-8", EncodeDate(2019, 4, 30), "gg ee", "平成 31"},
        EraCase{"JapaneseFirstDayOfReiwa", "ja_JP.UTF-8", EncodeDate(2019, 5, 1), "gg e", "令和 1"},
        EraCase{"JapaneseReiwa", "ja_JP.UTF-8", EncodeDate(2020, 2, 1), "gg ee", "令和 02"},
        // Without eras of its own a locale keeps the Gregorian year and A.D.
        EraCase{"GermanDefault", "de_DE.UTF-8", EncodeDate(1999, 3, 5), "gg e", "A.D. 1999"}),
    [](const auto& row) { return std::string(row.param.name); });

// The era rules without any locale: the first era that spans the date counts.
TEST(EraTest, FirstSpanningEraGivesYearAndName)
{
    TSystemFormats formats = DefaultSystemFormats();
    // An era from 1 January 1990 on, year 2 first; before it one from -543.
    formats.Eras.push_back({19900101, 99999999, 1990, 2, 1, "Late"});
    formats.Eras.push_back({-5420101, 19891231, -542, 1, 1, "Early"});
    const LocaleInForce inForce(formats);
    EXPECT_EQ(FormatDateTime("gg e", EncodeDate(1999, 3, 5)), "Late 11");
    EXPECT_EQ(FormatDateTime("gg ee", EncodeDate(1989, 12, 31)), "Early 2532");
    EXPECT_EQ(FormatDateTime("gg e", EncodeDate(1990, 1, 1)), "Late 2");
}

TEST(EraTest, DateOutsideEveryEraKeepsTheDefault)
{
    TSystemFormats formats = DefaultSystemFormats();
    formats.Eras.push_back({19900101, 99999999, 1990, 2, 1, "Late"});
    const LocaleInForce inForce(formats);
    EXPECT_EQ(FormatDateTime("gg e", EncodeDate(1985, 6, 1)), "A.D. 1985");
}

} // namespace
