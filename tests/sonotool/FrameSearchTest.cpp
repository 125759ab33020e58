// The frame search over bytes in memory: the candidates it tries, the pairs
// that confirm one another, where the reader's and the file kind test's rules
// part, read errors, the sync scan and the Xing and VBRI headers.
#include "sonotool/audio/ByteOrder.h"
#include "sonotool/audio/ByteSource.h"
#include "sonotool/audio/FrameSearch.h"
#include "sonotool/audio/MPEGFrame.h"
#include "support/MpegFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

std::span<const std::uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// 64 kbit/s MPEG-1 Layer III at 44100 Hz: 208-byte frames.
const MpegFrameSpec Small{.BitRate = 64};
// 320 kbit/s: 1044-byte frames.
const MpegFrameSpec Large{.BitRate = 320};

std::string Frames(const MpegFrameSpec& frame, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i)
        s += MpegFrame(frame);
    return s;
}

// A header word whose frame reaches past the bytes, then small frames.
std::string LargeHeaderThenSmallFrames(std::size_t size = 0)
{
    std::string s = MpegHeaderBytes(Large) + Frames(Small, 3);
    if (s.size() < size)
        s += std::string(size - s.size(), '\0');
    return s;
}

// A large single-channel header whose last byte is 0xFF, overlapped by small
// frames that begin at that byte.
std::string SmallFramesInsideALargeHeader()
{
    std::string header = MpegHeaderBytes({.BitRate = 320, .Mode = 3, .Copyright = true, .Original = true});
    header[3] = '\xFF';  // mode extension and emphasis set as well
    return header.substr(0, 3) + Frames(Small, 3);
}

// A frame whose header a second one at frame distance seems to confirm, but
// of another stream: the second header's frame is not confirmed either.
std::string DisagreeingPair(const MpegFrameSpec& first, const MpegFrameSpec& second)
{
    return MpegFrame(first) + MpegFrame(second) + std::string(8, '\0');
}

struct SearchRow {
    const char* name;
    std::string bytes;
    std::optional<std::int64_t> reader;  // where the reader's rules find the first frame
    std::optional<std::int64_t> kind;    // where the kind test's rules find it
};

// The disagreeing pair, then frames of one stream.
SearchRow PairThenFrames(const char* name, const MpegFrameSpec& first, const MpegFrameSpec& second)
{
    const std::string pair = DisagreeingPair(first, second);
    const auto at = static_cast<std::int64_t>(pair.size());
    return {name, pair + Frames(Small, 3), at, at};
}

class FrameSearchTest : public testing::TestWithParam<SearchRow> {};

TEST_P(FrameSearchTest, FindsTheFirstConfirmedFrame)
{
    const SearchRow& row = GetParam();
    for (const auto& [rules, expected, who] : {std::tuple{ReaderSearchRules, row.reader, "reader"},
                                                std::tuple{KindSearchRules, row.kind, "kind test"}}) {
        SCOPED_TRACE(who);
        TMemoryBytes bytes(Bytes(row.bytes));
        const std::optional<TConfirmedFrame> found = FindConfirmedFrame(bytes, rules);
        ASSERT_EQ(found.has_value(), expected.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->Offset, *expected);
        // The confirming word is the one a frame further on.
        TMPEGAudioData first;
        first.FileSize = static_cast<std::int32_t>(row.bytes.size());
        ParseHeader(BigEndian32(Bytes(row.bytes).data() + found->Offset), first);
        EXPECT_EQ(found->SecondHeader, BigEndian32(Bytes(row.bytes).data() + found->Offset + first.FrameLength));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Searches, FrameSearchTest,
    testing::Values(
        SearchRow{"FramesFromTheStart", Frames(Small, 3), 0, 0},
        SearchRow{"FalseSyncFirst", FalseSync(Large) + Frames(Small, 3), std::int64_t(FalseSync(Large).size()),
                  std::int64_t(FalseSync(Large).size())},
        SearchRow{"ReservedVersionIsNoCandidate", std::string("\xFF\xEB\x50\x00", 4) + Frames(Small, 3), 4, 4},
        SearchRow{"OneFrameOnly", Frames(Small, 1), std::nullopt, std::nullopt},
        SearchRow{"NoSync", std::string(1000, 'x'), std::nullopt, std::nullopt},
        SearchRow{"ShorterThanAWord", std::string("\xFF\xFB\x50", 3), std::nullopt, std::nullopt},
        SearchRow{"Empty", std::string(), std::nullopt, std::nullopt},
        // A valid header whose frame reaches the end: the reader goes on behind
        // its word, the kind test gives up.
        SearchRow{"FrameReachingTheEnd", LargeHeaderThenSmallFrames(), 4, std::nullopt},
        SearchRow{"FrameReachingTheEndSkipsItsWord", SmallFramesInsideALargeHeader(), 3 + 208, std::nullopt},
        // A confirming word cut by the end: the reader gives up, the kind test
        // goes on at the next byte.
        SearchRow{"SecondHeaderPastTheEnd", LargeHeaderThenSmallFrames(1045), std::nullopt, 4},
        // Two frames of one stream share version, layer and sample rate: a
        // pair that differs in one of them confirms nothing.
        PairThenFrames("PairOfAnotherVersion", {.Version = 2, .BitRate = 64, .SampleRate = 22050},
                       {.Version = 3, .BitRate = 64, .SampleRate = 11025}),
        PairThenFrames("PairOfAnotherLayer", {.Layer = 3}, {.Layer = 2}),
        PairThenFrames("PairOfAnotherSampleRate", {.SampleRate = 44100}, {.SampleRate = 48000}),
        PairThenFrames("PairOfAnotherStream", {.Version = 2, .Layer = 1, .BitRate = 32, .SampleRate = 16000},
                       {.Layer = 2, .BitRate = 224, .SampleRate = 48000}),
        // Bit rate, padding, mode and CRC may change from frame to frame.
        SearchRow{"PairOfAnotherBitRateAndMode",
                  MpegFrame({.BitRate = 320, .Padding = true}) + MpegFrame({.BitRate = 32, .Mode = 3, .Crc = true}) +
                      std::string(8, '\0'),
                  0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FrameSearchTest, CountsTheCandidatesItRejects)
{
    const std::string bytes = FalseSync(Large) + FalseSync(Small) + Frames(Small, 3);
    TMemoryBytes source(Bytes(bytes));
    EXPECT_EQ(FindConfirmedFrame(source, ReaderSearchRules)->FalseCandidates, 2);
    const std::string plain = Frames(Small, 2);
    TMemoryBytes clean(Bytes(plain));
    EXPECT_EQ(FindConfirmedFrame(clean, ReaderSearchRules)->FalseCandidates, 0);
}

// Bytes that cannot be read from a position on, as a failing disk gives them.
class FailingBytes final : public TByteSource {
public:
    FailingBytes(const std::string& bytes, std::int64_t failFrom) : inner_(Bytes(bytes)), failFrom_(failFrom) {}
    std::int64_t Size() const override { return inner_.Size(); }
    void ReadAt(std::int64_t pos, void* out, std::size_t n) override
    {
        if (pos + static_cast<std::int64_t>(n) > failFrom_)
            throw TByteReadError{};
        inner_.ReadAt(pos, out, n);
    }
    std::int64_t FindSync(std::int64_t from, std::int64_t last) override { return inner_.FindSync(from, last); }

private:
    TMemoryBytes inner_;
    std::int64_t failFrom_;
};

TEST(FrameSearchTest, ReadErrorsReachTheCaller)
{
    // The first frame's confirming word lies in the bytes that fail.
    const std::string bytes = FalseSync(Large) + Frames(Small, 3);
    for (const TFrameSearchRules& rules : {ReaderSearchRules, KindSearchRules}) {
        FailingBytes source(bytes, static_cast<std::int64_t>(FalseSync(Large).size()) + 210);
        EXPECT_THROW(FindConfirmedFrame(source, rules), TByteReadError);
    }
}

TEST(FrameSyncScanTest, FindsTheFirstSyncAtEveryPosition)
{
    std::mt19937 random(7);
    for (std::size_t n : {0u, 1u, 31u, 32u, 63u, 64u, 65u, 127u, 128u, 129u, 1000u}) {
        // Noise with 0xFF bytes but no sync pair, one byte more for p[n].
        std::vector<std::uint8_t> noise(n + 1);
        for (auto& b : noise)
            b = static_cast<std::uint8_t>(random());
        for (std::size_t i = 0; i + 1 < noise.size(); ++i)
            if (noise[i] == 0xFF)
                noise[i + 1] &= 0x1F;
        EXPECT_EQ(FindFrameSync(noise.data(), n), n) << n;

        for (std::size_t at = 0; at < n; ++at) {
            std::vector<std::uint8_t> bytes = noise;
            bytes[at] = 0xFF;
            bytes[at + 1] = 0xE0;  // the weakest second byte that counts
            if (at > 0 && bytes[at - 1] == 0xFF)
                bytes[at - 1] = 0;  // no sync one byte earlier
            ASSERT_EQ(FindFrameSync(bytes.data(), n), at) << "n " << n << " at " << at;
            bytes[at + 1] = 0xDF;  // one bit short
            ASSERT_EQ(FindFrameSync(bytes.data(), n), n) << "n " << n << " at " << at;
        }
    }
}

TEST(FrameSyncScanTest, SyncWhoseSecondByteIsPastTheRangeStillCounts)
{
    // p[n] is read: a 0xFF at n - 1 followed by 0xFB at n begins a sync.
    std::vector<std::uint8_t> bytes(200, 0);
    bytes[198] = 0xFF;
    bytes[199] = 0xFB;
    EXPECT_EQ(FindFrameSync(bytes.data(), 199), 198u);
}

TEST(MemoryBytesTest, FindSyncLooksOnlyBetweenItsBounds)
{
    std::string s(100, '\0');
    s.replace(10, 2, "\xFF\xFB");
    s.replace(98, 2, "\xFF\xFB");
    TMemoryBytes bytes(Bytes(s));
    EXPECT_EQ(bytes.FindSync(0, 96), 10);
    EXPECT_EQ(bytes.FindSync(10, 10), 10);
    EXPECT_EQ(bytes.FindSync(11, 97), -1);
    EXPECT_EQ(bytes.FindSync(11, 98), 98);   // its second byte is the last byte
    EXPECT_EQ(bytes.FindSync(11, 500), 98);  // a bound past the end stops at the end
}

TEST(MemoryBytesTest, ReadsPastTheEndFail)
{
    const std::string s = "abcdef";
    TMemoryBytes bytes(Bytes(s));
    char out[4] = {};
    bytes.ReadAt(2, out, 4);
    EXPECT_EQ(std::string(out, 4), "cdef");
    EXPECT_NO_THROW(bytes.ReadAt(6, out, 0));
    EXPECT_THROW(bytes.ReadAt(3, out, 4), TByteReadError);
    EXPECT_THROW(bytes.ReadAt(-1, out, 1), TByteReadError);
}

struct XingRow {
    const char* name;
    std::string bytes;
    TXingHeader::TState state;
    std::uint32_t frames;
};

std::string XingBlock(std::string_view id, std::uint32_t flags, std::uint32_t frames, std::size_t size = XingHeaderSize)
{
    std::string s(id);
    for (std::uint32_t v : {flags, frames})
        for (int shift = 24; shift >= 0; shift -= 8)
            s += static_cast<char>(v >> shift);
    s.resize(size, '\0');
    return s;
}

class XingParseTest : public testing::TestWithParam<XingRow> {};

TEST_P(XingParseTest, TellsAbsentUsableAndUnusableApart)
{
    const TXingHeader xing = ParseXing(Bytes(GetParam().bytes));
    EXPECT_EQ(xing.State, GetParam().state);
    EXPECT_EQ(xing.Frames, GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, XingParseTest,
    testing::Values(XingRow{"FrameCount", XingBlock("Xing", 1, 1000), TXingHeader::Usable, 1000},
                    XingRow{"EveryField", XingBlock("Xing", 15, 7), TXingHeader::Usable, 7},
                    XingRow{"LongerSpan", XingBlock("Xing", 1, 9, 500), TXingHeader::Usable, 9},
                    XingRow{"InfoIsNoXing", XingBlock("Info", 1, 1000), TXingHeader::Absent, 0},
                    XingRow{"SmallLettersAreNoXing", XingBlock("xing", 1, 1000), TXingHeader::Absent, 0},
                    XingRow{"FourOtherBytes", "abcd", TXingHeader::Absent, 0},
                    XingRow{"NoFrameCountFlag", XingBlock("Xing", 2 | 4, 1000), TXingHeader::Unusable, 0},
                    XingRow{"ZeroFrames", XingBlock("Xing", 1, 0), TXingHeader::Unusable, 0},
                    XingRow{"CutBeforeItsEnd", XingBlock("Xing", 1, 1000, XingHeaderSize - 1), TXingHeader::Unusable, 0},
                    XingRow{"IdOnly", "Xing", TXingHeader::Unusable, 0},
                    XingRow{"FewerThanFourBytes", "Xin", TXingHeader::Unusable, 0},
                    XingRow{"Nothing", "", TXingHeader::Unusable, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// "VBRI", version 1, delay, quality, then the byte and frame counts.
std::string VBRIBlock(std::string_view id, std::uint32_t bytes, std::uint32_t frames)
{
    std::string s(id);
    s += std::string("\0\x01\x02\x41\0\x4B", 6);
    for (std::uint32_t v : {bytes, frames})
        for (int shift = 24; shift >= 0; shift -= 8)
            s += static_cast<char>(v >> shift);
    return s;
}

struct VBRIRow {
    const char* name;
    std::string bytes;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> counts;  // bytes, frames
};

class VBRIParseTest : public testing::TestWithParam<VBRIRow> {};

TEST_P(VBRIParseTest, ReadsTheCountsOfAWholeHeader)
{
    const std::optional<TVBRIHeader> vbri = ParseVBRI(Bytes(GetParam().bytes));
    ASSERT_EQ(vbri.has_value(), GetParam().counts.has_value());
    if (vbri) {
        EXPECT_EQ(vbri->Bytes, GetParam().counts->first);
        EXPECT_EQ(vbri->Frames, GetParam().counts->second);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, VBRIParseTest,
    testing::Values(VBRIRow{"Counts", VBRIBlock("VBRI", 6467000, 8500), std::pair{6467000u, 8500u}},
                    VBRIRow{"WithTableBehind", VBRIBlock("VBRI", 1, 0x01020304) + std::string(200, '\xFF'),
                            std::pair{1u, 0x01020304u}},
                    VBRIRow{"NoBytesCounted", VBRIBlock("VBRI", 0, 9), std::pair{0u, 9u}},
                    VBRIRow{"NoFrames", VBRIBlock("VBRI", 6467000, 0), std::nullopt},
                    VBRIRow{"CutInTheFrameCount", VBRIBlock("VBRI", 6467000, 8500).substr(0, 17), std::nullopt},
                    VBRIRow{"SmallLetters", VBRIBlock("vbri", 6467000, 8500), std::nullopt},
                    VBRIRow{"Xing", VBRIBlock("Xing", 6467000, 8500), std::nullopt},
                    VBRIRow{"Nothing", "", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
