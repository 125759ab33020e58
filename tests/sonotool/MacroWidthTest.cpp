// Item widths over UTF-8 and Latin-1 values: lengths, cutting and padding
// count characters.

#include "MacroTestRecords.h"

#include "sonotool/macros/ItemOptions.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Expands styles over titles in Latin, Cyrillic, Japanese and emoji text and checks how many
// characters the result holds. Rows of the two case structs feed parameterised fixtures built on
// MacroTest, which supplies the registry and puts the global formatting conventions back after a
// test. The date and time test changes those conventions before it expands, because the default
// lengths follow them. The table test measures where the bars fall, and the last test calls
// AppendFitted directly to reach its width bound.
struct WidthCase {
    // Becomes part of the test's name, so it must be unique within its suite and hold letters and
    // digits.
    const char* name;
    std::string title;  // the tag's title
    std::string style;
    std::string expected;
};

// WithParamInterface is used instead of TestWithParam because MacroTest already derives from
// ::testing::Test.
class ItemWidthTest : public MacroTest, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(ItemWidthTest, CountsCharacters)
{
    const WidthCase& c = GetParam();
    const TMPEGAudio audio = TaggedRecord("/music/x.mp3", "A", c.title);
    const std::string result = defs.ExpandText(c.style, audio);
    EXPECT_EQ(result, c.expected);
    // The Latin-1 rows run through this body too, and their titles are not valid UTF-8 to begin
    // with, so the check applies where the input was valid.
    if (IsValidUtf8(c.title)) {
        EXPECT_TRUE(IsValidUtf8(result)) << "a character was cut";
    }
}

// When centring leaves an odd number of fill characters, the extra one goes to the right: "Café"
// is 4 characters in 5 bytes, so width 7 leaves 3, one before and two after. Cutting keeps the
// start of the value even with R or C.
INSTANTIATE_TEST_SUITE_P(
    Utf8, ItemWidthTest,
    ::testing::Values(
        WidthCase{"AccentsPadLeft", "Café", "%T,L,6,.%", "Café.."},
        WidthCase{"AccentsPadRight", "Café", "%T,R,6,.%", "..Café"},
        WidthCase{"AccentsPadCentre", "Café", "%T,C,7,.%", ".Café.."},
        WidthCase{"AccentsCut", "Noël Noël", "%T,L,3%", "Noë"},
        WidthCase{"CyrillicDefaultLength", "Кино", "%T%|", "Кино" + std::string(26, ' ') + "|"},
        WidthCase{"CjkCutLeft", "日本語の歌", "%T,L,2%", "日本"},
        WidthCase{"CjkCutRight", "日本語の歌", "%T,R,3%", "日本語"},
        WidthCase{"CjkCutCentre", "日本語の歌", "%T,C,1%", "日"},
        WidthCase{"CjkPadCentre", "日本", "%T,C,5,*%", "*日本**"},
        WidthCase{"EmojiCut", "🎵🎶", "%T,L,1%", "🎵"},
        WidthCase{"EmojiPad", "🎵", "%T,R,3,0%", "00🎵"},
        // A combining mark counts as a character of its own.
        WidthCase{"CombiningMarkCounted", "e\xCC\x81t\xC3\xA9", "%T,L,5,.%", "e\xCC\x81t\xC3\xA9."},
        WidthCase{"CombiningMarkCutAfterMark", "e\xCC\x81x", "%T,L,2%", "e\xCC\x81"},
        WidthCase{"TrimIgnoresLength", "日本語", "%T,T,1%", "日本語"},
        WidthCase{"CapitalisationKeepsUtf8", "été à paris", "%T,L,8,,C%", "été à Pa"}),
    [](const auto& row) { return std::string(row.param.name); });

// Latin-1 values (not valid UTF-8) keep the byte counting they always had.
INSTANTIATE_TEST_SUITE_P(
    Latin1, ItemWidthTest,
    ::testing::Values(
        WidthCase{"PadLeft", "Caf\xE9", "%T,L,6,.%", "Caf\xE9.."},
        WidthCase{"PadCentre", "\xE9t\xE9", "%T,C,6,.%", ".\xE9t\xE9.."},
        WidthCase{"Cut", "No\xEBl No\xEBl", "%T,R,3%", "No\xEB"},
        WidthCase{"DefaultLength", "M\xFCnchen", "%T%|", "M\xFCnchen" + std::string(23, ' ') + "|"}),
    [](const auto& row) { return std::string(row.param.name); });

// Code point of the first '|' in a line: where a column starts.
std::size_t ColumnOf(const std::string& line)
{
    // Without a bar, find gives npos and the whole line is counted.
    return CountTextUnits(line.substr(0, line.find('|'))).Count;
}

TEST_F(MacroTest, TextTableColumnsLineUpInCharacters)
{
    // The titles must not contain a bar themselves, as the first one found marks the column. The
    // Japanese title has 8 characters in 24 bytes, so counting bytes would cut it at 20.
    const std::vector<std::string> titles = {"Waterloo", "Café del Mar", "Белые розы", "上を向いて歩こう",
                                             "Sukiyaki 🎵 long title that overflows"};
    std::vector<std::size_t> columns;
    for (const std::string& title : titles) {
        const TMPEGAudio audio = TaggedRecord("/music/x.mp3", "A", title);
        const std::string line = defs.ExpandText("%T,L,20%|%T,R,12%|%D%", audio);
        EXPECT_TRUE(IsValidUtf8(line)) << line;
        columns.push_back(ColumnOf(line));
        // Measured from behind the first bar, so the result is the width of the second item alone.
        EXPECT_EQ(ColumnOf(line.substr(line.find('|') + 1)), 12u) << line;
    }
    for (std::size_t column : columns)
        EXPECT_EQ(column, 20u);
}

TEST_F(MacroTest, FileNameItemsCountCharacters)
{
    // "Мумий Тролль" is 12 characters in 23 bytes: it fills the first item exactly and leaves room
    // for two dots in the second.
    const TMPEGAudio audio = UntaggedRecord("/music/Мумий Тролль - Утекай.mp3");
    EXPECT_EQ(defs.ExpandText("%FN,L,12%|%EA,R,14,.%|", audio), "Мумий Тролль|..Мумий Тролль|");
}

// The date and time items: their default length grows to the widest value
// the conventions in force write, so a 12-hour time keeps its marker.
struct DateTimeWidthCase {
    const char* name;
    std::string shortDate, longTime, am, pm;
    std::string style;
    // Includes text outside the item, such as a closing bar.
    std::size_t characters;  // of the expansion
};

class DateTimeWidthTest : public MacroTest, public ::testing::WithParamInterface<DateTimeWidthCase> {};

TEST_P(DateTimeWidthTest, DefaultLengthFitsTheValue)
{
    const DateTimeWidthCase& c = GetParam();
    // Must come before ExpandText, which reads these globals for both the text and the default
    // length.
    FormatConventions.ShortDateFormat = c.shortDate;
    FormatConventions.LongTimeFormat = c.longTime;
    FormatConventions.TimeAMString = c.am;
    FormatConventions.TimePMString = c.pm;
    TMPEGAudio audio = TaggedRecord("/music/x.mp3", "A", "T");
    // An afternoon time, so the 12-hour forms show 09 with the PM marker. DOS times store seconds
    // in steps of two, hence an even number.
    audio.Data.FileDate = PackDosDateTime(2001, 9, 9, 21, 39, 44);
    const std::string result = defs.ExpandText(c.style, audio);
    EXPECT_EQ(CountTextUnits(result).Count, c.characters) << result;
    // An uncut 12-hour time holds its marker.
    const bool timeItem = c.style.find('T') != std::string::npos;
    // A comma means the style has options, whose length may cut the marker off. Either marker
    // passes because the row fixes the file's date, not the time %CT% shows.
    if (timeItem && c.longTime.find("ampm") != std::string::npos && c.style.find(',') == std::string::npos) {
        EXPECT_TRUE(result.find(c.am) != std::string::npos || result.find(c.pm) != std::string::npos) << result;
    }
}

// LongMonthNames shows the widest value at work: "9 September 2001" has 16 characters, but a
// two-digit day needs 17, so one blank is added and the bar makes 18.
INSTANTIATE_TEST_SUITE_P(
    Conventions, DateTimeWidthTest,
    ::testing::Values(
        // Defaults as registered where the value fits them.
        DateTimeWidthCase{"TwentyFourHourFileTime", "dd.mm.yyyy", "hh:nn:ss", "AM", "PM", "%FT%", 11},
        DateTimeWidthCase{"TwentyFourHourCurrentTime", "dd.mm.yyyy", "hh:nn:ss", "AM", "PM", "%CT%", 8},
        DateTimeWidthCase{"FileDate", "dd.mm.yyyy", "hh:nn:ss", "AM", "PM", "%FD%", 10},
        // "09:39:45 PM" whole, not cut to eight characters.
        DateTimeWidthCase{"TwelveHourCurrentTime", "dd.mm.yyyy", "hh:nn:ss ampm", "AM", "PM", "%CT%", 11},
        DateTimeWidthCase{"TwelveHourFileTime", "dd.mm.yyyy", "hh:nn:ss ampm", "AM", "PM", "%FT%", 11},
        DateTimeWidthCase{"MarkerFirstUtf8", "dd.mm.yyyy", "ampm hh'時'nn'分'ss'秒'", "午前", "午後", "%FT%", 12},
        DateTimeWidthCase{"LongMonthNames", "d mmmm yyyy", "hh:nn:ss", "AM", "PM", "%FD%|", 18},
        DateTimeWidthCase{"JapaneseDate", "yyyy'年'mm'月'dd'日'", "hh:nn:ss", "AM", "PM", "%CD%", 11},
        // The options of a style still cut and pad as written.
        DateTimeWidthCase{"ExplicitLengthCuts", "dd.mm.yyyy", "hh:nn:ss ampm", "AM", "PM", "%CT,R,8%", 8},
        DateTimeWidthCase{"ExplicitLengthPads", "dd.mm.yyyy", "hh:nn:ss ampm", "AM", "PM", "%FT,L,14%", 14}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AppendFitted, WidthBoundCountsCharacters)
{
    std::string out;
    // 70000 lies above the bound. If the bound counted bytes, the six bytes of the two characters
    // would leave the result four characters short.
    AppendFitted(out, "日本", 70000, 'L', ' ');
    EXPECT_EQ(CountTextUnits(out).Count, static_cast<std::size_t>(MaxItemWidth));
    EXPECT_EQ(out.substr(0, 6), "日本");
}

} // namespace
