// The records' pool: blocks that never overlap, chunks given back when their
// last block goes, pages present before they are touched, and many threads
// at once.
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/audio/RecordPool.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t RecordBytes = sizeof(TMPEGAudio);

std::uint8_t PatternOf(std::size_t index) { return static_cast<std::uint8_t>(index * 7 + 1); }

TEST(RecordPool, BlocksAreAlignedAndNeverOverlap)
{
    TRecordPool pool(RecordBytes);
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < 5000; ++i) {
        void* block = pool.Allocate();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0U) << i;
        std::memset(block, PatternOf(i), RecordBytes);
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto* bytes = static_cast<const std::uint8_t*>(blocks[i]);
        ASSERT_EQ(bytes[0], PatternOf(i)) << i;
        ASSERT_EQ(bytes[RecordBytes - 1], PatternOf(i)) << i;
    }
    for (void* block : blocks)
        pool.Free(block);
    EXPECT_EQ(pool.LiveBlocks(), 0U);
}

TEST(RecordPool, FreedBlocksAreReusedAndEmptyChunksGoBack)
{
    TRecordPool pool(RecordBytes);
    std::vector<void*> blocks;
    for (int i = 0; i < 20000; ++i)
        blocks.push_back(pool.Allocate());
    const std::size_t chunks = pool.ChunkCount();
    ASSERT_GT(chunks, 1U);

    // A block freed in an old, full chunk is the next one handed out.
    void* middle = blocks[100];
    pool.Free(middle);
    EXPECT_EQ(pool.Allocate(), middle);
    EXPECT_EQ(pool.ChunkCount(), chunks);

    for (void* block : blocks)
        pool.Free(block);
    EXPECT_EQ(pool.LiveBlocks(), 0U);
    // The newest chunk stays for the next records; the others are unmapped.
    EXPECT_EQ(pool.ChunkCount(), 1U);
    std::vector<void*> again;
    for (int i = 0; i < 50; ++i)
        again.push_back(pool.Allocate());
    EXPECT_EQ(pool.ChunkCount(), 1U);
    for (void* block : again)
        pool.Free(block);
    pool.Free(nullptr);
    EXPECT_EQ(pool.LiveBlocks(), 0U);
}

TEST(RecordPool, AHundredThousandRecordsTakeFewMappings)
{
    TRecordPool pool(RecordBytes);
    std::vector<void*> blocks;
    for (int i = 0; i < 100000; ++i)
        blocks.push_back(pool.Allocate());
    // Each chunk is as large as those before it together, up to 4 MB: about
    // 80 MB of records in some thirty mappings, not thousands.
    EXPECT_LE(pool.ChunkCount(), 40U);
    for (void* block : blocks)
        pool.Free(block);
}

TEST(RecordPool, PagesOfANewChunkArePresentBeforeTheyAreTouched)
{
    TRecordPool pool(RecordBytes);
    void* first = pool.Allocate();
    // The first chunk spans at least 64 KB from just before the first block;
    // the page 32 KB on is still untouched by anyone.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t later = (reinterpret_cast<std::uintptr_t>(first) + 32 * 1024) / page * page;
    unsigned char resident = 0;
    ASSERT_EQ(mincore(reinterpret_cast<void*>(later), page, &resident), 0);
    EXPECT_EQ(resident & 1, 1);
    pool.Free(first);
}

TEST(RecordPool, ThreadsAllocateAndFreeAtOnce)
{
    TRecordPool pool(RecordBytes);
    constexpr int Threads = 4;
    std::vector<std::thread> threads;
    std::vector<int> corrupted(Threads, 0);
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&pool, &corrupted, t] {
            std::mt19937 random(static_cast<unsigned>(t));
            std::vector<std::pair<void*, std::uint8_t>> held;
            for (int step = 0; step < 20000; ++step) {
                if (held.empty() || random() % 3 != 0) {
                    void* block = pool.Allocate();
                    const auto mark = static_cast<std::uint8_t>(random());
                    std::memset(block, mark, RecordBytes);
                    held.emplace_back(block, mark);
                } else {
                    const std::size_t at = random() % held.size();
                    const auto [block, mark] = held[at];
                    const auto* bytes = static_cast<const std::uint8_t*>(block);
                    if (bytes[0] != mark || bytes[RecordBytes - 1] != mark)
                        ++corrupted[t];
                    pool.Free(block);
                    held[at] = held.back();
                    held.pop_back();
                }
            }
            for (const auto& [block, mark] : held)
                pool.Free(block);
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(corrupted[t], 0) << "thread " << t;
    EXPECT_EQ(pool.LiveBlocks(), 0U);
    EXPECT_EQ(pool.ChunkCount(), 1U);
}

TEST(RecordPool, RecordsComeAndGoThroughNewAndDelete)
{
    std::vector<std::unique_ptr<TMPEGAudio>> records;
    for (int i = 0; i < 3000; ++i) {
        records.push_back(std::make_unique<TMPEGAudio>());
        records.back()->SetFileName("/music/" + std::to_string(i) + ".mp3");
    }
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(records[static_cast<std::size_t>(i)]->FileName(), "/music/" + std::to_string(i) + ".mp3");
    records.clear();
}

} // namespace
