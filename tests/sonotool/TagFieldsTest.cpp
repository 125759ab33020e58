// The tag fields beyond the record's own: the ID3v2 frames a request names,
// read under their TagLib names, their raw frame IDs, TXXX descriptions and
// the MusicBrainz UFID; the numbers and totals of "n/m" texts; and the files
// of other formats tagged by ffmpeg.
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/ID3v2.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/audio/TagFields.h"
#include "support/FakeDrives.h"
#include "support/Id3v2Fixture.h"
#include "support/MpegFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <span>
#include <string>

namespace {

// A view without a copy: the string has to outlive the span and must not change meanwhile.
std::span<const std::uint8_t> Span(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::shared_ptr<TFieldRequest> Request(std::initializer_list<std::string_view> names)
{
    auto request = std::make_shared<TFieldRequest>();
    for (const std::string_view name : names)
        request->Add(name);
    return request;
}

TTagFields ParseFields(const Id3v2TagSpec& spec, const TFieldRequest& request)
{
    // The tag is kept in a named string because the source reads through a span into it. The zero
    // bytes behind it mean that the source does not end where the tag does.
    const std::string bytes = Id3v2Tag(spec) + std::string(200, '\0');
    TMemoryBytes source(Span(bytes));
    const std::optional<TID3v2Tag> tag = ReadID3v2(source, &request);
    // ASSERT can't be used in a function that returns a value, so a missing tag is reported here
    // and empty fields are returned instead of reading through an empty optional.
    EXPECT_TRUE(tag.has_value());
    return tag ? tag->Fields : TTagFields{};
}

// A TXXX frame's content: encoding, description, value.
std::string UserText(std::string_view description, std::string_view value, Id3v2Encoding encoding = Latin1)
{
    std::string data = TextFrameData(description, encoding);
    // UTF-16 text ends with a two-byte zero, Latin-1 and UTF-8 text with one. A single zero in
    // UTF-16 would shift every later character by a byte.
    data += encoding == Utf16 || encoding == Utf16BE ? std::string(2, '\0') : std::string(1, '\0');
    // TextFrameData puts an encoding byte first, but a frame carries it just once, so the value's
    // own is dropped. "BPM" and "120" in Latin-1 make 1 + 3 + 1 + 3 = 8 bytes.
    const std::string v = TextFrameData(value, encoding);
    return data + v.substr(1);
}

// ID3v2.2 has three-letter frame IDs, later versions four-letter ones.
Id3v2TagSpec RichTag(int version, Id3v2Encoding encoding)
{
    const bool v22 = version == 2;
    Id3v2TagSpec tag{.Version = version};
    // The order counts: a test replaces the composer at index 4, another expects the gain as the
    // first TXXX value, and a third compares the kept names in this order. The UFID owner is built
    // with its length, 23, so that its closing zero byte is included.
    tag.Frames = {
        TextFrame(v22 ? "TT2" : "TIT2", "Title", encoding),
        TextFrame(v22 ? "TP2" : "TPE2", "Various Ärtists", encoding),
        TextFrame(v22 ? "TPA" : "TPOS", "2/3", encoding),
        TextFrame(v22 ? "TRK" : "TRCK", "7/14", encoding),
        TextFrame(v22 ? "TCM" : "TCOM", "Dvořák", encoding),
        TextFrame(v22 ? "TBP" : "TBPM", "128", encoding),
        {v22 ? "TXX" : "TXXX", UserText("REPLAYGAIN_TRACK_GAIN", "-6.48 dB", encoding)},
        {v22 ? "TXX" : "TXXX", UserText("MusicBrainz Album Id", "1b2c3d", encoding)},
        {v22 ? "UFI" : "UFID", std::string("http://musicbrainz.org\0", 23) + "0a1b2c"},
        {v22 ? "WAR" : "WOAR", "https://example.org/artist"},
    };
    return tag;
}

const std::initializer_list<std::string_view> RichNames = {
    "ALBUMARTIST", "DISCNUMBER", "TRACKNUMBER", "COMPOSER", "BPM",
    "REPLAYGAIN_TRACK_GAIN", "MUSICBRAINZ_ALBUMID", "MUSICBRAINZ_TRACKID", "ARTISTWEBPAGE"};

struct RichCase {
    int Version;
    Id3v2Encoding Encoding;
};

class NamedFrames : public ::testing::TestWithParam<RichCase> {};

// Every version and encoding gives the fields under TagLib's names.
TEST_P(NamedFrames, GiveTheFieldsTheirTagLibNames)
{
    // Latin-1 holds no "ř": that tag gets the composer in a Unicode encoding.
    Id3v2TagSpec spec = RichTag(GetParam().Version, GetParam().Encoding);
    // For Latin-1 the composer is spelled with plain letters. The frame is replaced at index 4 and
    // keeps its ID, TCM or TCOM, so the version's naming is not disturbed.
    const std::string composer = GetParam().Encoding == Latin1 ? "Dvorak" : "Dvořák";
    spec.Frames[4] = TextFrame(spec.Frames[4].Id, composer, GetParam().Encoding);
    // The request is a temporary that lives until the end of this statement. The fields are
    // returned by value, so they can be used after it is gone.
    const TTagFields f = ParseFields(spec, *Request(RichNames));
    EXPECT_EQ(f.Value("ALBUMARTIST"), "Various Ärtists");
    EXPECT_EQ(f.Value("DISCNUMBER"), "2/3");
    EXPECT_EQ(f.Value("TRACKNUMBER"), "7/14");
    EXPECT_EQ(f.Value("COMPOSER"), composer);
    EXPECT_EQ(f.Value("BPM"), "128");
    EXPECT_EQ(f.Value("REPLAYGAIN_TRACK_GAIN"), "-6.48 dB");
    EXPECT_EQ(f.Value("MUSICBRAINZ_ALBUMID"), "1b2c3d");
    EXPECT_EQ(f.Value("MUSICBRAINZ_TRACKID"), "0a1b2c");
    EXPECT_EQ(f.Value("ARTISTWEBPAGE"), "https://example.org/artist");
    // The numbers are taken from the texts "2/3" and "7/14" checked above.
    EXPECT_EQ(DiscNumberOf(f), 2);
    EXPECT_EQ(DiscTotalOf(f), 3);
    EXPECT_EQ(TrackTotalOf(f), 14);
}

// UTF-8 and UTF-16BE are paired with version 4 because ID3v2 has them only from 2.4 on. These
// cases run as Table/NamedFrames, apart from the plain NamedFrames tests below.
INSTANTIATE_TEST_SUITE_P(Table, NamedFrames,
                         testing::Values(RichCase{2, Latin1}, RichCase{2, Utf16}, RichCase{3, Latin1},
                                         RichCase{3, Utf16}, RichCase{4, Utf8}, RichCase{4, Utf16BE}));

TEST(NamedFrames, AreKeptOnlyWhenAskedFor)
{
    // The tag has ten frames and one is asked for. The name is given in small letters, kept as
    // "COMPOSER" and found again as "Composer", so letter case matters neither in the request nor
    // in the lookup.
    const TTagFields f = ParseFields(RichTag(3, Utf16), *Request({"composer"}));
    ASSERT_EQ(f.Fields.size(), 1u);
    EXPECT_EQ(f.Fields[0].Name, "COMPOSER");
    EXPECT_EQ(f.Value("Composer"), "Dvořák");
    EXPECT_EQ(f.Value("ALBUMARTIST"), "");
}

TEST(NamedFrames, RawFrameIdsAndFieldNamesAreBothAnswered)
{
    // TPE2 and ALBUMARTIST name the same frame, and asking for both must not make either of them
    // come back empty.
    const TTagFields f = ParseFields(RichTag(4, Utf8), *Request({"TPE2", "ALBUMARTIST", "TXXX", "TCMP"}));
    EXPECT_EQ(f.Value("TPE2"), "Various Ärtists");
    EXPECT_EQ(f.Value("ALBUMARTIST"), "Various Ärtists");
    EXPECT_EQ(f.Value("TXXX"), "-6.48 dB");  // the first TXXX frame's value
    EXPECT_EQ(f.Value("TCMP"), "");          // a frame the tag lacks
}

TEST(NamedFrames, TheFirstOfTwoFramesWinsAndEmptyOnesGiveNothing)
{
    Id3v2TagSpec spec{.Version = 3};
    // The empty frame comes first on purpose: it must not take the field's place, or "First" would
    // be shut out as a second value.
    spec.Frames = {TextFrame("TPE2", ""), TextFrame("TPE2", "First"), TextFrame("TPE2", "Second")};
    EXPECT_EQ(ParseFields(spec, *Request({"ALBUMARTIST"})).Value("ALBUMARTIST"), "First");
}

TEST(NamedFrames, CompressedAndUnsynchronisedFramesAreRead)
{
    // ID3v2.3 unsynchronises the tag as a whole, ID3v2.4 frame by frame, so both are run. The
    // bytes C3 BF are "ÿ", which is 0xFF in Latin-1, the byte that unsynchronisation looks for.
    for (const int version : {3, 4}) {
        Id3v2TagSpec spec{.Version = version, .Unsynchronised = true};
        spec.Frames = {CompressedFrame(TextFrame("TCOM", "Packed Composer \xC3\xBF\xC3\xBF", Latin1), version),
                       {"TXXX", UserText("REPLAYGAIN_ALBUM_GAIN", "\xC3\xBF-1.00 dB")}};
        const TTagFields f = ParseFields(spec, *Request({"COMPOSER", "REPLAYGAIN_ALBUM_GAIN"}));
        EXPECT_EQ(f.Value("COMPOSER"), "Packed Composer \xC3\xBF\xC3\xBF") << version;
        EXPECT_EQ(f.Value("REPLAYGAIN_ALBUM_GAIN"), "\xC3\xBF-1.00 dB") << version;
    }
}

TEST(NamedFrames, AUfidOfAnotherOwnerIsNoMusicBrainzId)
{
    Id3v2TagSpec spec{.Version = 3};
    // The first owner is ended properly but is another one; the second frame has no zero byte to
    // end its owner. Neither may leave a field, not even an empty one.
    spec.Frames = {{"UFID", std::string("http://example.org\0", 19) + "xyz"}, {"UFID", "no owner end"}};
    EXPECT_EQ(ParseFields(spec, *Request({"MUSICBRAINZ_TRACKID"})).Fields.size(), 0u);
}

TEST(NamedFrames, AFrameCutByTheTagEndGivesNothingAndNoCrash)
{
    Id3v2TagSpec spec{.Version = 3};
    spec.Frames = {TextFrame("TPE2", "Whole"), {"TXXX", UserText("BPM", "120"), 0, 5000}};
    // The damaged frame costs only itself: the whole one ahead of it is still kept.
    const TTagFields f = ParseFields(spec, *Request({"ALBUMARTIST", "BPM"}));
    EXPECT_EQ(f.Value("ALBUMARTIST"), "Whole");
    EXPECT_EQ(f.Value("BPM"), "");
}

// A catalogue keeps every field: each under its field name, which answers
// for its raw frame ID too.
TEST(NamedFrames, AllFieldsAreKeptUnderTheirFieldNames)
{
    TFieldRequest all;
    // AddAll takes the place of a list of names, so TITLE appears here although RichNames does not
    // ask for it.
    all.AddAll();
    const TTagFields f = ParseFields(RichTag(4, Utf8), all);
    std::vector<std::string> names;
    for (const TTagFields::TField& field : f.Fields)
        names.push_back(field.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"TITLE", "ALBUMARTIST", "DISCNUMBER", "TRACKNUMBER", "COMPOSER", "BPM",
                                               "REPLAYGAIN_TRACK_GAIN", "MUSICBRAINZ_ALBUMID", "MUSICBRAINZ_TRACKID",
                                               "ARTISTWEBPAGE"}));
    EXPECT_EQ(f.Value("TPE2"), "Various Ärtists");
    // The frame ID was not requested by name and is written in small letters; the field kept as
    // DISCNUMBER answers for it.
    EXPECT_EQ(f.Value("tpos"), "2/3");
}

// Thousands of large frames keep the fields within their bound.
TEST(NamedFrames, AllFieldsOfAHugeTagStayWithinTheBound)
{
    // The values alone come to 3,000,000 bytes.
    Id3v2TagSpec spec{.Version = 3};
    for (int i = 0; i < 3000; ++i)
        spec.Frames.push_back({"TXXX", UserText("FIELD" + std::to_string(i), std::string(1000, 'v'))});
    TFieldRequest all;
    all.AddAll();
    const TTagFields f = ParseFields(spec, all);
    std::size_t bytes = 0;
    for (const TTagFields::TField& field : f.Fields)
        bytes += field.Name.size() + field.Value.size();
    EXPECT_LE(bytes, TTagFields::MaxBytes);
    EXPECT_LE(f.Fields.size(), TTagFields::MaxFields);
    // A lower limit as well, so that a reader which gives up far too early fails too: more than
    // 900 fields of 1000 bytes have to fit.
    EXPECT_GT(f.Fields.size(), 900u);
    // The first field is kept whole, not cut to make room for later ones.
    EXPECT_EQ(f.Value("FIELD0"), std::string(1000, 'v'));
}

TEST(FieldNumbers, ReadTheNumberAndTheTotalOfTheirTexts)
{
    struct Case {
        std::string_view Text;
        int Number, Total;
    };
    // The two halves are read separately: in "70000/2" the number is too large and gives 0 while
    // the total is still 2, and "1/99999" is the same the other way round. Spaces and leading
    // zeros are passed over, and a missing half gives 0.
    const Case cases[] = {
        {"3/12", 3, 12}, {" 3 / 12", 3, 12}, {"3", 3, 0}, {"/12", 0, 12}, {"", 0, 0},
        {"x/y", 0, 0},   {"03/09", 3, 9},    {"70000/2", 0, 2}, {"1/99999", 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NumberBeforeSlash(c.Text), c.Number) << c.Text;
        EXPECT_EQ(NumberAfterSlash(c.Text), c.Total) << c.Text;
    }
}

TEST(FieldNumbers, ATotalComesFromTheSlashElseFromTheSeparateFields)
{
    TTagFields f;
    // The disc text has no slash, so its total comes from TOTALDISCS. The track text has one, so
    // 10 wins over the 11 in TRACKTOTAL.
    f.AddOnce("DISCNUMBER", "1");
    f.AddOnce("TOTALDISCS", "2");
    f.AddOnce("TRACKNUMBER", "4/10");
    f.AddOnce("TRACKTOTAL", "11");
    EXPECT_EQ(DiscNumberOf(f), 1);
    EXPECT_EQ(DiscTotalOf(f), 2);
    EXPECT_EQ(TrackTotalOf(f), 10);
    EXPECT_EQ(DiscTotalOf(TTagFields{}), 0);
}

// A tag of 100,000 tiny frames keeps MaxFields of them, and reading it
// stays linear (each field is checked against those kept).
TEST(NamedFrames, ManyTinyFramesKeepTheFirstMaxFields)
{
    Id3v2TagSpec spec{.Version = 3};
    for (int i = 0; i < 100000; ++i)
        spec.Frames.push_back({"TXXX", UserText("F" + std::to_string(i), "v")});
    TFieldRequest all;
    all.AddAll();
    const TTagFields f = ParseFields(spec, all);
    EXPECT_EQ(f.Fields.size(), TTagFields::MaxFields);
    // Names count up from F0, so the last one kept being MaxFields - 1 shows that the first fields
    // were kept in order, with none left out between.
    EXPECT_EQ(f.Fields.back().Name, "F" + std::to_string(TTagFields::MaxFields - 1));
}

// Reading files: the request travels in the read options.
class FieldRead : public ::testing::Test {
protected:
    // The request is shared with the read options, which are filled in before Read uses them. A
    // failed read is reported with its path and the record is still returned, so callers check
    // Fields before using it.
    TMPEGAudio Read(const std::string& path, TTagSource source, std::shared_ptr<const TFieldRequest> request)
    {
        TMPEGAudio audio;
        audio.OnFileError = nullptr;
        audio.ReadOptions.TagSource = source;
        audio.ReadOptions.Fields = std::move(request);
        audio.SetFileName(path);
        EXPECT_EQ(audio.Read(), ReadDone) << path;
        return audio;
    }
    // The file carries both tags, with the titles "Title" and "V1 Title", so a record's title
    // tells which tag it came from.
    std::string WriteRich()
    {
        MpegFileSpec spec;
        spec.Lead = Id3v2Tag(RichTag(3, Latin1));
        spec.Tag = Id3v1Spec{.Title = "V1 Title", .Artist = "V1 Artist", .Track = 2};
        const std::string path = dir.File("rich.mp3");
        WriteMpegFile(path, spec);
        return path;
    }
    FakeDrives drives{{{"/", DriveFixed, "MUSIC"}}};
    TempDir dir;
};

TEST_F(FieldRead, WithoutARequestNoFieldIsKept)
{
    const TMPEGAudio audio = Read(WriteRich(), TTagSource::ID3v2First, nullptr);
    // No fields means a null pointer, not an empty object, and a request that names nothing gives
    // the same. Code that uses Fields has to test it first.
    EXPECT_EQ(audio.Fields, nullptr);
    EXPECT_EQ(Read(WriteRich(), TTagSource::ID3v2First, Request({})).Fields, nullptr);
}

// ID3v1 has none of these fields: they come from the ID3v2 tag whatever the
// tag choice, while the record's own fields follow the choice.
TEST_F(FieldRead, ComeFromTheID3v2TagWhateverTheTagChoice)
{
    const std::string path = WriteRich();
    for (const TTagSource source : {TTagSource::ID3v1Only, TTagSource::ID3v1First, TTagSource::ID3v2First}) {
        const TMPEGAudio audio = Read(path, source, Request({"ALBUMARTIST", "DISCNUMBER"}));
        ASSERT_NE(audio.Fields, nullptr);
        EXPECT_EQ(audio.Fields->Value("ALBUMARTIST"), "Various Ärtists");
        EXPECT_EQ(DiscNumberOf(*audio.Fields), 2);
        // With ID3v1First the ID3v1 title is taken because it is not empty; the ID3v2 title
        // appears just for ID3v2First.
        EXPECT_EQ(TagTitleView(audio), source == TTagSource::ID3v2First ? "Title" : "V1 Title");
    }
}

TEST_F(FieldRead, ARecordClearedForAnotherReadLosesItsFields)
{
    TMPEGAudio audio = Read(WriteRich(), TTagSource::ID3v2First, Request({"COMPOSER"}));
    // Shows that there were fields to lose; otherwise the check after Clear could pass for a
    // record that never had any.
    ASSERT_NE(audio.Fields, nullptr);
    audio.Clear();
    EXPECT_EQ(audio.Fields, nullptr);
}

std::string Fixture(std::string_view name) { return std::string(TRACKLORE_TEST_DATA) + "/formats/" + std::string(name); }

// Files of other formats, tagged by ffmpeg (see make_fixtures.sh): the fields
// as TagLib names them in each format's own tag.
TEST_F(FieldRead, OtherFormatsGiveTheFieldsOfTheirOwnTags)
{
    // TPE2 is an ID3v2 frame ID, which FLAC, Ogg and M4A tags do not have. It has to be answered
    // there from the album artist.
    const auto request = Request({"ALBUMARTIST", "COMPOSER", "DISCNUMBER", "TRACKNUMBER", "TPE2"});
    auto all = std::make_shared<TFieldRequest>();
    all->AddAll();
    for (const std::string_view name : {"fields.flac", "fields.ogg", "fields.opus", "fields.m4a", "fields.mp3"})
    for (const auto& asked : {request, all}) {
        const TMPEGAudio audio = Read(Fixture(name), TTagSource::ID3v2First, asked);
        ASSERT_NE(audio.Fields, nullptr) << name;
        const TTagFields& f = *audio.Fields;
        EXPECT_EQ(f.Value("ALBUMARTIST"), "Various Ärtists") << name;
        EXPECT_EQ(f.Value("TPE2"), "Various Ärtists") << name;
        EXPECT_EQ(f.Value("COMPOSER"), "Dvořák") << name;
        EXPECT_EQ(DiscNumberOf(f), 2) << name;
        EXPECT_EQ(DiscTotalOf(f), 3) << name;
        // The number is compared instead of the text because formats store it differently: M4A
        // holds number and total as a pair, Vorbis comments may keep the total in a field of its
        // own.
        EXPECT_EQ(NumberBeforeSlash(f.Value("TRACKNUMBER")), 7) << name;
        EXPECT_EQ(TrackTotalOf(f), 14) << name;
    }
}

} // namespace
