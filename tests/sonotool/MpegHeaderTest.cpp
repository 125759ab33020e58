/*
 * Checks how a single MPEG frame header is turned into record fields, without reading a file.
 * Tables feed FrameLength and ParseHeader with spelled-out numbers, so rounding, padding and
 * reserved bit patterns are pinned row by row. ParseHeader judges the header word together with
 * the size and date already in the record, so its tests start from Candidate and then alter what
 * they examine. The last tests cover the whole-second duration with its 16-bit limit, and
 * SamplesPerFrame.
 */
#include "sonotool/audio/MPEGFrame.h"
#include "support/MpegFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FrameLengthRow {
    // GoogleTest builds the test name from this, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    int layer, version, sampleRate, bitRate, padding;
    int expected;
};

class FrameLengthTest : public ::testing::TestWithParam<FrameLengthRow> {};

TEST_P(FrameLengthTest, Bytes)
{
    const FrameLengthRow& r = GetParam();
    EXPECT_EQ(FrameLength(r.layer, r.version, r.sampleRate, r.bitRate, r.padding), r.expected);
}

// The quotient is cut before padding is added. Mpeg2Layer3Padded: 72000 * 64 / 24000 = 192, plus 1
// is 193. Layer III on versions 2 and 3 uses 72000, half the MPEG-1 factor. A sample rate of 0
// gives 0 even with padding set.
INSTANTIATE_TEST_SUITE_P(
    Rules, FrameLengthTest,
    ::testing::Values(
        FrameLengthRow{"Mpeg1Layer3", 3, 1, 44100, 128, 0, 417},
        FrameLengthRow{"Mpeg1Layer3Padded", 3, 1, 44100, 128, 1, 418},
        FrameLengthRow{"Mpeg1Layer2", 2, 1, 48000, 192, 0, 576},
        FrameLengthRow{"Mpeg2Layer2", 2, 2, 16000, 32, 0, 288},  // Layer II keeps 144000 on MPEG-2
        FrameLengthRow{"Mpeg2Layer3", 3, 2, 22050, 32, 0, 104},
        FrameLengthRow{"Mpeg2Layer3Padded", 3, 2, 24000, 64, 1, 193},
        FrameLengthRow{"Mpeg25Layer3", 3, 3, 8000, 8, 0, 72},
        FrameLengthRow{"Mpeg25Layer3At11025", 3, 3, 11025, 32, 1, 209},
        FrameLengthRow{"Layer1", 1, 1, 44100, 32, 0, 32},          // trunc(8.707) * 4
        FrameLengthRow{"Layer1PaddingIsFourBytes", 1, 1, 44100, 32, 1, 36},
        FrameLengthRow{"Layer1Mpeg2", 1, 2, 22050, 256, 1, 560},   // (139 + 1) * 4
        FrameLengthRow{"NoSampleRate", 3, 1, 0, 128, 1, 0},
        FrameLengthRow{"NegativeSampleRate", 3, 1, -1, 128, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// A record as Read has it when it tries a header: size and date set.
TMPEGAudioData Candidate(std::int32_t fileSize = 4000000)
{
    TMPEGAudioData d;
    d.FileSize = fileSize;
    d.FileDate = 1;
    return d;
}

TEST(ParseHeaderTest, DecodesEveryField)
{
    // Padding decides the frame length below: 144000 * 128 / 44100 is cut to 417, then one byte is
    // added.
    MpegFrameSpec f{.Version = 1, .Layer = 3, .BitRate = 128, .SampleRate = 44100, .Mode = 1,
                    .Padding = true, .Crc = false, .Copyright = true, .Original = true};
    TMPEGAudioData d = Candidate();
    ASSERT_TRUE(ParseHeader(MpegHeaderWord(f), d));
    EXPECT_EQ(d.Version, 1);
    EXPECT_EQ(d.Layer, 3);
    EXPECT_EQ(d.BitRate, 128);
    EXPECT_EQ(d.SampleRate, 44100);
    EXPECT_EQ(d.Mode, 1);
    EXPECT_EQ(d.Padding, 1);
    EXPECT_EQ(d.Protection, 1);
    EXPECT_EQ(d.Copyright, 1);
    EXPECT_EQ(d.Original, 1);
    EXPECT_EQ(d.FrameLength, 418);
    EXPECT_EQ(d.Duration, 250);  // 4 000 000 bytes at 128 kbit/s
}

TEST(ParseHeaderTest, VersionsLayersAndRates)
{
    struct Row {
        MpegFrameSpec f;
        int version, layer, sampleRate, bitRate;
    };
    // The bit rates probe the ends of the tables: 8 is the lowest for Layer III on version 3
    // (MPEG-2.5), while 160, 256, 448 and 384 are the highest for their version and layer.
    for (const Row& r : {Row{{.Version = 2, .Layer = 2, .BitRate = 160, .SampleRate = 24000}, 2, 2, 24000, 160},
                         Row{{.Version = 3, .Layer = 3, .BitRate = 8, .SampleRate = 8000}, 3, 3, 8000, 8},
                         Row{{.Version = 3, .Layer = 1, .BitRate = 256, .SampleRate = 12000}, 3, 1, 12000, 256},
                         Row{{.Version = 1, .Layer = 1, .BitRate = 448, .SampleRate = 32000}, 1, 1, 32000, 448},
                         Row{{.Version = 1, .Layer = 2, .BitRate = 384, .SampleRate = 48000}, 1, 2, 48000, 384}}) {
        TMPEGAudioData d = Candidate();
        EXPECT_TRUE(ParseHeader(MpegHeaderWord(r.f), d));
        EXPECT_EQ(d.Version, r.version);
        EXPECT_EQ(d.Layer, r.layer);
        EXPECT_EQ(d.SampleRate, r.sampleRate);
        EXPECT_EQ(d.BitRate, r.bitRate);
        EXPECT_EQ(d.Protection, 1);  // no CRC
    }
}

TEST(ParseHeaderTest, CrcClearsTheProtectionBit)
{
    // The field keeps the raw header bit, which is 0 when a checksum follows the header.
    TMPEGAudioData d = Candidate();
    ASSERT_TRUE(ParseHeader(MpegHeaderWord({.Crc = true}), d));
    EXPECT_EQ(d.Protection, 0);
}

struct RejectRow {
    const char* name;
    std::uint32_t word;
};

class ParseHeaderRejectTest : public ::testing::TestWithParam<RejectRow> {};

TEST_P(ParseHeaderRejectTest, NotValidAndHeaderFieldsZero)
{
    TMPEGAudioData d = Candidate();
    // Stale values are planted so that a rejected word has to overwrite them. BitRate need only
    // change, while FrameLength must become 0.
    d.Version = 9;
    d.BitRate = 9;
    d.FrameLength = 9;
    EXPECT_FALSE(ParseHeader(GetParam().word, d));
    EXPECT_EQ(d.FrameLength, 0);
    EXPECT_NE(d.BitRate, 9);
}

// 0xFFFB9000 would be a good header (MPEG-1 Layer III, 128 kbit/s, 44100 Hz). ReservedLayer,
// FreeFormat, BitRateIndex15 and SampleRateIndex3 each spoil one field of it.
INSTANTIATE_TEST_SUITE_P(
    Words, ParseHeaderRejectTest,
    ::testing::Values(RejectRow{"NoSync", 0x7FFB9000u},        // top bit missing
                      RejectRow{"SyncTenBits", 0xFFC39000u},    // bit 21 missing
                      RejectRow{"ReservedVersion", 0xFFEB9000u},
                      RejectRow{"ReservedLayer", 0xFFF99000u},
                      RejectRow{"FreeFormat", 0xFFFB0000u},
                      RejectRow{"BitRateIndex15", 0xFFFBF000u},
                      RejectRow{"SampleRateIndex3", 0xFFFB9C00u},
                      RejectRow{"AllOnes", 0xFFFFFFFFu}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ParseHeaderTest, ReservedVersionLeavesTheOtherFieldsZero)
{
    TMPEGAudioData d = Candidate();
    // The layer bits say Layer III, yet Layer stays 0: a reserved version keeps the rest of the
    // word out of the record.
    EXPECT_FALSE(ParseHeader(0xFFEB9044u, d));  // version bits 01, mode bits set
    EXPECT_EQ(d.Version, 0);
    EXPECT_EQ(d.Mode, 0);
    EXPECT_EQ(d.Layer, 0);
}

TEST(ParseHeaderTest, NeedsTheFileFactsOfAValidRecord)
{
    // The default header word is good, so only the date of 0 or the size of 5 bytes can make the
    // result false.
    TMPEGAudioData noDate = Candidate();
    noDate.FileDate = 0;
    EXPECT_FALSE(ParseHeader(MpegHeaderWord({}), noDate));
    TMPEGAudioData tiny = Candidate(5);
    EXPECT_FALSE(ParseHeader(MpegHeaderWord({}), tiny));
}

TEST(ParseHeaderTest, DurationTruncatesAndCountsTheGivenBytes)
{
    TMPEGAudioData d = Candidate(4000000);
    // The third argument replaces FileSize as the byte count: 3999999 / 16000 = 249.99, cut to
    // 249. The next call omits it, so 4000000 bytes at 1000 a second give 4000.
    ASSERT_TRUE(ParseHeader(MpegHeaderWord({.BitRate = 128}), d, 3999999));
    EXPECT_EQ(d.Duration, 249);
    ASSERT_TRUE(ParseHeader(MpegHeaderWord({.Version = 3, .BitRate = 8, .SampleRate = 8000}), d));
    EXPECT_EQ(d.Duration, 4000);
}

TEST(ParseHeaderTest, DurationBeyond16BitsIsHeldAt65535)
{
    // 1.2 GB at 32 kbit/s is about 83 hours.
    TMPEGAudioData d = Candidate(1200000000);
    // 1200000000 / 4000 = 300000 seconds; without the limit, 16 bits would wrap this to 37856.
    ASSERT_TRUE(ParseHeader(MpegHeaderWord({.BitRate = 32, .SampleRate = 32000}), d));
    EXPECT_EQ(d.Duration, 65535);
    // Just below the limit the value is exact.
    TMPEGAudioData e = Candidate(65535 * 4000 + 3999);
    ASSERT_TRUE(ParseHeader(MpegHeaderWord({.BitRate = 32, .SampleRate = 32000}), e));
    // 262143999 / 4000 = 65535.99, so this value comes from truncation and not from the limit.
    EXPECT_EQ(e.Duration, 65535);
}

TEST(FrameTablesTest, SamplesPerFrame)
{
    // The layer is passed first, then the version. Layer III drops to 576 on versions 2 and 3, and
    // layer 0 gives 0.
    EXPECT_EQ(SamplesPerFrame(1, 1), 384);
    EXPECT_EQ(SamplesPerFrame(1, 3), 384);
    EXPECT_EQ(SamplesPerFrame(2, 2), 1152);
    EXPECT_EQ(SamplesPerFrame(3, 1), 1152);
    EXPECT_EQ(SamplesPerFrame(3, 2), 576);
    EXPECT_EQ(SamplesPerFrame(3, 3), 576);
    EXPECT_EQ(SamplesPerFrame(0, 1), 0);
}

} // namespace
