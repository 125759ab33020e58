/*
 * Collects the tag fields a caller asks for, answers lookups by field name or frame ID, and
 * derives disc and track numbers from the stored texts. Names are brought to upper case on the way
 * in: requests by Add, descriptions by FieldNameOfDescription, while AddOnce relies on its caller
 * for that. Two constant tables map frame IDs and known descriptions to shared field names, so
 * that Value can find a field under either kind of name.
 */
#include "sonotool/audio/TagFields.h"

#include "text/TextHelpers.h"

#include <algorithm>
#include <array>
#include <span>

void TFieldRequest::Add(std::string_view name)
{
    std::string upper = UpperCase(TrimSpaces(name));
    if (upper.empty())
        return;
    // Wants is also true when all fields are wanted, so in that case no name is stored and Named
    // will not find it.
    if (!Wants(upper))
        names_.push_back(std::move(upper));
}

bool TFieldRequest::Named(std::string_view upperName) const
{
    return std::find(names_.begin(), names_.end(), upperName) != names_.end();
}

bool TFieldRequest::Wants(std::string_view upperName) const { return all_ || Named(upperName); }

std::string_view TTagFields::Value(std::string_view name) const
{
    // A field stored under the very name asked for wins over the frame table. With no TPE2 field
    // stored, "tpe2" becomes TPE2, maps to ALBUMARTIST and returns that field's value.
    for (const TField& field : Fields)
        if (CompareTextNoCase(field.Name, name) == 0)
            return field.Value;
    // Fields kept under their field names answer for the frame IDs too.
    const std::string upper = UpperCase(name);
    if (const std::string_view field = FieldNameOfFrame(upper); !field.empty())
        for (const TField& f : Fields)
            if (f.Name == field)
                return f.Value;
    return {};
}

void TTagFields::AddOnce(std::string_view upperName, std::string_view value)
{
    // A field that would pass either limit is dropped whole, never cut; a smaller one that comes
    // later may still fit the byte limit. Names count towards the bytes as well as values.
    if (value.empty() || upperName.empty() || Fields.size() >= MaxFields
        || bytes_ + upperName.size() + value.size() > MaxBytes)
        return;
    // The first value stored under a name stays. The comparison is exact, so a name not in upper
    // case would slip in as a second field.
    for (const TField& field : Fields)
        if (field.Name == upperName)
            return;
    bytes_ += upperName.size() + value.size();
    Fields.push_back({std::string(upperName), std::string(value)});
}

namespace {

constexpr int MaxNumber = 65535;

// The decimal number at the start of text (blanks before it passed); 0 when
// there is none or it passes MaxNumber.
int LeadingNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    int n = 0;
    std::size_t digits = 0;
    for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
        n = n * 10 + (text[digits] - '0');
        // Checking after every digit keeps n from overflowing however long the digits run: before
        // a step it is at most 65535, after it at most 655359. "65536" gives 0, not the limit.
        if (n > MaxNumber)
            return 0;
    }
    return n;
}

int TotalOf(const TTagFields& fields, std::string_view numberField, std::span<const std::string_view> totalFields)
{
    // A total written with the number comes first: "3/12" gives 12. For "3" or "3/0" the separate
    // total fields are tried in their order, and the first above 0 is used.
    if (const int total = NumberAfterSlash(fields.Value(numberField)); total > 0)
        return total;
    for (const std::string_view name : totalFields)
        if (const int total = LeadingNumber(fields.Value(name)); total > 0)
            return total;
    return 0;
}

// Several IDs may share one field, as TDRC and TYER both give DATE, so a field name does not lead
// back to a single frame.
struct TFrameName {
    std::string_view Id;    // 2.3 and 2.4
    std::string_view Id22;  // 2.2, where there is one
    std::string_view Field;
};

// The frames TagLib names, by the names it gives them.
constexpr std::array<TFrameName, 56> FrameNames = {{
    {"TALB", "TAL", "ALBUM"},
    {"TBPM", "TBP", "BPM"},
    {"TCOM", "TCM", "COMPOSER"},
    {"TCON", "TCO", "GENRE"},
    {"TCOP", "TCR", "COPYRIGHT"},
    {"TDEN", "", "ENCODINGTIME"},
    {"TDLY", "TDY", "PLAYLISTDELAY"},
    {"TDOR", "TOR", "ORIGINALDATE"},
    {"TDRC", "", "DATE"},
    {"TYER", "TYE", "DATE"},
    {"TDRL", "", "RELEASEDATE"},
    {"TDTG", "", "TAGGINGDATE"},
    {"TENC", "TEN", "ENCODEDBY"},
    {"TEXT", "TXT", "LYRICIST"},
    {"TFLT", "TFT", "FILETYPE"},
    {"TIT1", "TT1", "CONTENTGROUP"},
    {"TIT2", "TT2", "TITLE"},
    {"TIT3", "TT3", "SUBTITLE"},
    {"TKEY", "TKE", "INITIALKEY"},
    {"TLAN", "TLA", "LANGUAGE"},
    {"TLEN", "TLE", "LENGTH"},
    {"TMED", "TMT", "MEDIA"},
    {"TMOO", "", "MOOD"},
    {"TOAL", "TOT", "ORIGINALALBUM"},
    {"TOFN", "TOF", "ORIGINALFILENAME"},
    {"TOLY", "TOL", "ORIGINALLYRICIST"},
    {"TOPE", "TOA", "ORIGINALARTIST"},
    {"TOWN", "", "OWNER"},
    {"TPE1", "TP1", "ARTIST"},
    {"TPE2", "TP2", "ALBUMARTIST"},
    {"TPE3", "TP3", "CONDUCTOR"},
    {"TPE4", "TP4", "REMIXER"},
    {"TPOS", "TPA", "DISCNUMBER"},
    {"TPRO", "", "PRODUCEDNOTICE"},
    {"TPUB", "TPB", "LABEL"},
    {"TRCK", "TRK", "TRACKNUMBER"},
    {"TRSN", "", "RADIOSTATION"},
    {"TRSO", "", "RADIOSTATIONOWNER"},
    {"TSOA", "", "ALBUMSORT"},
    {"TSOC", "", "COMPOSERSORT"},
    {"TSOP", "", "ARTISTSORT"},
    {"TSOT", "", "TITLESORT"},
    {"TSO2", "TS2", "ALBUMARTISTSORT"},
    {"TSRC", "TRC", "ISRC"},
    {"TSSE", "TSS", "ENCODING"},
    {"TSST", "", "DISCSUBTITLE"},
    {"WCOP", "WCP", "COPYRIGHTURL"},
    {"WOAF", "WAF", "FILEWEBPAGE"},
    {"WOAR", "WAR", "ARTISTWEBPAGE"},
    {"WOAS", "WAS", "AUDIOSOURCEWEBPAGE"},
    {"WORS", "", "RADIOSTATIONWEBPAGE"},
    {"WPAY", "", "PAYMENTWEBPAGE"},
    {"WPUB", "WPB", "PUBLISHERWEBPAGE"},
    {"COMM", "COM", "COMMENT"},
    {"GRP1", "", "GROUPING"},
    {"MVNM", "", "MOVEMENTNAME"},
}};

struct TDescriptionName {
    std::string_view Description;  // upper case
    std::string_view Field;
};

// Descriptions are compared with upper-cased text, so a new entry must be in upper case or it will
// never match.
constexpr std::array<TDescriptionName, 12> DescriptionNames = {{
    {"MUSICBRAINZ ALBUM ID", "MUSICBRAINZ_ALBUMID"},
    {"MUSICBRAINZ ARTIST ID", "MUSICBRAINZ_ARTISTID"},
    {"MUSICBRAINZ ALBUM ARTIST ID", "MUSICBRAINZ_ALBUMARTISTID"},
    {"MUSICBRAINZ ALBUM RELEASE COUNTRY", "RELEASECOUNTRY"},
    {"MUSICBRAINZ ALBUM STATUS", "RELEASESTATUS"},
    {"MUSICBRAINZ ALBUM TYPE", "RELEASETYPE"},
    {"MUSICBRAINZ RELEASE GROUP ID", "MUSICBRAINZ_RELEASEGROUPID"},
    {"MUSICBRAINZ RELEASE TRACK ID", "MUSICBRAINZ_RELEASETRACKID"},
    {"MUSICBRAINZ WORK ID", "MUSICBRAINZ_WORKID"},
    {"ACOUSTID ID", "ACOUSTID_ID"},
    {"ACOUSTID FINGERPRINT", "ACOUSTID_FINGERPRINT"},
    {"MUSICIP PUID", "MUSICIP_PUID"},
}};

} // namespace

// Reading stops at the first character that is no digit, so "3/12" gives 3 and a plain "3" works
// too.
int NumberBeforeSlash(std::string_view text) { return LeadingNumber(text); }

int NumberAfterSlash(std::string_view text)
{
    // Only the first slash counts: "1/2/3" gives 2.
    const std::size_t slash = text.find('/');
    return slash == std::string_view::npos ? 0 : LeadingNumber(text.substr(slash + 1));
}

int DiscNumberOf(const TTagFields& fields) { return NumberBeforeSlash(fields.Value(DiscNumberField)); }
int DiscTotalOf(const TTagFields& fields) { return TotalOf(fields, DiscNumberField, DiscTotalFields); }
int TrackTotalOf(const TTagFields& fields) { return TotalOf(fields, TrackNumberField, TrackTotalFields); }

std::string_view FieldNameOfFrame(std::string_view frameId)
{
    // The ID must come in upper case. The check for an empty Id22 matters: without it an empty
    // frameId would match the TDEN row and return ENCODINGTIME.
    for (const TFrameName& name : FrameNames)
        if (name.Id == frameId || (!name.Id22.empty() && name.Id22 == frameId))
            return name.Field;
    return {};
}

std::string FieldNameOfDescription(std::string_view description)
{
    std::string upper = UpperCase(TrimSpaces(description));
    for (const TDescriptionName& name : DescriptionNames)
        if (name.Description == upper)
            return std::string(name.Field);
    // A description not in the table becomes its own field name, trimmed and in upper case: "My
    // Tag" gives "MY TAG". A blank one gives an empty name, which AddOnce refuses.
    return upper;
}
