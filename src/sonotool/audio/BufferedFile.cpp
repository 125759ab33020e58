#include "sonotool/audio/BufferedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// Most files begin with a frame, or with an ID3v2 tag of a few kilobytes
// (up to 16 KB, pictures aside) and a frame behind it: the first load holds
// all the search needs for them, in one read. Only a long search (a picture
// in the tag, no audio) goes on in large loads. Reading a collection costs
// little more than opening its files, so a further read per file, or copying
// bytes nobody looks at (the rest of the file), shows in the time of a run.
constexpr std::size_t FirstLoad = 20 * 1024;
constexpr std::size_t SearchLoad = 64 * 1024;

// The buffer of the last file closed on this thread, taken by the next one
// opened, so that reading a collection allocates it once.
std::vector<std::uint8_t>& SpareBuffer()
{
    thread_local std::vector<std::uint8_t> spare;
    return spare;
}
} // namespace

TBufferedFile::TBufferedFile() { buffer_.swap(SpareBuffer()); }

TBufferedFile::~TBufferedFile()
{
    Close();
    std::vector<std::uint8_t>& spare = SpareBuffer();
    if (buffer_.size() > spare.size())
        spare.swap(buffer_);
}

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
    loaded_ = false;
}

bool TBufferedFile::Holds(std::int64_t pos, std::size_t n) const
{
    return pos >= bufferStart_ &&
           pos + static_cast<std::int64_t>(n) <= bufferStart_ + static_cast<std::int64_t>(bufferLength_);
}

std::size_t TBufferedFile::ReadFully(std::int64_t pos, std::uint8_t* out, std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd_, out + got, n - got, pos + static_cast<std::int64_t>(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

void TBufferedFile::Load(std::int64_t pos, std::size_t n)
{
    if (Holds(pos, n))
        return;
    if (fd_ < 0 || pos < 0 || pos + static_cast<std::int64_t>(n) > size_)
        throw TByteReadError{};
    const std::size_t want = std::max(n, loaded_ ? SearchLoad : FirstLoad);
    loaded_ = true;
    const auto length = static_cast<std::size_t>(std::min(static_cast<std::int64_t>(want), size_ - pos));
    if (buffer_.size() < length)
        buffer_.resize(length);
    bufferStart_ = pos;
    bufferLength_ = ReadFully(pos, buffer_.data(), length);
    if (bufferLength_ < n)
        throw TByteReadError{};
}

void TBufferedFile::ReadAt(std::int64_t pos, void* out, std::size_t n)
{
    if (n == 0)
        return;
    Load(pos, n);
    std::memcpy(out, buffer_.data() + (pos - bufferStart_), n);
}

std::int64_t TBufferedFile::FindSync(std::int64_t from, std::int64_t last)
{
    while (from <= last) {
        Load(from, 2);
        const std::int64_t bufferEnd = bufferStart_ + static_cast<std::int64_t>(bufferLength_);
        // Candidates whose second byte is in the buffer too.
        const std::int64_t end = std::min(last + 1, bufferEnd - 1);
        const std::uint8_t* p = buffer_.data() + (from - bufferStart_);
        const auto n = static_cast<std::size_t>(end - from);
        const std::size_t hit = FindFrameSync(p, n);
        if (hit < n)
            return from + static_cast<std::int64_t>(hit);
        from = end;
    }
    return -1;
}
