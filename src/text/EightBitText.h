// Texts in a single-byte legacy encoding (Windows-1252, ISO-8859-2, KOI8-R,
// ...) turned into UTF-8 through the C library's iconv.
#pragma once

#include <array>
#include <string>
#include <string_view>

class TEightBitDecoder {
public:
    // A decoder for an encoding named as iconv knows it ("Windows-1252",
    // "ISO-8859-1", "KOI8-R"; case does not matter). iconv is asked once here,
    // for each byte above 127; an empty name, or one iconv does not know,
    // gives a decoder that converts nothing.
    explicit TEightBitDecoder(std::string_view encoding = {});

    // The name it was made with.
    const std::string& Encoding() const { return encoding_; }
    // False when texts stay as they are.
    bool Converts() const { return converts_; }
    // The text in UTF-8: bytes below 128 as they are, every other byte as
    // the encoding maps it, U+FFFD for a byte it leaves undefined. Without a
    // conversion, the text as it is.
    std::string ToUtf8(std::string_view text) const;

private:
    std::string encoding_;
    bool converts_ = false;
    std::array<std::string, 128> high_;  // the UTF-8 of bytes 128..255
};
