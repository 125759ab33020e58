#include "sonotool/audio/AudioSignature.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

// True when head holds text at offset at.
bool Holds(std::span<const std::uint8_t> head, std::size_t at, std::string_view text)
{
    return head.size() >= at + text.size() && std::memcmp(head.data() + at, text.data(), text.size()) == 0;
}

// The ASF header object's GUID, 75B22630-668E-11CF-A6D9-00AA0062CE6C, as it is stored.
constexpr std::array<std::uint8_t, 16> ASFHeaderGuid{0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                      0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};

// An Ogg page header: "OggS", version, flags, granule position (8 bytes),
// serial number, page number, checksum (4 bytes each), the number of
// segments at offset 26, then the segment table; the first packet follows.
constexpr std::size_t OggSegmentCountOffset = 26;
constexpr std::size_t OggSegmentTableOffset = 27;

// The codec of an Ogg stream by the name its first packet begins with.
TAudioCodec OggCodec(std::span<const std::uint8_t> head)
{
    if (head.size() <= OggSegmentCountOffset)
        return TAudioCodec::MPEG;
    const std::size_t packet = OggSegmentTableOffset + head[OggSegmentCountOffset];
    struct TPacketName {
        std::string_view Name;
        TAudioCodec Codec;
    };
    static constexpr std::array<TPacketName, 4> names{{
        {"\x01vorbis", TAudioCodec::Vorbis},
        {"OpusHead", TAudioCodec::Opus},
        {"Speex   ", TAudioCodec::Speex},
        {"\x7F" "FLAC", TAudioCodec::FLAC},
    }};
    for (const TPacketName& name : names)
        if (Holds(head, packet, name.Name))
            return name.Codec;
    return TAudioCodec::MPEG;
}

} // namespace

TAudioSignature AudioSignatureOf(std::span<const std::uint8_t> head)
{
    using C = TAudioContainer;
    if (Holds(head, 0, "fLaC"))
        return {C::FLAC, TAudioCodec::FLAC};
    if (Holds(head, 0, "OggS"))
        return {C::Ogg, OggCodec(head)};
    if (Holds(head, 4, "ftyp"))
        return {C::MP4, TAudioCodec::AAC};
    if (Holds(head, 0, "RIFF") && Holds(head, 8, "WAVE"))
        return {C::WAV, TAudioCodec::PCM};
    if (Holds(head, 0, "FORM") && (Holds(head, 8, "AIFF") || Holds(head, 8, "AIFC")))
        return {C::AIFF, TAudioCodec::PCM};
    if (head.size() >= ASFHeaderGuid.size() && std::ranges::equal(head.first(ASFHeaderGuid.size()), ASFHeaderGuid))
        return {C::ASF, TAudioCodec::WMA};
    if (Holds(head, 0, "wvpk"))
        return {C::WavPack, TAudioCodec::WavPack};
    if (Holds(head, 0, "TTA1"))
        return {C::TrueAudio, TAudioCodec::TrueAudio};
    if (Holds(head, 0, "MAC "))
        return {C::APE, TAudioCodec::APE};
    if (Holds(head, 0, "MPCK") || Holds(head, 0, "MP+"))
        return {C::Musepack, TAudioCodec::Musepack};
    if (Holds(head, 0, "\x1A\x45\xDF\xA3"))
        return {C::Matroska, TAudioCodec::MPEG};
    return {};
}

TAudioSignature AudioSignatureAt(TByteSource& bytes, std::int64_t start)
{
    if (start < 0 || start >= bytes.Size())
        return {};
    std::array<std::uint8_t, AudioSignatureSize> head{};
    const auto n = static_cast<std::size_t>(
        std::min<std::int64_t>(bytes.Size() - start, static_cast<std::int64_t>(head.size())));
    bytes.ReadAt(start, head.data(), n);
    return AudioSignatureOf(std::span(head.data(), n));
}
