// Text fields of ID3v2 frames: the four text encodings turned into UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Encodings named by a text frame's first byte.
inline constexpr std::uint8_t ID3v2Latin1 = 0;
inline constexpr std::uint8_t ID3v2Utf16 = 1;    // with byte order mark
inline constexpr std::uint8_t ID3v2Utf16BE = 2;  // without byte order mark
inline constexpr std::uint8_t ID3v2Utf8 = 3;

// The offset behind the text that starts the bytes: behind its terminator
// (one zero byte, or two at an even offset in UTF-16), or the size when
// there is none.
std::size_t ID3v2TextEnd(std::span<const std::uint8_t> bytes, std::uint8_t encoding);

// The first text of the bytes in UTF-8, up to its terminator. UTF-16 without
// a byte order mark is read little-endian; a lone surrogate gives U+FFFD.
std::string ID3v2TextToUtf8(std::span<const std::uint8_t> bytes, std::uint8_t encoding);
