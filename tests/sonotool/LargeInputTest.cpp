// Inputs of several megabytes, larger than a fuzzer's: MPEG files whose frame
// syncs are all false or lie far behind, and catalogues whose head sizes lie
// or whose records do not fill the file.
#include "CatalogueBytes.h"
#include "sonotool/lists/Catalogue.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "support/MpegFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::size_t Megabyte = 1 << 20;

// Copies of piece up to at least size bytes.
std::string Repeated(const std::string& piece, std::size_t size)
{
    std::string bytes;
    bytes.reserve(size + piece.size());
    while (bytes.size() < size)
        bytes += piece;
    return bytes;
}

std::string Frames(int count, const std::string& lead = "")
{
    MpegFileSpec spec;
    spec.Lead = lead;
    spec.FrameCount = count;
    return BuildMpegFile(spec);
}

struct MpegCase {
    const char* name;
    std::string bytes;
    int result;  // of the read
    int kind;    // of the kind test (a name ending in .mp3 is no playlist)
};

class LargeMpeg : public testing::TestWithParam<MpegCase> {};

TEST_P(LargeMpeg, ReadsToTheRightEnd)
{
    const MpegCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.Write("large.mp3", c.bytes);
    EXPECT_EQ(TMPEGAudioList::FileKind(file), c.kind);
    TMPEGAudio audio;
    audio.OnFileError = nullptr;
    audio.SetFileName(file);
    EXPECT_EQ(audio.Read(), c.result);
    EXPECT_GE(audio.Data.Duration, 0);
}

const MpegFrameSpec Layer3{};

INSTANTIATE_TEST_SUITE_P(
    Files, LargeMpeg,
    testing::Values(
        MpegCase{"SixMegabytesOfFalseSyncs", Repeated(FalseSync(Layer3), 6 * Megabyte), ReadFailed, FileKindUnknown},
        MpegCase{"FramesBehindSixMegabytesOfFalseSyncs",
                 Frames(20, Repeated(FalseSync(Layer3), 6 * Megabyte)), ReadDone, FileKindAudio},
        MpegCase{"FourMegabytesOfSyncBytes", std::string(4 * Megabyte, '\xff'), ReadFailed, FileKindUnknown},
        MpegCase{"TwelveThousandFrames", Frames(12000), ReadDone, FileKindAudio}),
    [](const testing::TestParamInfo<MpegCase>& row) { return row.param.name; });

// A Xing header whose counts lie about a long stream gives no absurd values.
TEST(LargeMpegXing, LyingCountsInALongStream)
{
    MpegFileSpec spec;
    spec.FrameCount = 12000;
    spec.Xing = XingSpec{.Flags = 3, .Frames = 0xFFFFFFFF, .Bytes = 0xFFFFFFFF};
    TempDir dir;
    TMPEGAudio audio;
    audio.OnFileError = nullptr;
    audio.SetFileName(dir.Write("xing.mp3", BuildMpegFile(spec)));
    const int result = audio.Read();
    EXPECT_TRUE(result == ReadDone || result == ReadFailed);
    EXPECT_GE(audio.Data.Duration, 0);
}

struct CatalogueCase {
    const char* name;
    std::string bytes;
    int result;  // of LoadCatalogue
    int count;   // records loaded
};

class LargeCatalogue : public testing::TestWithParam<CatalogueCase> {};

TEST_P(LargeCatalogue, LoadsWholeOrNothing)
{
    const CatalogueCase& c = GetParam();
    TempDir dir;
    TMPEGAudioList list;
    EXPECT_EQ(list.LoadCatalogue(dir.Write("large.m3d", c.bytes)), c.result);
    EXPECT_EQ(list.Count(), c.count);
}

// A head, then count records of 492 bytes.
std::string Catalogue(int count)
{
    return CatalogueHead(1, 2, 250, false) + Repeated(RecordBytes(CatalogueRecord("/music/a.mp3", "A")),
                                                      static_cast<std::size_t>(count) * 492);
}

std::string LessOneByte(std::string bytes)
{
    bytes.pop_back();
    return bytes;
}

// A version 1.2 head whose creator text and header claim the sizes given.
std::string HeadClaiming(unsigned char creatorLength, int headerSize)
{
    std::string bytes("\x09MP3DATA\x01\x02", 10);
    bytes += static_cast<char>(creatorLength);
    bytes += std::string(20, 'c');
    bytes += '\x01';
    bytes += static_cast<char>(headerSize & 0xFF);
    bytes += static_cast<char>(headerSize >> 8);
    return bytes + std::string(300, '\0');
}

INSTANTIATE_TEST_SUITE_P(
    Files, LargeCatalogue,
    testing::Values(CatalogueCase{"TenThousandRecords", Catalogue(10000), 0, 10000},
                    CatalogueCase{"TenThousandRecordsLessOneByte", LessOneByte(Catalogue(10000)), LoadDamaged, 0},
                    CatalogueCase{"HeaderSizeBeyondTheFile", HeadClaiming(20, 0xFFFF), LoadFailed, 0},
                    CatalogueCase{"CreatorBeyondTheFile", HeadClaiming(255, 250).substr(0, 200), LoadFailed, 0},
                    CatalogueCase{"MegabytesOfZeroRecordsAfterAShortHeader", HeadClaiming(20, 4) + std::string(
                                      4 * Megabyte, '\0'), LoadDamaged, 0}),
    [](const testing::TestParamInfo<CatalogueCase>& row) { return row.param.name; });

} // namespace
