// The ID3v2 tag at the start of an audio file (versions 2.2, 2.3 and 2.4):
// its size, so that the frame search can begin behind it, and the text
// frames a song list needs, turned into UTF-8.
#pragma once

#include "sonotool/audio/ByteSource.h"
#include "sonotool/audio/TagFields.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t ID3v2HeaderSize = 10;

// The frames' values as the tag holds them, in UTF-8 (compressed frames
// unpacked). A frame that is missing, empty or encrypted leaves its value empty.
struct TID3v2Values {
    std::string Title;    // TIT2 / TT2
    std::string Artist;   // TPE1 / TP1
    std::string Album;    // TALB / TAL
    std::string Year;     // TDRC (in 2.4 before TYER), TYER / TYE: the whole text ("2004-05-01")
    std::string Track;    // TRCK / TRK: "3/12" and the like
    std::string Genre;    // TCON / TCO: "(17)", "17", "(17)Rock", "Rock", ...
    std::string Comment;  // the first COMM / COM frame without a description

    bool Empty() const
    {
        return Title.empty() && Artist.empty() && Album.empty() && Year.empty() && Track.empty() &&
               Genre.empty() && Comment.empty();
    }
};

struct TID3v2Tag {
    int Version = 0;       // 2, 3 or 4
    std::int64_t End = 0;  // offset behind the tag: header, body and a 2.4 footer
    TID3v2Values Values;
    TTagFields Fields;  // the fields a request named
};

// The offset behind the ID3v2 tags at offset from of the bytes (several tags
// in a row are passed together); from when no tag begins there. May lie past
// the end of the bytes when a header claims more than there is.
std::int64_t ID3v2TagsEnd(TByteSource& bytes, std::int64_t from = 0);

// Reads the tag at the start of the bytes; nothing when there is none. Frames
// the values do not need are passed by their sizes without being read; a tag
// cut off by the end of the bytes gives the frames that lie whole before it.
// A failing source throws TByteReadError. With a request, the frames it names
// are kept in Fields as well (see TagFields.h).
std::optional<TID3v2Tag> ReadID3v2(TByteSource& bytes, const TFieldRequest* request = nullptr);

// A track text's number: the digits before a '/' ("3/12" gives 3); 0 when it
// holds no number or one past 255.
int ID3v2TrackNumber(std::string_view text);

// A genre text's code (0..254) and the name to show when the code table does
// not hold it: "(17)", "17", "(17)Rock" and "Rock" give 17 and no name;
// "Chiptune" gives 255 and "Chiptune".
struct TID3v2Genre {
    int Code = 255;
    std::string Name;
};
TID3v2Genre ID3v2GenreOf(std::string_view text);

// The longest start of text of at most n bytes that ends on a UTF-8
// character boundary.
std::string_view Utf8Prefix(std::string_view text, std::size_t n);
