/*
 * Builds MPEG audio files as byte strings from specs, then optionally writes them to disk. A frame
 * spec is checked, turned into a header word through the rate tables and padded with zeros to its
 * computed length. BuildMpegFile joins the ID3v2 block, lead bytes, frames, trail and ID3v1 tag in
 * that order. The same spec gives the same bytes each time, which lets FirstFrameOffset rebuild
 * the front part just to measure it.
 */
#include "support/MpegFixture.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

// Tables of ISO/IEC 11172-3 and 13818-3, written out here independently of
// the reader's own tables.
const std::array<std::array<int, 3>, 4> kSampleRates = {{
    {0, 0, 0},
    {44100, 48000, 32000},
    {22050, 24000, 16000},
    {11025, 12000, 8000},
}};
// In these rows a rate's position is the index written into the header, so the order matters.
// Entry 0 only holds the place; BitRateIndex starts its search at 1.
const std::array<int, 15> kV1L1 = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448};
const std::array<int, 15> kV1L2 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
const std::array<int, 15> kV1L3 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
const std::array<int, 15> kV2L1 = {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256};
const std::array<int, 15> kV2L23 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

[[noreturn]] void Invalid(const std::string& what) { throw std::invalid_argument("MpegFixture: " + what); }

// Versions 2 and 3 share their rows. For MPEG-1 Layer III, 128 kbit/s gives index 9.
int BitRateIndex(const MpegFrameSpec& f)
{
    const std::array<int, 15>* row = nullptr;
    if (f.Version == 1)
        row = f.Layer == 1 ? &kV1L1 : f.Layer == 2 ? &kV1L2 : &kV1L3;
    else
        row = f.Layer == 1 ? &kV2L1 : &kV2L23;
    for (std::size_t i = 1; i < row->size(); ++i)
        if ((*row)[i] == f.BitRate)
            return static_cast<int>(i);
    Invalid("bit rate " + std::to_string(f.BitRate) + " not in the table");
}

// The version is used as a subscript here, so Check must have run first; MpegHeaderWord sees to
// that.
int SampleRateIndex(const MpegFrameSpec& f)
{
    const auto& row = kSampleRates[static_cast<std::size_t>(f.Version)];
    for (std::size_t i = 0; i < row.size(); ++i)
        if (row[i] == f.SampleRate)
            return static_cast<int>(i);
    Invalid("sample rate " + std::to_string(f.SampleRate) + " not for this version");
}

// Covers only version, layer and mode. Rates outside the tables are rejected by the two index
// lookups, when a header is built.
void Check(const MpegFrameSpec& f)
{
    if (f.Version < 1 || f.Version > 3)
        Invalid("version must be 1, 2 or 3");
    if (f.Layer < 1 || f.Layer > 3)
        Invalid("layer must be 1, 2 or 3");
    if (f.Mode < 0 || f.Mode > 3)
        Invalid("mode must be 0..3");
}

std::string BigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A small deterministic generator, so fixtures are the same on every run.
class Random {
public:
    // The + 1 gives seed 0 a non-zero state; a xorshift state of zero would stay zero.
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    std::uint8_t Byte()
    {
        // Changing a shift or the order of these steps changes the picture bytes of every
        // Id3v2Block.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<std::uint8_t>(state_ >> 8);
    }

private:
    std::uint32_t state_;
};

// Cutting or padding to an exact size keeps the fields that follow at their fixed offsets.
std::string Field(const std::string& text, std::size_t size)
{
    std::string out = text.substr(0, size);
    out.resize(size, '\0');
    return out;
}

// Counted from the start of the frame: four header bytes plus the Layer III side information of
// 32, 17 or 9 bytes. Mode 3, single channel, has the shorter one.
int XingOffsetOf(const MpegFrameSpec& f)
{
    if (f.Version == 1)
        return f.Mode == 3 ? 21 : 36;
    return f.Mode == 3 ? 13 : 21;
}

} // namespace

// The default spec gives 0xFFFB9000: version bits 11, layer bits 01, protection bit set, bit rate
// index 9. With Crc set it would be 0xFFFA9000, as that bit is inverted.
std::uint32_t MpegHeaderWord(const MpegFrameSpec& f)
{
    Check(f);
    // Version bits: 11 MPEG-1, 10 MPEG-2, 00 MPEG-2.5. Layer bits: 11 I, 10 II, 01 III.
    const std::uint32_t versionBits = f.Version == 1 ? 3u : f.Version == 2 ? 2u : 0u;
    const std::uint32_t layerBits = static_cast<std::uint32_t>(4 - f.Layer);
    return 0xFFE00000u | versionBits << 19 | layerBits << 17 | (f.Crc ? 0u : 1u) << 16 |
           static_cast<std::uint32_t>(BitRateIndex(f)) << 12 | static_cast<std::uint32_t>(SampleRateIndex(f)) << 10 |
           (f.Padding ? 1u : 0u) << 9 | static_cast<std::uint32_t>(f.Mode) << 6 | (f.Copyright ? 1u : 0u) << 3 |
           (f.Original ? 1u : 0u) << 2;
}

std::string MpegHeaderBytes(const MpegFrameSpec& frame) { return BigEndian(MpegHeaderWord(frame)); }

int MpegFrameBytes(const MpegFrameSpec& f)
{
    Check(f);
    const long long rate = f.BitRate;
    const int pad = f.Padding ? 1 : 0;
    if (f.Layer == 1)
        return static_cast<int>((12000 * rate / f.SampleRate + pad) * 4);
    if (f.Layer == 2 || f.Version == 1)
        return static_cast<int>(144000 * rate / f.SampleRate + pad);
    return static_cast<int>(72000 * rate / f.SampleRate + pad);
}

std::string MpegFrame(const MpegFrameSpec& frame)
{
    std::string out = MpegHeaderBytes(frame);
    out.resize(static_cast<std::size_t>(MpegFrameBytes(frame)), '\0');
    return out;
}

std::string Id3v1Block(const Id3v1Spec& tag)
{
    std::string out = Field(tag.Id, 3);
    out += Field(tag.Title, 30);
    out += Field(tag.Artist, 30);
    out += Field(tag.Album, 30);
    out += Field(tag.Year, 4);
    // Both branches fill 30 bytes (28 + 1 + 1 or 30), so the genre stays the last of 128.
    if (tag.Track >= 0) {
        out += Field(tag.Comment, 28);
        out += '\0';
        out += static_cast<char>(tag.Track);
    } else {
        out += Field(tag.Comment, 30);
    }
    out += static_cast<char>(tag.Genre);
    return out;
}

std::string Id3v2Block(const Id3v2Spec& tag)
{
    const MpegFrameSpec falseFrame;  // MPEG-1 Layer III, 128 kbit/s, 44100 Hz
    const std::string falseHeader = MpegHeaderBytes(falseFrame);

    // The order counts: fill, remove chance syncs, then plant. Cleaning after planting would wipe
    // the planted ones.
    Random random(tag.Seed);
    std::string picture(tag.PictureBytes, '\0');
    for (char& c : picture)
        c = static_cast<char>(random.Byte());
    // Random sync pairs could by chance be confirmed; remove them and plant our own.
    for (std::size_t i = 0; i + 1 < picture.size(); ++i)
        if (static_cast<std::uint8_t>(picture[i]) == 0xFF && (static_cast<std::uint8_t>(picture[i + 1]) & 0xE0) == 0xE0)
            picture[i + 1] = static_cast<char>(picture[i + 1] & 0x1F);
    if (tag.FalseSyncs) {
        for (std::size_t i = 499; i + 2 <= picture.size(); i += 998) {  // a sync with a reserved version
            picture[i] = static_cast<char>(0xFF);
            picture[i + 1] = static_cast<char>(0xE8);
        }
        // The planted headers lie 997 bytes apart but describe 417-byte frames, so none finds
        // another planted header where its next frame should start. A picture under 1001 bytes
        // gets no whole header.
        for (std::size_t i = 997; i + 4 <= picture.size(); i += 997)  // a whole header
            picture.replace(i, 4, falseHeader);
    }

    std::string apic;
    apic += '\0';                // text encoding
    apic += "image/jpeg";
    apic += '\0';
    apic += '\x03';              // front cover
    apic += '\0';                // empty description
    apic += picture;

    std::string frame = "APIC" + BigEndian(static_cast<std::uint32_t>(apic.size())) + std::string(2, '\0') + apic;
    // The tag size is "syncsafe": 7 bits in each of four bytes.
    const auto size = static_cast<std::uint32_t>(frame.size());
    std::string header = "ID3";
    header += '\x03';
    header += '\0';
    header += '\0';
    // The size leaves out the ten header bytes. A 1000-byte picture makes a 1024-byte frame,
    // written as 00 00 08 00.
    for (int shift : {21, 14, 7, 0})
        header += static_cast<char>((size >> shift) & 0x7F);
    return header + frame;
}

// For a 417-byte frame the result is 437 bytes long, leaving 20 zeros from the point where a
// second header would be looked for.
std::string FalseSync(const MpegFrameSpec& frame)
{
    // One frame later lies more zero filler, never a header.
    return MpegHeaderBytes(frame) + std::string(static_cast<std::size_t>(MpegFrameBytes(frame)) + 16, '\0');
}

// Must follow the order in which BuildMpegFile puts parts before the first frame.
std::size_t FirstFrameOffset(const MpegFileSpec& spec)
{
    return (spec.Id3v2 ? Id3v2Block(*spec.Id3v2).size() : 0) + spec.Lead.size();
}

std::string BuildMpegFile(const MpegFileSpec& spec)
{
    std::string out = spec.Id3v2 ? Id3v2Block(*spec.Id3v2) : std::string();
    out += spec.Lead;
    for (int i = 0; i < spec.FrameCount; ++i) {
        const auto over = spec.FrameOverrides.find(i);
        const MpegFrameSpec& f = over == spec.FrameOverrides.end() ? spec.Frame : over->second;
        std::string frame = MpegFrame(f);
        // The offset uses f, so an override of frame 0 also moves the Xing header.
        if (i == 0 && spec.Xing) {
            const XingSpec& x = *spec.Xing;
            std::string block = Field(x.Id, 4) + BigEndian(x.Flags);
            if (x.Flags & 1)
                block += BigEndian(x.Frames);
            if (x.Flags & 2)
                block += BigEndian(x.Bytes);
            // A straight-line table: entry 50 is 128 and entry 99 is 253.
            if (x.Flags & 4)
                for (int t = 0; t < 100; ++t)
                    block += static_cast<char>(t * 256 / 100);
            if (x.Flags & 8)
                block += BigEndian(x.Quality);
            const auto at = static_cast<std::size_t>(XingOffsetOf(f));
            // With all four flags the block takes 120 bytes. At offset 36 that needs 156, so a
            // 104-byte frame (32 kbit/s at 44100 Hz) throws.
            if (at + block.size() > frame.size())
                Invalid("the Xing header does not fit into the first frame");
            frame.replace(at, block.size(), block);
        }
        out += frame;
    }
    out += spec.Trail;
    if (spec.Tag)
        out += Id3v1Block(*spec.Tag);
    return out;
}

void WriteMpegFile(const std::string& path, const MpegFileSpec& spec)
{
    // Built before the file is opened, so an invalid spec throws without truncating an existing
    // file.
    const std::string bytes = BuildMpegFile(spec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("MpegFixture: cannot write " + path);
}
