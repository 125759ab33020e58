/*
 * Decides whether a text is well-formed UTF-8, and counts and cuts it by code points if so, by
 * bytes if not. Validation walks the text from sequence to sequence. Once a text is known to be
 * valid, the other steps need only tell continuation bytes from the rest, because each code point
 * has exactly one byte that is not a continuation.
 */
#include "text/Utf8.h"

namespace {

// Length of the sequence that starts at text[pos] when it is well formed,
// else 0.
std::size_t SequenceAt(std::string_view text, std::size_t pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80)
        return 1;
    std::size_t size = 0;
    unsigned char low = 0x80; // bounds of the second byte, which rule out
    unsigned char high = 0xBF; // overlong forms, surrogates and > U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The caller keeps pos inside the text, so the subtraction cannot wrap. This check also makes
    // the reads below stay in range.
    if (text.size() - pos < size)
        return 0;
    if (byte(pos + 1) < low || byte(pos + 1) > high)
        return 0;
    for (std::size_t i = 2; i < size; ++i)
        if ((byte(pos + i) & 0xC0) != 0x80)
            return 0;
    return size;
}

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t size = SequenceAt(text, pos);
        if (size == 0)
            return false;
        pos += size;
    }
    return true;
}

TTextUnits CountTextUnits(std::string_view text)
{
    if (IsAsciiText(text) || !IsValidUtf8(text))
        return {false, text.size()};
    std::size_t count = 0;
    for (char c : text)
        if (!IsContinuation(c))
            ++count;
    return {true, count};
}

// The utf8 flag must come from CountTextUnits for the same text, as nothing is validated here.
std::size_t PrefixBytes(std::string_view text, std::size_t characters, bool utf8)
{
    if (!utf8)
        return characters < text.size() ? characters : text.size();
    std::size_t pos = 0;
    for (std::size_t n = 0; n < characters && pos < text.size(); ++n) {
        ++pos;
        while (pos < text.size() && IsContinuation(text[pos]))
            ++pos;
    }
    return pos;
}

std::size_t CutBytes(std::string_view text, std::size_t maxBytes)
{
    if (maxBytes >= text.size())
        return text.size();
    // The cheap test comes first: a cut before a byte that is no continuation splits nothing, so
    // the whole text need not be scanned.
    if (!IsContinuation(text[maxBytes]) || IsAsciiText(text) || !IsValidUtf8(text))
        return maxBytes;
    // For "a\xC3\xA9" and 2 bytes, index 2 is a continuation, so the cut moves back to 1.
    std::size_t cut = maxBytes;
    while (cut > 0 && IsContinuation(text[cut]))
        --cut;
    return cut;
}

std::string_view FirstCharacter(std::string_view text)
{
    if (text.empty())
        return text;
    const auto lead = static_cast<unsigned char>(text.front());
    // Only a guess from the lead byte; the validation below confirms it.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > 1 && text.size() >= length && IsValidUtf8(text.substr(0, length)))
        return text.substr(0, length);
    return text.substr(0, 1);
}
