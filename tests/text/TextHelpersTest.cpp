/*
 * Checks text helpers for trimming, aligning, searching, splitting, case folding and file names,
 * mainly through tables of rows. A row struct holds the input beside the expected results, a
 * parameterised test body passes it to the helpers, and RowName labels the resulting test. Texts
 * are handled as byte strings that may be UTF-8, Latin-1 or contain zero bytes, so several rows
 * spell out raw bytes. Positions and field numbers count from 1, and a search that finds nothing
 * gives 0. Most rows pin down an edge: empty input, a number out of range, or a limit met exactly
 * and then passed by one.
 */
#include "text/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Names each parameterised row after its "name" member.
struct RowName {
    // A template lets one functor serve the row structs of this file, as long as they have a
    // "name" member. GoogleTest accepts only letters, digits and underscores here and needs the
    // names to be unique within one instantiation, so a row called "Odd pad" or a second "Empty"
    // in the same table would be rejected.
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const
    {
        return row.param.name;
    }
};

// ---- trimming --------------------------------------------------------------

struct TrimCase {
    const char* name;
    // A std::string rather than a char pointer, so that bytes after an embedded zero are kept.
    // Rows with such a zero need the s suffix, since a plain literal would be read only up to the
    // first zero.
    std::string input;
    // Rows fill these by position and all five have the same type, so two swapped values still
    // compile and show up only as a failing test.
    std::string left, right, both, rightValue, value;
};

class TrimTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, EachTrimmer)
{
    const TrimCase& c = GetParam();
    EXPECT_EQ(TrimLeftSpaces(c.input), c.left);
    EXPECT_EQ(TrimRightSpaces(c.input), c.right);
    EXPECT_EQ(TrimSpaces(c.input), c.both);
    EXPECT_EQ(TrimRightValue(c.input), c.rightValue);
    EXPECT_EQ(TrimValue(c.input), c.value);
}

// FixedWidthField shows why the two families differ. Its last byte is a zero and not a blank, so
// the space trimmers find nothing to remove, while the value trimmers first cut at the zero and
// then drop the two blanks this exposes. Trimming before cutting would leave those blanks in
// place.
INSTANTIATE_TEST_SUITE_P(
    Texts, TrimTest,
    testing::Values(
        TrimCase{"Empty", "", "", "", "", "", ""},
        TrimCase{"BlanksOnly", "   ", "", "", "", "", ""},
        TrimCase{"BlanksAround", "  ab c  ", "ab c  ", "  ab c", "ab c", "  ab c", "ab c"},
        // Only character 32 is a blank; tab, CR and LF stay.
        TrimCase{"OtherWhiteSpaceKept", "\t a \r\n", "\t a \r\n", "\t a \r\n", "\t a \r\n", "\t a \r\n",
                 "\t a \r\n"},
        // The value trimmers cut at the first zero; the space trimmers keep it.
        TrimCase{"ZeroInside", "  Title\0rest"s, "Title\0rest"s, "  Title\0rest"s, "Title\0rest"s, "  Title",
                 "Title"},
        TrimCase{"FixedWidthField", "Abba  \0\0\0"s, "Abba  \0\0\0"s, "Abba  \0\0\0"s, "Abba  \0\0\0"s, "Abba",
                 "Abba"},
        TrimCase{"LeadingZero", "\0Abba"s, "\0Abba"s, "\0Abba"s, "\0Abba"s, "", ""},
        TrimCase{"BlankBeforeZero", "x \0 y"s, "x \0 y"s, "x \0 y"s, "x \0 y"s, "x", "x"}),
    RowName{});

// ---- alignment -------------------------------------------------------------

struct AlignCase {
    const char* name;
    std::string text;
    // Counts characters of the text, not bytes: code points if the text is UTF-8, single bytes
    // otherwise.
    int width;
    char pad;
    std::string left, right, center;
};

class AlignTest : public testing::TestWithParam<AlignCase> {};

TEST_P(AlignTest, EachAlignment)
{
    // One text, width and pad go through all three functions, so a row also shows that they agree
    // on when to pad and when to cut. OddPad has 4 characters in a width of 7: the 3 missing ones
    // go entirely to one side for left and right, and split into 1 before and 2 after for centre.
    const AlignCase& c = GetParam();
    EXPECT_EQ(AlignLeft(c.text, c.width, c.pad), c.left);
    EXPECT_EQ(AlignRight(c.text, c.width, c.pad), c.right);
    EXPECT_EQ(AlignCenter(c.text, c.width, c.pad), c.center);
}

// The accented, Cyrillic and Japanese literals rely on the compiler storing them as UTF-8.
// Utf8Narrower then keeps 2 characters, which are 6 bytes; a cut counted in bytes would end inside
// the first one. Latin1 has 4 bytes and so gets 2 pads for a width of 6.
INSTANTIATE_TEST_SUITE_P(
    Texts, AlignTest,
    testing::Values(AlignCase{"Wider", "Abba", 6, '.', "Abba..", "..Abba", ".Abba."},
                    // The odd pad character goes to the right.
                    AlignCase{"OddPad", "Abba", 7, '-', "Abba---", "---Abba", "-Abba--"},
                    AlignCase{"ExactWidth", "Abba", 4, '.', "Abba", "Abba", "Abba"},
                    // Too narrow: the left part is kept by all three.
                    AlignCase{"Narrower", "Abba", 2, '.', "Ab", "Ab", "Ab"},
                    AlignCase{"ZeroWidth", "Abba", 0, '.', "", "", ""},
                    AlignCase{"EmptyText", "", 3, '0', "000", "000", "000"},
                    // UTF-8 texts count code points and are never cut inside one.
                    AlignCase{"Utf8Wider", "Café", 6, '.', "Café..", "..Café", ".Café."},
                    AlignCase{"Utf8Narrower", "日本語", 2, '.', "日本", "日本", "日本"},
                    AlignCase{"Utf8Exact", "Ёж", 2, '.', "Ёж", "Ёж", "Ёж"},
                    // Latin-1 bytes (not UTF-8) count one each, as before.
                    AlignCase{"Latin1", "Caf\xE9", 6, '.', "Caf\xE9..", "..Caf\xE9", ".Caf\xE9."},
                    AlignCase{"Latin1Narrower", "\xE9t\xE9", 2, '.', "\xE9t", "\xE9t", "\xE9t"}),
    RowName{});

// ---- searching and fields --------------------------------------------------

struct PosCase {
    const char* name;
    std::string text, search;
    // Both count from 1, and an expected 0 stands for "not found".
    int start, expected;
};

class PosFromTest : public testing::TestWithParam<PosCase> {};

TEST_P(PosFromTest, Finds)
{
    const PosCase& c = GetParam();
    EXPECT_EQ(PosFrom(c.text, c.search, c.start), c.expected);
}

// The text "%A%B%" has its marks at 1, 3 and 5, so a start of 3 still finds the mark at 3, a start
// of 4 moves on to 5, and 6 lies past the end. A start below 1 acts like 1. An empty search text
// gives 0, unlike std::string::find, which would report a match at the start.
INSTANTIATE_TEST_SUITE_P(Texts, PosFromTest,
                         testing::Values(PosCase{"FromStart", "%A%B%", "%", 1, 1},
                                         PosCase{"AtStart", "%A%B%", "%", 3, 3},
                                         PosCase{"AfterStart", "%A%B%", "%", 4, 5},
                                         PosCase{"None", "%A%B%", "%", 6, 0},
                                         PosCase{"StartBeyondEnd", "abc", "c", 10, 0},
                                         PosCase{"StartBelowOne", "abc", "a", 0, 1},
                                         PosCase{"LongSearch", "abcabc", "cab", 1, 3},
                                         PosCase{"EmptySearch", "abc", "", 1, 0},
                                         PosCase{"EmptyText", "", "a", 1, 0}),
                         RowName{});

struct FieldCase {
    const char* name;
    std::string text;
    std::string delimiters;
    std::vector<std::string> fields; // fields 1..count; the count is its size
};

class FieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(FieldTest, CountAndFields)
{
    const FieldCase& c = GetParam();
    // The expected count is taken from the list, so a row cannot state a count that contradicts
    // its fields.
    const int count = static_cast<int>(c.fields.size());
    EXPECT_EQ(FieldCount(c.text, c.delimiters), count);
    for (int n = 1; n <= count; ++n)
        EXPECT_EQ(ExtractField(n, c.text, c.delimiters), c.fields[static_cast<std::size_t>(n - 1)]) << "field " << n;
    // Numbers outside 1..count give an empty text rather than an error. An empty result therefore
    // does not tell a missing field from an empty one: in "FN,L,,x" field 3 exists and is empty.
    // Only FieldCount separates the two cases.
    EXPECT_EQ(ExtractField(0, c.text, c.delimiters), "");
    EXPECT_EQ(ExtractField(-1, c.text, c.delimiters), "");
    EXPECT_EQ(ExtractField(count + 1, c.text, c.delimiters), "");
}

// An empty field counts when it lies before or between other fields, so ",a" has two, yet a lone
// "," has none at all. The delimiters form a set in which any one character splits, as
// DelimiterSet shows with ",;"; they are not matched as a sequence.
INSTANTIATE_TEST_SUITE_P(
    Texts, FieldTest,
    testing::Values(FieldCase{"Empty", "", ",", {}},
                    FieldCase{"OneDelimiter", ",", ",", {}},
                    FieldCase{"OneField", "FN", ",", {"FN"}},
                    FieldCase{"EmptyFieldBetween", "FN,L,,x", ",", {"FN", "L", "", "x"}},
                    // A delimiter in the last place opens no further field.
                    FieldCase{"TrailingDelimiter", "FN,L,", ",", {"FN", "L"}},
                    FieldCase{"LeadingDelimiter", ",a", ",", {"", "a"}},
                    FieldCase{"NothingTrimmed", " a , b ", ",", {" a ", " b "}},
                    FieldCase{"DelimiterSet", "a;b,c", ",;", {"a", "b", "c"}}),
    RowName{});

// A plain TEST may share the name because the parameterised tests run under the prefixed suite
// "Texts/FieldTest". The text has four fields, so 5 is the first number past the end.
TEST(FieldTest, FieldPastCountOfSpecExample)
{
    EXPECT_EQ(ExtractField(5, "FN,L,,x", ","), "");
}

struct ReplaceCase {
    const char* name;
    std::string text, search, replacement, expected;
};

class ReplaceAllTest : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, Replaces)
{
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.expected);
}

// Matches are taken from left to right without overlap: in "aaa" the first two letters become "b"
// and the single "a" left over stays. Searching the inserted text again would never finish for
// NotRescanned, where the replacement contains the search text. An empty search text leaves the
// input as it is.
INSTANTIATE_TEST_SUITE_P(Texts, ReplaceAllTest,
                         testing::Values(ReplaceCase{"Every", "a-b-c", "-", "+", "a+b+c"},
                                         ReplaceCase{"Longer", "%A%", "%", "%%", "%%A%%"},
                                         // The replacement is not searched again.
                                         ReplaceCase{"NotRescanned", "aa", "a", "aa", "aaaa"},
                                         ReplaceCase{"LeftToRight", "aaa", "aa", "b", "ba"},
                                         ReplaceCase{"ToEmpty", "a-b", "-", "", "ab"},
                                         ReplaceCase{"EmptySearch", "abc", "", "x", "abc"},
                                         ReplaceCase{"EmptyText", "", "a", "x", ""},
                                         ReplaceCase{"Absent", "abc", "z", "x", "abc"}),
                         RowName{});

TEST(CountCharTest, CaseFlag)
{
    // The last argument is true for an exact match and false to ignore case. When case is ignored
    // both sides are folded, so 'a' and 'A' as the searched character give the same count of 3.
    EXPECT_EQ(CountChar("%A%b%", '%', true), 3);
    EXPECT_EQ(CountChar("aAa", 'a', true), 2);
    EXPECT_EQ(CountChar("aAa", 'a', false), 3);
    EXPECT_EQ(CountChar("aAa", 'A', false), 3);
    EXPECT_EQ(CountChar("", 'a', false), 0);
    // Only ASCII letters fold: 0xE4 and 0xC4 stay distinct.
    EXPECT_EQ(CountChar("\xE4\xC4", '\xE4', false), 1);
}

// ---- case ------------------------------------------------------------------

struct CapitalizeCase {
    const char* name;
    // "words" is the result of CapitalizeWords with the shared WordDelimiters, "first" that of
    // CapitalizeFirst on the same text.
    std::string text, words, first;
};

class CapitalizeTest : public testing::TestWithParam<CapitalizeCase> {};

TEST_P(CapitalizeTest, WordsAndFirst)
{
    const CapitalizeCase& c = GetParam();
    EXPECT_EQ(CapitalizeWords(c.text, WordDelimiters), c.words);
    EXPECT_EQ(CapitalizeFirst(c.text), c.first);
}

// Letters are only ever raised, never lowered, which is why UpperStays comes back unchanged. A
// character that is neither letter nor delimiter still takes up the start of the word: in NonAscii
// the byte 0xE4 cannot be raised, and the "x" after it stays small.
INSTANTIATE_TEST_SUITE_P(
    Texts, CapitalizeTest,
    testing::Values(CapitalizeCase{"Empty", "", "", ""},
                    CapitalizeCase{"Brackets", "the (best) of/abba", "The (Best) Of/Abba", "The (best) of/abba"},
                    CapitalizeCase{"UpperStays", "ABBA", "ABBA", "ABBA"},
                    CapitalizeCase{"HyphenNotDelimiter", "hip-hop", "Hip-hop", "Hip-hop"},
                    CapitalizeCase{"Ampersand", "rock & roll", "Rock & Roll", "Rock & roll"},
                    CapitalizeCase{"Apostrophe", "don't stop", "Don't Stop", "Don't stop"},
                    CapitalizeCase{"AllDelimiters", "a!b(c)d,e.f/g:h;i<j>k?l", "A!B(C)D,E.F/G:H;I<J>K?L",
                                   "A!b(c)d,e.f/g:h;i<j>k?l"},
                    CapitalizeCase{"NonAscii", "\xE4x", "\xE4x", "\xE4x"}),
    RowName{});

TEST(CaseTest, UpperLowerTouchOnlyAsciiLetters)
{
    // 0xE4 and 0xC4 differ by 0x20, just as 'a' and 'A' do. Each direction is given the byte that
    // a conversion without an ASCII range check would change.
    EXPECT_EQ(UpperCase("abc XYZ 1-\xE4"), "ABC XYZ 1-\xE4");
    EXPECT_EQ(LowerCase("abc XYZ 1-\xC4"), "abc xyz 1-\xC4");
}

TEST(CaseTest, CompareIgnoresAsciiCase)
{
    // Only the sign of the result is checked, so callers should not count on -1 or 1. A text that
    // is the beginning of a longer one sorts before it. The direction of folding matters for the
    // order: '_' is 95, above 'A' at 65 but below 'a' at 97, so folding to lower case would
    // reverse the last comparison.
    EXPECT_EQ(CompareTextNoCase("Artist", "ARTIST"), 0);
    EXPECT_LT(CompareTextNoCase("Album", "artist"), 0);
    EXPECT_GT(CompareTextNoCase("b", "A"), 0);
    EXPECT_LT(CompareTextNoCase("Art", "Artist"), 0);
    EXPECT_GT(CompareTextNoCase("Artist", "art"), 0);
    // Bytes above 127 sort after ASCII, not as negative chars.
    EXPECT_GT(CompareTextNoCase("\xE4", "z"), 0);
    // '_' lies between 'Z' and 'a': compared as upper case it sorts after letters.
    EXPECT_GT(CompareTextNoCase("_", "a"), 0);
    EXPECT_TRUE(SameText("FileName", "filename"));
    EXPECT_FALSE(SameText("FileName", "filenames"));
    EXPECT_FALSE(SameText("\xE4", "\xC4"));
}

// ---- small predicates ------------------------------------------------------

TEST(IsNumberTextTest, DigitsAndPoints)
{
    // Only the kind of characters is tested, not the form of a number, so a lone point passes. A
    // true result does not promise that the text converts to a value; signs, blanks and empty text
    // are refused.
    EXPECT_TRUE(IsNumberText("65"));
    EXPECT_TRUE(IsNumberText("1.5"));
    EXPECT_TRUE(IsNumberText("."));
    EXPECT_FALSE(IsNumberText(""));
    EXPECT_FALSE(IsNumberText("6a"));
    EXPECT_FALSE(IsNumberText("-1"));
    EXPECT_FALSE(IsNumberText(" 1"));
}

TEST(ChooseTextTest, ByFlag)
{
    EXPECT_EQ(ChooseText(true, "Yes", "No"), "Yes");
    EXPECT_EQ(ChooseText(false, "Yes", "No"), "No");
}

// ---- file names ------------------------------------------------------------

std::string Repeat(const std::string& text, int times)
{
    // Needed for characters such as "é" that take two bytes in UTF-8, because the std::string fill
    // constructor repeats only a single char. A count of zero or less gives an empty text.
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

struct ExtensionCase {
    const char* name;
    std::string fileName;
    bool found;
    // Position of the dot counted from 1; compared only in rows where "found" is true, so the 0 in
    // the others is a filler.
    int dotPos;
    std::string changed; // ChangeExtension(fileName, "m3u")
};

class ExtensionTest : public testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionTest, FindAndChange)
{
    const ExtensionCase& c = GetParam();
    // No valid position is -1, so a helper that reports a dot without setting its position fails
    // the comparison below.
    int dotPos = -1;
    EXPECT_EQ(HasExtension(c.fileName, dotPos), c.found);
    if (c.found) {
        EXPECT_EQ(dotPos, c.dotPos);
    }
    // The new extension is passed without its dot. With a dot found, everything from it onwards is
    // replaced, and without one ".m3u" is appended.
    EXPECT_EQ(ChangeExtension(c.fileName, "m3u"), c.changed);
}

// The limit is tested from both sides. With 63 characters between them the separator is the 64th
// after the dot and still marks it as part of a folder name; with 64 it is the 65th and goes
// unnoticed, so the dot counts as an extension and "/b" is replaced along with the rest. The "é"
// rows repeat this with twice the bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExtensionTest,
    testing::Values(ExtensionCase{"Plain", "list.txt", true, 5, "list.m3u"},
                    ExtensionCase{"LastDotCounts", "a.b.txt", true, 4, "a.b.m3u"},
                    ExtensionCase{"NoDot", "list", false, 0, "list.m3u"},
                    ExtensionCase{"EndsWithDot", "list.", true, 5, "list.m3u"},
                    ExtensionCase{"DotInWindowsFolder", "C:\\my.dir\\list", false, 0, "C:\\my.dir\\list.m3u"},
                    ExtensionCase{"DotInFolder", "/home/me/my.dir/list", false, 0, "/home/me/my.dir/list.m3u"},
                    ExtensionCase{"Path", "/home/me/list.pls", true, 14, "/home/me/list.m3u"},
                    ExtensionCase{"HiddenFile", "/home/.hidden", true, 7, "/home/.m3u"},
                    // A separator more than 64 characters after the dot is not seen.
                    ExtensionCase{"SeparatorFarAway", "a." + std::string(64, 'x') + "/b", true, 2, "a.m3u"},
                    ExtensionCase{"SeparatorAt64", "a." + std::string(63, 'x') + "/b", false, 0,
                                  "a." + std::string(63, 'x') + "/b.m3u"},
                    // 64 characters, 128 bytes: the limit counts characters.
                    ExtensionCase{"Utf8SeparatorFarAway", "a." + Repeat("é", 64) + "/b", true, 2, "a.m3u"},
                    ExtensionCase{"Utf8SeparatorAt64", "a." + Repeat("é", 63) + "/b", false, 0,
                                  "a." + Repeat("é", 63) + "/b.m3u"}),
    RowName{});

// The three ways a name splits into folder and name part, side by side: the
// rules differ only in '\' and in a drive prefix.
struct SplitCase {
    const char* name;
    std::string fileName;
    std::string folder;          // FolderPart: '/' only
    std::string folderAny;       // FolderPartAnySeparator: '/' and '\'
    std::string folderWithDrive; // FilePathPart: as folderAny, drive prefix too
};

class NameSplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(NameSplitTest, FolderAndNameMakeTheWhole)
{
    const SplitCase& c = GetParam();
    EXPECT_EQ(FolderPart(c.fileName), c.folder);
    EXPECT_EQ(FolderPartAnySeparator(c.fileName), c.folderAny);
    EXPECT_EQ(FilePathPart(c.fileName), c.folderWithDrive);
    // Each folder function must be joined with the name function that follows the same rule.
    // Mixing them repeats or loses text: for "C:song.mp3" FilePathPart gives "C:" while NamePart
    // gives the whole name, which would join to "C:C:song.mp3".
    EXPECT_EQ(std::string(FolderPart(c.fileName)) + std::string(NamePart(c.fileName)), c.fileName);
    EXPECT_EQ(std::string(FolderPartAnySeparator(c.fileName)) + std::string(NamePartAnySeparator(c.fileName)),
              c.fileName);
    EXPECT_EQ(std::string(FilePathPart(c.fileName)) + std::string(FileNamePart(c.fileName)), c.fileName);
}

// The folder keeps its closing separator, which is what lets plain joining restore the name. A
// drive prefix counts only as a letter and colon at the very start, so "1:" and a later "C:" stay
// in the name part.
INSTANTIATE_TEST_SUITE_P(
    Texts, NameSplitTest,
    testing::Values(SplitCase{"Empty", "", "", "", ""},
                    SplitCase{"NameOnly", "song.mp3", "", "", ""},
                    SplitCase{"Path", "/music/a/song.mp3", "/music/a/", "/music/a/", "/music/a/"},
                    SplitCase{"TrailingSlash", "/music/", "/music/", "/music/", "/music/"},
                    SplitCase{"WindowsPath", "C:\\music\\song.mp3", "", "C:\\music\\", "C:\\music\\"},
                    SplitCase{"BackslashInLinuxName", "/music/a\\b.mp3", "/music/", "/music/a\\", "/music/a\\"},
                    SplitCase{"DriveWithoutSeparator", "C:song.mp3", "", "", "C:"},
                    SplitCase{"DigitIsNoDrive", "1:song.mp3", "", "", ""},
                    SplitCase{"ColonLaterIsOrdinary", "/music/C:song.mp3", "/music/", "/music/", "/music/"}),
    RowName{});

struct HmsCase {
    const char* name;
    // Wide enough for the Large row, whose 3600000061 seconds exceed a 32-bit int; the LL suffix
    // there keeps the multiplication itself from overflowing.
    long long seconds;
    std::string expected;
};

class SecondsToHMSTest : public testing::TestWithParam<HmsCase> {};

TEST_P(SecondsToHMSTest, Formats)
{
    EXPECT_EQ(SecondsToHMS(GetParam().seconds), GetParam().expected);
}

// Mixed splits 3725 into 1 * 3600 + 2 * 60 + 5. Minutes and seconds always have two digits, while
// hours are neither padded nor wrapped into days.
INSTANTIATE_TEST_SUITE_P(Texts, SecondsToHMSTest,
                         testing::Values(HmsCase{"Zero", 0, "0:00:00"},
                                         HmsCase{"UnderMinute", 59, "0:00:59"},
                                         HmsCase{"Mixed", 3725, "1:02:05"},
                                         HmsCase{"HundredHours", 360000, "100:00:00"},
                                         HmsCase{"Large", 3600LL * 1000000 + 61, "1000000:01:01"},
                                         // Durations are never negative; a negative one shows as zero.
                                         HmsCase{"Negative", -5, "0:00:00"}),
                         RowName{});

} // namespace
