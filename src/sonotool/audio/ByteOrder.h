// Integers stored as bytes: big-endian words of the MPEG headers and ID3v2
// frames, sync-safe sizes of ID3v2 tags, little-endian fields of the
// catalogue record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The four bytes at p as a big-endian word (bit 31 is the top bit of p[0]).
inline std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The three bytes at p as a big-endian number.
inline std::uint32_t BigEndian24(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

// The four bytes at p as a sync-safe number: seven bits from each byte, the
// top bit of each left clear so that no 0xFF byte starts a false frame sync.
inline std::uint32_t SyncSafe32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 21 | std::uint32_t{p[1]} << 14 | std::uint32_t{p[2]} << 7 | p[3];
}

// True when none of the four bytes at p has its top bit set, as a sync-safe
// number requires.
inline bool IsSyncSafe32(const std::uint8_t* p)
{
    return ((p[0] | p[1] | p[2] | p[3]) & 0x80) == 0;
}

// The sizeof(T) bytes at p as a little-endian integer.
template <typename T>
T LittleEndian(const std::uint8_t* p)
{
    static_assert(std::is_integral_v<T>);
    std::make_unsigned_t<T> bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<std::make_unsigned_t<T>>(std::make_unsigned_t<T>{p[i]} << (8 * i));
    return static_cast<T>(bits);
}

// Writes value as sizeof(T) little-endian bytes at out.
template <typename T>
void PutLittleEndian(T value, std::uint8_t* out)
{
    static_assert(std::is_integral_v<T>);
    const auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
