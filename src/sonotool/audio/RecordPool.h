// Memory for the audio records: blocks of one size, taken from chunks whose
// pages the kernel maps in at once.
//
// A collection's records are allocated one after another by the thousand.
// From the general heap every new page of them costs a page fault on first
// touch, and in a virtual machine those faults took about a sixth of a whole
// batch run. A chunk here is mapped with its pages present (one system call
// for up to 4 MB), grows with the number of records held, and is given back
// to the system once its last record is freed.
#pragma once

#include <cstddef>
#include <mutex>

class TRecordPool {
public:
    // Blocks of blockSize bytes, aligned for any object.
    explicit TRecordPool(std::size_t blockSize);
    ~TRecordPool();
    TRecordPool(const TRecordPool&) = delete;
    TRecordPool& operator=(const TRecordPool&) = delete;

    // A block; throws std::bad_alloc when the system has no memory left.
    void* Allocate();
    // Takes back a block that Allocate gave; null is ignored.
    void Free(void* block) noexcept;

    // For tests: the chunks mapped now and the blocks handed out.
    std::size_t ChunkCount() const;
    std::size_t LiveBlocks() const;

private:
    struct TChunk;
    static std::size_t HeadBytes();
    TChunk* NewChunk();
    void Unlink(TChunk* chunk) noexcept;
    void Unmap(TChunk* chunk) noexcept;

    const std::size_t stride_;  // block plus its owner word, rounded to the alignment
    mutable std::mutex mutex_;
    TChunk* open_ = nullptr;    // chunks with a free block, newest first
    TChunk* newest_ = nullptr;  // kept mapped when empty, so one record freed and
                                // allocated again does not map and unmap each time
    std::size_t mappedBytes_ = 0;
    std::size_t chunks_ = 0;
    std::size_t live_ = 0;
};
