// Writes synthetic MPEG audio files for tests and demo collections: frames of
// any version, layer, bit rate, sample rate, mode, padding and CRC bit, a Xing
// header, ID3v1 / ID3v1.1 tags, an ID3v2 block and bytes before the first frame.
//
// Frame bodies are zero bytes (a CRC, when present, too), so no false frame
// sync appears inside the audio. Builders throw std::invalid_argument for a
// frame that has no valid header (e.g. bit rate not in the version's table).
//
//   MpegFileSpec spec;
//   spec.Frame = {.Version = 1, .Layer = 3, .BitRate = 128, .SampleRate = 44100};
//   spec.FrameCount = 100;
//   spec.Tag = Id3v1Spec{.Title = "Song", .Artist = "Band", .Track = 3};
//   WriteMpegFile(path, spec);
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// One frame header. Version 1 = MPEG-1, 2 = MPEG-2, 3 = MPEG-2.5; BitRate in
// kbit/s; Mode 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel.
struct MpegFrameSpec {
    int Version = 1;
    int Layer = 3;
    int BitRate = 128;
    int SampleRate = 44100;
    int Mode = 0;
    bool Padding = false;
    bool Crc = false;  // true clears the protection bit (a CRC follows the header)
    bool Copyright = false;
    bool Original = false;
};

// The Xing header written into the first frame at the offset the reader
// expects for the frame's version and mode. Only the fields whose flag is set
// are written (1 frame count, 2 byte count, 4 table of contents, 8 quality).
struct XingSpec {
    std::uint32_t Flags = 1;
    std::uint32_t Frames = 0;
    std::uint32_t Bytes = 0;
    std::uint32_t Quality = 0;
    std::string Id = "Xing";  // "Info" for the header of a constant-bit-rate file
};

// An ID3v1 tag; texts are cut to their fields and padded with zero bytes.
// Track >= 0 writes ID3v1.1 (zero at byte 125, track at byte 126) and cuts
// the comment to 28 bytes; Track < 0 writes ID3v1.0 with a 30-byte comment.
struct Id3v1Spec {
    std::string Title{};
    std::string Artist{};
    std::string Album{};
    std::string Year{};
    std::string Comment{};
    int Track = -1;
    int Genre = 255;
    std::string Id = "TAG";  // anything else writes a block the reader must not take
};

// An ID3v2.3 block with one APIC frame of PictureBytes pseudo-random bytes.
// With FalseSyncs, the picture also holds complete MPEG-1 Layer III header
// words every 997 bytes: sync-like pairs that no second header confirms.
struct Id3v2Spec {
    std::size_t PictureBytes = 1000;
    bool FalseSyncs = true;
    std::uint32_t Seed = 1;
};

struct MpegFileSpec {
    std::optional<Id3v2Spec> Id3v2{};
    std::string Lead{};           // bytes after the ID3v2 block, before the first frame
    MpegFrameSpec Frame{};       // the header of every frame ...
    std::map<int, MpegFrameSpec> FrameOverrides{};  // ... except these (by index from 0)
    int FrameCount = 10;
    std::optional<XingSpec> Xing{};
    std::string Trail{};          // bytes after the last frame, before the tag
    std::optional<Id3v1Spec> Tag{};
};

// The four header bytes of a frame, big-endian as in the file.
std::uint32_t MpegHeaderWord(const MpegFrameSpec& frame);
std::string MpegHeaderBytes(const MpegFrameSpec& frame);
// The frame size in bytes by the ISO rules (header included).
int MpegFrameBytes(const MpegFrameSpec& frame);
// One complete frame: header, optional CRC bytes, zero body.
std::string MpegFrame(const MpegFrameSpec& frame);

std::string Id3v1Block(const Id3v1Spec& tag);  // 128 bytes
std::string Id3v2Block(const Id3v2Spec& tag);
// A header word that looks valid but is not confirmed one frame later,
// followed by filler so that the next bytes hold no sync: a false start.
std::string FalseSync(const MpegFrameSpec& frame);

// Offset of the first frame in BuildMpegFile's output.
std::size_t FirstFrameOffset(const MpegFileSpec& spec);
std::string BuildMpegFile(const MpegFileSpec& spec);
// Writes the file (replacing it); throws std::runtime_error when it cannot.
void WriteMpegFile(const std::string& path, const MpegFileSpec& spec);
