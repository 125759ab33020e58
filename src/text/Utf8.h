// Character counting for values that may be UTF-8. A value that is valid
// UTF-8 counts its code points and is cut only between characters; any other
// value (an old Latin-1 tag, a file name in a legacy encoding) counts bytes,
// one byte per character, as texts always did. ASCII is both, so it takes the
// byte path without a scan for sequences.
#pragma once

#include <cstddef>
#include <string_view>

// True when every byte is below 128.
inline bool IsAsciiText(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// True for well-formed UTF-8: no stray continuation bytes, no truncated,
// overlong or surrogate sequences, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// A value's characters: its code points when it holds non-ASCII valid UTF-8,
// else its bytes.
struct TTextUnits {
    bool Utf8 = false;     // counted in code points
    std::size_t Count = 0; // characters (code points or bytes)
};
TTextUnits CountTextUnits(std::string_view text);

// Bytes taken by the first `characters` characters of text, counted as
// CountTextUnits counts them (utf8: code points, else bytes); the whole text
// when it has fewer.
std::size_t PrefixBytes(std::string_view text, std::size_t characters, bool utf8);

// The first character of text: its first code point when text begins with a
// well-formed UTF-8 sequence, else its first byte; empty for an empty text.
std::string_view FirstCharacter(std::string_view text);

// The longest prefix of at most maxBytes bytes that ends between two
// characters: for valid UTF-8 a cut never splits a sequence; any other text
// is cut at maxBytes.
std::size_t CutBytes(std::string_view text, std::size_t maxBytes);
