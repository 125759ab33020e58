// The codec of an audio file, as a record keeps it in its format byte.
#pragma once

#include <cstdint>
#include <string_view>

// The values are stored in catalogues: never renumber one. MPEG records keep
// 0, as they always have: their layer tells MP1, MP2 or MP3.
enum class TAudioCodec : std::uint8_t {
    MPEG = 0,
    FLAC = 1,
    Vorbis = 2,
    Opus = 3,
    Speex = 4,
    AAC = 5,
    ALAC = 6,
    PCM = 7,  // WAV and AIFF
    WMA = 8,
    WavPack = 9,
    TrueAudio = 10,
    APE = 11,
    Musepack = 12,
};

inline constexpr std::uint8_t LastAudioCodec = static_cast<std::uint8_t>(TAudioCodec::Musepack);

// "FLAC", "Vorbis" and so on; for MPEG the name of the layer ("MP1", "MP2",
// "MP3"), or an empty text when the layer is unknown. A stored value past
// LastAudioCodec gives an empty text.
constexpr std::string_view CodecNameOf(std::uint8_t codec, int mpegLayer)
{
    constexpr std::string_view names[] = {"",        "FLAC",    "Vorbis",    "Opus", "Speex",   "AAC",     "ALAC",
                                          "PCM",     "WMA",     "WavPack",   "TrueAudio", "APE", "Musepack"};
    constexpr std::string_view layers[] = {"", "MP1", "MP2", "MP3"};
    if (codec == static_cast<std::uint8_t>(TAudioCodec::MPEG))
        return mpegLayer >= 1 && mpegLayer <= 3 ? layers[mpegLayer] : std::string_view();
    return codec <= LastAudioCodec ? names[codec] : std::string_view();
}
