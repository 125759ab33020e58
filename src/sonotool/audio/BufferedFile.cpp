#include "sonotool/audio/BufferedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// The first load is small: most files start with a frame and need no more.
// Later loads, during a long search, are large.
constexpr std::size_t FirstLoad = 4096;
constexpr std::size_t SearchLoad = 256 * 1024;
} // namespace

TBufferedFile::~TBufferedFile() { Close(); }

TBufferedFile::TOpenResult TBufferedFile::Open(const std::string& path, struct stat& info)
{
    Close();
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return errno == ENOENT || errno == ENOTDIR ? TOpenResult::Missing : TOpenResult::Unreadable;
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        Close();
        return TOpenResult::Unreadable;
    }
    size_ = info.st_size;
    return TOpenResult::Opened;
}

void TBufferedFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
    bufferStart_ = 0;
    bufferLength_ = 0;
}

void TBufferedFile::Load(std::int64_t pos, std::size_t n)
{
    if (pos >= bufferStart_ && pos + static_cast<std::int64_t>(n) <= bufferStart_ + static_cast<std::int64_t>(bufferLength_))
        return;
    if (fd_ < 0 || pos < 0 || pos + static_cast<std::int64_t>(n) > size_)
        throw TFileReadError{};
    const std::size_t want = std::max(n, buffer_.empty() ? FirstLoad : SearchLoad);
    const std::size_t length = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(want), size_ - pos));
    if (buffer_.size() < length)
        buffer_.resize(std::max(length, buffer_.empty() ? FirstLoad : SearchLoad));
    std::size_t got = 0;
    while (got < length) {
        const ssize_t r = ::pread(fd_, buffer_.data() + got, length - got, pos + static_cast<std::int64_t>(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    bufferStart_ = pos;
    bufferLength_ = got;
    if (got < n)
        throw TFileReadError{};
}

void TBufferedFile::ReadAt(std::int64_t pos, void* out, std::size_t n)
{
    if (n == 0)
        return;
    // A small read away from the buffer (the tag at the end) goes straight to the file.
    const bool inBuffer = pos >= bufferStart_ && pos + static_cast<std::int64_t>(n) <= bufferStart_ + static_cast<std::int64_t>(bufferLength_);
    if (!inBuffer && !buffer_.empty() && n <= 512) {
        if (fd_ < 0 || pos < 0 || pos + static_cast<std::int64_t>(n) > size_)
            throw TFileReadError{};
        std::size_t got = 0;
        while (got < n) {
            const ssize_t r = ::pread(fd_, static_cast<char*>(out) + got, n - got, pos + static_cast<std::int64_t>(got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                throw TFileReadError{};
            got += static_cast<std::size_t>(r);
        }
        return;
    }
    Load(pos, n);
    std::memcpy(out, buffer_.data() + (pos - bufferStart_), n);
}

std::uint32_t TBufferedFile::ReadBigEndian32(std::int64_t pos)
{
    std::uint8_t b[4];
    ReadAt(pos, b, 4);
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

std::int64_t TBufferedFile::Find(std::uint8_t value, std::int64_t from, std::int64_t last)
{
    while (from <= last) {
        Load(from, 1);
        const std::int64_t end = std::min(last + 1, bufferStart_ + static_cast<std::int64_t>(bufferLength_));
        const auto* begin = buffer_.data() + (from - bufferStart_);
        const void* hit = std::memchr(begin, value, static_cast<std::size_t>(end - from));
        if (hit)
            return from + (static_cast<const std::uint8_t*>(hit) - begin);
        from = end;
    }
    return -1;
}
