// The ID3v1 tag at the end of an audio file, the genre table and the accessors
// that choose between tag values and a record's defaults.
#pragma once

#include "sonotool/audio/MPEGAudio.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t ID3v1TagSize = 128;
inline constexpr std::size_t GenreCount = 126;

// The ID3v1 genre list with its common extensions, codes 0..125, as written.
// Constant-initialised, so it may be used from other static initialisers.
extern const std::array<std::string_view, GenreCount> GenreNames;

// Fills TagId, Title, Artist, Album, Year, Comment, Track and Genre from the
// 128 tag bytes (which begin with "TAG").
void ReadTag(const std::uint8_t* tag, TMPEGAudioData& data);

// TagId is exactly "TAG".
inline bool HasTag(const TMPEGAudio& audio) { return audio.Data.TagId == "TAG"; }
// The tag's artist (title); for a record without tag the default when it is
// not empty. Cut to 30 bytes.
std::string ArtistText(const TMPEGAudio& audio);
std::string TitleText(const TMPEGAudio& audio);
// The same as views into the record.
std::string_view ArtistView(const TMPEGAudio& audio);
std::string_view TitleView(const TMPEGAudio& audio);
// GenreNames[Genre], or "Unknown" for codes 126..255.
std::string GenreName(const TMPEGAudio& audio);
std::string GenreNameOf(int code);
