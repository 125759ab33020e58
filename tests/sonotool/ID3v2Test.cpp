#include "sonotool/audio/ID3v2.h"
#include "support/Id3v2Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

namespace {

std::span<const std::uint8_t> Span(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A memory source that counts the bytes read from it.
class CountingBytes final : public TByteSource {
public:
    // The bytes must outlive the source.
    explicit CountingBytes(const std::string& bytes) : inner_(Span(bytes)) {}
    std::int64_t Size() const override { return inner_.Size(); }
    void ReadAt(std::int64_t pos, void* out, std::size_t n) override
    {
        Read += n;
        LargestRead = std::max(LargestRead, n);
        inner_.ReadAt(pos, out, n);
    }
    std::int64_t FindSync(std::int64_t from, std::int64_t last) override { return inner_.FindSync(from, last); }
    std::size_t Read = 0;
    std::size_t LargestRead = 0;

private:
    TMemoryBytes inner_;
};

std::optional<TID3v2Tag> Parse(const std::string& bytes)
{
    TMemoryBytes source(Span(bytes));
    return ReadID3v2(source);
}

TID3v2Values ParseValues(const Id3v2TagSpec& spec, const std::string& after = std::string(200, '\0'))
{
    const std::optional<TID3v2Tag> tag = Parse(Id3v2Tag(spec) + after);
    EXPECT_TRUE(tag.has_value());
    return tag ? tag->Values : TID3v2Values{};
}

const std::string LongTitle = "Symphony No. 9 in D minor, Op. 125: IV. Presto";
const std::string Unicode = "Dvořák – Ελληνικά 日本語 \xF0\x9D\x84\x9E";  // with a character beyond U+FFFF

struct EncodingCase {
    int Version;
    Id3v2Encoding Encoding;
    std::string Text;
};

class ID3v2Encodings : public ::testing::TestWithParam<EncodingCase> {};

// Every version reads every encoding into UTF-8, whole, in each text field.
TEST_P(ID3v2Encodings, TextFramesGiveUtf8)
{
    const EncodingCase& c = GetParam();
    const bool v22 = c.Version == 2;
    Id3v2TagSpec spec{.Version = c.Version};
    spec.Frames = {
        TextFrame(v22 ? "TT2" : "TIT2", c.Text, c.Encoding),
        TextFrame(v22 ? "TP1" : "TPE1", "Artist " + c.Text, c.Encoding),
        TextFrame(v22 ? "TAL" : "TALB", "Album " + c.Text, c.Encoding),
        TextFrame(v22 ? "TYE" : (c.Version == 4 ? "TDRC" : "TYER"), "1999", c.Encoding),
        TextFrame(v22 ? "TRK" : "TRCK", "3/12", c.Encoding),
        TextFrame(v22 ? "TCO" : "TCON", "(17)", c.Encoding),
        {v22 ? "COM" : "COMM", CommentFrameData("", "Note " + c.Text, c.Encoding)},
    };
    const TID3v2Values v = ParseValues(spec);
    EXPECT_EQ(v.Title, c.Text);
    EXPECT_EQ(v.Artist, "Artist " + c.Text);
    EXPECT_EQ(v.Album, "Album " + c.Text);
    EXPECT_EQ(v.Year, "1999");
    EXPECT_EQ(v.Track, "3/12");
    EXPECT_EQ(v.Genre, "(17)");
    EXPECT_EQ(v.Comment, "Note " + c.Text);
}

INSTANTIATE_TEST_SUITE_P(
    All, ID3v2Encodings,
    ::testing::Values(EncodingCase{2, Latin1, "Caf\xC3\xA9 \xC3\xBF"}, EncodingCase{2, Utf16, Unicode},
                      EncodingCase{3, Latin1, LongTitle + " \xC3\xA9"}, EncodingCase{3, Utf16, Unicode},
                      EncodingCase{3, Utf16BE, Unicode}, EncodingCase{3, Utf8, Unicode},
                      EncodingCase{4, Latin1, "Caf\xC3\xA9"}, EncodingCase{4, Utf16, Unicode},
                      EncodingCase{4, Utf16BE, LongTitle}, EncodingCase{4, Utf8, Unicode}));

// A Latin-1 "ÿ" is the byte 0xFF: unsynchronisation puts a zero behind it,
// which a reader that does not restore the bytes takes for the text's end.
TEST(ID3v2Read, UnsynchronisedTagsAreRestored)
{
    for (const int version : {2, 3, 4}) {
        Id3v2TagSpec spec{.Version = version, .Unsynchronised = true};
        const std::string title = "\xC3\xBF\xC3\xBF after";
        spec.Frames = {TextFrame(version == 2 ? "TT2" : "TIT2", title),
                       TextFrame(version == 2 ? "TP1" : "TPE1", "Band")};
        const TID3v2Values v = ParseValues(spec);
        EXPECT_EQ(v.Title, title) << version;
        EXPECT_EQ(v.Artist, "Band") << version;
    }
}

TEST(ID3v2Read, ExtendedHeaderIsPassed)
{
    for (const int version : {3, 4}) {
        Id3v2TagSpec spec{.Version = version, .ExtendedHeader = true};
        spec.Frames = {TextFrame("TIT2", "Song")};
        EXPECT_EQ(ParseValues(spec).Title, "Song") << version;
    }
}

TEST(ID3v2Read, FooterCountsInTheTagSize)
{
    Id3v2TagSpec spec{.Version = 4, .Footer = true};
    spec.Frames = {TextFrame("TIT2", "Song")};
    const std::string tag = Id3v2Tag(spec);
    const std::optional<TID3v2Tag> parsed = Parse(tag + "audio");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Values.Title, "Song");
    EXPECT_EQ(parsed->End, static_cast<std::int64_t>(tag.size()));
    const std::string file = tag + "audio";
    TMemoryBytes source(Span(file));
    EXPECT_EQ(ID3v2TagsEnd(source), static_cast<std::int64_t>(tag.size()));
}

TEST(ID3v2Read, TagsInARowArePassedTogether)
{
    Id3v2TagSpec first{.Version = 3, .Padding = 20};
    first.Frames = {TextFrame("TIT2", "First")};
    Id3v2TagSpec second{.Version = 4};
    second.Frames = {TextFrame("TIT2", "Second")};
    const std::string bytes = Id3v2Tag(first) + Id3v2Tag(second);
    const std::string file = bytes + "audio";
    TMemoryBytes source(Span(file));
    EXPECT_EQ(ID3v2TagsEnd(source), static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(Parse(bytes)->Values.Title, "First");
}

TEST(ID3v2Read, NoTagOrABrokenHeaderGivesNothing)
{
    const std::string tag = Id3v2Tag({.Version = 3, .Frames = {TextFrame("TIT2", "x")}});
    std::string badVersion = tag;
    badVersion[3] = 5;
    std::string badSize = tag;
    badSize[9] = static_cast<char>(0x80);
    for (const std::string& bytes : {std::string("ID3"), std::string(100, '\xFF'), badVersion, badSize}) {
        EXPECT_FALSE(Parse(bytes).has_value());
        TMemoryBytes source(Span(bytes));
        EXPECT_EQ(ID3v2TagsEnd(source), 0);
    }
}

// A picture of megabytes is passed by its size: the bytes read stay small.
TEST(ID3v2Read, PictureIsNotRead)
{
    for (const int version : {2, 3, 4}) {
        Id3v2TagSpec spec{.Version = version};
        spec.Frames = {PictureFrame(3'000'000, version), TextFrame(version == 2 ? "TT2" : "TIT2", "After the picture")};
        const std::string bytes = Id3v2Tag(spec);
        CountingBytes source(bytes);
        const std::optional<TID3v2Tag> tag = ReadID3v2(source);
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->Values.Title, "After the picture") << version;
        EXPECT_LT(source.Read, 1000u) << version;
    }
}

// A header that claims more than the file holds: the frames that lie whole
// before the end are read, the cut one is not.
TEST(ID3v2Read, TagRunningPastTheEndOfTheFile)
{
    Id3v2TagSpec spec{.Version = 3, .Padding = 0};
    spec.Frames = {TextFrame("TIT2", "Whole"), TextFrame("TPE1", "Cut off by the end")};
    std::string bytes = Id3v2Tag(spec);
    bytes.resize(bytes.size() - 5);
    const std::optional<TID3v2Tag> tag = Parse(bytes);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->Values.Title, "Whole");
    EXPECT_EQ(tag->Values.Artist, "");
    EXPECT_GT(tag->End, static_cast<std::int64_t>(bytes.size()));
}

TEST(ID3v2Read, FrameSizesThatLie)
{
    // A size past the tag's end: the frames before stay, the reading stops.
    Id3v2TagSpec pastEnd{.Version = 3};
    pastEnd.Frames = {TextFrame("TIT2", "Before"), TextFrame("TPE1", "Liar"), TextFrame("TALB", "Behind")};
    pastEnd.Frames[1].Size = 100000;
    TID3v2Values v = ParseValues(pastEnd);
    EXPECT_EQ(v.Title, "Before");
    EXPECT_EQ(v.Artist, "");
    EXPECT_EQ(v.Album, "");

    // 2.4 tags written with plain sizes (as some writers do): a size that is
    // no sync-safe number (201 = 00 00 00 C9), and one whose sync-safe reading
    // (301 = 00 00 01 2D, read as 173) leads into the middle of a frame.
    for (const std::size_t length : {200u, 300u}) {
        const std::string longText(length, 'a');
        std::string bytes = Id3v2Tag({.Version = 4, .Frames = {TextFrame("TIT2", longText), TextFrame("TPE1", "Band")}});
        const std::size_t size = length + 1;
        bytes[10 + 4 + 2] = static_cast<char>(size >> 8);
        bytes[10 + 4 + 3] = static_cast<char>(size & 0xFF);
        const std::optional<TID3v2Tag> tag = Parse(bytes + std::string(100, '\0'));
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->Values.Title, longText) << length;
        EXPECT_EQ(tag->Values.Artist, "Band") << length;
    }
}

// A 2.4 frame size that may be sync-safe or plain: a reading is trusted only
// where it leads to a frame ID, to the end of the frames, or to padding that
// runs to the tag's end; a zero byte alone proves nothing.
TEST(ID3v2Read, Version24FrameSizeGuess)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Title;
    };
    std::vector<Case> cases;

    // Plain sizes; the picture's size bytes 00 01 23 45 read sync-safe lead
    // into the zeros of the picture, read plain to the title.
    std::string picture = std::string(1, '\0') + "image/jpeg" + '\0' + '\3' + '\0';
    picture += std::string(0x012345 - picture.size() - 2, '\0') + "\xFF\xD9";
    Id3v2TagSpec plainPicture{.Version = 4, .Padding = 64, .PlainSizes = true};
    plainPicture.Frames = {{"APIC", picture}, TextFrame("TIT2", "After the picture"), TextFrame("TPE1", "Band")};
    cases.push_back({"plain sizes, zeros at the sync-safe end", Id3v2Tag(plainPicture), "After the picture"});

    // Plain sizes; a UTF-16BE title of 257 bytes (00 00 01 01): read
    // sync-safe, 129 bytes end on the zero high byte of a character.
    const std::string title128(128, 't');
    Id3v2TagSpec plainTitle{.Version = 4, .Padding = 64, .PlainSizes = true};
    plainTitle.Frames = {TextFrame("TIT2", title128, Utf16BE), TextFrame("TPE1", "Band")};
    cases.push_back({"plain sizes, UTF-16BE title", Id3v2Tag(plainTitle), title128});

    // Sync-safe sizes; a title of 129 bytes (00 00 01 01) followed by junk
    // with a zero where the plain reading (257) ends: the junk is no part of
    // the title.
    Id3v2TagSpec junkBehind{.Version = 4, .Padding = 300};
    junkBehind.Frames = {TextFrame("TPE1", "Band"), TextFrame("TIT2", std::string(128, 's'))};
    std::string junk(300, 'j');
    junk[257 - 129] = '\0';
    std::string bytes = Id3v2Tag(junkBehind);
    bytes.replace(bytes.size() - junk.size(), junk.size(), junk);
    cases.push_back({"sync-safe sizes, junk behind", bytes, std::string(128, 's')});

    for (const Case& c : cases) {
        const std::optional<TID3v2Tag> tag = Parse(c.Bytes + std::string(200, '\0'));
        ASSERT_TRUE(tag) << c.Name;
        EXPECT_EQ(tag->Values.Title, c.Title) << c.Name;
        EXPECT_EQ(tag->Values.Artist, "Band") << c.Name;
    }
}

// A whole-tag unsynchronised tag with a 5 MB picture before its text frames:
// every value is read, through small reads.
TEST(ID3v2Read, LargeUnsynchronisedTagIsReadInSmallPieces)
{
    for (const int version : {2, 3}) {
        const bool v22 = version == 2;
        Id3v2TagSpec spec{.Version = version, .Unsynchronised = true, .Padding = 100};
        spec.Frames = {PictureFrame(5'000'000, version), TextFrame(v22 ? "TT2" : "TIT2", "\xC3\xBF after the picture"),
                       TextFrame(v22 ? "TP1" : "TPE1", "Band")};
        const std::string bytes = Id3v2Tag(spec);
        CountingBytes source(bytes);
        const std::optional<TID3v2Tag> tag = ReadID3v2(source);
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->Values.Title, "\xC3\xBF after the picture") << version;
        EXPECT_EQ(tag->Values.Artist, "Band") << version;
        EXPECT_LT(source.LargestRead, 1'000'000u) << version;
    }
}

// TYER is the 2.3 name of the year: a 2.4 tag's TDRC wins over it wherever it
// stands; it gives the year when there is no TDRC. In 2.3 TYER is the year.
TEST(ID3v2Read, YearFrameOfTheTagsVersionWins)
{
    struct Case {
        int Version;
        std::vector<Id3v2FrameSpec> Frames;
        std::string Year;
    };
    const Case cases[] = {
        {4, {TextFrame("TYER", "1999"), TextFrame("TDRC", "2004-05-01")}, "2004-05-01"},
        {4, {TextFrame("TDRC", "2004"), TextFrame("TYER", "1999")}, "2004"},
        {4, {TextFrame("TYER", "1999")}, "1999"},
        {4, {TextFrame("TYER", "1999"), {"TDRC", ""}}, "1999"},
        {3, {TextFrame("TYER", "1999")}, "1999"},
    };
    for (const Case& c : cases) {
        Id3v2TagSpec spec{.Version = c.Version, .Frames = c.Frames};
        EXPECT_EQ(ParseValues(spec).Year, c.Year) << c.Version << " " << c.Frames[0].Id;
    }
}

// Compressed frames are unpacked; data that is no zlib stream, or that would
// unpack past a text frame's bound, gives nothing and the frames behind are
// still read.
TEST(ID3v2Read, CompressedFrames)
{
    Id3v2TagSpec v3{.Version = 3};
    v3.Frames = {CompressedFrame(TextFrame("TIT2", "Packed title"), 3),
                 CompressedFrame(TextFrame("TPE1", Unicode, Utf16), 3),
                 CompressedFrame({"COMM", CommentFrameData("", "Packed note", Latin1)}, 3)};
    // Grouped as well: the group byte stands behind the unpacked size.
    Id3v2FrameSpec grouped = CompressedFrame(TextFrame("TALB", "Grouped album"), 3);
    grouped.FormatFlags |= 0x20;
    grouped.Data.insert(4, 1, '\x07');
    v3.Frames.push_back(grouped);
    TID3v2Values v = ParseValues(v3);
    EXPECT_EQ(v.Title, "Packed title");
    EXPECT_EQ(v.Artist, Unicode);
    EXPECT_EQ(v.Comment, "Packed note");
    EXPECT_EQ(v.Album, "Grouped album");

    // 2.4, also unsynchronised after compressing (the stream holds 0xFF bytes).
    for (const bool unsync : {false, true}) {
        Id3v2TagSpec v4{.Version = 4, .Unsynchronised = unsync};
        // Latin-1 letters in no order, so that the stream holds 0xFF bytes.
        std::string ys;
        std::uint32_t x = 1;
        for (int i = 0; i < 2000; ++i) {
            x = x * 1103515245u + 12345u;
            const unsigned c = 0xA0 + (x >> 16) % 0x60;
            ys += static_cast<char>(0xC0 | c >> 6);
            ys += static_cast<char>(0x80 | (c & 0x3F));
        }
        v4.Frames = {CompressedFrame(TextFrame("TIT2", LongTitle + " " + ys, Latin1), 4),
                     CompressedFrame(TextFrame("TPE1", Unicode, Utf8), 4)};
        ASSERT_NE(v4.Frames[0].Data.find('\xFF'), std::string::npos);
        v = ParseValues(v4);
        EXPECT_EQ(v.Title, LongTitle + " " + ys) << unsync;
        EXPECT_EQ(v.Artist, Unicode) << unsync;
    }

    Id3v2TagSpec broken{.Version = 3};
    broken.Frames = {TextFrame("TIT2", "Not zlib"),
                     CompressedFrame(TextFrame("TALB", std::string(8'000'000, 'a')), 3),
                     CompressedFrame(TextFrame("TPE1", "Cut short"), 3), TextFrame("TCON", "Behind")};
    broken.Frames[0].FormatFlags = 0x80;
    broken.Frames[2].Data.resize(broken.Frames[2].Data.size() - 3);
    v = ParseValues(broken);
    EXPECT_EQ(v.Title, "");
    EXPECT_EQ(v.Album, "");
    EXPECT_EQ(v.Artist, "");
    EXPECT_EQ(v.Genre, "Behind");
}

TEST(ID3v2Read, EmptyAndEncryptedFramesGiveNothing)
{
    Id3v2TagSpec v3{.Version = 3};
    v3.Frames = {{"TIT2", ""}, TextFrame("TIT2", "Second title"), TextFrame("TALB", "Secret"),
                 TextFrame("TCON", "Grouped")};
    v3.Frames[2].FormatFlags = 0x40;
    v3.Frames[3].FormatFlags = 0x20;
    v3.Frames[3].Data.insert(0, 1, '\x07');  // the group byte
    TID3v2Values v = ParseValues(v3);
    EXPECT_EQ(v.Title, "Second title");
    EXPECT_EQ(v.Album, "");
    EXPECT_EQ(v.Genre, "Grouped");

    Id3v2TagSpec v4{.Version = 4};
    v4.Frames = {TextFrame("TALB", "Secret"), TextFrame("TIT2", "Indicated")};
    v4.Frames[0].FormatFlags = 0x04;
    v4.Frames[1].FormatFlags = 0x01;
    v4.Frames[1].Data.insert(0, std::string{'\0', '\0', '\0', '\x0A'});  // data length indicator
    v = ParseValues(v4);
    EXPECT_EQ(v.Album, "");
    EXPECT_EQ(v.Title, "Indicated");
}

// Some taggers set the extended-header flag and write no extended header:
// the frame ID at the body's start, read as a header size, is impossible, and
// the frames are read from there. Bytes that are neither give no values.
TEST(ID3v2Read, ExtendedHeaderFlagWithoutTheHeader)
{
    for (const int version : {3, 4}) {
        Id3v2TagSpec spec{.Version = version, .Padding = 50};
        spec.Frames = {TextFrame("TIT2", "Punk To Funk"), TextFrame("TPE1", "FatBoy Slim"),
                       TextFrame(version == 4 ? "TDRC" : "TYER", "1996")};
        std::string bytes = Id3v2Tag(spec);
        bytes[5] = static_cast<char>(bytes[5] | 0x40);
        std::optional<TID3v2Tag> tag = Parse(bytes);
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->Values.Title, "Punk To Funk") << version;
        EXPECT_EQ(tag->Values.Artist, "FatBoy Slim") << version;
        EXPECT_EQ(tag->Values.Year, "1996") << version;

        bytes[10] = 't';  // no frame ID: nothing to read
        tag = Parse(bytes);
        ASSERT_TRUE(tag);
        EXPECT_TRUE(tag->Values.Empty()) << version;
    }
}

TEST(ID3v2Read, CommentIsTheFirstWithoutDescription)
{
    Id3v2TagSpec spec{.Version = 3};
    spec.Frames = {{"COMM", CommentFrameData("iTunNORM", " 0000 0000", Latin1)},
                   {"COMM", CommentFrameData("", "Plain words", Utf16, "deu")},
                   {"COMM", CommentFrameData("", "Later", Latin1)}};
    EXPECT_EQ(ParseValues(spec).Comment, "Plain words");
}

TEST(ID3v2Read, Version24DateGivesTheYearText)
{
    Id3v2TagSpec spec{.Version = 4, .Frames = {TextFrame("TDRC", "2004-05-01T10:00", Utf8)}};
    EXPECT_EQ(ParseValues(spec).Year, "2004-05-01T10:00");
}

TEST(ID3v2Values, TrackNumbers)
{
    const std::pair<std::string, int> cases[] = {
        {"3", 3}, {"3/12", 3}, {"03", 3}, {" 7", 7}, {"255", 255}, {"256", 0}, {"", 0}, {"/12", 0}, {"x", 0},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ID3v2TrackNumber(text), number) << text;
}

TEST(ID3v2Values, Genres)
{
    struct Case {
        std::string Text;
        int Code;
        std::string Name;
    };
    const Case cases[] = {
        {"(17)", 17, ""},          {"17", 17, ""},         {"(17)Rock", 17, ""},   {"Rock", 17, ""},
        {"rock", 17, ""},          {"Chiptune", 255, "Chiptune"}, {"(RX)", 255, "Remix"},
        {"(CR)", 255, "Cover"},    {"((Punk))", 255, "(Punk))"}, {"200", 200, ""}, {"", 255, ""},
        {"(125)", 125, ""},        {"Dance Hall", 125, ""},
        // Winamp's extensions by code and name; the code of no genre.
        {"(131)", 131, ""},        {"Indie", 131, ""},     {"Psybient", 191, ""},  {"(255)", 255, ""},
        {"255", 255, ""},          {"(999)", 255, ""},
    };
    for (const Case& c : cases) {
        const TID3v2Genre g = ID3v2GenreOf(c.Text);
        EXPECT_EQ(g.Code, c.Code) << c.Text;
        EXPECT_EQ(g.Name, c.Name) << c.Text;
    }
}

TEST(ID3v2Values, Utf8PrefixCutsAtACharacterBoundary)
{
    EXPECT_EQ(Utf8Prefix("abc", 30), "abc");
    EXPECT_EQ(Utf8Prefix("ab\xC3\xA9", 3), "ab");          // é would be split
    EXPECT_EQ(Utf8Prefix("ab\xC3\xA9", 4), "ab\xC3\xA9");
    EXPECT_EQ(Utf8Prefix("a\xF0\x9D\x84\x9E", 4), "a");    // a 4-byte character
    EXPECT_EQ(Utf8Prefix("a\xF0\x9D\x84\x9Ez", 5), "a\xF0\x9D\x84\x9E");
}

} // namespace
