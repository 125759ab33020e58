// Writes ID3v2 tags of versions 2.2, 2.3 and 2.4 for tests: text and comment
// frames in each text encoding, unsynchronisation, an extended header, a 2.4
// footer, padding, compressed frames, plain sizes in 2.4, and sizes that lie.
//
//   Id3v2TagSpec tag{.Version = 4};
//   tag.Frames = {TextFrame("TIT2", "Song", Utf8), PictureFrame(500000)};
//   std::string bytes = Id3v2Tag(tag);
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum Id3v2Encoding : std::uint8_t { Latin1 = 0, Utf16 = 1, Utf16BE = 2, Utf8 = 3 };

struct Id3v2FrameSpec {
    std::string Id;    // 3 characters for 2.2, 4 for 2.3 and 2.4
    std::string Data;  // the frame's content as it stands before unsynchronisation
    std::uint8_t FormatFlags = 0;            // the second flag byte (2.3 and 2.4)
    std::optional<std::uint32_t> Size = {};  // written instead of the true size
};

struct Id3v2TagSpec {
    int Version = 3;
    std::vector<Id3v2FrameSpec> Frames{};
    // 2.2 and 2.3: the whole body; 2.4: each frame (its flag set).
    bool Unsynchronised = false;
    bool ExtendedHeader = false;
    bool Footer = false;  // 2.4 only
    std::size_t Padding = 0;
    bool PlainSizes = false;  // 2.4 frame sizes as plain big-endian numbers, as some writers put them
    std::optional<std::uint32_t> Size = {};  // written instead of the true body size
};

// The text (UTF-8) in the encoding, with the encoding byte before it; UTF-16
// writes a little-endian byte order mark. Latin-1 takes characters up to U+00FF.
std::string TextFrameData(std::string_view text, Id3v2Encoding encoding);
// A comment frame's content: encoding, language, description, text.
std::string CommentFrameData(std::string_view description, std::string_view text, Id3v2Encoding encoding,
                             std::string_view language = "eng");
Id3v2FrameSpec TextFrame(std::string id, std::string_view text, Id3v2Encoding encoding = Latin1);
// The frame with its data compressed by zlib and the compression flag set:
// 2.3 puts the unpacked size (4 bytes) before the data, 2.4 the data length
// indicator (flag 0x01 beside 0x08).
Id3v2FrameSpec CompressedFrame(Id3v2FrameSpec frame, int version);
// The bytes compressed into a zlib stream.
std::string ZlibCompressed(std::string_view bytes);
// An APIC frame with a picture of the given size (bytes 0xFF 0xFB ... that a
// byte-by-byte frame search would take for headers).
Id3v2FrameSpec PictureFrame(std::size_t bytes, int version = 3);

std::string Id3v2Tag(const Id3v2TagSpec& tag);
