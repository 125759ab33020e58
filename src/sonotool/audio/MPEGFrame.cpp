/*
 * Decodes an MPEG frame header word into the record and reads the frame counts of Xing and VBRI
 * headers. ParseHeader cuts the word into bit fields, maps them through the tables to version,
 * layer, sample rate and bit rate, and from these works out duration and frame length. The reader
 * then asks XingOffset where to look in the frame and passes the bytes to ParseXing and, when no
 * Xing header is there, to ParseVBRI. A count from either replaces the constant-rate duration and
 * frame length.
 */
#include "sonotool/audio/MPEGFrame.h"

#include "sonotool/audio/ByteOrder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

// The header word, bit 31 first:
//   AAAAAAAA AAABBCCD EEEEFFGH IIJJKLMM
//   A sync (11 bits set)   B version   C layer   D protection (1 = no CRC)
//   E bit-rate index       F sample-rate index   G padding   H private
//   I channel mode         J mode extension      K copyright L original
//   M emphasis
constexpr std::uint32_t SyncMask = 0xFFE00000u;
constexpr int VersionShift = 19, LayerShift = 17, ProtectionShift = 16;
constexpr int BitRateShift = 12, SampleRateShift = 10, PaddingShift = 9;
constexpr int ModeShift = 6, CopyrightShift = 3, OriginalShift = 2;

// The mask applies after the shift, so it gives the field's width: 3 takes two bits, 15 takes
// four.
constexpr std::uint32_t Bits(std::uint32_t word, int shift, std::uint32_t mask)
{
    return (word >> shift) & mask;
}

// Version bits 00, 01, 10, 11 -> MPEG-2.5, reserved, MPEG-2, MPEG-1.
constexpr std::array<std::uint8_t, 4> VersionOfBits = {3, 0, 2, 1};

// Sample rates by version (1..3) and index.
constexpr std::array<std::array<int, 4>, 4> SampleRates = {{
    {0, 0, 0, 0},
    {44100, 48000, 32000, 0},
    {22050, 24000, 16000, 0},
    {11025, 12000, 8000, 0},
}};

// Bit rates in kbit/s by index 0..15; index 0 (free format) and 15 give 0.
using TBitRateRow = std::array<int, 16>;
constexpr TBitRateRow Mpeg1Layer1 = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0};
constexpr TBitRateRow Mpeg1Layer2 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
constexpr TBitRateRow Mpeg1Layer3 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
// MPEG-2 and MPEG-2.5.
constexpr TBitRateRow Mpeg2Layer1 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0};
constexpr TBitRateRow Mpeg2Layer23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

constexpr std::uint16_t MaxDuration = std::numeric_limits<std::uint16_t>::max();

} // namespace

int SampleRateOf(int version, int index)
{
    // Version 0 means unknown; its table row only lets the version serve directly as an index.
    if (version < 1 || version > 3 || index < 0 || index > 3)
        return 0;
    return SampleRates[static_cast<std::size_t>(version)][static_cast<std::size_t>(index)];
}

int BitRateOf(int version, int layer, int index)
{
    if (version < 1 || version > 3 || layer < 1 || layer > 3 || index < 0 || index > 15)
        return 0;
    const TBitRateRow* row = nullptr;
    if (version == 1)
        row = layer == 1 ? &Mpeg1Layer1 : layer == 2 ? &Mpeg1Layer2 : &Mpeg1Layer3;
    else
        row = layer == 1 ? &Mpeg2Layer1 : &Mpeg2Layer23;
    return (*row)[static_cast<std::size_t>(index)];
}

int SamplesPerFrame(int layer, int version)
{
    switch (layer) {
    case 1: return 384;
    case 2: return 1152;
    case 3: return version == 1 ? 1152 : 576;
    default: return 0;
    }
}

int FrameLength(int layer, int version, int sampleRate, int bitRate, int padding)
{
    if (sampleRate <= 0)
        return 0;
    const long long rate = bitRate;
    if (layer == 1)
        return static_cast<int>((12000 * rate / sampleRate + padding) * 4);
    // For 128 kbit/s at 44100 Hz, 18432000 / 44100 is cut to 417 bytes, or 418 with padding.
    if (layer == 2 || (layer == 3 && version == 1))
        return static_cast<int>(144000 * rate / sampleRate + padding);
    if (layer == 3)
        return static_cast<int>(72000 * rate / sampleRate + padding);
    return 0;
}

bool ParseHeader(std::uint32_t word, TMPEGAudioData& d, std::int64_t audioBytes)
{
    // The header fields are cleared first, so that a rejected word leaves none of an earlier
    // header's values behind.
    d.Version = 0;
    d.Layer = 0;
    d.SampleRate = 0;
    d.Mode = 0;
    d.Copyright = 0;
    d.Original = 0;
    d.Protection = 0;
    d.Padding = 0;
    d.BitRate = 0;
    d.FrameLength = 0;
    if ((word & SyncMask) != SyncMask)
        return false;

    d.Version = VersionOfBits[Bits(word, VersionShift, 3)];
    // The reserved version has no table rows. The sample rate is still 0 here, so the validity
    // test gives false.
    if (d.Version == 0)
        return IsValidRecord(d);
    const std::uint32_t layerBits = Bits(word, LayerShift, 3);
    // The bits count downwards: 3 is Layer I, 2 is Layer II, 1 is Layer III, and 0 is reserved.
    d.Layer = layerBits == 0 ? 0 : static_cast<std::uint8_t>(4 - layerBits);
    d.SampleRate = SampleRateOf(d.Version, static_cast<int>(Bits(word, SampleRateShift, 3)));
    d.Protection = static_cast<std::uint8_t>(Bits(word, ProtectionShift, 1));
    d.Copyright = static_cast<std::uint8_t>(Bits(word, CopyrightShift, 1));
    d.Original = static_cast<std::uint8_t>(Bits(word, OriginalShift, 1));
    d.Mode = static_cast<std::uint8_t>(Bits(word, ModeShift, 3));
    d.Padding = static_cast<std::uint8_t>(Bits(word, PaddingShift, 1));
    // The row depends on version and layer, so both must be decoded before this.
    d.BitRate = BitRateOf(d.Version, d.Layer, static_cast<int>(Bits(word, BitRateShift, 15)));

    // A 16-bit field: anything longer than 65535 s is stored as 65535.
    if (d.BitRate != 0) {
        // Bytes times 8 over bits per second, rounded down: 4000000 bytes at 128 kbit/s last 250
        // s. The 64-bit type keeps the product from overflowing for large files.
        const std::int64_t seconds = std::max<std::int64_t>(audioBytes, 0) * 8 / (std::int64_t{d.BitRate} * 1000);
        d.Duration = static_cast<std::uint16_t>(std::min<std::int64_t>(seconds, MaxDuration));
    } else {
        d.Duration = 0;
    }
    // The tables allow at most 2881 bytes (Layer II at 160 kbit/s and 8000 Hz, padded), so the
    // cast loses nothing.
    d.FrameLength = static_cast<std::uint16_t>(FrameLength(d.Layer, d.Version, d.SampleRate, d.BitRate, d.Padding));
    // The test also looks at FileSize and FileDate, which are not set here: the caller must fill
    // them in first, or even a good header is refused.
    return IsValidRecord(d);
}

bool ParseHeader(std::uint32_t word, TMPEGAudioData& data)
{
    return ParseHeader(word, data, data.FileSize);
}

int XingOffset(int version, int mode)
{
    constexpr int SingleChannel = 3;
    // The 4 header bytes plus the side information, which is 32 bytes for MPEG-1 and 17 for one
    // channel; the later versions have 17 and 9.
    if (version == 1)
        return mode == SingleChannel ? 21 : 36;
    return mode == SingleChannel ? 13 : 21;
}

TXingHeader ParseXing(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t IdSize = 4;
    // Flag bits: 1 frame count, 2 byte count, 4 table of contents, 8 quality;
    // each field is present when its bit is set, in that order. Only the frame
    // count, which comes first, is used.
    constexpr std::uint32_t FramesFlag = 1;
    if (bytes.size() < IdSize)
        return {TXingHeader::Unusable};
    if (std::memcmp(bytes.data(), "Xing", IdSize) != 0)
        return {TXingHeader::Absent};
    if (bytes.size() < XingHeaderSize)
        return {TXingHeader::Unusable};
    const std::uint32_t flags = BigEndian32(bytes.data() + IdSize);
    // The count lies at offset 8, behind the name and the flags. Without its flag those bytes
    // belong to another field, so the count is taken as 0.
    const std::uint32_t frames = (flags & FramesFlag) ? BigEndian32(bytes.data() + IdSize + 4) : 0;
    if (frames == 0)
        return {TXingHeader::Unusable};
    return {TXingHeader::Usable, frames};
}

std::optional<TVBRIHeader> ParseVBRI(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t IdSize = 4;
    constexpr std::size_t BytesOffset = 10;
    constexpr std::size_t FramesOffset = 14;
    if (bytes.size() < VBRIHeaderSize || std::memcmp(bytes.data(), "VBRI", IdSize) != 0)
        return std::nullopt;
    const TVBRIHeader vbri{BigEndian32(bytes.data() + BytesOffset), BigEndian32(bytes.data() + FramesOffset)};
    // The reader divides the stream's bytes by this count, so a zero must not get through.
    if (vbri.Frames == 0)
        return std::nullopt;
    return vbri;
}
