// The buffered file against the same bytes in memory: syncs and reads that
// straddle the borders of its loads (a small first load, then large ones),
// and two files open at once while the buffer passes from file to file.
#include "sonotool/audio/BufferedFile.h"
#include "sonotool/audio/ByteSource.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

std::span<const std::uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// size bytes of zeros with a frame sync (FF E2) at each of the offsets.
std::string ZerosWithSyncs(std::size_t size, const std::vector<std::size_t>& syncs)
{
    std::string s(size, '\0');
    for (std::size_t at : syncs) {
        s[at] = '\xFF';
        s[at + 1] = '\xE2';
    }
    return s;
}

// Every sync the source finds from the start, one after the other.
std::vector<std::int64_t> AllSyncs(TByteSource& source)
{
    std::vector<std::int64_t> found;
    for (std::int64_t from = 0; from <= source.Size() - 2;) {
        const std::int64_t at = source.FindSync(from, source.Size() - 2);
        if (at < 0)
            break;
        found.push_back(at);
        from = at + 1;
    }
    return found;
}

struct TLoadCase {
    const char* name;
    std::size_t size;
    std::vector<std::size_t> syncs;
};

class BufferedFileTest : public ::testing::TestWithParam<TLoadCase> {};

TEST_P(BufferedFileTest, FindsTheSyncsAndReadsTheBytesOfMemory)
{
    const TLoadCase& c = GetParam();
    const std::string bytes = ZerosWithSyncs(c.size, c.syncs);
    TempDir dir;
    const std::string path = dir.Write("file.mp3", bytes);

    TBufferedFile file;
    struct stat info {};
    ASSERT_EQ(file.Open(path, info), TBufferedFile::TOpenResult::Opened);
    TMemoryBytes memory(Bytes(bytes));
    EXPECT_EQ(AllSyncs(file), AllSyncs(memory));
    EXPECT_EQ(AllSyncs(file), std::vector<std::int64_t>(c.syncs.begin(), c.syncs.end()));

    // The bytes at every sync and at the end, after the searches moved the
    // buffer on: the reads go back and forth across loads.
    for (std::size_t at : c.syncs) {
        std::uint8_t got[2] = {};
        file.ReadAt(static_cast<std::int64_t>(at), got, sizeof got);
        EXPECT_EQ(got[0], 0xFF) << at;
        EXPECT_EQ(got[1], 0xE2) << at;
    }
    std::uint8_t tail[128];
    file.ReadAt(file.Size() - 128, tail, sizeof tail);
    EXPECT_THROW(file.ReadAt(file.Size() - 3, tail, 4), TByteReadError);
}

INSTANTIATE_TEST_SUITE_P(
    Loads, BufferedFileTest,
    ::testing::Values(
        TLoadCase{"SmallFile", 300, {0, 150, 297}},
        TLoadCase{"SyncAcrossTheFirstLoad", 50000, {20 * 1024 - 1, 20 * 1024 + 5}},
        TLoadCase{"SyncAtTheFirstLoadsEnd", 50000, {20 * 1024 - 2, 40000}},
        TLoadCase{"SyncsAcrossLaterLoads", 200000, {100, 20 * 1024 - 1 + 64 * 1024 - 1, 150000, 199998}},
        TLoadCase{"NoSync", 90000, {}}),
    [](const ::testing::TestParamInfo<TLoadCase>& param) { return param.param.name; });

TEST(BufferedFileTest, TwoFilesOpenAtOnceKeepTheirOwnBytes)
{
    TempDir dir;
    const std::string a = dir.Write("a.mp3", ZerosWithSyncs(70000, {30000}));
    const std::string b = dir.Write("b.mp3", ZerosWithSyncs(70000, {60000}));
    struct stat info {};
    {
        TBufferedFile warm;  // leaves a grown buffer for the next file
        ASSERT_EQ(warm.Open(a, info), TBufferedFile::TOpenResult::Opened);
        EXPECT_EQ(warm.FindSync(0, warm.Size() - 2), 30000);
    }
    TBufferedFile first;
    TBufferedFile second;
    ASSERT_EQ(first.Open(a, info), TBufferedFile::TOpenResult::Opened);
    ASSERT_EQ(second.Open(b, info), TBufferedFile::TOpenResult::Opened);
    EXPECT_EQ(first.FindSync(0, first.Size() - 2), 30000);
    EXPECT_EQ(second.FindSync(0, second.Size() - 2), 60000);
    EXPECT_EQ(first.FindSync(30001, first.Size() - 2), -1);
    std::uint8_t got[2] = {};
    first.ReadAt(30000, got, sizeof got);
    EXPECT_EQ(got[0], 0xFF);
    second.ReadAt(30000, got, sizeof got);
    EXPECT_EQ(got[0], 0x00);
}

TEST(BufferedFileTest, OpenTellsMissingFromUnreadable)
{
    TempDir dir;
    struct stat info {};
    TBufferedFile file;
    EXPECT_EQ(file.Open(dir.File("none.mp3"), info), TBufferedFile::TOpenResult::Missing);
    EXPECT_EQ(file.Open(dir.Path().string(), info), TBufferedFile::TOpenResult::Unreadable);
}

} // namespace
