#include "sonotool/audio/BufferedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

constexpr std::uint8_t SyncHigh = 0xE0;

bool IsSyncAt(const std::uint8_t* p, std::size_t i)
{
    return p[i] == 0xFF && (p[i + 1] & SyncHigh) == SyncHigh;
}

// The first i in [from, n) where a sync begins, found with memchr; n when none.
std::size_t FindSyncScalar(const std::uint8_t* p, std::size_t from, std::size_t n)
{
    for (std::size_t i = from; i < n; ++i) {
        const void* hit = std::memchr(p + i, 0xFF, n - i);
        if (!hit)
            break;
        i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - p);
        if (IsSyncAt(p, i))
            return i;
    }
    return n;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Tests 64 positions a round: bytes equal to 0xFF, and bytes one further on
// with their top three bits set.
__attribute__((target("avx2"))) std::size_t FindSyncAvx2(const std::uint8_t* p, std::size_t n)
{
    const __m256i ff = _mm256_set1_epi8(static_cast<char>(0xFF));
    const __m256i high = _mm256_set1_epi8(static_cast<char>(SyncHigh));
    auto hits = [&](std::size_t i) __attribute__((target("avx2"))) {
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
        return _mm256_and_si256(_mm256_cmpeq_epi8(first, ff), _mm256_cmpeq_epi8(_mm256_and_si256(second, high), high));
    };
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m256i any = _mm256_or_si256(hits(i), hits(i + 32));
        if (!_mm256_testz_si256(any, any))
            break;
    }
    return FindSyncScalar(p, i, n);
}

// The same with 64-byte registers: the mask of hits gives the position at once.
__attribute__((target("avx512f,avx512bw"))) std::size_t FindSyncAvx512(const std::uint8_t* p, std::size_t n)
{
    const __m512i ff = _mm512_set1_epi8(static_cast<char>(0xFF));
    const __m512i high = _mm512_set1_epi8(static_cast<char>(SyncHigh));
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i first = _mm512_loadu_si512(p + i);
        const __m512i second = _mm512_loadu_si512(p + i + 1);
        const __mmask64 hits = _mm512_cmpeq_epi8_mask(first, ff) &
                               _mm512_cmpeq_epi8_mask(_mm512_and_si512(second, high), high);
        if (hits != 0)
            return i + static_cast<std::size_t>(__builtin_ctzll(hits));
    }
    return FindSyncScalar(p, i, n);
}
#endif

} // namespace

std::size_t FindFrameSync(const std::uint8_t* p, std::size_t n, TSyncScan scan)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx512 = __builtin_cpu_supports("avx512bw");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx512 && (scan == TSyncScan::Best || scan == TSyncScan::Avx512))
        return FindSyncAvx512(p, n);
    if (avx2 && (scan == TSyncScan::Best || scan == TSyncScan::Avx2))
        return FindSyncAvx2(p, n);
#endif
    static_cast<void>(scan);
    return FindSyncScalar(p, 0, n);
}

namespace {
// The first load is small: most files start with a frame and need no more.
// Later loads, during a long search, are large.
constexpr std::size_t SearchLoad = 64 * 1024;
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
    data_ = nullptr;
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
        throw TFileReadError{};
    const bool first = data_ == nullptr;
    const std::size_t want = std::max(n, first ? small_.size() : SearchLoad);
    const auto length = static_cast<std::size_t>(std::min(static_cast<std::int64_t>(want), size_ - pos));
    if (length <= small_.size() && (first || data_ == small_.data())) {
        data_ = small_.data();
    } else {
        if (large_.size() < length)
            large_.resize(std::max(length, SearchLoad));
        data_ = large_.data();
    }
    bufferStart_ = pos;
    bufferLength_ = ReadFully(pos, data_, length);
    if (bufferLength_ < n)
        throw TFileReadError{};
}

void TBufferedFile::ReadAt(std::int64_t pos, void* out, std::size_t n)
{
    if (n == 0)
        return;
    // A small read away from the buffer (the tag at the end) goes straight to
    // the file and leaves the buffer as it is.
    if (!Holds(pos, n) && data_ != nullptr && n <= 512) {
        if (fd_ < 0 || pos < 0 || pos + static_cast<std::int64_t>(n) > size_ ||
            ReadFully(pos, static_cast<std::uint8_t*>(out), n) < n)
            throw TFileReadError{};
        return;
    }
    Load(pos, n);
    std::memcpy(out, data_ + (pos - bufferStart_), n);
}

std::uint32_t TBufferedFile::ReadBigEndian32(std::int64_t pos)
{
    std::uint8_t b[4];
    ReadAt(pos, b, 4);
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

std::int64_t TBufferedFile::FindSync(std::int64_t from, std::int64_t last)
{
    while (from <= last) {
        Load(from, 2);
        const std::int64_t bufferEnd = bufferStart_ + static_cast<std::int64_t>(bufferLength_);
        // Candidates whose second byte is in the buffer too.
        const std::int64_t end = std::min(last + 1, bufferEnd - 1);
        const std::uint8_t* p = data_ + (from - bufferStart_);
        const auto n = static_cast<std::size_t>(end - from);
        const std::size_t hit = FindFrameSync(p, n);
        if (hit < n)
            return from + static_cast<std::int64_t>(hit);
        from = end;
    }
    return -1;
}
