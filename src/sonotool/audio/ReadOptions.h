// How audio files are read into records: the one value that travels from the
// settings through generation, export and the audio list to every record.
#pragma once

#include "sonotool/audio/TagFields.h"

#include <memory>
#include <string>

// Which tag fills a record's tag fields when a file is read; the values are
// those of the settings file.
enum class TTagSource : int {
    ID3v1Only = 0,   // the ID3v1 tag at the end of the file, as always
    ID3v2First = 1,  // each field from the ID3v2 tag, else from the ID3v1 tag
    ID3v1First = 2,  // each field from the ID3v1 tag, else from the ID3v2 tag
};

// The tag choice a stored number stands for: 1 and 2 as named, anything else
// ID3v1Only.
constexpr TTagSource TagSourceOf(int value)
{
    return value == 1 || value == 2 ? static_cast<TTagSource>(value) : TTagSource::ID3v1Only;
}

struct TReadOptions {
    TTagSource TagSource = TTagSource::ID3v1Only;
    // Shown for a record without tag when not empty (ArtistText, TitleText).
    std::string DefaultArtist = "UNKNOWN ARTIST";
    std::string DefaultTitle = "Unknown Title";
    // The 8-bit encoding of ID3v1 texts that are not valid UTF-8, named as
    // iconv knows it ("Windows-1252"); empty: the bytes as stored.
    std::string ID3v1Encoding{};
    // The tag fields beyond the record's own that the run's styles use; none
    // when null. Set per run, never stored in the settings.
    std::shared_ptr<const TFieldRequest> Fields{};

    bool operator==(const TReadOptions&) const = default;
};

// The fields a read is to keep: null when none is asked for.
inline const TFieldRequest* FieldRequestOf(const TReadOptions& options)
{
    return options.Fields && !options.Fields->Empty() ? options.Fields.get() : nullptr;
}
