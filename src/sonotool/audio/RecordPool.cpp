#include "sonotool/audio/RecordPool.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

constexpr std::size_t Alignment = alignof(std::max_align_t);
constexpr std::size_t MinChunkBytes = 64 * 1024;
constexpr std::size_t MaxChunkBytes = 4 * 1024 * 1024;

constexpr std::size_t RoundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

} // namespace

// The head of a mapping; the blocks follow it. Each block begins with the
// address of its chunk (one alignment unit), then the caller's bytes; a free
// block's first caller word links it to the next free block of its chunk.
struct TRecordPool::TChunk {
    std::size_t bytes = 0;     // the mapping's length
    std::size_t capacity = 0;  // blocks it holds
    std::size_t bumped = 0;    // blocks handed out at least once
    std::size_t live = 0;      // blocks handed out now
    void* free = nullptr;
    bool isOpen = false;
    TChunk* prev = nullptr;  // in the open list
    TChunk* next = nullptr;
};

std::size_t TRecordPool::HeadBytes() { return RoundUp(sizeof(TChunk), Alignment); }

TRecordPool::TRecordPool(std::size_t blockSize)
    : stride_(Alignment + RoundUp(std::max<std::size_t>(blockSize, sizeof(void*)), Alignment))
{
}

TRecordPool::~TRecordPool()
{
    // Only chunks with a free block are listed; a full chunk at destruction
    // still holds records, which outlive their pool only in a faulty caller.
    while (open_)
        Unmap(open_);
}

TRecordPool::TChunk* TRecordPool::NewChunk()
{
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Each chunk as large as all the chunks before it together: as few
    // mappings as doubling gives, and at most about half of them unused.
    const std::size_t want = std::clamp(mappedBytes_, MinChunkBytes, MaxChunkBytes);
    const std::size_t bytes = RoundUp(std::max(want, HeadBytes() + stride_), page);
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    auto* chunk = new (memory) TChunk;
    chunk->bytes = bytes;
    chunk->capacity = (bytes - HeadBytes()) / stride_;
    mappedBytes_ += bytes;
    ++chunks_;
    chunk->isOpen = true;
    chunk->next = open_;
    if (open_)
        open_->prev = chunk;
    open_ = chunk;
    newest_ = chunk;
    return chunk;
}

void TRecordPool::Unlink(TChunk* chunk) noexcept
{
    if (chunk->prev)
        chunk->prev->next = chunk->next;
    else
        open_ = chunk->next;
    if (chunk->next)
        chunk->next->prev = chunk->prev;
    chunk->prev = chunk->next = nullptr;
    chunk->isOpen = false;
}

void TRecordPool::Unmap(TChunk* chunk) noexcept
{
    if (chunk->isOpen)
        Unlink(chunk);
    if (chunk == newest_)
        newest_ = nullptr;
    mappedBytes_ -= chunk->bytes;
    --chunks_;
    munmap(chunk, chunk->bytes);
}

void* TRecordPool::Allocate()
{
    const std::lock_guard lock(mutex_);
    TChunk* chunk = open_ ? open_ : NewChunk();
    void* block;
    if (chunk->free) {
        block = chunk->free;
        chunk->free = *static_cast<void**>(block);
    } else {
        auto* slot = reinterpret_cast<std::uint8_t*>(chunk) + HeadBytes() + chunk->bumped++ * stride_;
        *reinterpret_cast<TChunk**>(slot) = chunk;
        block = slot + Alignment;
    }
    ++chunk->live;
    ++live_;
    if (!chunk->free && chunk->bumped == chunk->capacity)
        Unlink(chunk);
    return block;
}

void TRecordPool::Free(void* block) noexcept
{
    if (!block)
        return;
    TChunk* chunk = *reinterpret_cast<TChunk**>(static_cast<std::uint8_t*>(block) - Alignment);
    const std::lock_guard lock(mutex_);
    *static_cast<void**>(block) = chunk->free;
    chunk->free = block;
    --chunk->live;
    --live_;
    if (!chunk->isOpen) {
        chunk->isOpen = true;
        chunk->next = open_;
        if (open_)
            open_->prev = chunk;
        open_ = chunk;
    }
    if (chunk->live == 0 && chunk != newest_)
        Unmap(chunk);
}

std::size_t TRecordPool::ChunkCount() const
{
    const std::lock_guard lock(mutex_);
    return chunks_;
}

std::size_t TRecordPool::LiveBlocks() const
{
    const std::lock_guard lock(mutex_);
    return live_;
}
