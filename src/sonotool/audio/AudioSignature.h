// Audio containers other than bare MPEG audio, known by the fixed bytes at
// their start: the reader tells them before it searches for MPEG frames, so
// that frame look-alikes inside them are never taken for MPEG audio.
#pragma once

#include "sonotool/audio/AudioFormat.h"
#include "sonotool/audio/ByteSource.h"

#include <cstddef>
#include <cstdint>
#include <span>

enum class TAudioContainer : std::uint8_t {
    None,      // no signature: MPEG audio or not audio at all
    FLAC,      // "fLaC"
    Ogg,       // "OggS": the codec follows from the first packet
    MP4,       // "ftyp" at offset 4
    WAV,       // "RIFF" size "WAVE"
    AIFF,      // "FORM" size "AIFF" or "AIFC"
    ASF,       // the ASF header object's GUID
    WavPack,   // "wvpk"
    TrueAudio, // "TTA1"
    APE,       // "MAC "
    Musepack,  // "MPCK" (stream version 8) or "MP+" (version 7)
    Matroska,  // the EBML header's ID, 1A 45 DF A3 (Matroska and WebM): may carry
               // MPEG audio, but no reader here reads the container
};

struct TAudioSignature {
    TAudioContainer Container = TAudioContainer::None;
    // The codec the signature tells: for MP4 AAC until the file says ALAC;
    // for an Ogg stream of an unknown codec TAudioCodec::MPEG, as for None.
    TAudioCodec Codec = TAudioCodec::MPEG;

    // A container: its bytes are never searched for MPEG frames.
    bool Recognised() const { return Container != TAudioContainer::None; }
    // A container that TagLib reads.
    bool Readable() const { return Recognised() && Container != TAudioContainer::Matroska; }
};

// How many bytes from the container's start decide its signature: an Ogg
// page header with the longest segment table and the first packet's name.
inline constexpr std::size_t AudioSignatureSize = 27 + 255 + 8;

// The signature at the start of head, which holds the first bytes of the
// container (AudioSignatureSize of them, or fewer when the file is shorter).
TAudioSignature AudioSignatureOf(std::span<const std::uint8_t> head);

// The signature of the container that begins at offset start of the bytes;
// None when start lies at or past their end. A failing source throws
// TByteReadError.
TAudioSignature AudioSignatureAt(TByteSource& bytes, std::int64_t start);
