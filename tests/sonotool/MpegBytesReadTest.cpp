// Reading a record from bytes in memory: the frame search, the Xing and VBRI headers
// and the tag, as the reader applies them to a file's bytes.
#include "sonotool/Messages.h"
#include "sonotool/audio/ByteSource.h"
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/audio/MPEGRead.h"
#include "support/MpegFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <span>
#include <string>
#include <string_view>

namespace {

std::span<const std::uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

class BytesReadTest : public ::testing::Test {
protected:
    // A cleared record of the file /music/a.mp3 (or name) with its facts taken.
    static TMPEGAudio Record(std::size_t size, std::string_view name = "/music/a.mp3")
    {
        TMPEGAudio audio;
        audio.OnFileError = nullptr;
        audio.Clear();
        audio.SetFileName(name);
        audio.Data.FileDate = 1;
        audio.Data.FileAttr = 32;
        audio.Data.VolumeLabel = "MUSIC";
        audio.Data.FileSize = static_cast<std::int32_t>(size);
        return audio;
    }
    static TMPEGAudio ReadBytes(const std::string& bytes, int expectedResult = ReadDone,
                                std::string_view name = "/music/a.mp3")
    {
        TMPEGAudio audio = Record(bytes.size(), name);
        TMemoryBytes source(Bytes(bytes));
        EXPECT_EQ(ReadAudioBytes(source, audio), expectedResult);
        return audio;
    }
    static TMPEGAudio ReadSpec(const MpegFileSpec& spec, int expectedResult = ReadDone,
                               std::string_view name = "/music/a.mp3")
    {
        return ReadBytes(BuildMpegFile(spec), expectedResult, name);
    }
};

// The record of a failed read keeps the file facts and nothing else.
void ExpectClearedWithFacts(const TMPEGAudio& audio, std::int64_t size)
{
    EXPECT_FALSE(audio.IsValid());
    EXPECT_EQ(audio.Data.TagId.Str(), "BAD");
    EXPECT_EQ(audio.Data.Title.Str(), "[notag]");
    EXPECT_EQ(audio.Data.Version, 0);
    EXPECT_EQ(audio.Data.BitRate, 0);
    EXPECT_EQ(audio.Data.Duration, 0);
    EXPECT_EQ(audio.Data.FileSize, size);
    EXPECT_EQ(audio.Data.FileDate, 1);
    EXPECT_EQ(audio.Data.FileAttr, 32);
    EXPECT_EQ(audio.Data.VolumeLabel.Str(), "MUSIC");
    EXPECT_EQ(audio.FileName(), "/music/a.mp3");
}

TEST_F(BytesReadTest, FourMillionBytesAt128KbitLast250Seconds)
{
    MpegFileSpec spec;
    spec.FrameCount = 9000;  // 3 753 000 bytes of frames
    spec.Tag = Id3v1Spec{.Title = "Long"};
    spec.Trail = std::string(4000000 - 9000 * 417 - 128, '\0');
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_EQ(a.Data.FileSize, 4000000);
    EXPECT_EQ(a.Data.Duration, 250);  // the tag bytes count
}

TEST_F(BytesReadTest, BytesBeforeTheFirstFrameAreNoAudio)
{
    // A 6-second song behind an ID3v2 tag with a 300 KB picture whose bytes
    // hold complete frame headers that no second header confirms.
    MpegFileSpec spec;
    spec.Id3v2 = Id3v2Spec{.PictureBytes = 300 * 1024};
    spec.Frame = {.Version = 2, .Layer = 3, .BitRate = 64, .SampleRate = 22050, .Mode = 3};
    spec.FrameCount = 361;  // 208 bytes each: 75 088 bytes, 9.386 s at 64 kbit/s
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Data.Version, 2);  // not the MPEG-1 headers inside the picture
    EXPECT_EQ(a.Data.BitRate, 64);
    EXPECT_EQ(a.Data.Mode, 3);
    EXPECT_EQ(a.Data.Duration, 9);
    EXPECT_EQ(a.Data.FileSize, static_cast<std::int32_t>(BuildMpegFile(spec).size()));
}

TEST_F(BytesReadTest, HeaderFieldsComeFromTheSecondFrame)
{
    MpegFileSpec spec;
    spec.Frame = {.BitRate = 128};
    spec.FrameOverrides[1] = {.BitRate = 160, .Mode = 2, .Padding = true, .Crc = true, .Copyright = true};
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Data.BitRate, 160);
    EXPECT_EQ(a.Data.Mode, 2);
    EXPECT_EQ(a.Data.Padding, 1);
    EXPECT_EQ(a.Data.Protection, 0);
    EXPECT_EQ(a.Data.Copyright, 1);
    EXPECT_EQ(a.Data.FrameLength, 523);  // 144000 * 160 / 44100 + 1
}

TEST_F(BytesReadTest, OneFrameOnlyIsNotValid)
{
    for (bool crc : {false, true}) {
        MpegFileSpec spec;
        spec.Frame = {.Crc = crc};
        spec.FrameCount = 1;
        const TMPEGAudio a = ReadSpec(spec, ReadFailed);
        ExpectClearedWithFacts(a, 417);
    }
    MpegFileSpec tagged;
    tagged.FrameCount = 1;
    tagged.Tag = Id3v1Spec{.Title = "x"};
    ExpectClearedWithFacts(ReadSpec(tagged, ReadFailed), 417 + 128);
}

TEST_F(BytesReadTest, NoFrameAnywhere)
{
    ExpectClearedWithFacts(ReadBytes(std::string(5000, 'x') + std::string(300, '\xFF'), ReadFailed), 5300);
}

TEST_F(BytesReadTest, XingExample)
{
    MpegFileSpec spec;  // MPEG-1 Layer III stereo: Xing at 36
    spec.FrameCount = 5;
    spec.Xing = XingSpec{.Flags = 1 | 2 | 4 | 8, .Frames = 1000, .Bytes = 400000, .Quality = 50};
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Data.BitRate, -1);
    EXPECT_EQ(a.Data.Duration, 26);  // round(1152 * 1000 / 44100)
    EXPECT_EQ(a.Data.FrameLength, 5 * 417 / 1000);
    EXPECT_EQ(a.Data.Title.Str(), "a.mp3");
}

struct XingRow {
    const char* name;
    MpegFrameSpec frame;
    std::uint32_t frames;
    int duration;
};

class XingTest : public BytesReadTest, public ::testing::WithParamInterface<XingRow> {};

TEST_P(XingTest, OffsetAndDuration)
{
    const XingRow& r = GetParam();
    MpegFileSpec spec;
    spec.Frame = r.frame;
    spec.FrameCount = 3;
    spec.Xing = XingSpec{.Flags = 1, .Frames = r.frames};
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_EQ(a.Data.BitRate, -1);
    EXPECT_EQ(a.Data.Duration, r.duration);
    EXPECT_EQ(a.Data.FrameLength, std::min<std::int64_t>(a.Data.FileSize / r.frames, 65535));
}

INSTANTIATE_TEST_SUITE_P(
    Versions, XingTest,
    ::testing::Values(
        XingRow{"Mpeg1Mono", {.Mode = 3}, 1000, 26},
        XingRow{"Mpeg1DualChannel", {.Mode = 2}, 1000, 26},
        XingRow{"Mpeg2Stereo", {.Version = 2, .BitRate = 64, .SampleRate = 16000, .Mode = 0}, 375, 14},
        XingRow{"Mpeg2MonoTieToEvenDown", {.Version = 2, .BitRate = 64, .SampleRate = 16000, .Mode = 3}, 125, 4},
        XingRow{"Mpeg2MonoTieToEvenUp", {.Version = 2, .BitRate = 64, .SampleRate = 16000, .Mode = 3}, 375, 14},
        XingRow{"Mpeg25Mono", {.Version = 3, .BitRate = 32, .SampleRate = 8000, .Mode = 3}, 100, 7},  // 7.2
        XingRow{"Layer2", {.Layer = 2, .SampleRate = 48000}, 100, 2},                                  // 2.4
        XingRow{"LongerThan16Bits", {}, 0xFFFFFFFFu, 65535}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BytesReadTest, XingFrameLengthBeyond16BitsIsHeld)
{
    MpegFileSpec spec;
    spec.FrameCount = 200;  // 83 400 bytes
    spec.Xing = XingSpec{.Flags = 1, .Frames = 1};
    EXPECT_EQ(ReadSpec(spec).Data.FrameLength, 65535);
}

TEST_F(BytesReadTest, InfoHeaderOrXingAtAnotherOffsetIsConstantBitRate)
{
    MpegFileSpec info;
    info.Xing = XingSpec{.Frames = 10, .Id = "Info"};
    EXPECT_EQ(ReadSpec(info).Data.BitRate, 128);

    MpegFileSpec wrongOffset;  // a stereo frame with its Xing where a mono frame has it
    wrongOffset.Frame = {.Mode = 3};
    wrongOffset.Xing = XingSpec{.Frames = 10};
    const std::string bytes = BuildMpegFile(wrongOffset);
    std::string stereo = bytes;
    stereo.replace(0, 4, MpegHeaderBytes({.Mode = 0}));
    stereo.replace(417, 4, MpegHeaderBytes({.Mode = 0}));
    EXPECT_EQ(ReadBytes(stereo).Data.BitRate, 128);
}

TEST_F(BytesReadTest, XingWithoutFrameCountFails)
{
    for (std::uint32_t flags : {0u, 2u | 4u}) {
        MpegFileSpec spec;
        spec.FrameCount = 3;
        spec.Xing = XingSpec{.Flags = flags, .Bytes = 1251};
        ExpectClearedWithFacts(ReadSpec(spec, ReadFailed), 3 * 417);
    }
    MpegFileSpec zero;
    zero.FrameCount = 3;
    zero.Xing = XingSpec{.Flags = 1, .Frames = 0};
    ExpectClearedWithFacts(ReadSpec(zero, ReadFailed), 3 * 417);
}

TEST_F(BytesReadTest, XingCutByTheEndOfTheFileFails)
{
    // Two 32-byte Layer I frames; the 116 bytes behind "Xing" run past the end.
    const MpegFrameSpec f{.Layer = 1, .BitRate = 32, .SampleRate = 48000, .Mode = 3};
    std::string bytes = MpegFrame(f) + MpegFrame(f);
    bytes.replace(21, 8, std::string("Xing\0\0\0\x01", 8));
    ExpectClearedWithFacts(ReadBytes(bytes, ReadFailed), 64);
}

// A VBRI header, as Fraunhofer's encoders write it in place of Xing, put into
// the first frame at offset at: "VBRI", version, delay, quality, the byte and
// frame counts, a table of contents of two entries.
std::string WithVBRI(std::string file, std::size_t at, std::uint32_t bytes, std::uint32_t frames)
{
    std::string vbri = std::string("VBRI\0\x01\x04\x60\0\x4B", 10);
    for (std::uint32_t v : {bytes, frames, 0x00020001u, 0x00020001u})
        for (int shift = 24; shift >= 0; shift -= 8)
            vbri += static_cast<char>(v >> shift);
    vbri += std::string("\x10\x00\x20\x00", 4);
    file.replace(at, vbri.size(), vbri);
    return file;
}

struct VBRIRow {
    const char* name;
    MpegFrameSpec frame;
    std::size_t at;
    std::uint32_t bytes, frames;
    int bitRate, duration, frameLength;  // frameLength -1: the file's size by the frame count
};

class VBRITest : public BytesReadTest, public ::testing::WithParamInterface<VBRIRow> {};

TEST_P(VBRITest, GivesDurationAndAverageFrameLengthAsXingDoes)
{
    const VBRIRow& r = GetParam();
    MpegFileSpec spec;
    spec.Frame = r.frame;
    spec.FrameCount = 10;
    spec.Tag = Id3v1Spec{.Title = "Fraunhofer"};
    const TMPEGAudio a = ReadBytes(WithVBRI(BuildMpegFile(spec), r.at, r.bytes, r.frames));
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Data.BitRate, r.bitRate);
    EXPECT_EQ(a.Data.Duration, r.duration);
    EXPECT_EQ(a.Data.FrameLength, r.frameLength >= 0 ? r.frameLength : a.Data.FileSize / std::int64_t{r.frames});
    EXPECT_EQ(a.Data.Title.Str(), "Fraunhofer");
}

INSTANTIATE_TEST_SUITE_P(
    Headers, VBRITest,
    ::testing::Values(
        // 8500 frames of 1152 samples at 44100 Hz: 222 s; 6467000 bytes over
        // them: 760-byte frames, 233 kbit/s on average.
        VBRIRow{"Mpeg1", {.BitRate = 32}, 36, 6467000, 8500, -1, 222, 760},
        // At 36 whatever the version and mode, where Xing moves.
        VBRIRow{"Mpeg2Mono", {.Version = 2, .BitRate = 32, .SampleRate = 22050, .Mode = 3}, 36, 52000, 1000, -1, 26, 52},
        VBRIRow{"NoBytesCounted", {.BitRate = 32}, 36, 0, 100, -1, 3, -1},
        VBRIRow{"LongerThan16Bits", {.BitRate = 32}, 36, 0xFFFFFFFFu, 0x00FFFFFFu, -1, 65535, 256},
        // No frames counted, or not at 36: the file reads as its frame header says.
        VBRIRow{"NoFramesCounted", {.BitRate = 32}, 36, 6467000, 0, 32, 0, 104},
        VBRIRow{"AtTheXingOffsetOfMpeg2", {.Version = 2, .BitRate = 32, .SampleRate = 22050}, 21, 52000, 1000, 32, 0,
                104}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BytesReadTest, LowerCaseTagIsNoTag)
{
    MpegFileSpec spec;
    spec.Tag = Id3v1Spec{.Title = "Song", .Id = "tag"};
    const TMPEGAudio a = ReadSpec(spec, ReadDone, "/music/my song.mp3");
    EXPECT_TRUE(a.IsValid());
    EXPECT_FALSE(HasTag(a));
    EXPECT_EQ(a.Data.Title.Str(), "my song.mp3");
    EXPECT_EQ(a.Data.Artist.Str(), "[notag]");
}

TEST_F(BytesReadTest, TitleFromALongFileNameIsCut)
{
    const TMPEGAudio a = ReadSpec({}, ReadDone, "/music/" + std::string(40, 'n') + ".mp3");
    EXPECT_EQ(a.Data.Title.Str(), std::string(30, 'n'));
}

TEST_F(BytesReadTest, FileOf128BytesIsNotSearchedForATag)
{
    MpegFileSpec spec;
    spec.Frame = {.Layer = 1, .BitRate = 32, .SampleRate = 48000};  // 32-byte frames
    spec.FrameCount = 4;
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_EQ(a.Data.FileSize, 128);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Data.Title.Str(), "[notag]");
    EXPECT_EQ(a.Data.Layer, 1);
}


struct PaceRow {
    const char* name;
    std::string content;
    int calls;
};

class SearchPaceTest : public BytesReadTest, public ::testing::WithParamInterface<PaceRow> {};

TEST_P(SearchPaceTest, ProcessMessagesEvery300Bytes)
{
    int calls = 0;
    SetProcessMessagesHook([&] { ++calls; });
    ReadBytes(GetParam().content, ReadFailed);
    SetProcessMessagesHook(nullptr);
    EXPECT_EQ(calls, GetParam().calls);
}

std::string Pattern(std::size_t size, std::uint8_t a, std::uint8_t b)
{
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>(i % 2 ? b : a);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Contents, SearchPaceTest,
    ::testing::Values(PaceRow{"Zeros", std::string(10000, '\0'), 33},
                      PaceRow{"AllFF", std::string(10000, '\xFF'), 33},
                      PaceRow{"SyncPairs", Pattern(10000, 0xFF, 0xFB), 33},
                      PaceRow{"Exactly300", std::string(300, 'x'), 1},
                      PaceRow{"Below300", std::string(299, 'x'), 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BytesReadTest, SearchPaceCountsOnlyBytesShiftedIntoTheWord)
{
    // The candidate at 295 is found at position 299 and rejected; the search
    // reads a fresh word at 296..299 and goes on from position 300, which
    // no shifted byte reached: 600, 900, 1200 and 1500 are counted.
    const std::string bytes = std::string(295, 'x') + MpegHeaderBytes({}) + std::string(1303, 'x');
    int calls = 0;
    SetProcessMessagesHook([&] { ++calls; });
    ReadBytes(bytes, ReadFailed);
    SetProcessMessagesHook(nullptr);
    EXPECT_EQ(calls, 4);
}

TEST_F(BytesReadTest, EveryCutOfAFileReadsWithoutHarm)
{
    // A Xing frame, two more frames and a tag, cut at every length: each cut
    // either reads or fails cleanly, and a valid read describes the cut file.
    MpegFileSpec spec;
    spec.Frame = {.Version = 2, .BitRate = 64, .SampleRate = 24000, .Mode = 3};  // 192-byte frames
    spec.FrameCount = 3;
    spec.Xing = XingSpec{.Flags = 15, .Frames = 3};
    spec.Tag = Id3v1Spec{.Title = "Cut"};
    const std::string whole = BuildMpegFile(spec);
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        TMPEGAudio a = Record(length);
        TMemoryBytes cut(Bytes(whole).first(length));
        const int result = ReadAudioBytes(cut, a);
        ASSERT_TRUE(result == ReadDone || result == ReadFailed) << length;
        if (a.IsValid()) {
            EXPECT_EQ(result, ReadDone) << length;
            EXPECT_EQ(a.Data.FileSize, static_cast<std::int32_t>(length));
            EXPECT_EQ(a.Data.BitRate, -1) << length;
        }
        // The header of the second frame must be there to confirm the first.
        if (length < 192 + 4) {
            EXPECT_FALSE(a.IsValid()) << length;
        }
    }
}

TEST_F(BytesReadTest, NoiseReadsWithoutHarm)
{
    std::mt19937 random(11);
    for (int n = 0; n < 40; ++n) {
        std::string bytes(static_cast<std::size_t>(random() % 5000), '\0');
        for (char& c : bytes)  // rich in 0xFF so that many candidates are tried
            c = static_cast<char>(random() % 3 == 0 ? 0xFF : random());
        TMPEGAudio a = Record(bytes.size());
        TMemoryBytes noise(Bytes(bytes));
        const int result = ReadAudioBytes(noise, a);
        EXPECT_EQ(result == ReadDone, a.IsValid()) << n;
        EXPECT_TRUE(result == ReadDone || result == ReadFailed) << n;
    }
}

TEST_F(BytesReadTest, OnlyACandidateThatWasNotConfirmedClearsTheRecord)
{
    // What an earlier attempt left in the record (a "not found" title before
    // a retry) stays unless a candidate is rejected. Both files are shorter
    // than a tag, so the tag step does not set the title.
    const MpegFrameSpec small{.Layer = 1, .BitRate = 32, .SampleRate = 48000};  // 32-byte frames
    const std::string frames = MpegFrame(small) + MpegFrame(small) + MpegFrame(small);
    // A 320 kbit/s header whose frame would reach past the end comes first.
    const std::string behindALongHeader = MpegHeaderBytes({.BitRate = 320}) + frames;
    for (const auto& [bytes, title] : {std::pair{frames, "[not found: a.mp3]"}, std::pair{behindALongHeader, "[notag]"}}) {
        TMPEGAudio a = Record(bytes.size());
        a.Data.Title = "[not found: a.mp3]";
        TMemoryBytes source(Bytes(bytes));
        EXPECT_EQ(ReadAudioBytes(source, a), ReadDone);
        EXPECT_TRUE(a.IsValid());
        EXPECT_EQ(a.Data.Layer, 1);
        EXPECT_EQ(a.Data.Title.Str(), title);
    }
}

} // namespace
