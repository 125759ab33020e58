/*
 * Turns the 128-byte ID3v1 block into record fields and gives out the tag texts for display.
 * ReadTag copies the raw bytes first; DecodeTagTexts can then convert them to UTF-8, which may
 * make a text too long for its field, and in that case the complete text goes to audio.Whole. The
 * view functions therefore prefer the whole text to the field. Genres are stored as codes that
 * index one name table, and GenreCodeOf goes the other way, from a name to its code.
 */
#include "sonotool/audio/ID3v1.h"

#include "sonotool/audio/ID3v2.h"
#include "text/TextHelpers.h"
#include "text/Utf8.h"

#include <string_view>

// The position of a name is its code, as stored in the tag's last byte, so names must not be
// reordered, removed or inserted in the middle. The spellings listed below refer to the same
// positions.
constexpr std::array<std::string_view, GenreCount> GenreNames = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop",
    "Jazz", "Metal", "New Age", "Oldies", "Other", "Pop", "R&B", "Rap",
    "Reggae", "Rock", "Techno", "Industrial", "Alternative", "Ska", "Death Metal", "Pranks",
    "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk", "Fusion", "Trance",
    "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
    "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic",
    "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40",
    "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave",
    "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz",
    "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk", "Folk-Rock",
    "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progessive Rock", "Psychedelic Rock",
    "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic",
    "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony",
    "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba",
    "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock",
    "Drum Solo", "A capella", "Euro-House", "Dance Hall",
    // Winamp's extensions, which lame, id3lib and the tag libraries write and read.
    "Goa", "Drum & Bass", "Club-House", "Hardcore Techno", "Terror", "Indie", "BritPop", "Afro-Punk",
    "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal", "Black Metal", "Crossover",
    "Contemporary Christian", "Christian Rock", "Merengue", "Salsa", "Thrash Metal", "Anime", "JPop",
    "Synthpop", "Abstract", "Art Rock", "Baroque", "Bhangra", "Big Beat", "Breakbeat", "Chillout",
    "Downtempo", "Dub", "EBM", "Eclectic", "Electro", "Electroclash", "Emo", "Experimental", "Garage",
    "Global", "IDM", "Illbient", "Industro-Goth", "Jam Band", "Krautrock", "Leftfield", "Lounge",
    "Math Rock", "New Romantic", "Nu-Breakz", "Post-Punk", "Post-Rock", "Psytrance", "Shoegaze",
    "Space Rock", "Trop Rock", "World Music", "Neoclassical", "Audiobook", "Audio Theatre",
    "Neue Deutsche Welle", "Podcast", "Indie Rock", "G-Funk", "Dubstep", "Garage Rock", "Psybient",
};

namespace {

// Used only for looking up a code; the name shown for that code remains the one in the table.
struct TGenreSpelling {
    std::string_view Name;
    int Code;
};

// Spellings of table names that tag editors, TagLib and Winamp write: the
// corrected misspellings of the table and common variants of its names.
constexpr TGenreSpelling GenreSpellings[] = {
    {"Hip Hop", 7},
    {"Euro Techno", 25},
    {"Trip Hop", 27},
    {"Jazz-Funk", 29},
    {"Jazz Funk", 29},
    {"Alternative Rock", 40},
    {"Pop-Funk", 62},
    {"Psychedelic", 67},
    {"Show Tunes", 69},
    {"Rock 'n' Roll", 78},
    {"Rock and Roll", 78},
    {"Folk Rock", 81},
    {"Folk/Rock", 81},
    {"Fast-Fusion", 84},
    {"Bebop", 85},
    {"Avant-garde", 90},
    {"Progressive Rock", 92},
    {"Humor", 100},
    {"A Cappella", 123},
    {"Acapella", 123},
    {"A Capela", 123},
    {"Euro House", 124},
    {"Dancehall", 125},
};

} // namespace

int GenreCodeOf(std::string_view name)
{
    // Table names are tried before the variants. "Bebop" is not in the table, so the second loop
    // finds it with code 85, for which GenreNameOf returns the table's "Bebob".
    for (std::size_t code = 0; code < GenreNames.size(); ++code)
        if (SameText(GenreNames[code], name))
            return static_cast<int>(code);
    for (const TGenreSpelling& spelling : GenreSpellings)
        if (SameText(spelling.Name, name))
            return spelling.Code;
    return -1;
}

namespace {
// Layout of the 128-byte block.
constexpr std::size_t TitleOffset = 3;
// Each offset is the one before it plus that field's size: 3 + 30 = 33, 33 + 30 = 63, 63 + 30 =
// 93, 93 + 4 = 97, and 97 + 30 = 127 for the genre.
constexpr std::size_t ArtistOffset = 33;
constexpr std::size_t AlbumOffset = 63;
constexpr std::size_t YearOffset = 93;
constexpr std::size_t CommentOffset = 97;
constexpr std::size_t TextSize = 30;
constexpr std::size_t YearSize = 4;
// The marker and the track lie inside the comment field, as its last two bytes: 97 + 28 = 125 and
// 97 + 29 = 126.
constexpr std::size_t V11MarkerOffset = 125;
constexpr std::size_t TrackOffset = 126;
constexpr std::size_t GenreOffset = 127;

// The view points into the tag's own bytes and may contain zeros, so it is valid only as long as
// that buffer.
std::string_view Field(const std::uint8_t* tag, std::size_t offset, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(tag) + offset, size);
}

std::string TrimmedField(const std::uint8_t* tag, std::size_t offset, std::size_t size)
{
    return TrimRightValue(Field(tag, offset, size));
}
} // namespace

// All 128 bytes at tag must be readable. The first three are stored as TagId without being
// compared with anything, so the caller has to judge whether this is a tag.
void ReadTag(const std::uint8_t* tag, TMPEGAudioData& data)
{
    data.TagId = TrimmedField(tag, 0, 3);
    data.Title = TrimmedField(tag, TitleOffset, TextSize);
    data.Artist = TrimmedField(tag, ArtistOffset, TextSize);
    data.Album = TrimmedField(tag, AlbumOffset, TextSize);
    // Unlike the other texts, the year is taken untrimmed, with all four of its bytes.
    data.Year = Field(tag, YearOffset, YearSize);
    // The comment takes all 30 bytes; in ID3v1.1 a zero at byte 125 ends it
    // and byte 126 holds the track number. The zero also ends the trimmed text.
    data.Comment = TrimmedField(tag, CommentOffset, TextSize);
    // When byte 125 is not zero the comment runs through byte 126, which is then a letter and must
    // not be taken for a track number.
    data.Track = tag[V11MarkerOffset] == 0 ? tag[TrackOffset] : 0;
    data.Genre = tag[GenreOffset];
}

namespace {

// A field's text in UTF-8; whole gets the converted value when the field
// cannot hold all of it.
template <std::size_t N>
void DecodeField(ShortString<N>& field, std::string* whole, const TEightBitDecoder& decoder)
{
    // Text that is already ASCII or valid UTF-8 is left alone, so converted text is not converted
    // a second time.
    const std::string_view text = field.View();
    if (IsAsciiText(text) || IsValidUtf8(text))
        return;
    // The conversion must come before the assignment, because text is a view into field. With N =
    // 30, thirty Latin-1 bytes for accented letters grow to 60 bytes of UTF-8: the field gets a
    // prefix and whole gets all 60.
    const std::string utf8 = decoder.ToUtf8(text);
    field = Utf8Prefix(utf8, N);
    if (whole && utf8.size() > N)
        *whole = utf8;
}

} // namespace

void DecodeTagTexts(TMPEGAudio& audio, const TEightBitDecoder& decoder)
{
    if (!HasTag(audio) || !decoder.Converts())
        return;
    TMPEGAudioData& d = audio.Data;
    TWholeTexts& whole = audio.Whole;
    // A field with a whole value beside it came from an ID3v2 tag.
    if (whole.Title.empty())
        DecodeField(d.Title, &whole.Title, decoder);
    if (whole.Artist.empty())
        DecodeField(d.Artist, &whole.Artist, decoder);
    if (whole.Album.empty())
        DecodeField(d.Album, &whole.Album, decoder);
    if (whole.Comment.empty())
        DecodeField(d.Comment, &whole.Comment, decoder);
    // The year has no whole text beside it, so whatever does not fit the field after conversion is
    // dropped.
    DecodeField(d.Year, nullptr, decoder);
}

namespace {
// An empty whole text means that the field already holds everything. The returned view points into
// the record, so it must not outlive the record or a change to it.
template <std::size_t N>
std::string_view WholeOr(const std::string& whole, const ShortString<N>& field)
{
    return whole.empty() ? field.View() : std::string_view(whole);
}
} // namespace

std::string_view TagArtistView(const TMPEGAudio& audio) { return WholeOr(audio.Whole.Artist, audio.Data.Artist); }
std::string_view TagTitleView(const TMPEGAudio& audio) { return WholeOr(audio.Whole.Title, audio.Data.Title); }
std::string_view AlbumView(const TMPEGAudio& audio) { return WholeOr(audio.Whole.Album, audio.Data.Album); }
std::string_view CommentView(const TMPEGAudio& audio) { return WholeOr(audio.Whole.Comment, audio.Data.Comment); }

std::string_view ArtistView(const TMPEGAudio& audio)
{
    // The default replaces the artist only in a record without a tag. Artist and title are decided
    // separately, so one can come from its default while the other comes from the record.
    if (HasTag(audio) || audio.ReadOptions.DefaultArtist.empty())
        return TagArtistView(audio);
    // The default is cut to 30 bytes, the size of an ID3v1 text field; a shorter one is returned
    // unchanged.
    return std::string_view(audio.ReadOptions.DefaultArtist).substr(0, 30);
}

std::string_view TitleView(const TMPEGAudio& audio)
{
    if (HasTag(audio) || audio.ReadOptions.DefaultTitle.empty())
        return TagTitleView(audio);
    return std::string_view(audio.ReadOptions.DefaultTitle).substr(0, 30);
}

std::string_view GenreView(const TMPEGAudio& audio)
{
    // A genre given as text takes precedence over the code. Without one, a code beyond the table,
    // such as 255, reads as "Unknown".
    if (!audio.Whole.Genre.empty())
        return audio.Whole.Genre;
    return audio.Data.Genre < GenreCount ? GenreNames[audio.Data.Genre] : std::string_view("Unknown");
}

std::string ArtistText(const TMPEGAudio& audio) { return std::string(ArtistView(audio)); }
std::string TitleText(const TMPEGAudio& audio) { return std::string(TitleView(audio)); }

std::string GenreNameOf(int code)
{
    // The code is signed here, so both ends are tested: the -1 that GenreCodeOf returns for an
    // unknown name gives "Unknown" instead of a read before the table.
    if (code >= 0 && code < static_cast<int>(GenreCount))
        return std::string(GenreNames[static_cast<std::size_t>(code)]);
    return "Unknown";
}

std::string GenreName(const TMPEGAudio& audio) { return std::string(GenreView(audio)); }
