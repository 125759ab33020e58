// ID3v1 texts in an 8-bit encoding put into UTF-8 as files are read into a
// list, and genre names in the spellings other programs write.
#include "sonotool/audio/ID3v1.h"
#include "sonotool/lists/Catalogue.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "support/FakeDrives.h"
#include "support/Id3v2Fixture.h"
#include "support/MpegFixture.h"
#include "support/TempDir.h"
#include "text/EightBitText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EncodingCase {
    const char* Name;
    std::string Encoding;
    std::string Stored;  // the title field's bytes
    std::string Field;   // the record's 30-byte field afterwards
    std::string Whole;   // the whole title beside it (empty: the field holds it)
};

class ID3v1Encoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(ID3v1Encoding, TitleAsRead)
{
    const EncodingCase& c = GetParam();
    FakeDrives drives{{{"/", DriveFixed, "MUSIC"}}};
    TempDir dir;
    MpegFileSpec spec;
    spec.Tag = Id3v1Spec{.Title = c.Stored, .Artist = "Band"};
    const std::string song = dir.File("song.mp3");
    WriteMpegFile(song, spec);

    TMPEGAudioList list;
    list.OnFileError = nullptr;
    list.ReadOptions.ID3v1Encoding = c.Encoding;
    ASSERT_EQ(list.AddFile(song), 0);
    const TMPEGAudio& record = list.Items(0);
    EXPECT_EQ(record.Data.Title.Str(), c.Field);
    EXPECT_EQ(record.Whole.Title, c.Whole);
    EXPECT_EQ(TitleView(record), c.Whole.empty() ? c.Field : c.Whole);
    EXPECT_EQ(record.Data.Artist.Str(), "Band");
}

const std::string Full30 = "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE"
                           "\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD8\xD9\xDA\xDB\xDC\xDD\xDE";  // 30 Latin letters
const std::string Full30Utf8 = "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ";

INSTANTIATE_TEST_SUITE_P(
    Titles, ID3v1Encoding,
    ::testing::Values(
        EncodingCase{"AsStored", "", "Caf\xE9 M\xFCller", "Caf\xE9 M\xFCller", ""},
        EncodingCase{"Windows1252", "Windows-1252", "Caf\xE9 M\xFCller", "Café Müller", ""},
        // Bytes 128..159 are letters and marks in Windows-1252, controls in ISO-8859-1.
        EncodingCase{"Windows1252Quotes", "Windows-1252", "\x93Hi\x94 \x80 \x9C", "“Hi” € œ", ""},
        EncodingCase{"Windows1252Undefined", "Windows-1252", "A\x81" "B", "A\xEF\xBF\xBD" "B", ""},
        EncodingCase{"Latin1", "ISO-8859-1", "Mot\xF6rhead", "Motörhead", ""},
        EncodingCase{"Latin9Euro", "ISO-8859-15", "5 \xA4", "5 €", ""},
        EncodingCase{"Latin2", "ISO-8859-2", "\xA3\xF3" "d\xBC", "Łódź", ""},
        EncodingCase{"Windows1250", "Windows-1250", "Dvo\xF8\xE1k", "Dvořák", ""},
        EncodingCase{"Windows1251", "Windows-1251", "\xCA\xE8\xED\xEE", "Кино", ""},
        EncodingCase{"KOI8R", "KOI8-R", "\xEB\xC9\xCE\xCF", "Кино", ""},
        EncodingCase{"LowerCaseName", "windows-1252", "Caf\xE9", "Café", ""},
        EncodingCase{"UnknownNameAsStored", "No-Such-Set", "Caf\xE9", "Caf\xE9", ""},
        // ffmpeg writes UTF-8 into ID3v1: it is taken as it is.
        EncodingCase{"Utf8Unchanged", "Windows-1252", "Café Müller", "Café Müller", ""},
        EncodingCase{"AsciiUnchanged", "KOI8-R", "Plain", "Plain", ""},
        // 30 bytes become 60: the field holds the first 15 letters, the whole title stays beside it.
        EncodingCase{"GrowsPastTheField", "Windows-1252", Full30, Full30Utf8.substr(0, 30), Full30Utf8},
        // A three-byte character that would be split ends the field early.
        EncodingCase{"CutBetweenCharacters", "Windows-1252", std::string(28, 'x') + "\x80\x80",
                     std::string(28, 'x'), std::string(28, 'x') + "€€"}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(ID3v1EncodingFields, EveryTextFieldAndTheYear)
{
    FakeDrives drives{{{"/", DriveFixed, "MUSIC"}}};
    TempDir dir;
    MpegFileSpec spec;
    spec.Tag = Id3v1Spec{.Title = "\xE9", .Artist = "\xE8", .Album = "\xEA", .Year = "\xB9\xB2\xB3\xB4",
                         .Comment = "\xEB", .Track = 3, .Genre = 8};
    const std::string song = dir.File("song.mp3");
    WriteMpegFile(song, spec);

    TMPEGAudioList list;
    list.OnFileError = nullptr;
    list.ReadOptions.ID3v1Encoding = "ISO-8859-1";
    ASSERT_EQ(list.AddFile(song), 0);
    const TMPEGAudio& r = list.Items(0);
    EXPECT_EQ(r.Data.Title.Str(), "é");
    EXPECT_EQ(r.Data.Artist.Str(), "è");
    EXPECT_EQ(r.Data.Album.Str(), "ê");
    EXPECT_EQ(r.Data.Comment.Str(), "ë");
    EXPECT_EQ(r.Data.Year.Str(), "¹²");  // four bytes hold two of the four characters
    EXPECT_EQ(r.Data.Track, 3);
    EXPECT_EQ(r.Data.Genre, 8);
}

// Only ID3v1 texts are converted: an ID3v2 value (UTF-8 already) and a file
// without tag, whose title is its name, keep their bytes.
TEST(ID3v1EncodingFields, OtherValuesStay)
{
    FakeDrives drives{{{"/", DriveFixed, "MUSIC"}}};
    TempDir dir;
    MpegFileSpec tagged;
    tagged.Lead = Id3v2Tag({.Version = 3, .Frames = {TextFrame("TIT2", "Größe", Utf16)}});
    tagged.Tag = Id3v1Spec{.Title = "Gr\xF6\xDF" "e", .Artist = "S\xE9"};
    const std::string both = dir.File("both.mp3");
    WriteMpegFile(both, tagged);
    const std::string untagged = dir.File("Caf\xE9.mp3");
    WriteMpegFile(untagged, MpegFileSpec{});

    TMPEGAudioList list;
    list.OnFileError = nullptr;
    list.ReadOptions.TagSource = TTagSource::ID3v2First;
    list.ReadOptions.ID3v1Encoding = "Windows-1252";
    ASSERT_EQ(list.AddFile(both), 0);
    ASSERT_EQ(list.AddFile(untagged), 1);
    EXPECT_EQ(list.Items(0).Data.Title.Str(), "Größe");
    EXPECT_EQ(list.Items(0).Data.Artist.Str(), "Sé");
    EXPECT_EQ(list.Items(1).Data.Title.Str(), "Caf\xE9.mp3");
}

// A catalogue keeps the values as they were read into it: records written
// as stored load as stored whatever the encoding setting says.
TEST(ID3v1EncodingFields, CatalogueLoadsAsWritten)
{
    FakeDrives drives{{{"/", DriveFixed, "MUSIC"}}};
    TempDir dir;
    MpegFileSpec spec;
    spec.Tag = Id3v1Spec{.Title = "Caf\xE9"};
    const std::string song = dir.File("song.mp3");
    WriteMpegFile(song, spec);

    TMPEGAudioList asStored;
    asStored.OnFileError = nullptr;
    ASSERT_EQ(asStored.AddFile(song), 0);
    const std::string catalogue = dir.File("songs.m3d");
    ASSERT_EQ(asStored.SaveCatalogue(catalogue, CatalogueInfoWithTitle("Songs"), {}), 0);

    TMPEGAudioList reread;
    reread.ReadOptions.ID3v1Encoding = "Windows-1252";
    ASSERT_EQ(reread.LoadCatalogue(catalogue), 0);
    ASSERT_EQ(reread.Count(), 1);
    EXPECT_EQ(reread.Items(0).Data.Title.Str(), "Caf\xE9");
}

TEST(EightBitDecoder, NoEncodingConvertsNothing)
{
    EXPECT_FALSE(TEightBitDecoder().Converts());
    EXPECT_FALSE(TEightBitDecoder("No-Such-Set").Converts());
    EXPECT_TRUE(TEightBitDecoder("KOI8-R").Converts());
    EXPECT_EQ(TEightBitDecoder().ToUtf8("a\xFF"), "a\xFF");
}

struct GenreCase {
    const char* Name;
    std::string Text;  // a TCON text
    int Code;
    std::string Shown;
};

class GenreSpelling : public ::testing::TestWithParam<GenreCase> {};

// The genre of an ID3v2 tag, read through the tag choice; documents show the table's name.
TEST_P(GenreSpelling, GivesTheTableCode)
{
    const GenreCase& c = GetParam();
    FakeDrives drives{{{"/", DriveFixed, "MUSIC"}}};
    TempDir dir;
    MpegFileSpec spec;
    spec.Lead = Id3v2Tag({.Version = 4, .Frames = {TextFrame("TCON", c.Text, Utf8)}});
    const std::string song = dir.File("song.mp3");
    WriteMpegFile(song, spec);

    TMPEGAudioList list;
    list.OnFileError = nullptr;
    list.ReadOptions.TagSource = TTagSource::ID3v2First;
    ASSERT_EQ(list.AddFile(song), 0);
    EXPECT_EQ(list.Items(0).Data.Genre, c.Code);
    EXPECT_EQ(GenreName(list.Items(0)), c.Shown);
}

INSTANTIATE_TEST_SUITE_P(
    Names, GenreSpelling,
    ::testing::Values(GenreCase{"TableName", "Progessive Rock", 92, "Progessive Rock"},
                      GenreCase{"ProgressiveRock", "Progressive Rock", 92, "Progessive Rock"},
                      GenreCase{"Psychedelic", "Psychedelic", 67, "Psychadelic"},
                      GenreCase{"PsychedelicRockStaysItsOwn", "Psychedelic Rock", 93, "Psychedelic Rock"},
                      GenreCase{"Dancehall", "Dancehall", 125, "Dance Hall"},
                      GenreCase{"ACappella", "A Cappella", 123, "A capella"},
                      GenreCase{"AnyCase", "a cappella", 123, "A capella"},
                      GenreCase{"AlternativeRock", "Alternative Rock", 40, "AlternRock"},
                      GenreCase{"JazzFunk", "Jazz-Funk", 29, "Jazz+Funk"},
                      GenreCase{"Bebop", "Bebop", 85, "Bebob"},
                      GenreCase{"AvantGarde", "Avant-garde", 90, "Avantgarde"},
                      GenreCase{"FolkRock", "Folk Rock", 81, "Folk-Rock"},
                      GenreCase{"ShowTunes", "Show Tunes", 69, "Showtunes"},
                      GenreCase{"InParentheses", "(Dancehall)", 125, "Dance Hall"},
                      GenreCase{"UnknownKeepsItsName", "Chiptune", 255, "Chiptune"}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(GenreCodeOf, TableNamesAndSpellings)
{
    EXPECT_EQ(GenreCodeOf("Blues"), 0);
    EXPECT_EQ(GenreCodeOf("dance hall"), 125);
    EXPECT_EQ(GenreCodeOf("Dancehall"), 125);
    EXPECT_EQ(GenreCodeOf("Progressive"), -1);
    EXPECT_EQ(GenreCodeOf(""), -1);
}

} // namespace
