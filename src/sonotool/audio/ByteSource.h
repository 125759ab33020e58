// Where the frame search reads a file's bytes: an open file (TBufferedFile) or
// bytes in memory (TMemoryBytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Thrown by a byte source when bytes cannot be read.
struct TByteReadError {};

class TByteSource {
public:
    virtual ~TByteSource() = default;

    virtual std::int64_t Size() const = 0;
    // Copies the n bytes at pos to out; throws TByteReadError when they are not all there.
    virtual void ReadAt(std::int64_t pos, void* out, std::size_t n) = 0;
    // The first offset in [from, last] where a frame sync begins (a byte 0xFF
    // followed by a byte with its top three bits set), or -1. last + 1 must lie
    // inside the source.
    virtual std::int64_t FindSync(std::int64_t from, std::int64_t last) = 0;
};

class TMemoryBytes final : public TByteSource {
public:
    // The bytes must outlive the source.
    explicit TMemoryBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::int64_t Size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    void ReadAt(std::int64_t pos, void* out, std::size_t n) override;
    std::int64_t FindSync(std::int64_t from, std::int64_t last) override;

private:
    std::span<const std::uint8_t> bytes_;
};

// The first i in [0, n) where a frame sync begins at p[i]; n when there is
// none. p[n] must be readable (it is the second byte of a sync at n - 1).
std::size_t FindFrameSync(const std::uint8_t* p, std::size_t n);
