// The ID3v1 tag at the end of an audio file, the genre table and the accessors
// that choose between tag values and a record's defaults.
#pragma once

#include "sonotool/audio/MPEGAudio.h"
#include "text/EightBitText.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::size_t ID3v1TagSize = 128;
inline constexpr std::size_t GenreCount = 192;

// The ID3v1 genre list with its common extensions (0..125) and Winamp's
// (126..191), as written.
// Constant-initialised, so it may be used from other static initialisers.
extern const std::array<std::string_view, GenreCount> GenreNames;

// The code of a genre name, in any case: a name of the table, or one of the
// spellings other programs use for it ("Progressive Rock" for "Progessive
// Rock", "Dancehall" for "Dance Hall"); -1 for any other name. Documents
// keep showing the table's names.
int GenreCodeOf(std::string_view name);

// Fills TagId, Title, Artist, Album, Year, Comment, Track and Genre from the
// 128 tag bytes (which begin with "TAG").
void ReadTag(const std::uint8_t* tag, TMPEGAudioData& data);

// Puts the tag texts of a record just read (Title, Artist, Album, Comment,
// Year) that are not valid UTF-8 into UTF-8 through decoder. ID3v2 tags and
// the tags of other formats give UTF-8, so these are the ID3v1 texts; valid
// UTF-8 stays as it is. A text the conversion makes longer than its field
// keeps its whole value in Whole, the field its start, cut between
// characters. Nothing changes for a record without tag or a decoder that
// converts nothing.
void DecodeTagTexts(TMPEGAudio& audio, const TEightBitDecoder& decoder);

// TagId is exactly "TAG" (a record filled from either tag).
inline bool HasTag(const TMPEGAudio& audio) { return audio.Data.TagId == "TAG"; }
// A tag text of the record: the whole value when Whole holds one, else the field.
std::string_view TagArtistView(const TMPEGAudio& audio);
std::string_view TagTitleView(const TMPEGAudio& audio);
std::string_view AlbumView(const TMPEGAudio& audio);
std::string_view CommentView(const TMPEGAudio& audio);
// The tag's artist (title), whole; for a record without tag the default when
// it is not empty, cut to 30 bytes.
std::string ArtistText(const TMPEGAudio& audio);
std::string TitleText(const TMPEGAudio& audio);
// The same as views into the record.
std::string_view ArtistView(const TMPEGAudio& audio);
std::string_view TitleView(const TMPEGAudio& audio);
// The genre name of an ID3v2 tag that the table does not hold (Whole.Genre),
// else GenreNames[Genre], or "Unknown" for codes 192..255.
std::string GenreName(const TMPEGAudio& audio);
std::string_view GenreView(const TMPEGAudio& audio);
std::string GenreNameOf(int code);
