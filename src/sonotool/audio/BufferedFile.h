// A read-only file read through a buffer, for the frame search: positioned
// reads and a fast scan for one byte value. Failures throw TFileReadError,
// which the reader turns into its result code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct stat;

struct TFileReadError {};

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
    // The first offset in [from, last] that holds the byte value, or -1.
    std::int64_t Find(std::uint8_t value, std::int64_t from, std::int64_t last);

private:
    // Makes the buffer hold [pos, pos + n) (n no more than the buffer's size).
    void Load(std::int64_t pos, std::size_t n);

    int fd_ = -1;
    std::int64_t size_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::int64_t bufferStart_ = 0;
    std::size_t bufferLength_ = 0;
};
