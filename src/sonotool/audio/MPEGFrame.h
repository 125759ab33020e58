// The MPEG audio frame header: decoding one header word and the frame size.
#pragma once

#include "sonotool/audio/MPEGAudio.h"

#include <cstdint>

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
