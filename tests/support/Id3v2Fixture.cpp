/*
 * Builds ID3v2 tags in memory as byte strings. Text goes from UTF-8 to code points and then to the
 * frame's encoding, the frame builders wrap that content in an Id3v2FrameSpec, and Id3v2Tag joins
 * the frames behind a tag header. Sizes come from the real data unless a spec overrides them; an
 * override changes only the number written, not the bytes that follow.
 */
#include "support/Id3v2Fixture.h"

#include "support/MpegFixture.h"

#include <zlib.h>

#include <stdexcept>

namespace {

// The lead byte gives the sequence length and its low bits start the value; each further byte adds
// six bits. For C3 A9, n is 2, C3 & 1F is 3, and 3 << 6 | 29 gives U+00E9. Input is not validated.
std::u32string CodePoints(std::string_view utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        // The bound keeps a sequence cut off at the end of the text from being read past it; i
        // then steps beyond the size and ends the outer loop.
        for (int k = 1; k < n && i + static_cast<std::size_t>(k) < utf8.size(); ++k)
            c = c << 6 | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        out += c;
        i += static_cast<std::size_t>(n);
    }
    return out;
}

// Takes one 16-bit unit; Encoded splits larger code points before calling.
void PutUnit(std::string& out, char32_t u, bool bigEndian)
{
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

std::string Encoded(std::string_view text, Id3v2Encoding encoding, bool terminated)
{
    std::string out;
    if (encoding == Utf8) {
        out = text;
    } else if (encoding == Latin1) {
        for (const char32_t c : CodePoints(text))
            out += static_cast<char>(c);
    } else {
        const bool bigEndian = encoding == Utf16BE;
        // Every call writes its own byte order mark, so the description and the text of a UTF-16
        // comment frame each carry one.
        if (encoding == Utf16)
            out += "\xFF\xFE";
        for (const char32_t c : CodePoints(text)) {
            // Surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper ten bits give D83D and
            // lower ten bits DE00.
            if (c >= 0x10000) {
                PutUnit(out, 0xD800 + ((c - 0x10000) >> 10), bigEndian);
                PutUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian);
            } else {
                PutUnit(out, c, bigEndian);
            }
        }
    }
    if (terminated)
        out += (encoding == Utf16 || encoding == Utf16BE) ? std::string(2, '\0') : std::string(1, '\0');
    return out;
}

std::string BigEndianBytes(std::uint32_t v, int n)
{
    std::string out;
    for (int i = n - 1; i >= 0; --i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// Holds 28 bits, seven to a byte: 300 becomes 00 00 02 2C.
std::string SyncSafeBytes(std::uint32_t v)
{
    return {static_cast<char>((v >> 21) & 0x7F), static_cast<char>((v >> 14) & 0x7F),
            static_cast<char>((v >> 7) & 0x7F), static_cast<char>(v & 0x7F)};
}

// A zero after every 0xFF: what a reader removes again.
std::string Unsynchronised(std::string_view bytes)
{
    std::string out;
    for (const char c : bytes) {
        out += c;
        if (static_cast<unsigned char>(c) == 0xFF)
            out += '\0';
    }
    return out;
}

} // namespace

std::string TextFrameData(std::string_view text, Id3v2Encoding encoding)
{
    return static_cast<char>(encoding) + Encoded(text, encoding, false);
}

std::string CommentFrameData(std::string_view description, std::string_view text, Id3v2Encoding encoding,
                             std::string_view language)
{
    // Only the description is terminated, as that marks where the text starts; the text runs to
    // the end of the frame.
    return static_cast<char>(encoding) + std::string(language) + Encoded(description, encoding, true) +
           Encoded(text, encoding, false);
}

Id3v2FrameSpec TextFrame(std::string id, std::string_view text, Id3v2Encoding encoding)
{
    return {std::move(id), TextFrameData(text, encoding)};
}

std::string ZlibCompressed(std::string_view bytes)
{
    // compressBound gives the worst case, so the buffer cannot be too small. compress2 takes size
    // as the capacity and sets it to the length used, hence the resize.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib could not compress");
    out.resize(size);
    return out;
}

// The version must match the tag the frame goes into, because Id3v2Tag writes the data as it
// stands.
Id3v2FrameSpec CompressedFrame(Id3v2FrameSpec frame, int version)
{
    const auto size = static_cast<std::uint32_t>(frame.Data.size());
    const std::string packed = ZlibCompressed(frame.Data);
    if (version == 4) {
        frame.Data = SyncSafeBytes(size) + packed;
        frame.FormatFlags |= 0x09;
    } else {
        frame.Data = BigEndianBytes(size, 4) + packed;
        frame.FormatFlags |= 0x80;
    }
    return frame;
}

Id3v2FrameSpec PictureFrame(std::size_t bytes, int version)
{
    const std::string header = MpegHeaderBytes(MpegFrameSpec{});
    std::string picture;
    picture.reserve(bytes);
    while (picture.size() < bytes)
        picture += header;
    // The loop adds whole four-byte headers and may overshoot; this cuts the picture to the exact
    // length.
    picture.resize(bytes);
    if (version == 2)
        return {"PIC", std::string(1, '\0') + "JPG" + '\3' + std::string(1, '\0') + picture};
    return {"APIC", std::string(1, '\0') + "image/jpeg" + '\0' + '\3' + '\0' + picture};
}

std::string Id3v2Tag(const Id3v2TagSpec& tag)
{
    std::string body;
    // The 2.4 size counts its own four bytes (4 + 1 + 1 = 6), while the other layout counts only
    // the six bytes after it.
    if (tag.ExtendedHeader) {
        if (tag.Version == 4)
            body += SyncSafeBytes(6) + '\1' + '\0';  // size, one flag byte, no flags
        else
            body += BigEndianBytes(6, 4) + std::string(6, '\0');  // flags, padding size
    }
    for (const Id3v2FrameSpec& f : tag.Frames) {
        const bool frameUnsync = tag.Version == 4 && tag.Unsynchronised;
        const std::string data = frameUnsync ? Unsynchronised(f.Data) : f.Data;
        // Measured after any per-frame unsynchronisation, so a 2.4 size includes the inserted
        // zeros.
        const auto size = f.Size.value_or(static_cast<std::uint32_t>(data.size()));
        if (tag.Version == 2) {
            body += f.Id + BigEndianBytes(size, 3);
        } else {
            // The two forms differ only from 128 up: 200 is 00 00 01 48 syncsafe and 00 00 00 C8
            // plain.
            const bool syncSafe = tag.Version == 4 && !tag.PlainSizes;
            body += f.Id + (syncSafe ? SyncSafeBytes(size) : BigEndianBytes(size, 4));
            body += '\0';
            body += static_cast<char>(f.FormatFlags | (frameUnsync ? 0x02 : 0));
        }
        body += data;
    }
    body += std::string(tag.Padding, '\0');
    // Runs after the frame sizes are written, so in 2.2 and 2.3 those count the bytes before
    // unsynchronisation, while the tag size below counts them after it.
    if (tag.Unsynchronised && tag.Version < 4)
        body = Unsynchronised(body);

    std::uint8_t flags = 0;
    if (tag.Unsynchronised)
        flags |= 0x80;
    if (tag.ExtendedHeader)
        flags |= 0x40;
    if (tag.Footer && tag.Version == 4)
        flags |= 0x10;
    // The tag size leaves out the ten header bytes and the footer.
    const std::uint32_t size = tag.Size.value_or(static_cast<std::uint32_t>(body.size()));
    const std::string sizeAndFlags = static_cast<char>(flags) + SyncSafeBytes(size);
    std::string out = "ID3" + std::string{static_cast<char>(tag.Version), '\0'} + sizeAndFlags + body;
    if (tag.Footer && tag.Version == 4)
        out += "3DI" + std::string{static_cast<char>(tag.Version), '\0'} + sizeAndFlags;
    return out;
}
