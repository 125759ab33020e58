/*
 * Asks iconv for the UTF-8 form of each byte from 128 to 255 when a decoder is made and keeps the
 * answers in a table. Converting a text is then a lookup per byte and needs no open iconv handle.
 */
#include "text/EightBitText.h"

#include <iconv.h>

namespace {

constexpr std::string_view ReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// The UTF-8 of one byte through an open conversion; empty when it has none.
std::string ConvertByte(iconv_t cd, unsigned char byte)
{
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    // A byte that is just the start of a longer sequence fails here too, so it ends up as U+FFFD
    // in the table.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
        return {};
    return std::string(out, static_cast<std::size_t>(outPtr - out));
}

} // namespace

TEightBitDecoder::TEightBitDecoder(std::string_view encoding) : encoding_(encoding)
{
    if (encoding_.empty())
        return;
    const iconv_t cd = iconv_open("UTF-8", encoding_.c_str());
    // iconv_open signals failure with -1, not null; converts_ then stays false.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return;
    for (std::size_t i = 0; i < high_.size(); ++i) {
        std::string utf8 = ConvertByte(cd, static_cast<unsigned char>(0x80 + i));
        high_[i] = utf8.empty() ? std::string(ReplacementCharacter) : std::move(utf8);
    }
    iconv_close(cd);
    converts_ = true;
}

std::string TEightBitDecoder::ToUtf8(std::string_view text) const
{
    if (!converts_)
        return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        // Where char is signed, bytes above 127 are negative and would pass the test below as
        // ASCII.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else
            out += high_[byte - 0x80];
    }
    return out;
}
