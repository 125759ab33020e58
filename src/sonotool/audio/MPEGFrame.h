// The MPEG audio frame header: decoding one header word, the frame size, and
// the Xing or VBRI header that a variable-bit-rate file keeps in its first frame.
#pragma once

#include "sonotool/audio/MPEGAudio.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Decodes a header word (four file bytes, big-endian) into the header fields
// of the record (Version .. FrameLength) and Duration, and returns the
// validity test of the record. Duration counts audioBytes bytes at the header's
// bit rate (at most 65535 s); the two-argument form counts the whole FileSize.
bool ParseHeader(std::uint32_t word, TMPEGAudioData& data, std::int64_t audioBytes);
bool ParseHeader(std::uint32_t word, TMPEGAudioData& data);

// Frame length in bytes (0 when sampleRate <= 0). version 1..3, layer 1..3,
// bitRate in kbit/s, padding 0 or 1.
int FrameLength(int layer, int version, int sampleRate, int bitRate, int padding);

// 384 for Layer I, 1152 for Layer II and MPEG-1 Layer III, 576 for Layer III
// of MPEG-2 and MPEG-2.5; 0 for an unknown layer.
int SamplesPerFrame(int layer, int version);
// Sample rate in Hz for a version (1..3) and sample-rate index (0..3); 0 when none.
int SampleRateOf(int version, int index);
// Bit rate in kbit/s for a version, layer and bit-rate index (0..15); 0 when none.
int BitRateOf(int version, int layer, int index);

// The Xing header of a variable-bit-rate file lies in its first frame, behind
// the header and the side information: this many bytes from the frame start
// (version 1..3, mode 0..3).
int XingOffset(int version, int mode);

// "Xing", flags, frame count, byte count, 100 table-of-contents bytes, quality.
inline constexpr std::size_t XingHeaderSize = 120;

// What the bytes at a frame's Xing offset hold: no Xing header; a usable one
// (a frame count above 0); or an unusable one (cut off by the end of the bytes
// before its 120 bytes, or without a frame count). Fewer than 4 bytes cannot
// be told apart and count as unusable.
struct TXingHeader {
    enum TState { Absent, Usable, Unusable };
    TState State = Absent;
    std::uint32_t Frames = 0;
};
TXingHeader ParseXing(std::span<const std::uint8_t> bytes);

// Fraunhofer's encoders write a VBRI header instead of Xing, always this many
// bytes from the frame start (behind the header and 32 bytes of side information).
inline constexpr int VBRIOffset = 36;

// "VBRI", version, delay and quality (2 bytes each), byte count and frame
// count (4 bytes each, big-endian); the table of contents that follows is
// not needed.
inline constexpr std::size_t VBRIHeaderSize = 18;

// The counts of a VBRI header: the stream's bytes and frames.
struct TVBRIHeader {
    std::uint32_t Bytes = 0;
    std::uint32_t Frames = 0;
};
// The VBRI header at the start of bytes; nothing when there is none, when
// the bytes end inside it, or when it counts no frames.
std::optional<TVBRIHeader> ParseVBRI(std::span<const std::uint8_t> bytes);
