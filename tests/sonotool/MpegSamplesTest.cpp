// Files made by real encoders (tests/data/samples/README.md lists what other
// tools report). The expectations follow this reader's own rules: header
// fields of the second frame, the Xing frame count for variable bit rates,
// whole seconds counted from the first frame for constant bit rates.
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/MPEGAudio.h"
#include "support/FakeDrives.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SampleRow {
    const char* name;
    const char* file;
    int fileSize;
    int version, layer, sampleRate, bitRate, mode, protection, padding;
    int frameLength;
    int duration;
};

class SampleTest : public ::testing::TestWithParam<SampleRow> {};

TEST_P(SampleTest, ReadsAsTheRulesSay)
{
    const SampleRow& r = GetParam();
    FakeDrives drives({{"/", DriveFixed, "SAMPLES"}});
    TMPEGAudio a;
    a.OnFileError = nullptr;
    a.SetFileName(std::string(TRACKLORE_TEST_DATA) + "/samples/" + r.file);
    ASSERT_EQ(a.Read(), ReadDone);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Data.FileSize, r.fileSize);
    EXPECT_EQ(a.Data.Version, r.version);
    EXPECT_EQ(a.Data.Layer, r.layer);
    EXPECT_EQ(a.Data.SampleRate, r.sampleRate);
    EXPECT_EQ(a.Data.BitRate, r.bitRate);
    EXPECT_EQ(a.Data.Mode, r.mode);
    EXPECT_EQ(a.Data.Protection, r.protection);
    EXPECT_EQ(a.Data.Padding, r.padding);
    EXPECT_EQ(a.Data.FrameLength, r.frameLength);
    EXPECT_EQ(a.Data.Duration, r.duration);
    EXPECT_EQ(a.Data.VolumeLabel.Str(), "SAMPLES");
    if (!HasTag(a)) {
        EXPECT_EQ(a.Data.Title.Str(), std::string(r.file).substr(0, 30));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, SampleTest,
    ::testing::Values(
        // lame VBR: Xing with 40 frames, round(1152 * 40 / 44100) = 1 s; 5125 / 40 = 128.
        SampleRow{"LameV6", "V6_44100_mono_1s.mp3", 5125, 1, 3, 44100, -1, 3, 1, 0, 128, 1},
        // The second frame carries a CRC; Xing 127 frames of 576 samples at 24000 Hz: 3.048 s.
        SampleRow{"LameV9Crc", "V9_24000_mono_crc.mp3", 10872, 2, 3, 24000, -1, 3, 0, 0, 85, 3},
        // MPEG-2.5 at 8 kbit/s: 6192 bytes = 6.192 s, truncated.
        SampleRow{"LameCbr8k", "cbr_8k_8000_mono.mp3", 6192, 3, 3, 8000, 8, 3, 1, 0, 72, 6},
        SampleRow{"FfmpegVbr", "ffmpeg_q7_22050_mono.mp3", 6995, 2, 3, 22050, -1, 3, 1, 0, 30, 6},
        // MPEG-2 Layer II keeps 144000 in its frame size: 144000 * 32 / 16000 = 288.
        SampleRow{"Mp2", "mpeg2_mp2_32k_16000_mono.mp2", 24192, 2, 2, 16000, 32, 3, 1, 0, 288, 6},
        // First frame at 2111 behind an ID3v2 tag; (14336 - 2111) bytes at 32 kbit/s.
        SampleRow{"Id3v2Only", "id3v2tool_v2only.mp3", 14336, 2, 3, 22050, 32, 3, 1, 1, 105, 3},
        SampleRow{"Id3v1Tag", "v1_lame_genre125.mp3", 12353, 2, 3, 22050, 32, 3, 1, 1, 105, 3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SampleTagTest, LameId3v11Tag)
{
    TMPEGAudio a;
    a.OnFileError = nullptr;
    a.SetFileName(std::string(TRACKLORE_TEST_DATA) + "/samples/v1_lame_genre125.mp3");
    ASSERT_EQ(a.Read(), ReadDone);
    EXPECT_TRUE(HasTag(a));
    EXPECT_EQ(a.Data.Title.Str(), "Last Genre");
    EXPECT_EQ(a.Data.Artist.Str(), "Dance Hall Band");
    EXPECT_EQ(a.Data.Album.Str(), "");
    EXPECT_EQ(a.Data.Year.Str(), "1990");
    EXPECT_EQ(a.Data.Track, 255);
    EXPECT_EQ(GenreName(a), "Dance Hall");
}

TEST(SampleTagTest, Id3v2OnlyFileHasNoId3v1Tag)
{
    TMPEGAudio a;
    a.OnFileError = nullptr;
    a.SetFileName(std::string(TRACKLORE_TEST_DATA) + "/samples/id3v2tool_v2only.mp3");
    ASSERT_EQ(a.Read(), ReadDone);
    EXPECT_FALSE(HasTag(a));
    EXPECT_EQ(ArtistText(a), "Unknown Artist");
    EXPECT_EQ(GenreName(a), "Unknown");
}

} // namespace
