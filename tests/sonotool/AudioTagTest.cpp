/*
 * Feeds 128-byte ID3v1 blocks to ReadTag and checks what reaches the record, then checks the genre
 * names and the artist and title texts chosen for display. Tagged clears a record before it reads
 * a block into it, so a text that ReadTag skipped would still show Clear's value. The display
 * tests set the record by hand and need no block, because HasTag, ArtistText and TitleText work
 * from the stored fields and the defaults.
 */
#include "sonotool/audio/ID3v1.h"
#include "support/MpegFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TMPEGAudioData Tagged(const std::string& block)
{
    EXPECT_EQ(block.size(), 128u);
    TMPEGAudio audio;
    audio.Clear();
    // ReadTag gets a bare pointer and no length, which is why the size is checked first.
    ReadTag(reinterpret_cast<const std::uint8_t*>(block.data()), audio.Data);
    return audio.Data;
}

// A tag block with one 30-byte text field (at offset) replaced by raw bytes.
std::string WithField(std::size_t offset, const std::string& bytes)
{
    std::string block = Id3v1Block({});
    // Takes out as many bytes as it puts in, so the block keeps its length; a text longer than its
    // field would run into the next one.
    block.replace(offset, bytes.size(), bytes);
    return block;
}

struct TitleRow {
    const char* name;
    std::string field;  // the 30 raw bytes of the title field
    std::string title;
};

class TagTitleTest : public ::testing::TestWithParam<TitleRow> {};

TEST_P(TagTitleTest, TrimsTheField)
{
    ASSERT_EQ(GetParam().field.size(), 30u);
    EXPECT_EQ(Tagged(WithField(3, GetParam().field)).Title.Str(), GetParam().title);
}

// A zero byte ends the text and what follows it is ignored; blanks are cut at the end only. The
// zero in ZeroEndsTheText is a string of its own, since a literal would stop there: 2 + 1 + 5 + 22
// = 30 bytes.
INSTANTIATE_TEST_SUITE_P(
    Fields, TagTitleTest,
    ::testing::Values(TitleRow{"ZeroPadded", "Song" + std::string(26, '\0'), "Song"},
                      TitleRow{"BlankPadded", "Song" + std::string(26, ' '), "Song"},
                      TitleRow{"LeadingBlankStays", " Song" + std::string(25, ' '), " Song"},
                      TitleRow{"ZeroEndsTheText", "Ab" + std::string(1, '\0') + "cdefg" + std::string(22, 'x'), "Ab"},
                      TitleRow{"FullField", std::string(30, 'T'), std::string(30, 'T')},
                      TitleRow{"Empty", std::string(30, '\0'), ""},
                      TitleRow{"HighBytesKept", "\xE9t\xE9" + std::string(27, ' '), "\xE9t\xE9"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ReadTagTest, FillsEveryField)
{
    const TMPEGAudioData d = Tagged(Id3v1Block(
        {.Title = "T", .Artist = "Ar", .Album = "Al", .Year = "1999", .Comment = "C", .Track = 7, .Genre = 17}));
    EXPECT_EQ(d.TagId.Str(), "TAG");
    EXPECT_EQ(d.Title.Str(), "T");
    EXPECT_EQ(d.Artist.Str(), "Ar");
    EXPECT_EQ(d.Album.Str(), "Al");
    EXPECT_EQ(d.Year.Str(), "1999");
    EXPECT_EQ(d.Comment.Str(), "C");
    EXPECT_EQ(d.Track, 7);
    EXPECT_EQ(d.Genre, 17);
}

TEST(ReadTagTest, Id3v11TrackEndsTheCommentAt28Bytes)
{
    // The comment starts at byte 97. A zero at 125 marks byte 126 as the track, which leaves 125 -
    // 97 = 28 characters.
    const TMPEGAudioData d = Tagged(Id3v1Block({.Comment = std::string(30, 'c'), .Track = 7}));
    EXPECT_EQ(d.Track, 7);
    EXPECT_EQ(d.Comment.Str(), std::string(28, 'c'));
}

TEST(ReadTagTest, Id3v10CommentFillsAll30BytesAndHasNoTrack)
{
    // Byte 125 is a 'c' here, so the 7 in byte 126 is text and not a track.
    const TMPEGAudioData d = Tagged(Id3v1Block({.Comment = std::string(29, 'c') + "\x07"}));
    EXPECT_EQ(d.Track, 0);
    EXPECT_EQ(d.Comment.Str(), std::string(29, 'c') + "\x07");
}

TEST(ReadTagTest, ZeroAtByte125WithTrackZero)
{
    const TMPEGAudioData d = Tagged(Id3v1Block({.Comment = "short", .Track = 0}));
    EXPECT_EQ(d.Track, 0);
    EXPECT_EQ(d.Comment.Str(), "short");
}

TEST(ReadTagTest, YearBytesAsTheyStand)
{
    // Unlike the title, the year is not trimmed: its four bytes are taken even when they are zero,
    // and the length is 4.
    EXPECT_EQ(Tagged(Id3v1Block({.Year = ""})).Year.Str(), std::string(4, '\0'));
    EXPECT_EQ(Tagged(Id3v1Block({.Year = "99  "})).Year.Str(), "99  ");
}

TEST(ReadTagTest, GenreTakesAnyByte)
{
    EXPECT_EQ(Tagged(Id3v1Block({.Genre = 0})).Genre, 0);
    EXPECT_EQ(Tagged(Id3v1Block({.Genre = 200})).Genre, 200);
}

TEST(GenreTest, TableHas192NamesAsWritten)
{
    // Stops here on a wrong size, as the indexes below go up to 191.
    ASSERT_EQ(GenreNames.size(), 192u);
    EXPECT_EQ(GenreNames[0], "Blues");
    EXPECT_EQ(GenreNames[14], "R&B");
    EXPECT_EQ(GenreNames[40], "AlternRock");
    EXPECT_EQ(GenreNames[67], "Psychadelic");  // spelt as in the list
    EXPECT_EQ(GenreNames[79], "Hard Rock");
    EXPECT_EQ(GenreNames[92], "Progessive Rock");
    EXPECT_EQ(GenreNames[100], "Humour");
    EXPECT_EQ(GenreNames[123], "A capella");
    EXPECT_EQ(GenreNames[125], "Dance Hall");
    // Winamp's extensions, as lame and id3lib write them.
    EXPECT_EQ(GenreNames[126], "Goa");
    EXPECT_EQ(GenreNames[131], "Indie");
    EXPECT_EQ(GenreNames[143], "Salsa");
    EXPECT_EQ(GenreNames[147], "Synthpop");
    EXPECT_EQ(GenreNames[191], "Psybient");
    for (std::string_view name : GenreNames)
        EXPECT_FALSE(name.empty());
}

TEST(GenreTest, NameByCode)
{
    TMPEGAudio audio;
    // 191 is the last code with a name, 192 the first without one, and 255 is what Clear stores.
    for (auto [code, name] : {std::pair{12, "Other"}, {125, "Dance Hall"}, {131, "Indie"}, {191, "Psybient"}, {192, "Unknown"}, {255, "Unknown"}}) {
        audio.Data.Genre = static_cast<std::uint8_t>(code);
        EXPECT_EQ(GenreName(audio), name) << code;
    }
}

TEST(HasTagTest, ExactlyTAG)
{
    TMPEGAudio audio;
    audio.Clear();
    EXPECT_FALSE(HasTag(audio));
    audio.Data.TagId = "TAG";
    EXPECT_TRUE(HasTag(audio));
    audio.Data.TagId = "tag";
    EXPECT_FALSE(HasTag(audio));
    audio.Data.TagId = "TA";
    EXPECT_FALSE(HasTag(audio));
}

struct ChoiceRow {
    const char* name;
    bool tagged;
    std::string defaultArtist, defaultTitle;
    std::string artist, title;
};

class TextChoiceTest : public ::testing::TestWithParam<ChoiceRow> {};

TEST_P(TextChoiceTest, ArtistAndTitle)
{
    const ChoiceRow& r = GetParam();
    TMPEGAudio audio;
    audio.Clear();
    audio.Data.Title = "song.mp3";  // what Read stores for a file without tag
    if (r.tagged) {
        audio.Data.TagId = "TAG";
        audio.Data.Artist = "Band";
        // With a tag, an empty title is still the answer, and the default must not take its place.
        audio.Data.Title = "";
    }
    audio.ReadOptions.DefaultArtist = r.defaultArtist;
    audio.ReadOptions.DefaultTitle = r.defaultTitle;
    EXPECT_EQ(ArtistText(audio), r.artist);
    EXPECT_EQ(TitleText(audio), r.title);
}

// Without a tag a non-empty default wins, cut to 30 characters. With an empty default the stored
// field shows: [notag] from Clear, or the file name.
INSTANTIATE_TEST_SUITE_P(
    Defaults, TextChoiceTest,
    ::testing::Values(
        ChoiceRow{"NoTagDefaults", false, "UNKNOWN ARTIST", "Unknown Title", "UNKNOWN ARTIST", "Unknown Title"},
        ChoiceRow{"NoTagEmptyTitleDefaultShowsFileName", false, "UNKNOWN ARTIST", "", "UNKNOWN ARTIST", "song.mp3"},
        ChoiceRow{"NoTagNoDefaults", false, "", "", "[notag]", "song.mp3"},
        ChoiceRow{"TagWinsEvenWhenEmpty", true, "X", "Y", "Band", ""},
        ChoiceRow{"LongDefaultIsCut", false, std::string(40, 'a'), std::string(31, 'b'), std::string(30, 'a'),
                  std::string(30, 'b')}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
