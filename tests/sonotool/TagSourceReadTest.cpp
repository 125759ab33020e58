// Reading records from files with an ID3v1 tag, an ID3v2 tag or both, under
// each tag source setting, and the frame search behind an ID3v2 tag.
#include "sonotool/audio/ByteSource.h"
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/audio/MPEGRead.h"
#include "sonotool/lists/Catalogue.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "support/FakeDrives.h"
#include "support/Id3v2Fixture.h"
#include "support/MpegFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace {

TMPEGAudio ReadWith(const std::string& bytes, TTagSource source)
{
    TMPEGAudio audio;
    audio.OnFileError = nullptr;
    audio.ReadOptions.TagSource = source;
    audio.Clear();
    audio.SetFileName("/music/Song file.mp3");
    audio.Data.FileDate = 1;
    audio.Data.FileSize = static_cast<std::int32_t>(bytes.size());
    TMemoryBytes file(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(ReadAudioBytes(file, audio), ReadDone);
    return audio;
}

const std::string LongTitle = "Symphony No. 9 in D minor, Op. 125: IV. Presto";

std::string Version2Tag()
{
    Id3v2TagSpec tag{.Version = 4};
    tag.Frames = {TextFrame("TIT2", LongTitle, Utf8), TextFrame("TPE1", "Wiener Philharmoniker", Utf16),
                  TextFrame("TDRC", "1963-10-01", Utf8), TextFrame("TRCK", "4/4"),
                  TextFrame("TCON", "Chamber Pop")};
    return Id3v2Tag(tag);
}

std::string FileWith(bool v2, bool v1)
{
    MpegFileSpec spec;
    spec.FrameCount = 20;
    if (v2)
        spec.Lead = Version2Tag();
    if (v1)
        spec.Tag = Id3v1Spec{.Title = "Symphony 9", .Artist = "Vienna", .Album = "Beethoven", .Year = "1985",
                             .Comment = "v1 note", .Track = 0, .Genre = 32};
    return BuildMpegFile(spec);
}

struct SourceCase {
    const char* Name;
    bool V2, V1;
    TTagSource Source;
    std::string TagId, Title, Artist, Album, Year, Comment, Genre;
    int Track;
};

class TagSourceRead : public ::testing::TestWithParam<SourceCase> {};

// Each field comes from the preferred tag when it gives one, else from the other.
TEST_P(TagSourceRead, FieldsComeFromTheChosenTag)
{
    const SourceCase& c = GetParam();
    const TMPEGAudio a = ReadWith(FileWith(c.V2, c.V1), c.Source);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Data.TagId.Str(), c.TagId);
    EXPECT_EQ(TitleText(a), c.Title);
    EXPECT_EQ(ArtistText(a), c.Artist);
    EXPECT_EQ(AlbumView(a), c.Album);
    EXPECT_EQ(a.Data.Year.Str(), c.Year);
    EXPECT_EQ(CommentView(a), c.Comment);
    EXPECT_EQ(GenreName(a), c.Genre);
    EXPECT_EQ(a.Data.Track, c.Track);
    if (c.TagId == "BAD")
        EXPECT_EQ(a.Data.Title.Str(), "Song file.mp3");
}

const auto V1Only = TTagSource::ID3v1Only;
const auto V2First = TTagSource::ID3v2First;
const auto V1First = TTagSource::ID3v1First;

INSTANTIATE_TEST_SUITE_P(
    Settings, TagSourceRead,
    ::testing::Values(
        SourceCase{"BothV1Only", true, true, V1Only, "TAG", "Symphony 9", "Vienna", "Beethoven", "1985", "v1 note",
                   "Classical", 0},
        SourceCase{"BothV2First", true, true, V2First, "TAG", LongTitle, "Wiener Philharmoniker", "Beethoven",
                   "1963", "v1 note", "Chamber Pop", 4},
        SourceCase{"BothV1First", true, true, V1First, "TAG", "Symphony 9", "Vienna", "Beethoven", "1985",
                   "v1 note", "Classical", 4},
        // "ID3v1 only" reads a file with only an ID3v2 tag as it always did: no tag.
        SourceCase{"V2OnlyV1Only", true, false, V1Only, "BAD", "Unknown Title", "Unknown Artist", "[notag]", "    ",
                   "[notag]", "Unknown", 0},
        SourceCase{"V2OnlyV2First", true, false, V2First, "TAG", LongTitle, "Wiener Philharmoniker", "", "1963", "",
                   "Chamber Pop", 4},
        SourceCase{"V2OnlyV1First", true, false, V1First, "TAG", LongTitle, "Wiener Philharmoniker", "", "1963", "",
                   "Chamber Pop", 4},
        SourceCase{"V1OnlyV2First", false, true, V2First, "TAG", "Symphony 9", "Vienna", "Beethoven", "1985",
                   "v1 note", "Classical", 0},
        SourceCase{"NeitherV2First", false, false, V2First, "BAD", "Unknown Title", "Unknown Artist", "[notag]",
                   "    ", "[notag]", "Unknown", 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// The record's fields keep their 30-byte layout: a longer value is cut at a
// character boundary in the field and kept whole beside it; the catalogue
// form of the record reads back with the values it was written with.
TEST(TagSourceWhole, LongValuesStayWholeBesideTheRecord)
{
    const std::string title = "Dvořák: Symphony No. 9 „From the New World“";
    Id3v2TagSpec tag{.Version = 3};
    tag.Frames = {TextFrame("TIT2", title, Utf16), TextFrame("TALB", std::string(29, 'x') + "é", Utf8)};
    MpegFileSpec spec;
    spec.Lead = Id3v2Tag(tag);
    const TMPEGAudio a = ReadWith(BuildMpegFile(spec), V2First);
    EXPECT_EQ(TitleView(a), title);
    EXPECT_EQ(a.Data.Title.Str(), "Dvořák: Symphony No. 9 „Fr");  // 30 bytes
    EXPECT_EQ(a.Data.Album.Str(), std::string(29, 'x'));  // the two-byte "é" would have been split
    EXPECT_EQ(AlbumView(a), std::string(29, 'x') + "é");

    const TMPEGAudioData back = FromBytes(ToBytes(a.Data));
    EXPECT_EQ(back.Title.Str(), a.Data.Title.Str());
    EXPECT_EQ(back.Album.Str(), a.Data.Album.Str());
    EXPECT_EQ(back.TagId.Str(), "TAG");
    TMPEGAudio fromCatalogue;
    fromCatalogue.Data = back;
    EXPECT_EQ(TitleView(fromCatalogue), a.Data.Title.View());
}

// A picture holding two look-alike headers one frame apart: the bytes of the
// tag are never audio, so behind it the search finds the true first frame
// (192 kbit/s) whatever the tag choice.
TEST(TagSourceSearch, FrameSearchStartsBehindTheTag)
{
    const MpegFrameSpec fake{.BitRate = 128};
    std::string picture = MpegFrame(fake) + MpegFrame(fake);
    Id3v2TagSpec tag{.Version = 3};
    tag.Frames = {TextFrame("TIT2", "Song"), {"APIC", std::string("\0image/jpeg\0\3\0", 14) + picture}};
    MpegFileSpec spec;
    spec.Frame.BitRate = 192;
    spec.Lead = Id3v2Tag(tag);
    const std::string bytes = BuildMpegFile(spec);

    for (TTagSource source : {V2First, V1First, V1Only})
        EXPECT_EQ(ReadWith(bytes, source).Data.BitRate, 192) << static_cast<int>(source);
}

// Text frames in UTF-16 begin with the byte-order mark FF FE: before a text
// beginning with "p" its four bytes are a valid MPEG-1 Layer I header (224
// kbit/s, 44100 Hz, CRC), and two such texts one frame (240 bytes) apart make
// a pair that agrees in version, layer and sample rate.
TEST(TagSourceSearch, ByteOrderMarksOneFrameApartAreNoFrames)
{
    const MpegFrameSpec bom{.Layer = 1, .BitRate = 224, .SampleRate = 44100, .Crc = true};
    ASSERT_EQ(MpegHeaderBytes(bom), std::string("\xFF\xFEp\0", 4));
    Id3v2TagSpec tag{.Version = 3, .Padding = 300};
    tag.Frames = {TextFrame("TIT2", "p" + std::string(99, 'x'), Utf16), TextFrame("TALB", std::string(16, 'a')),
                  TextFrame("TPE1", "performer", Utf16)};
    const std::string tagBytes = Id3v2Tag(tag);
    const std::size_t first = tagBytes.find("\xFF\xFEp");
    ASSERT_EQ(tagBytes.find("\xFF\xFEp", first + 1), first + static_cast<std::size_t>(MpegFrameBytes(bom)));

    MpegFileSpec spec;
    spec.Frame = {.BitRate = 48};
    spec.Lead = tagBytes;
    const std::string bytes = BuildMpegFile(spec);
    for (TTagSource source : {V2First, V1First, V1Only}) {
        SCOPED_TRACE(static_cast<int>(source));
        const TMPEGAudio a = ReadWith(bytes, source);
        EXPECT_EQ(a.Data.Layer, 3);
        EXPECT_EQ(a.Data.BitRate, 48);
        EXPECT_EQ(a.Data.SampleRate, 44100);
    }
}

TEST(TagSourceSearch, TagClaimingMoreThanTheFileIsSearchedWhole)
{
    Id3v2TagSpec tag{.Version = 3, .Frames = {TextFrame("TIT2", "Song")}, .Size = 50'000'000};
    MpegFileSpec spec;
    spec.Lead = Id3v2Tag(tag);
    for (TTagSource source : {V2First, V1Only}) {
        const TMPEGAudio a = ReadWith(BuildMpegFile(spec), source);
        EXPECT_TRUE(a.IsValid());
        EXPECT_EQ(a.Data.BitRate, 128);
    }
    EXPECT_EQ(TitleView(ReadWith(BuildMpegFile(spec), V2First)), "Song");
}

TEST(TagSourceSearch, FooterAndTagsInARowArePassed)
{
    const MpegFrameSpec fake{.BitRate = 128};
    const std::string picture = MpegFrame(fake) + MpegFrame(fake);
    // The look-alike pair sits in a second tag, behind a first one with a footer.
    Id3v2TagSpec first{.Version = 4, .Frames = {TextFrame("TIT2", "Song")}, .Footer = true};
    Id3v2TagSpec second{.Version = 3, .Frames = {{"PRIV", picture}}};
    MpegFileSpec spec;
    spec.Frame.BitRate = 192;
    spec.Lead = Id3v2Tag(first) + Id3v2Tag(second);
    const TMPEGAudio a = ReadWith(BuildMpegFile(spec), V2First);
    EXPECT_EQ(a.Data.BitRate, 192);
    EXPECT_EQ(TitleView(a), "Song");
    EXPECT_EQ(ReadWith(BuildMpegFile(spec), V1Only).Data.BitRate, 192);
}

// Read from a file, the whole title reaches the style items and a version
// 2.0 catalogue; a 1.2 catalogue keeps its 30-byte start. Each reads back
// with what it stored.
TEST(TagSourceWhole, ItemsGetTheWholeValueAndACatalogueAsMuchAsItsVersionHolds)
{
    FakeDrives drives{{{"/", DriveFixed, "MUSIC"}}};
    TempDir dir;
    MpegFileSpec spec;
    spec.Lead = Id3v2Tag({.Version = 4, .Frames = {TextFrame("TIT2", LongTitle, Utf8)}});
    const std::string song = dir.File("song.mp3");
    WriteMpegFile(song, spec);

    TMPEGAudioList list;
    list.OnFileError = nullptr;
    list.ReadOptions.TagSource = V2First;
    ASSERT_EQ(list.AddFile(song), 0);
    TMacroDefinitions defs;
    RegisterBuiltInMacros(defs);
    EXPECT_EQ(defs.ExpandText("%Title,T%", list.Items(0)), LongTitle);
    EXPECT_EQ(defs.ExpandText("%Title%", list.Items(0)), LongTitle.substr(0, 30));
    EXPECT_EQ(defs.ExpandText("%GT,T%", list.Items(0)), LongTitle);

    for (const auto& [version, title] : {std::pair{CatalogueFormat::Version12, LongTitle.substr(0, 30)},
                                         std::pair{CatalogueFormat::Version20, LongTitle}}) {
        const std::string catalogue = dir.File("songs.m3d");
        ASSERT_EQ(list.SaveCatalogue(catalogue, CatalogueInfoWithTitle("Songs"), {.CatalogueVersion = version}), 0);
        TMPEGAudioList reread;
        ASSERT_EQ(reread.LoadCatalogue(catalogue), 0);
        ASSERT_EQ(reread.Count(), 1);
        EXPECT_EQ(ToBytes(reread.Items(0).Data), ToBytes(list.Items(0).Data));
        EXPECT_EQ(defs.ExpandText("%Title,T%", reread.Items(0)), title);
    }
}

} // namespace
