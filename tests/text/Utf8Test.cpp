/*
 * Checks how texts are recognised as UTF-8, counted in characters and cut to a size. The rule
 * behind the tables is that a text is judged as a whole: if it is not valid UTF-8, each byte
 * counts as one character and a cut may fall anywhere.
 */
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
    const char* name;
    std::string text;
    bool valid;
    // Not the same as "valid": empty and pure ASCII texts are valid but expected as false, since
    // bytes and characters coincide there.
    bool countedAsUtf8;
    std::size_t count;
};

class Utf8CountTest : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8CountTest, ValidityAndCharacters)
{
    const Utf8Case& c = GetParam();
    EXPECT_EQ(IsValidUtf8(c.text), c.valid);
    const TTextUnits units = CountTextUnits(c.text);
    EXPECT_EQ(units.Utf8, c.countedAsUtf8);
    EXPECT_EQ(units.Count, c.count);
}

// Surrogate encodes U+D800 and BeyondUnicode U+110000, one past the last code point. In
// StrayContinuation the literal is split because "\x80a" would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8CountTest,
    testing::Values(Utf8Case{"Empty", "", true, false, 0},
                    Utf8Case{"Ascii", "Abba", true, false, 4},
                    Utf8Case{"LatinAccents", "Café Noël", true, true, 9},
                    Utf8Case{"Cyrillic", "Кино", true, true, 4},
                    Utf8Case{"Cjk", "日本語", true, true, 3},
                    Utf8Case{"Emoji", "a🎵b", true, true, 3},
                    // A combining mark is a code point of its own.
                    Utf8Case{"CombiningMark", "e\xCC\x81", true, true, 2},
                    Utf8Case{"Latin1", "Caf\xE9", false, false, 4},
                    Utf8Case{"TruncatedSequence", "ab\xE6\x97", false, false, 4},
                    Utf8Case{"StrayContinuation", "\x80" "a", false, false, 2},
                    Utf8Case{"OverlongSlash", "\xC0\xAF", false, false, 2},
                    Utf8Case{"OverlongThreeBytes", "\xE0\x80\xAF", false, false, 3},
                    Utf8Case{"Surrogate", "\xED\xA0\x80", false, false, 3},
                    Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", false, false, 4},
                    Utf8Case{"LastCodePoint", "\xF4\x8F\xBF\xBF", true, true, 1}),
    [](const auto& row) { return std::string(row.param.name); });

struct CutCase {
    const char* name;
    std::string text;
    std::size_t maxBytes;
    // Number of bytes to keep, never more than maxBytes.
    std::size_t cut;
};

class Utf8CutTest : public testing::TestWithParam<CutCase> {};

TEST_P(Utf8CutTest, CutsBetweenCharacters)
{
    const CutCase& c = GetParam();
    EXPECT_EQ(CutBytes(c.text, c.maxBytes), c.cut);
}

// Each Japanese character takes 3 bytes, so a limit of 4 falls back to 3 and a limit of 2 leaves
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8CutTest,
    testing::Values(CutCase{"Fits", "日本", 6, 6},
                    CutCase{"InsideSecondCharacter", "日本", 4, 3},
                    CutCase{"InsideFirstCharacter", "日本", 2, 0},
                    CutCase{"AtBoundary", "日本", 3, 3},
                    CutCase{"InsideEmoji", "ab🎵", 5, 2},
                    CutCase{"Latin1CutAtTheByte", "Caf\xE9\xE9", 4, 4},
                    // Not valid UTF-8 as a whole: cut at the byte, as Latin-1 is.
                    CutCase{"InvalidCutAtTheByte", "日本\xFF", 4, 4}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(Utf8Prefix, CountsCodePointsOrBytes)
{
    // The last argument selects code points or bytes. A count beyond the end gives the full
    // length, and a combining mark can be parted from its letter.
    EXPECT_EQ(PrefixBytes("日本語", 2, true), 6u);
    EXPECT_EQ(PrefixBytes("日本語", 5, true), 9u);
    EXPECT_EQ(PrefixBytes("e\xCC\x81x", 1, true), 1u);
    EXPECT_EQ(PrefixBytes("Caf\xE9", 2, false), 2u);
    EXPECT_EQ(PrefixBytes("Caf\xE9", 9, false), 4u);
}

} // namespace
