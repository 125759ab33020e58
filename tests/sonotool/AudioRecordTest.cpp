/*
 * Pins down the 492-byte catalogue record and the TMPEGAudio object that holds one. The byte tests
 * fill a record, turn it into bytes with ToBytes and compare them at fixed offsets, then go
 * through FromBytes to show that nothing is lost on the way. The tests after them cover the
 * cutting of short strings, and then what TMPEGAudio makes of its record: file names, clearing,
 * validity, display texts and the error prompt. Offsets and texts are written out by hand, so a
 * moved field fails here.
 */
#include "sonotool/audio/MPEGAudio.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A record whose every field holds a value that can be told apart in bytes.
TMPEGAudioData DistinctRecord()
{
    TMPEGAudioData d;
    d.TagId = "TAG";
    d.Title = "Title";
    d.Artist = "Artist";
    d.Album = "Album";
    d.Year = "1999";
    d.Comment = "Comment";
    // From here on no two integer fields share a byte value, so swapped fields or a big-endian
    // write show up as a mismatch in the table below.
    d.Genre = 0x11;
    d.Track = 0x12;
    d.Duration = 0x1314;
    d.FileSize = 0x15161718;
    d.Version = 0x19;
    d.Layer = 0x1A;
    d.SampleRate = 0x1B1C1D1E;
    d.BitRate = -2;  // FE FF FF FF
    d.ReservedA = 0x2122;
    d.Mode = 0x23;
    d.Copyright = 0x24;
    d.Original = 0x25;
    d.Protection = 0x26;
    d.Padding = 0x27;
    d.FrameLength = 0x2829;
    d.ReservedB = 0x2A2B;
    d.FileName = "/music/a.mp3";
    d.FileDate = 0x31323334;
    d.FileAttr = 0x3536;
    d.VolumeLabel = "LABEL";
    d.Marked = 0x3738;
    d.Codec = 0x39;
    d.Channels = 0x3A;
    d.BitsPerSample = 0x3B;
    d.Reserved.fill(0x5A);
    return d;
}

struct LayoutRow {
    const char* field;
    std::size_t offset;
    std::vector<std::uint8_t> bytes;  // little-endian integers, length byte + text
};

std::vector<std::uint8_t> Text(const std::string& s)
{
    // The braces make a vector of one element, the length byte, and not one of s.size() zeros.
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(s.size())};
    for (char c : s)
        out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

class RecordLayoutTest : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(RecordLayoutTest, FieldLiesAtItsCatalogueOffset)
{
    const LayoutRow& row = GetParam();
    const TMPEGAudioRecordBytes bytes = ToBytes(DistinctRecord());
    // Stops the test when a row reaches past the record, since the iterators built next would
    // point beyond the array.
    ASSERT_LE(row.offset + row.bytes.size(), bytes.size());
    const std::vector<std::uint8_t> actual(bytes.begin() + static_cast<std::ptrdiff_t>(row.offset),
                                           bytes.begin() + static_cast<std::ptrdiff_t>(row.offset + row.bytes.size()));
    EXPECT_EQ(actual, row.bytes) << row.field;
}

// A text takes its capacity plus one length byte: Title at 4 with 30 characters ends at 34, so
// Artist starts at 35. Integers follow without padding, which puts Duration at the odd offset 135
// and FileSize at 137. The fields leave no gap up to Reserved, whose 42 bytes end at 491.
INSTANTIATE_TEST_SUITE_P(
    Version12, RecordLayoutTest,
    ::testing::Values(LayoutRow{"TagId", 0, Text("TAG")}, LayoutRow{"Title", 4, Text("Title")},
                      LayoutRow{"Artist", 35, Text("Artist")}, LayoutRow{"Album", 66, Text("Album")},
                      LayoutRow{"Year", 97, Text("1999")}, LayoutRow{"Comment", 102, Text("Comment")},
                      LayoutRow{"Genre", 133, {0x11}}, LayoutRow{"Track", 134, {0x12}},
                      LayoutRow{"Duration", 135, {0x14, 0x13}},
                      LayoutRow{"FileSize", 137, {0x18, 0x17, 0x16, 0x15}}, LayoutRow{"Version", 141, {0x19}},
                      LayoutRow{"Layer", 142, {0x1A}}, LayoutRow{"SampleRate", 143, {0x1E, 0x1D, 0x1C, 0x1B}},
                      LayoutRow{"BitRate", 147, {0xFE, 0xFF, 0xFF, 0xFF}}, LayoutRow{"ReservedA", 151, {0x22, 0x21}},
                      LayoutRow{"Mode", 153, {0x23}}, LayoutRow{"Copyright", 154, {0x24}},
                      LayoutRow{"Original", 155, {0x25}}, LayoutRow{"Protection", 156, {0x26}},
                      LayoutRow{"Padding", 157, {0x27}}, LayoutRow{"FrameLength", 158, {0x29, 0x28}},
                      LayoutRow{"ReservedB", 160, {0x2B, 0x2A}}, LayoutRow{"FileName", 162, Text("/music/a.mp3")},
                      LayoutRow{"FileDate", 418, {0x34, 0x33, 0x32, 0x31}}, LayoutRow{"FileAttr", 422, {0x36, 0x35}},
                      LayoutRow{"VolumeLabel", 424, Text("LABEL")}, LayoutRow{"Marked", 445, {0x38, 0x37}},
                      LayoutRow{"Codec", 447, {0x39}}, LayoutRow{"Channels", 448, {0x3A}},
                      LayoutRow{"BitsPerSample", 449, {0x3B}},
                      LayoutRow{"Reserved", 450, std::vector<std::uint8_t>(42, 0x5A)}),
    [](const auto& p) { return std::string(p.param.field); });

TEST(RecordBytes, SizeIs492AndTextsFillTheirWholeCapacity)
{
    EXPECT_EQ(ToBytes(TMPEGAudioData()).size(), 492u);
    // The bytes behind a text are part of its field: Title ends at 34, FileName at 417.
    TMPEGAudioData d;
    d.Title = std::string(30, 'x');
    d.FileName = std::string(255, 'y');
    const TMPEGAudioRecordBytes bytes = ToBytes(d);
    // The length byte is at 4 and the characters at 5 to 34. Byte 35 is Artist's length, still
    // zero after a full title.
    EXPECT_EQ(bytes[4], 30);
    EXPECT_EQ(bytes[34], 'x');
    EXPECT_EQ(bytes[35], 0);
    EXPECT_EQ(bytes[162], 255);
    EXPECT_EQ(bytes[417], 'y');
    EXPECT_EQ(bytes[418], 0);
}

TEST(RecordBytes, AnyBytesSurviveARoundTrip)
{
    // A catalogue record is written back byte for byte, garbage behind the
    // texts and an oversized length byte included.
    TMPEGAudioRecordBytes bytes;
    // The values run 3, 10, 17 and so on and wrap at 256, so the lengths and unused parts of the
    // other texts hold arbitrary bytes too.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    bytes[4] = 200;  // Title length beyond its capacity of 30
    const TMPEGAudioData d = FromBytes(bytes);
    // Holds only if the length 200 is stored as it came; the limit of 30 applies when Str reads
    // the text, not to the byte.
    EXPECT_EQ(ToBytes(d), bytes);
    EXPECT_EQ(d.Title.Str().size(), 30u);
}

TEST(RecordBytes, FromBytesReadsTheFieldsToBytesWrote)
{
    const TMPEGAudioData d = FromBytes(ToBytes(DistinctRecord()));
    EXPECT_EQ(d.Title.Str(), "Title");
    EXPECT_EQ(d.FileSize, 0x15161718);
    EXPECT_EQ(d.BitRate, -2);
    EXPECT_EQ(d.FileName.Str(), "/music/a.mp3");
    EXPECT_EQ(d.Marked, 0x3738);
}

TEST(ShortStringTest, AssignCutsAndZeroesTheRest)
{
    ShortString<4> s;
    s = "abcdef";
    EXPECT_EQ(s.Str(), "abcd");
    s = "x";
    EXPECT_EQ(s.Str(), "x");
    // This byte held 'b' from the longer text before, so it is zero only if the assignment clears
    // the rest.
    EXPECT_EQ(s.Chars[1], '\0');
    EXPECT_EQ(s.Length, 1);
    // The count is needed because a plain literal would end at its first zero byte.
    s = std::string("a\0b", 3);  // zero bytes are bytes like any other
    EXPECT_EQ(s.Size(), 3u);
}

TEST(ShortStringTest, Utf8IsCutBetweenCharacters)
{
    ShortString<4> s;
    // Each character takes three bytes, so the cut falls back from 4 to 3 and the free byte is
    // zero.
    s = "日本";  // six bytes: the second character does not fit whole
    EXPECT_EQ(s.Str(), "日");
    EXPECT_EQ(s.Chars[3], '\0');
    s = "ab🎵";
    EXPECT_EQ(s.Str(), "ab");
    // E9 would open a three-byte UTF-8 character, but the bytes that must follow it are missing,
    // so the text is not UTF-8 and fills all four bytes.
    s = "Caf\xE9\xE9";  // Latin-1: cut at the byte, as always
    EXPECT_EQ(s.Str(), "Caf\xE9");
    // A title taken from a long UTF-8 file name keeps whole characters.
    ShortString<30> title;
    title = std::string(29, 'x') + "é";
    EXPECT_EQ(title.Str(), std::string(29, 'x'));
}

TEST(MPEGAudioTest, NewObjectHasZeroRecordAndDefaults)
{
    TMPEGAudio audio;
    // A new record is all zeros, unlike a cleared one, in which Clear writes texts such as BAD and
    // [notag].
    EXPECT_EQ(ToBytes(audio.Data), TMPEGAudioRecordBytes{});
    EXPECT_FALSE(audio.IsValid());
    EXPECT_EQ(audio.ReadOptions.DefaultArtist, "Unknown Artist");
    EXPECT_EQ(audio.ReadOptions.DefaultTitle, "Unknown Title");
    EXPECT_TRUE(static_cast<bool>(audio.OnFileError));
}

TEST(MPEGAudioTest, ClearSetsTheEmptyRecordAndKeepsTheDefaults)
{
    TMPEGAudio audio;
    audio.Data = DistinctRecord();
    audio.ReadOptions.DefaultArtist = "A";
    audio.Clear();
    const TMPEGAudioData& d = audio.Data;
    EXPECT_EQ(d.TagId.Str(), "BAD");
    for (const auto* text : {&d.Title, &d.Artist, &d.Album, &d.Comment})
        EXPECT_EQ(text->Str(), "[notag]");
    EXPECT_EQ(d.Year.Str(), "    ");
    EXPECT_EQ(d.Genre, 255);
    EXPECT_EQ(d.FileName.Str(), "");
    EXPECT_EQ(d.FileSize, 0);
    EXPECT_EQ(d.Marked, 0);
    EXPECT_EQ(audio.ReadOptions.DefaultArtist, "A");

    // Bytes behind a text that Clear sets are zero.
    const TMPEGAudioRecordBytes bytes = ToBytes(d);
    // Byte 4 is the length and 5 to 11 hold the seven characters of [notag], so the unused part of
    // Title is 12 to 34.
    for (std::size_t i = 4 + 1 + 7; i < 35; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    for (std::size_t i = 162; i < 492; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
}

TEST(MPEGAudioTest, SetFileNameKeepsTheWholeNameBesideTheCutFieldAndReadsNothing)
{
    TMPEGAudio audio;
    const std::string name = "/" + std::string(299, 'n');
    audio.SetFileName(name);
    EXPECT_EQ(audio.FileName(), name);
    EXPECT_EQ(audio.Data.FileName.Str(), name.substr(0, 255));
    EXPECT_EQ(audio.Data.FileSize, 0);
    // Neither BAD nor TAG: setting a name does not clear the record or read a tag.
    EXPECT_EQ(audio.Data.TagId.Str(), "");

    // A record copied in over the field, or a cleared one, has only its own name.
    TMPEGAudioData other;
    other.FileName = "/music/other.mp3";
    // Replaces the record without telling the object, so the long name kept from before must not
    // be returned for a record it does not belong to.
    audio.Data = other;
    EXPECT_EQ(audio.FileName(), "/music/other.mp3");
    audio.SetFileName(name);
    audio.Clear();
    EXPECT_EQ(audio.FileName(), "");
    audio.SetFileName("/short.mp3");
    EXPECT_EQ(audio.FileName(), "/short.mp3");
}

struct ValidityRow {
    const char* name;
    void (*change)(TMPEGAudioData&);
    bool valid;
};

// Meets every rule of IsValid, so that a row can break one rule alone. The size is at its limit: 6
// bytes pass and the row with 5 fails.
TMPEGAudioData ValidRecord()
{
    TMPEGAudioData d;
    d.FileSize = 6;
    d.Version = 1;
    d.Layer = 3;
    d.FileDate = 1;
    d.BitRate = 128;
    d.SampleRate = 44100;
    return d;
}

class ValidityTest : public ::testing::TestWithParam<ValidityRow> {};

TEST_P(ValidityTest, Validity)
{
    TMPEGAudio audio;
    audio.Data = ValidRecord();
    GetParam().change(audio.Data);
    EXPECT_EQ(audio.IsValid(), GetParam().valid);
}

// Bit rate -1 stands for a variable rate and passes, while 0 and -2 fail. The file date only has
// to be non-zero, so -5 passes as well.
INSTANTIATE_TEST_SUITE_P(
    Fields, ValidityTest,
    ::testing::Values(ValidityRow{"AllSet", [](TMPEGAudioData&) {}, true},
                      ValidityRow{"VariableBitRate", [](TMPEGAudioData& d) { d.BitRate = -1; }, true},
                      ValidityRow{"BitRateZero", [](TMPEGAudioData& d) { d.BitRate = 0; }, false},
                      ValidityRow{"BitRateMinusTwo", [](TMPEGAudioData& d) { d.BitRate = -2; }, false},
                      ValidityRow{"FileOfFiveBytes", [](TMPEGAudioData& d) { d.FileSize = 5; }, false},
                      ValidityRow{"NoVersion", [](TMPEGAudioData& d) { d.Version = 0; }, false},
                      ValidityRow{"NoLayer", [](TMPEGAudioData& d) { d.Layer = 0; }, false},
                      ValidityRow{"NoFileDate", [](TMPEGAudioData& d) { d.FileDate = 0; }, false},
                      ValidityRow{"NegativeFileDate", [](TMPEGAudioData& d) { d.FileDate = -5; }, true},
                      ValidityRow{"NoSampleRate", [](TMPEGAudioData& d) { d.SampleRate = 0; }, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MPEGAudioTest, NameTables)
{
    TMPEGAudio audio;
    const std::vector<std::vector<std::string>> expected = {
        {"Unknown", "Unknown", "Stereo"},
        {"1.0", "I", "Joint-Stereo"},
        {"2.0", "II", "Dual-Channel"},
        {"2.5", "III", "Single-Channel"},
    };
    // One index drives all three tables. Index 0 is the state of a new record: version and layer
    // unknown, but a real mode, Stereo.
    for (std::uint8_t i = 0; i < 4; ++i) {
        audio.Data.Version = audio.Data.Layer = audio.Data.Mode = i;
        EXPECT_EQ(audio.VersionName(), expected[i][0]);
        EXPECT_EQ(audio.LayerName(), expected[i][1]);
        EXPECT_EQ(audio.ModeName(), expected[i][2]);
    }
    // A damaged catalogue may hold any byte; the accessors stay in their tables.
    audio.Data.Version = audio.Data.Layer = audio.Data.Mode = 200;
    EXPECT_EQ(audio.VersionName(), "Unknown");
    EXPECT_EQ(audio.LayerName(), "Unknown");
    // Mode has no "Unknown" entry, as 0 already means Stereo, so a byte beyond the table gives an
    // empty text.
    EXPECT_EQ(audio.ModeName(), "");
}

TEST(MPEGAudioTest, FlagTextsFollowTheStoredBits)
{
    TMPEGAudio audio;
    EXPECT_EQ(audio.CopyrightText("Yes", "No"), "No");
    audio.Data.Copyright = 1;
    EXPECT_EQ(audio.CopyrightText("Yes", "No"), "Yes");
    EXPECT_EQ(audio.OriginalText("O", "C"), "C");
    audio.Data.Original = 1;
    EXPECT_EQ(audio.OriginalText("O", "C"), "O");
    // The protection bit as it stands: 1 means that no CRC follows.
    audio.Data.Protection = 1;
    EXPECT_EQ(audio.ProtectionText("no CRC", "CRC"), "no CRC");
    audio.Data.Protection = 0;
    EXPECT_EQ(audio.ProtectionText("no CRC", "CRC"), "CRC");
}

TEST(MPEGAudioTest, DefaultPromptAsksWithCancelRetryIgnore)
{
    ScriptedMessages messages;
    // The answer is queued before the prompt is raised, as no user is there to press a button.
    messages.Answer(TMsgAnswer::Retry);
    TMPEGAudio audio;
    audio.SetFileName("/x/song.mp3");
    // The handler gets the object as its argument and must put that object's file name into the
    // message checked below.
    EXPECT_EQ(audio.OnFileError(audio), TMsgAnswer::Retry);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Error);
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::CancelRetryIgnore);
    EXPECT_EQ(messages.Shown()[0].text, "Error openning file: /x/song.mp3\r\nNo such file or directory");
}

} // namespace
