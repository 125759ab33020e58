/*
 * Checks reading, changing and saving of ini text through TBINIFile. Most tests load a text from
 * memory with FromText, call read or write methods and compare a value or the complete Text(), so
 * a change to lines that were not meant to be touched shows up too. Where a form must survive
 * saving, the resulting text is loaded into a second object and read again. The last part uses
 * real files in a TempDir: the constructor loads, writes mark the object as modified, and
 * UpdateFile saves or returns false.
 */
#include "text/IniFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- reading

struct ReadCase {
    const char* name;
    std::string file;     // the file's text
    const char* section;  // what is read
    const char* key;
    std::string expected; // "<default>" stands for the caller's default
};

const std::string Default = "<default>";

class IniReadString : public testing::TestWithParam<ReadCase> {};

TEST_P(IniReadString, FollowsTheReadingRules)
{
    const ReadCase& c = GetParam();
    TBINIFile ini = TBINIFile::FromText("x.ini", c.file);
    EXPECT_EQ(ini.ReadString(c.section, c.key, Default), c.expected);
}

const std::string LongValue(1100, 'v');
// A path of 3,000 bytes: longer than any cut a reader once made.
const std::string LongPath = [] {
    std::string path;
    // The pieces end in the length reached so far, giving /folder0/folder8/folder16 and so on, so
    // a lost or doubled stretch would show in the comparison.
    while (path.size() < 3000)
        path += "/folder" + std::to_string(path.size());
    return path.substr(0, 3000);
}();

// Blanks at both ends go first, then one pair of equal quotes around what is left. Tabs are not
// blanks here: blank, a, tab, blank reads as a and tab. A pair needs two characters, so a lone
// quote stays, and so do two that differ. Names ignore letter case, and of two equal names the
// first counts. A key that is present but empty gives the empty text and not the default.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniReadString,
    testing::Values(
        ReadCase{"PlainValue", "[Window]\nKey=abc\n", "Window", "Key", "abc"},
        ReadCase{"SectionCaseIgnored", "[Window]\nKey=abc\n", "WINDOW", "Key", "abc"},
        ReadCase{"KeyCaseIgnored", "[Window]\nMainWidth=7\n", "window", "MAINWIDTH", "7"},
        ReadCase{"AbsentKeyGivesDefault", "[Window]\nKey=abc\n", "Window", "Other", Default},
        ReadCase{"AbsentSectionGivesDefault", "[Window]\nKey=abc\n", "Misc", "Key", Default},
        ReadCase{"EmptyValueIsNotAbsent", "[Window]\nKey=\n", "Window", "Key", ""},
        ReadCase{"BlankValueReadsEmpty", "[Window]\nKey=   \n", "Window", "Key", ""},
        ReadCase{"BlanksAtBothEndsRemoved", "[W]\nKey=  a b  \n", "W", "Key", "a b"},
        ReadCase{"TabsAtBothEndsKept", "[W]\nKey=\ta b\t\n", "W", "Key", "\ta b\t"},
        ReadCase{"BlanksAroundTabsRemoved", "[W]\nKey= a\t \n", "W", "Key", "a\t"},
        ReadCase{"DoubleQuotesKeepBlanks", "[W]\nKey=\"  a b  \"\n", "W", "Key", "  a b  "},
        ReadCase{"SingleQuotesKeepBlanks", "[W]\nKey=' a '\n", "W", "Key", " a "},
        ReadCase{"QuotesAfterTrimming", "[W]\nKey=  \" a \"  \n", "W", "Key", " a "},
        ReadCase{"TwoQuotesReadEmpty", "[W]\nKey=\"\"\n", "W", "Key", ""},
        ReadCase{"LoneQuoteStays", "[W]\nKey=\"\n", "W", "Key", "\""},
        ReadCase{"MixedQuotesStay", "[W]\nKey=\"abc'\n", "W", "Key", "\"abc'"},
        ReadCase{"OnlyOuterPairRemoved", "[W]\nKey=\"a\"b\"\n", "W", "Key", "a\"b"},
        ReadCase{"QuoteOnOneEndStays", "[W]\nKey=\"abc\n", "W", "Key", "\"abc"},
        ReadCase{"EqualsSignInValue", "[W]\nKey=a=b\n", "W", "Key", "a=b"},
        ReadCase{"BlanksAroundKey", "[W]\n  Key  =v\n", "W", "Key", "v"},
        ReadCase{"BlanksInSectionHeader", "  [ W ]  \nKey=v\n", "W", "Key", "v"},
        ReadCase{"CrLfLines", "[W]\r\nA=1\r\nKey=v\r\n", "W", "Key", "v"},
        ReadCase{"CrLines", "[W]\rA=1\rKey=v\r", "W", "Key", "v"},
        ReadCase{"NoFinalLineEnd", "[W]\nKey=v", "W", "Key", "v"},
        ReadCase{"CommentIsNoKey", "[W]\n;Key=v\n", "W", "Key", Default},
        ReadCase{"KeyBeforeAnySectionUnreadable", "Key=v\n[W]\n", "W", "Key", Default},
        ReadCase{"KeyInOtherSectionUnreadable", "[A]\nKey=v\n[W]\nX=1\n", "W", "Key", Default},
        ReadCase{"FirstOfTwoKeys", "[W]\nKey=first\nKey=second\n", "W", "Key", "first"},
        ReadCase{"FirstOfTwoSections", "[W]\nKey=first\n[w]\nKey=second\n", "W", "Key", "first"},
        ReadCase{"Utf8MarkIgnored", "\xEF\xBB\xBF[W]\nKey=v\n", "W", "Key", "v"},
        ReadCase{"LongValueWhole", "[W]\nKey=" + LongValue + "\n", "W", "Key", LongValue},
        ReadCase{"LongQuotedValueWhole", "[W]\nKey=\"" + LongValue + "\"\n", "W", "Key", LongValue},
        ReadCase{"LinuxPathLengthWhole", "[W]\nKey=" + LongPath + "\n", "W", "Key", LongPath}),
    [](const testing::TestParamInfo<ReadCase>& row) { return row.param.name; });

struct IntegerCase {
    const char* name;
    const char* value;  // nullptr: the key is absent
    int expected;       // with default 99
};

class IniReadInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(IniReadInteger, ReadsDecimalAndHexadecimal)
{
    const IntegerCase& c = GetParam();
    std::string text = "[S]\n";
    // A null pointer must not reach the string concatenation, where it would be undefined
    // behavior. An empty text still writes the line Key= and is a case of its own.
    if (c.value)
        text += std::string("Key=") + c.value + "\n";
    TBINIFile ini = TBINIFile::FromText("x.ini", text);
    EXPECT_EQ(ini.ReadInteger("S", "Key", 99), c.expected);
}

// Hexadecimal digits fill the 32 bits as a pattern, so $FFFFFFFF is -1, while decimal 2147483648
// is one above INT_MAX and gives the default. The limit of eight hexadecimal digits counts from
// the first that is not zero: $0000000FF has nine and is 255, but $0100000000 does not fit.
// Trimming and unquoting come first, and what is left must be a number to its last character. No
// readable row is 99, so 99 shows the default.
INSTANTIATE_TEST_SUITE_P(
    Forms, IniReadInteger,
    testing::Values(IntegerCase{"Decimal", "636", 636}, IntegerCase{"Negative", "-12", -12},
                    IntegerCase{"PlusSign", "+7", 7}, IntegerCase{"Zero", "0", 0},
                    IntegerCase{"HexLower0x", "0x1f", 31}, IntegerCase{"HexUpper0X", "0X1F", 31},
                    IntegerCase{"HexDollar", "$ff", 255}, IntegerCase{"NegativeHex", "-$10", -16},
                    IntegerCase{"HexFillsThirtyTwoBits", "$FFFFFFFF", -1},
                    IntegerCase{"Smallest", "-2147483648", INT_MIN}, IntegerCase{"Largest", "2147483647", INT_MAX},
                    IntegerCase{"TooLarge", "2147483648", 99}, IntegerCase{"HexTooLong", "$100000000", 99},
                    IntegerCase{"HexLeadingZeros", "$0000000FF", 255},
                    IntegerCase{"HexManyLeadingZeros", "0x0000000000000010", 16},
                    IntegerCase{"HexAllZeros", "$0000000000", 0},
                    IntegerCase{"HexZerosThenTooLong", "$0100000000", 99},
                    IntegerCase{"Blanks", "  42  ", 42}, IntegerCase{"Quoted", "\"42\"", 42},
                    IntegerCase{"Empty", "", 99}, IntegerCase{"Absent", nullptr, 99},
                    IntegerCase{"TrailingLetter", "12a", 99}, IntegerCase{"Fraction", "1.5", 99},
                    IntegerCase{"InnerBlank", "1 2", 99}, IntegerCase{"PrefixOnly", "0x", 99},
                    IntegerCase{"DollarOnly", "$", 99}, IntegerCase{"SignOnly", "-", 99},
                    IntegerCase{"BadHexDigit", "$1G", 99}, IntegerCase{"Word", "true", 99}),
    [](const testing::TestParamInfo<IntegerCase>& row) { return row.param.name; });

TEST(IniReadBool, NonZeroIsTrueAndUnreadableGivesDefault)
{
    TBINIFile ini = TBINIFile::FromText(
        "x.ini", "[S]\nOne=1\nZero=0\nTwo=2\nMinus=-1\nHex=$10\nWord=true\nEmpty=\n");
    // Where the value is readable, the default passed is the opposite of the expected result, so a
    // fallback to it could not go unnoticed.
    EXPECT_TRUE(ini.ReadBool("S", "One", false));
    EXPECT_FALSE(ini.ReadBool("S", "Zero", true));
    EXPECT_TRUE(ini.ReadBool("S", "Two", false));
    EXPECT_TRUE(ini.ReadBool("S", "Minus", false));
    EXPECT_TRUE(ini.ReadBool("S", "Hex", false));
    EXPECT_TRUE(ini.ReadBool("S", "Word", true));
    EXPECT_FALSE(ini.ReadBool("S", "Word", false));
    EXPECT_TRUE(ini.ReadBool("S", "Empty", true));
    EXPECT_FALSE(ini.ReadBool("S", "Absent", false));
}

TEST(IniReadChar, TakesTheFirstCharacter)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "[S]\nOne=,\nMore=xyz\nEmpty=\nBlank=\" \"\n");
    EXPECT_EQ(ini.ReadChar("S", "One", '.'), ',');
    EXPECT_EQ(ini.ReadChar("S", "More", '.'), 'x');
    // Unlike ReadString, an empty value gives the default here, since there is no first character
    // to return.
    EXPECT_EQ(ini.ReadChar("S", "Empty", '.'), '.');
    // The quotes in the file protect the blank from trimming, so a single blank can be stored as a
    // character.
    EXPECT_EQ(ini.ReadChar("S", "Blank", '.'), ' ');
    EXPECT_EQ(ini.ReadChar("S", "Absent", '.'), '.');
}

// ---------------------------------------------------------------- writing

TEST(IniWrite, ValueFormsReadBack)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    ini.WriteInteger("S", "Int", -636);
    ini.WriteBool("S", "True", true);
    ini.WriteBool("S", "False", false);
    ini.WriteChar("S", "Char", ',');
    ini.WriteString("S", "Text", "a b");
    EXPECT_EQ(ini.Text(), "[S]\nInt=-636\nTrue=1\nFalse=0\nChar=,\nText=a b\n");
    EXPECT_EQ(ini.ReadInteger("S", "Int", 0), -636);
    EXPECT_TRUE(ini.ReadBool("S", "True", false));
    EXPECT_FALSE(ini.ReadBool("S", "False", true));
    EXPECT_EQ(ini.ReadChar("S", "Char", '.'), ',');
}

TEST(IniWrite, ReplacesInPlaceAndAppendsNewKeysToTheirSection)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "; settings\n[A]\nOne=1\nTwo=2\n\n[B]\nX=1\n");
    // The lookup ignores case, but the line takes the caller's spelling, so One=1 turns into
    // ONE=10 at its old place.
    ini.WriteString("a", "ONE", "10");
    // Goes behind Two, the last key, and before the blank line that separates the next section.
    ini.WriteString("A", "Three", "3");
    ini.WriteString("C", "Y", "y");
    EXPECT_EQ(ini.Text(), "; settings\n[A]\nONE=10\nTwo=2\nThree=3\n\n[B]\nX=1\n[C]\nY=y\n");
}

TEST(IniWrite, KeepsTheFilesLineEnd)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "[A]\r\nOne=1\r\n");
    ini.WriteString("A", "Two", "2");
    EXPECT_EQ(ini.Text(), "[A]\r\nOne=1\r\nTwo=2\r\n");
}

TEST(IniWrite, UntouchedLinesKeepTheirBytes)
{
    // Mixed line ends, a mark at the start and bytes of every value: a
    // rewrite changes only the key written (and ends the last line).
    const char raw[] = "\xEF\xBB\xBFjunk\r[A]\r\nOne=1\n\x01\x02\xFF\0z\rTwo=2";
    // The length is passed explicitly because the bytes contain a NUL, at which a plain C string
    // would end. Minus one leaves out the literal's own terminator.
    const std::string bytes(raw, sizeof raw - 1);
    TBINIFile ini = TBINIFile::FromText("x.ini", bytes);
    // Loading ends the unfinished last line, so the text differs from the input by one line end
    // even before a write.
    EXPECT_EQ(ini.Text(), bytes + "\r");
    ini.WriteString("A", "One", "10");
    std::string expected = bytes + "\r";
    expected.replace(expected.find("One=1"), 5, "One=10");
    EXPECT_EQ(ini.Text(), expected);
}

TEST(IniWrite, LineBreaksInAValueCannotAddKeysOrSections)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    ini.WriteString("A", "Name", "x\r\n[B]\nKey=1");
    EXPECT_FALSE(ini.SectionExists("B"));
    // CR and LF become one blank apiece, so CR LF leaves two. The value stays on one line, and the
    // bracketed text cannot start a line and pass for a header.
    EXPECT_EQ(ini.ReadString("A", "Name", ""), "x  [B] Key=1");
}

TEST(IniWrite, PlainValuesLoseTheirEndBlanks)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    // WriteString adds no quotes, and reading trims the ends. A caller that needs the end blanks
    // has to pass the value through IniQuotedValue first.
    ini.WriteString("A", "Key", "  x  ");
    EXPECT_EQ(ini.ReadString("A", "Key", ""), "x");
}

TEST(IniQuotedValue, EveryTextReadsBackUnchanged)
{
    // Pairs of a value and its written form. Quotes go around a text with a blank or tab at an
    // end, or with equal quotes at both ends, which reading would strip. A lone quote and the
    // unequal pair need none, as the reader leaves them alone. Around "x" the added outer pair is
    // the one removed again, so the inner one survives.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},       {"", ""},
        {" ", "\" \""},          {"a ", "\"a \""},
        {"\tb", "\"\tb\""},      {"\"x\"", "\"\"x\"\""},
        {"'x'", "\"'x'\""},      {"\"x'", "\"x'"},
        {"\"", "\""},            {"in side", "in side"},
    };
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    for (const auto& [value, written] : cases) {
        EXPECT_EQ(IniQuotedValue(value), written) << value;
        ini.WriteString("S", "Key", IniQuotedValue(value));
        EXPECT_EQ(ini.ReadString("S", "Key", "<default>"), value);
    }
}

TEST(IniWrite, EraseSectionAndDeleteKey)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "[A]\nOne=1\nTwo=2\n[Template0]\nName=x\nGroupData=1\n[C]\nZ=0\n");
    ini.EraseSection("TEMPLATE0");
    ini.DeleteKey("a", "one");
    // Deleting from a section that does not exist must do nothing, and in particular must not
    // create the section.
    ini.DeleteKey("Missing", "One");
    EXPECT_EQ(ini.Text(), "[A]\nTwo=2\n[C]\nZ=0\n");
    EXPECT_FALSE(ini.SectionExists("Template0"));
    EXPECT_FALSE(ini.ValueExists("A", "One"));
    EXPECT_TRUE(ini.ValueExists("A", "TWO"));
}

TEST(IniWrite, ErasedSectionsLeaveTheOthersReadable)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "[A]\nX=1\n[B]\nX=2\n[C]\nX=4\n");
    ASSERT_EQ(ini.ReadString("C", "X", ""), "4");  // lookups are indexed from here on
    // B lies between the others, so C moves up after the lookup above. An index that kept the old
    // positions would find the wrong line for C, or none.
    ini.EraseSection("B");
    EXPECT_EQ(ini.ReadString("A", "X", ""), "1");
    EXPECT_EQ(ini.ReadString("C", "X", ""), "4");
    ini.WriteString("D", "X", "5");
    ini.EraseSection("a");
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_EQ(ini.ReadString("D", "X", ""), "5");
    EXPECT_EQ(ini.Text(), "[C]\nX=4\n[D]\nX=5\n");
}

// Merged or hand-edited files hold a section twice, in any letter case:
// erasing must leave nothing of it to be read back.
TEST(IniWrite, ErasingASectionErasesEveryBlockOfIt)
{
    // The blocks are spelled in three ways and stand on both sides of Template1, so stopping at
    // the first match or comparing by case would leave File1 or File2 behind.
    TBINIFile ini = TBINIFile::FromText(
        "x.ini", "[Input Files]\nFile0=a\n[Template1]\nName=t\n[INPUT FILES]\nFile1=b\n[input files]\nFile2=c\n");
    ASSERT_EQ(ini.ReadString("Template1", "Name", ""), "t");
    ini.EraseSection("Input Files");
    EXPECT_FALSE(ini.SectionExists("input files"));
    for (const char* key : {"File0", "File1", "File2"})
        EXPECT_FALSE(ini.ValueExists("Input Files", key)) << key;
    EXPECT_EQ(ini.ReadString("Template1", "Name", ""), "t");
    ini.WriteString("Input Files", "File0", "new");
    EXPECT_EQ(ini.Text(), "[Template1]\nName=t\n[Input Files]\nFile0=new\n");
}

// ------------------------------------------------ lines above a section

// The comment and blank lines between a block's last key and the next
// header belong to that header: writing, clearing and erasing keep them there.
TEST(IniLinesAbove, StayAboveTheirHeader)
{
    const std::string text = "; file\n\n[A]\nX=1\n\n; about B\n[B]\nY=2\n; about C\n[C]\nZ=3\n";
    struct Case {
        const char* name;
        void (*change)(TBINIFile&);
        std::string expected;
    };
    // RemoveSection and EraseSection differ in the lines before the next header. Removing B takes
    // its header and Y=2 and leaves both comments above C; erasing it takes everything from the
    // header up to [C], so the comment about C goes too. After ClearSection the header stays, and
    // new keys go directly below it, above the comment of the next section.
    const Case cases[] = {
        {"a new key goes after the last key, not under the comment",
         [](TBINIFile& ini) { ini.WriteString("A", "New", "n"); },
         "; file\n\n[A]\nX=1\nNew=n\n\n; about B\n[B]\nY=2\n; about C\n[C]\nZ=3\n"},
        {"removing a section keeps the comment of the next one",
         [](TBINIFile& ini) { ini.RemoveSection("B"); },
         "; file\n\n[A]\nX=1\n\n; about B\n; about C\n[C]\nZ=3\n"},
        {"erasing a section takes all its lines",
         [](TBINIFile& ini) { ini.EraseSection("B"); },
         "; file\n\n[A]\nX=1\n\n; about B\n[C]\nZ=3\n"},
        {"a cleared section is refilled where its keys stood",
         [](TBINIFile& ini) { ini.ClearSection("b"); ini.WriteString("B", "Y", "9"); ini.WriteString("B", "W", "8"); },
         "; file\n\n[A]\nX=1\n\n; about B\n[B]\nY=9\nW=8\n; about C\n[C]\nZ=3\n"},
        {"lines above are replaced",
         [](TBINIFile& ini) { ini.SetLinesAbove("C", {"", "; new"}); },
         "; file\n\n[A]\nX=1\n\n; about B\n[B]\nY=2\n\n; new\n[C]\nZ=3\n"},
        {"the file's opening comment is not the first section's",
         [](TBINIFile& ini) { ini.SetLinesAbove("A", {"; a"}); },
         "; file\n\n; a\n[A]\nX=1\n\n; about B\n[B]\nY=2\n; about C\n[C]\nZ=3\n"},
    };
    for (const Case& c : cases) {
        TBINIFile ini = TBINIFile::FromText("x.ini", text);
        c.change(ini);
        EXPECT_EQ(ini.Text(), c.expected) << c.name;
    }
    const TBINIFile ini = TBINIFile::FromText("x.ini", text);
    EXPECT_EQ(ini.LinesAbove("B"), (std::vector<std::string>{"", "; about B"}));
    EXPECT_EQ(ini.LinesAbove("c"), (std::vector<std::string>{"; about C"}));
    // The lines above A end in a blank one, so they count as the opening of the file and not as
    // A's own.
    EXPECT_TRUE(ini.LinesAbove("A").empty());
    EXPECT_TRUE(ini.LinesAbove("Missing").empty());
}

// Above the first section the lines up to the first blank one are the
// file's opening; the rest are the section's, blank lines included. Any
// lines written above it read back whole and leave the opening at the top.
TEST(IniLinesAbove, OfTheFirstSectionKeepTheirBlankLinesAndTheOpening)
{
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string before;  // the text before "[A]"
        std::string opening; // the part of it that stays at the top when other lines are written
        Lines above;
    };
    // The first blank line ends the opening: of "; file", blank, "; first", blank, "; about A" the
    // section owns the last three. With no blank line it owns them all. If keys stand before the
    // first header, the lines behind the last key belong to A, blank ones included.
    const Case cases[] = {
        {"no lines", "", "", {}},
        {"an opening of one paragraph", "; file\n; more\n\n; about A\n", "; file\n; more\n\n", {"; about A"}},
        {"an opening and two paragraphs", "; file\n\n; first\n\n; about A\n", "; file\n\n",
         {"; first", "", "; about A"}},
        {"no blank line: no opening", "; about A\n; more\n", "", {"; about A", "; more"}},
        // An empty opening is written as a blank line only where the lines need one.
        {"a blank line first: an empty opening", "\n; a\n\n; b\n", "", {"; a", "", "; b"}},
        {"only a blank line", "\n", "", {}},
        {"blanks and a tab make a blank line", "; file\n \t\n; about A\n", "; file\n \t\n", {"; about A"}},
        {"keys before the section: the lines after the last", "; file\n\nK=1\n; k\n\n; about A\n",
         "; file\n\nK=1\n", {"; k", "", "; about A"}},
    };
    const Lines written[] = {
        {}, {"; x"}, {"", "; x"}, {"; a", "", "; b"}, {"; a", ""}, {""}, {"; a", "", "", "; b", ""},
    };
    const std::string after = "[A]\nX=1\n\n; about B\n[B]\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.before + after;
        TBINIFile ini = TBINIFile::FromText("x.ini", text);
        EXPECT_EQ(ini.LinesAbove("A"), c.above);
        EXPECT_EQ(ini.LinesAbove("B"), (Lines{"", "; about B"}));
        // Reading the lines and setting them again has to be neutral, even where the top of the
        // file holds an empty opening.
        ini.SetLinesAbove("A", c.above);
        EXPECT_EQ(ini.Text(), text) << "the lines read, written back, change nothing";
        for (const Lines& lines : written) {
            TBINIFile changed = TBINIFile::FromText("x.ini", text);
            changed.SetLinesAbove("A", lines);
            const std::string out = changed.Text();
            SCOPED_TRACE(out);
            EXPECT_TRUE(out.starts_with(c.opening));
            // The lines must be found by a reader that knows nothing but the text, so a new object
            // checks them and not the one that wrote them.
            const TBINIFile back = TBINIFile::FromText("x.ini", out);
            EXPECT_EQ(back.LinesAbove("A"), lines);
            EXPECT_EQ(back.LinesAbove("B"), (Lines{"", "; about B"}));
            // Written once more, as a save that keeps the section there does.
            TBINIFile again = TBINIFile::FromText("x.ini", out);
            // Setting no lines may drop a blank line that served as an empty opening. Setting them
            // again must bring it back, or the text would change from one save to the next.
            again.SetLinesAbove("A", {});
            again.SetLinesAbove("A", lines);
            EXPECT_EQ(again.Text(), out);
        }
    }
    // The empty opening is written only where the lines need it.
    TBINIFile ini = TBINIFile::FromText("x.ini", "[A]\n");
    ini.SetLinesAbove("A", {"; a"});
    EXPECT_EQ(ini.Text(), "; a\n[A]\n");
    // Without the leading blank line, "; a" and the blank below it would be read back as the
    // opening, and only "; b" as A's.
    ini.SetLinesAbove("A", {"; a", "", "; b"});
    EXPECT_EQ(ini.Text(), "\n; a\n\n; b\n[A]\n");
    ini.SetLinesAbove("A", {"; c"});
    EXPECT_EQ(ini.Text(), "; c\n[A]\n");
    // Lines written as they stand keep their own line ends.
    TBINIFile mixed = TBINIFile::FromText("x.ini", "[B]\r\nK=1\n; b\n[A]\r\n");
    mixed.SetLinesAbove("A", {"; b"});
    EXPECT_EQ(mixed.Text(), "[B]\r\nK=1\n; b\n[A]\r\n");
}

// Removing the first section leaves the lines above the next one as its
// own, blank lines included, now that it is the first.
TEST(IniLinesAbove, OfTheSectionAfterARemovedFirstOneStayItsOwn)
{
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string text;
        Lines above;  // of B after A is removed
        std::string expected;
    };
    // With A gone, "; b" and the blank line below it would look like the file's opening. A blank
    // line put at the top prevents that, so B still reads all three lines. The second row has no
    // blank line and needs none, and in the last the existing opening already does the job.
    const Case cases[] = {
        {"a blank line between comments", "[A]\nX=1\n; b\n\n; more\n[B]\nY=2\n", {"; b", "", "; more"},
         "\n; b\n\n; more\n[B]\nY=2\n"},
        {"no blank line", "; a\n[A]\nX=1\n; b\n[B]\nY=2\n", {"; a", "; b"}, "; a\n; b\n[B]\nY=2\n"},
        {"lines above the removed one too", "; a\n[A]\nX=1\n; b\n\n[B]\nY=2\n", {"; a", "; b", ""},
         "\n; a\n; b\n\n[B]\nY=2\n"},
        {"an opening stays one", "; file\n\n[A]\nX=1\n; b\n\n[B]\nY=2\n", {"; b", ""},
         "; file\n\n; b\n\n[B]\nY=2\n"},
    };
    for (const Case& c : cases) {
        TBINIFile ini = TBINIFile::FromText("x.ini", c.text);
        ini.RemoveSection("A");
        EXPECT_EQ(ini.Text(), c.expected) << c.name;
        EXPECT_EQ(ini.LinesAbove("B"), c.above) << c.name;
    }
}

// A file whose lines mostly end in LF, with one ending in a lone CR: an
// empty line written after that one must not take a line feed, which would
// join the two into one CR LF line end.
TEST(IniLinesAbove, AnEmptyLineAfterALoneCarriageReturnStaysALine)
{
    const std::string text = "; file\n\r[A]\nX=1\rY=2\r[B]\nZ=3\n";
    TBINIFile ini = TBINIFile::FromText("x.ini", text);
    EXPECT_EQ(ini.Text(), text);
    // The opening ends in a blank line closed by a lone CR, so the new empty line lands right
    // behind a CR. Written as LF, the two would count as one line end and the line would vanish.
    ini.SetLinesAbove("A", {"", "; a"});
    ini.SetLinesAbove("B", {"", "", "; b"});
    ini.SetLinesInside("A", {{"", "Y"}});
    const TBINIFile back = TBINIFile::FromText("x.ini", ini.Text());
    EXPECT_EQ(back.LinesAbove("A"), (std::vector<std::string>{"", "; a"})) << ini.Text();
    EXPECT_EQ(back.LinesAbove("B"), (std::vector<std::string>{"", "", "; b"})) << ini.Text();
    EXPECT_EQ(back.LinesInside("A"), (std::vector<TBINIFile::TInsideLine>{{"", "Y"}})) << ini.Text();
    EXPECT_EQ(back.Text(), ini.Text());
}

// The comment and blank lines before a section's last key are its own, each
// above its key; those behind the last key stand above the next header.
TEST(IniLinesInside, AreReadAndReplacedAboveTheirKeys)
{
    const std::string text = "[A]\n; first\nX=1\n\n; about y\nY=2\n; above B\n[B]\nZ=3\n";
    const TBINIFile read = TBINIFile::FromText("x.ini", text);
    using L = TBINIFile::TInsideLine;
    // An entry pairs one line with the key it stands above. The two lines before Y give two
    // entries with the same key, and "; above B" is absent because it follows the last key.
    EXPECT_EQ(read.LinesInside("a"), (std::vector<L>{{"; first", "X"}, {"", "Y"}, {"; about y", "Y"}}));
    EXPECT_TRUE(read.LinesInside("B").empty());
    EXPECT_TRUE(read.LinesInside("Missing").empty());
    struct Case {
        const char* name;
        std::vector<L> lines;
        std::string expected;
    };
    // The new list replaces the old lines completely, and the keys keep their order whatever the
    // order of the list. Keys are matched without regard to case. A line for a key that does not
    // exist goes above the last key, since behind it the line would belong to the next header.
    const Case cases[] = {
        {"none", {}, "[A]\nX=1\nY=2\n; above B\n[B]\nZ=3\n"},
        {"moved to another key", {{"; y", "Y"}, {"; x", "x"}}, "[A]\n; x\nX=1\n; y\nY=2\n; above B\n[B]\nZ=3\n"},
        {"a missing key keeps the line inside", {{"; lost", "Gone"}}, "[A]\nX=1\n; lost\nY=2\n; above B\n[B]\nZ=3\n"},
        {"line ends cannot split the file", {{"; a\n[Evil]", "X"}}, "[A]\n; a [Evil]\nX=1\nY=2\n; above B\n[B]\nZ=3\n"},
    };
    for (const Case& c : cases) {
        TBINIFile ini = TBINIFile::FromText("x.ini", text);
        ini.SetLinesInside("A", c.lines);
        EXPECT_EQ(ini.Text(), c.expected) << c.name;
    }
}

TEST(IniLinesAbove, ClearingASectionDropsItsLaterBlocks)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "[A]\nX=1\n[B]\nY=2\n\n; c\n[a]\nX=old\n; d\n[D]\n");
    // The second block [a] goes with its header and key, so the old X cannot be read back. The
    // comment "; c" that stood above that block stays and joins "; d" above [D].
    ini.ClearSection("A");
    ini.WriteString("A", "X", "2");
    EXPECT_EQ(ini.Text(), "[A]\nX=2\n[B]\nY=2\n\n; c\n; d\n[D]\n");
}

TEST(IniWrite, ListsSectionsAndKeys)
{
    // The commented line has an equals sign and still is no key, while Two counts although it is
    // empty. Names come back in file order and in the file's spelling.
    TBINIFile ini = TBINIFile::FromText("x.ini", "[A]\nOne=1\n;c=1\nTwo=\n[B]\n");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ini.ReadSection("a"), (std::vector<std::string>{"One", "Two"}));
    EXPECT_TRUE(ini.ReadSection("Missing").empty());
}

// ---------------------------------------------------------------- long values

struct LongCase {
    const char* name;
    std::size_t length;
    std::vector<std::size_t> pieces;  // the length of each written piece
};

class IniLongValue : public testing::TestWithParam<LongCase> {};

// A text whose characters show where each piece was cut.
std::string NumberedText(std::size_t length)
{
    std::string text;
    // The letters repeat after 26 characters, which does not divide 100, so the pieces start
    // differently: a at 0, w at 100 and s at 200. Swapped pieces would show.
    for (std::size_t i = 0; i < length; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

TEST_P(IniLongValue, IsWrittenInQuotedPiecesAndReadBack)
{
    const LongCase& c = GetParam();
    std::string text = NumberedText(c.length);
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    ini.WriteLongString("Export", "ExportSortDataStyle", text);

    std::vector<std::string> keys;
    std::size_t at = 0;
    for (std::size_t k = 1; k <= c.pieces.size(); ++k) {
        std::string key = "ExportSortDataStyle" + std::to_string(k);
        keys.push_back(key);
        std::string piece = text.substr(at, c.pieces[k - 1]);
        at += c.pieces[k - 1];
        EXPECT_EQ(ini.Text().find(key + "=\"" + piece + "\"\n") != std::string::npos, true) << key;
    }
    // The complete key list rules out an extra piece, such as an empty second one for exactly 100
    // characters.
    EXPECT_EQ(ini.ReadSection("Export"), keys);
    EXPECT_EQ(ini.ReadLongString("Export", "ExportSortDataStyle", "<default>"), text);
}

// A piece holds at most 100 characters. The lengths lie around that edge: 100 and 300 fill the
// last piece exactly, 101 leaves one character over and 250 leaves 50.
INSTANTIATE_TEST_SUITE_P(Lengths, IniLongValue,
                         testing::Values(LongCase{"Chars250", 250, {100, 100, 50}},
                                         LongCase{"Chars100", 100, {100}},
                                         LongCase{"Chars101", 101, {100, 1}},
                                         LongCase{"Chars300", 300, {100, 100, 100}},
                                         LongCase{"Chars1", 1, {1}}),
                         [](const testing::TestParamInfo<LongCase>& row) { return row.param.name; });

TEST(IniLongValueEdge, ShrinkingRemovesStalePieces)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    ini.WriteLongString("Export", "Style", NumberedText(250));
    // The first write made Style1 to Style3. This one needs just Style1 and has to remove the
    // other two, or reading would append 150 stale characters to the 50 new ones.
    ini.WriteLongString("Export", "Style", std::string(50, 'z'));
    EXPECT_EQ(ini.ReadSection("Export"), (std::vector<std::string>{"Style1"}));
    EXPECT_EQ(ini.ReadLongString("Export", "Style", ""), std::string(50, 'z'));
}

// A merged or hand-edited file can hold a piece key twice, in any letter
// case; the shorter value written over it must not read back the old text.
TEST(IniLongValueEdge, DuplicatePieceKeysAreRemovedWithTheirFirst)
{
    // Removing just the first Style2 would uncover the second. The middle text puts another key
    // between the two and a doubled third piece behind them; the last one doubles the piece that
    // is rewritten.
    const char* const files[] = {
        "[S]\nStyle1=\"old\"\nStyle2=\"stale\"\nSTYLE2=\"stale\"\n",
        "[S]\nStyle1=\"old\"\nStyle2=\"x\"\nOther=1\nstyle2=\"stale\"\nStyle3=\"more\"\nSTYLE3=\"more\"\n",
        "[S]\nStyle1=\"old\"\nStyle1=\"older\"\nStyle2=\"stale\"\n",
    };
    for (const char* file : files) {
        TBINIFile ini = TBINIFile::FromText("x.ini", file);
        ini.WriteLongString("S", "Style", "new");
        EXPECT_EQ(ini.ReadLongString("S", "Style", ""), "new") << file;
        EXPECT_EQ(TBINIFile::FromText("x.ini", ini.Text()).ReadLongString("S", "Style", ""), "new") << file;
    }
}

TEST(IniWrite, DeleteKeyRemovesEveryLineOfTheName)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "[A]\nKey=1\nOther=2\nKEY=3\n[B]\nKey=4\n");
    ini.DeleteKey("A", "key");
    EXPECT_FALSE(ini.ValueExists("A", "Key"));
    EXPECT_EQ(ini.Text(), "[A]\nOther=2\n[B]\nKey=4\n");
}

TEST(IniLongValueEdge, PiecesKeepTheirEndBlanks)
{
    // The text has 114 characters, and the cut at 100 falls within the four blanks: the first
    // piece ends in two of them and the second starts with two. The quotes around the pieces keep
    // them from being trimmed.
    std::string text = "  " + std::string(96, 'x') + "    " + std::string(10, 'y') + "  ";
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    ini.WriteLongString("S", "Style", text);
    EXPECT_EQ(ini.ReadLongString("S", "Style", ""), text);
}

TEST(IniLongValueEdge, EmptyTextIsOneEmptyPieceAndReadsAsDefault)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "[S]\nStyle1=\"old\"\nStyle2=\"older\"\n");
    // An empty text still writes one piece and removes Style2. Reading treats an empty first piece
    // like a missing one, so the caller's default comes back and not the empty text.
    ini.WriteLongString("S", "Style", "");
    EXPECT_EQ(ini.Text(), "[S]\nStyle1=\"\"\n");
    EXPECT_EQ(ini.ReadLongString("S", "Style", "%Artist%"), "%Artist%");
}

TEST(IniLongValueEdge, BlankKeepsAnEmptyTextEmpty)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    // A single blank stores a text that shows nothing without falling back to the default; the
    // quotes preserve it.
    ini.WriteLongString("S", "Style", " ");
    EXPECT_EQ(ini.Text(), "[S]\nStyle1=\" \"\n");
    EXPECT_EQ(ini.ReadLongString("S", "Style", "%Artist%"), " ");
}

TEST(IniLongValueEdge, ReadingStopsAtTheFirstMissingOrEmptyPiece)
{
    // Pieces are read from 1 upward until a gap. A has no first piece and gives the default, B
    // stops at the missing second one, and C2 is there but empty, so C3 is not reached.
    TBINIFile ini = TBINIFile::FromText(
        "x.ini", "[S]\nA2=\"second\"\nB1=\"one\"\nB3=\"three\"\nC1=\"one\"\nC2=\"\"\nC3=\"three\"\n");
    EXPECT_EQ(ini.ReadLongString("S", "A", "%Artist%%Title%"), "%Artist%%Title%");
    EXPECT_EQ(ini.ReadLongString("S", "B", ""), "one");
    EXPECT_EQ(ini.ReadLongString("S", "C", ""), "one");
    EXPECT_EQ(ini.ReadLongString("S", "Missing", "d"), "d");
}

// ---------------------------------------------------------------- the file

TEST(IniFileOnDisk, MissingFileGivesDefaultsAndIsCreated)
{
    TempDir dir;
    std::string name = dir.File("Tracklor.ini");
    TBINIFile ini(name);
    // A file that does not exist is no load failure, so UpdateFile may create it later.
    EXPECT_FALSE(ini.LoadFailed());
    EXPECT_EQ(ini.ReadInteger("Window", "MainWidth", 636), 636);
    ini.WriteInteger("Window", "MainWidth", 700);
    EXPECT_TRUE(ini.Modified());
    // With this mask a file created readable and writable for all ends up as owner read and write,
    // group read. The mask belongs to the whole process, so it is put back before the ASSERT below
    // can leave the test.
    mode_t mask = ::umask(027);
    bool written = ini.UpdateFile();
    ::umask(mask);
    ASSERT_TRUE(written);
    EXPECT_FALSE(ini.Modified());
    // A new file gets the permissions the umask leaves.
    EXPECT_EQ(fs::status(name).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(ReadWholeFile(name), "[Window]\nMainWidth=700\n");
    EXPECT_EQ(TBINIFile(name).ReadInteger("window", "mainwidth", 0), 700);
}

TEST(IniFileOnDisk, RewriteKeepsModeAndLeavesNoTemporaryFile)
{
    TempDir dir;
    std::string name = dir.Write("Tracklor.ini", "[A]\r\nX=1\r\n");
    // Others may not read the file, unlike under a common umask such as 022, so a rewrite that
    // created it anew without carrying over the mode would be noticed.
    fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TBINIFile ini(name);
    ini.WriteString("A", "Y", "2");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadWholeFile(name), "[A]\r\nX=1\r\nY=2\r\n");
    EXPECT_EQ(fs::status(name).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The folder may hold just the ini file afterwards; a leftover from saving would make the
    // count 2.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(IniFileOnDisk, ReadOnlyFileRefusesTheWriteAndStaysAsItWas)
{
    TempDir dir;
    std::string name = dir.Write("Tracklor.ini", "[A]\nX=1\n");
    // The folder stays writable, so replacing the file by a rename could still succeed. UpdateFile
    // has to respect the missing write permission of the file itself.
    fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TBINIFile ini(name);
    ini.WriteString("A", "X", "2");
    EXPECT_FALSE(ini.UpdateFile());
    // The refused change is kept in memory and stays marked as unsaved.
    EXPECT_TRUE(ini.Modified());
    EXPECT_EQ(ini.ReadString("A", "X", ""), "2");
    EXPECT_EQ(ReadWholeFile(name), "[A]\nX=1\n");
}

TEST(IniFileOnDisk, MissingFolderRefusesTheWrite)
{
    TempDir dir;
    // The parent folder does not exist; saving has to fail and must not create it.
    TBINIFile ini(dir.File("gone/Tracklor.ini"));
    ini.WriteString("A", "X", "1");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_FALSE(fs::exists(dir.File("gone")));
}

TEST(IniFileOnDisk, UnreadableFileIsNeverReplaced)
{
    TempDir dir;
    // A directory in the file's place exists but cannot be read as a file, which is a load
    // failure, unlike a missing file. Saving must then refuse even though a change is waiting.
    fs::create_directory(dir.File("Tracklor.ini"));
    TBINIFile ini(dir.File("Tracklor.ini"));
    EXPECT_TRUE(ini.LoadFailed());
    ini.WriteString("A", "X", "1");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_TRUE(fs::is_directory(dir.File("Tracklor.ini")));
}

TEST(IniFileOnDisk, WritesThroughASymbolicLink)
{
    TempDir dir;
    std::string real = dir.Write("real.ini", "[A]\nX=1\n");
    // Renaming a new file over the link would turn it into a regular file and leave real.ini with
    // its old content. The link must survive and its target must get the change.
    fs::create_symlink(real, dir.File("Tracklor.ini"));
    TBINIFile ini(dir.File("Tracklor.ini"));
    ini.WriteString("A", "X", "2");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_TRUE(fs::is_symlink(dir.File("Tracklor.ini")));
    EXPECT_EQ(ReadWholeFile(real), "[A]\nX=2\n");
}

TEST(IniFileOnDisk, KeepsUnknownLinesOnRewrite)
{
    TempDir dir;
    // Holds lines that are neither header, key nor comment, both before the section and inside it.
    // The new key goes behind File1, the last line that is a key, and not behind the line without
    // an equals sign.
    std::string name = dir.Write("x.pls", "junk before\n[playlist]\n; a comment\nFile1=a.mp3\n\nno equals sign\n");
    TBINIFile ini(name);
    EXPECT_EQ(ini.ReadString("PLAYLIST", "file1", ""), "a.mp3");
    ini.WriteString("playlist", "NumberOfEntries", "1");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(ReadWholeFile(name),
              "junk before\n[playlist]\n; a comment\nFile1=a.mp3\nNumberOfEntries=1\n\nno equals sign\n");
}

} // namespace
