/*
 * Turns the text bytes of tag frames into UTF-8 and finds where one text ends. ID3v2TextToUtf8
 * picks a branch by the encoding byte; both UTF-16 forms go through Utf16ToUtf8, and AppendUtf8
 * writes the code points that need re-encoding. Decoding stops at the first terminator, so the
 * start of a second text in the same bytes has to come from ID3v2TextEnd.
 */
#include "sonotool/audio/ID3v2Text.h"

namespace {

constexpr char32_t Replacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf16ToUtf8(std::span<const std::uint8_t> bytes, bool bigEndian)
{
    std::string out;
    out.reserve(bytes.size() / 2);
    // An odd last byte forms no unit and is dropped.
    const std::size_t units = bytes.size() / 2;
    auto unit = [&](std::size_t i) -> char32_t {
        const std::uint8_t a = bytes[2 * i];
        const std::uint8_t b = bytes[2 * i + 1];
        return bigEndian ? static_cast<char32_t>(a << 8 | b) : static_cast<char32_t>(b << 8 | a);
    };
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t u = unit(i);
        if (u == 0)
            break;
        // A high surrogate counts only with a low one behind it: D83D DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = U+1F600, and the extra ++i steps over the second unit. Without a
        // partner it becomes the replacement below.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
            const char32_t low = unit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? Replacement : u);
    }
    return out;
}

} // namespace

std::size_t ID3v2TextEnd(std::span<const std::uint8_t> bytes, std::uint8_t encoding)
{
    if (encoding == ID3v2Utf16 || encoding == ID3v2Utf16BE) {
        // Steps by whole units, since two zero bytes can belong to neighbouring characters: in the
        // big-endian bytes 01 00 00 41 the zeros at offsets 1 and 2 end nothing.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            if (bytes[i] == 0 && bytes[i + 1] == 0)
                return i + 2;
        return bytes.size();
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == 0)
            return i + 1;
    return bytes.size();
}

std::string ID3v2TextToUtf8(std::span<const std::uint8_t> bytes, std::uint8_t encoding)
{
    switch (encoding) {
    case ID3v2Utf16: {
        bool bigEndian = false;
        if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
            bigEndian = true;
            // The mark must go, or it would come out as U+FEFF before the text.
            bytes = bytes.subspan(2);
        } else if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
            bytes = bytes.subspan(2);
        }
        return Utf16ToUtf8(bytes, bigEndian);
    }
    case ID3v2Utf16BE:
        return Utf16ToUtf8(bytes, true);
    case ID3v2Utf8: {
        std::size_t n = 0;
        while (n < bytes.size() && bytes[n] != 0)
            ++n;
        std::string out(reinterpret_cast<const char*>(bytes.data()), n);
        // A byte order mark some writers put before UTF-8 is no part of the text.
        if (out.starts_with("\xEF\xBB\xBF"))
            out.erase(0, 3);
        return out;
    }
    // Latin-1, and also any encoding byte not named above. Each byte is its own code point, so
    // 0xE9 becomes C3 A9.
    default: {
        std::string out;
        out.reserve(bytes.size());
        for (const std::uint8_t b : bytes) {
            if (b == 0)
                break;
            AppendUtf8(out, b);
        }
        return out;
    }
    }
}
