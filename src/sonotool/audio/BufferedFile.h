// A read-only file read through a buffer, for the frame search: positioned
// reads and the search for a frame sync. Failures throw TByteReadError.
#pragma once

#include "sonotool/audio/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct stat;

class TBufferedFile final : public TByteSource {
public:
    enum class TOpenResult { Opened, Missing, Unreadable };

    TBufferedFile();
    ~TBufferedFile() override;
    TBufferedFile(const TBufferedFile&) = delete;
    TBufferedFile& operator=(const TBufferedFile&) = delete;

    // Opens a regular file for reading (never blocks on a pipe or device).
    // Missing: no such file; Unreadable: exists but cannot be read as a file.
    TOpenResult Open(const std::string& path, struct stat& info);
    void Close();

    std::int64_t Size() const override { return size_; }
    void ReadAt(std::int64_t pos, void* out, std::size_t n) override;
    std::int64_t FindSync(std::int64_t from, std::int64_t last) override;

private:
    bool Holds(std::int64_t pos, std::size_t n) const;
    // Makes the buffer hold [pos, pos + n); throws when the file ends before.
    void Load(std::int64_t pos, std::size_t n);
    // Reads up to n bytes at pos; returns how many there were.
    std::size_t ReadFully(std::int64_t pos, std::uint8_t* out, std::size_t n);

    int fd_ = -1;
    std::int64_t size_ = 0;
    // Holds [bufferStart_, bufferStart_ + bufferLength_) of the file; it only
    // grows, and passes from one file to the next (see SpareBuffer).
    std::vector<std::uint8_t> buffer_;
    bool loaded_ = false;  // a load since the file was opened
    std::int64_t bufferStart_ = 0;
    std::size_t bufferLength_ = 0;
};
