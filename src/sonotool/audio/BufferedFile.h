// A read-only file read through a buffer, for the frame search: positioned
// reads and a fast scan for one byte value. Failures throw TFileReadError,
// which the reader turns into its result code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stat;

struct TFileReadError {};

// How FindFrameSync scans: the fastest way the processor offers, or one
// given way (a way it does not offer falls back to Portable).
enum class TSyncScan { Best, Avx512, Avx2, Portable };

// The first i in [0, n) where a frame sync begins at p[i] (0xFF, then a byte
// with its top three bits set); n when there is none. p[n] must be readable.
std::size_t FindFrameSync(const std::uint8_t* p, std::size_t n, TSyncScan scan = TSyncScan::Best);

class TBufferedFile {
public:
    enum class TOpenResult { Opened, Missing, Unreadable };

    TBufferedFile() = default;
    ~TBufferedFile();
    TBufferedFile(const TBufferedFile&) = delete;
    TBufferedFile& operator=(const TBufferedFile&) = delete;

    // Opens a regular file for reading (never blocks on a pipe or device).
    // Missing: no such file; Unreadable: exists but cannot be read as a file.
    TOpenResult Open(const std::string& path, struct stat& info);
    void Close();
    std::int64_t Size() const { return size_; }

    // Reads n bytes at pos; throws TFileReadError when they are not all there.
    void ReadAt(std::int64_t pos, void* out, std::size_t n);
    std::uint32_t ReadBigEndian32(std::int64_t pos);
    // The first offset in [from, last] where a frame sync begins (a byte 0xFF
    // followed by a byte with its top three bits set), or -1. last + 1 must
    // lie inside the file.
    std::int64_t FindSync(std::int64_t from, std::int64_t last);

private:
    bool Holds(std::int64_t pos, std::size_t n) const;
    // Makes the buffer hold [pos, pos + n); throws when the file ends before.
    void Load(std::int64_t pos, std::size_t n);
    // Reads up to n bytes at pos; returns how many there were.
    std::size_t ReadFully(std::int64_t pos, std::uint8_t* out, std::size_t n);

    int fd_ = -1;
    std::int64_t size_ = 0;
    // The first load goes to small_ (no allocation for a file whose first
    // frame lies near its start); a longer search uses large_.
    std::array<std::uint8_t, 4096> small_;
    std::vector<std::uint8_t> large_;
    std::uint8_t* data_ = nullptr;
    std::int64_t bufferStart_ = 0;
    std::size_t bufferLength_ = 0;
};
