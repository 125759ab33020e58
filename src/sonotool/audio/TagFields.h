// Tag fields beyond the record's own (album artist, disc, composer and any
// field asked for by name), read only when a style of the run uses them.
//
// Fields are named as TagLib names them across formats ("ALBUMARTIST",
// "DISCNUMBER", "REPLAYGAIN_TRACK_GAIN", ...). The ID3v2 reader maps its
// frames onto the same names (TPE2 is ALBUMARTIST, a TXXX frame is its
// description in upper case, the MusicBrainz UFID is MUSICBRAINZ_TRACKID);
// a raw frame name such as "TPE2" may be asked for too.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The field names a run asks for, in upper case, each once; or every field
// the file has (a catalogue keeps them all).
class TFieldRequest {
public:
    // Adds a name (any case; blanks around it dropped); an empty name adds nothing.
    void Add(std::string_view name);
    // Asks for every field under its field name (raw frame IDs only as added).
    void AddAll() { all_ = true; }
    bool All() const { return all_; }
    // True for a name added, or for any field name when All.
    bool Wants(std::string_view upperName) const;
    // True for a name added, whatever All says.
    bool Named(std::string_view upperName) const;
    bool Empty() const { return names_.empty() && !all_; }
    const std::vector<std::string>& Names() const { return names_; }

private:
    std::vector<std::string> names_;
    bool all_ = false;
};

// The values found for a request: each asked-for name the file has, with its
// first value in UTF-8.
struct TTagFields {
    struct TField {
        std::string Name;  // upper case, as asked for
        std::string Value;
    };
    std::vector<TField> Fields;

    // The value of a field (name in any case); empty when the file lacks it.
    std::string_view Value(std::string_view name) const;
    // Sets a field's value unless the field has one already, or the fields
    // hold MaxFields or MaxBytes already.
    void AddOnce(std::string_view upperName, std::string_view value);
    // What one file's fields may take: a tag of thousands of frames keeps its
    // fields up to there (a file has some dozens), and adding stays quick.
    static constexpr std::size_t MaxFields = 1000;
    static constexpr std::size_t MaxBytes = std::size_t{1} << 20;

private:
    std::size_t bytes_ = 0;
};

// The names the items of album artist, disc, totals and composer read.
inline constexpr std::string_view AlbumArtistField = "ALBUMARTIST";
inline constexpr std::string_view ComposerField = "COMPOSER";
inline constexpr std::string_view DiscNumberField = "DISCNUMBER";
inline constexpr std::string_view TrackNumberField = "TRACKNUMBER";
// Totals some formats keep apart from the number ("1" and "2" in place of "1/2").
inline constexpr std::string_view DiscTotalFields[] = {"DISCTOTAL", "TOTALDISCS"};
inline constexpr std::string_view TrackTotalFields[] = {"TRACKTOTAL", "TOTALTRACKS"};

// The number a "n/m" text begins with, and the one after its slash; 0 when
// there is none (or it passes 65535).
int NumberBeforeSlash(std::string_view text);
int NumberAfterSlash(std::string_view text);
// The disc number, disc count and track count of the fields: a count from
// the number's "n/m" text, else from the separate total fields.
int DiscNumberOf(const TTagFields& fields);
int DiscTotalOf(const TTagFields& fields);
int TrackTotalOf(const TTagFields& fields);

// The field name an ID3v2 frame (2.2 three-letter or 2.3/2.4 four-letter
// ID) stands for; empty for a frame without one (TXXX, UFID and COMM are
// named by their contents).
std::string_view FieldNameOfFrame(std::string_view frameId);
// The field name of a TXXX frame's description: its upper case, or the name
// TagLib gives the MusicBrainz and AcoustID descriptions.
std::string FieldNameOfDescription(std::string_view description);
// The owner of the UFID frame that holds the MusicBrainz recording ID
// (MUSICBRAINZ_TRACKID).
inline constexpr std::string_view MusicBrainzOwner = "http://musicbrainz.org";
inline constexpr std::string_view MusicBrainzTrackField = "MUSICBRAINZ_TRACKID";
