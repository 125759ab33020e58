/*
 * Looks for the two-byte frame sync in memory and serves bounded reads from a byte span. FindSync
 * clips its range, hands it to FindFrameSync and turns the index found back into an offset.
 */
#include "sonotool/audio/ByteSource.h"

#include <algorithm>
#include <cstring>

std::size_t FindFrameSync(const std::uint8_t* p, std::size_t n)
{
    // The second byte of a sync has its top three bits set.
    constexpr std::uint8_t SyncHigh = 0xE0;
    for (std::size_t i = 0; i < n; ++i) {
        const void* hit = std::memchr(p + i, 0xFF, n - i);
        if (!hit)
            break;
        i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - p);
        if ((p[i + 1] & SyncHigh) == SyncHigh)
            return i;
    }
    return n;
}

void TMemoryBytes::ReadAt(std::int64_t pos, void* out, std::size_t n)
{
    // Subtracting from Size() once pos is known to be in range avoids the overflow that pos + n
    // could cause.
    if (pos < 0 || pos > Size() || static_cast<std::int64_t>(n) > Size() - pos)
        throw TByteReadError{};
    if (n > 0)
        std::memcpy(out, bytes_.data() + pos, n);
}

std::int64_t TMemoryBytes::FindSync(std::int64_t from, std::int64_t last)
{
    // A sync needs its second byte inside the bytes.
    last = std::min(last, Size() - 2);
    if (from < 0 || from > last)
        return -1;
    const auto n = static_cast<std::size_t>(last + 1 - from);
    // With last at most Size() - 2, byte from + n is still readable, as FindFrameSync requires.
    const std::size_t hit = FindFrameSync(bytes_.data() + from, n);
    return hit < n ? from + static_cast<std::int64_t>(hit) : -1;
}
