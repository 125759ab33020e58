/*
 * Fills a macro registry with the items a style can name and supplies the functions that compute
 * their values from an audio record. The file-level items sit in one constant table, where a row
 * has either a view, which returns text without building a string, or an evaluator, which writes
 * its value into a string handed in. RegisterBuiltInMacros copies the rows into definitions and
 * then adds the system, special, composite and list items. BindProgramVersion can later replace
 * one of those system items, so it has to run after the registration. The helpers before the table
 * settle what a value is when a record has no tag, no MPEG header or no extra fields.
 */
#include "sonotool/macros/BuiltInMacros.h"

#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/macros/ItemOptions.h"
#include "sonotool/macros/ListMacros.h"
#include "text/Formatting.h"
#include "text/TextHelpers.h"
#include "text/Utf8.h"

#include <array>
#include <string>

// Returns a view and not a copy, so the text behind fileName must outlive the result. The first
// separator decides: "Abba - Waterloo.mp3" gives "Abba", but "One-Two - Three.mp3" gives "One".
std::string_view ExtractedArtistOf(std::string_view fileName)
{
    // Only the last path component is searched, so a hyphen in a folder name is not taken for the
    // separator.
    const std::string_view name = FileNamePart(fileName);
    const std::size_t separator = name.find(ArtistTitleSeparator);
    if (separator == std::string_view::npos)
        return {};
    return TrimValueView(name.substr(0, separator));
}

// Everything after the first separator belongs to the title, further separators included: "Abba -
// Waterloo - Live.mp3" gives "Waterloo - Live". As with the artist, the result is a view of the
// caller's text.
std::string_view ExtractedTitleOf(std::string_view fileName)
{
    const std::string_view name = FileNamePart(fileName);
    const std::size_t separator = name.find(ArtistTitleSeparator);
    if (separator == std::string_view::npos)
        return {};
    // The separator is a single char, so one step past its position is the start of the title.
    std::string_view title = TrimValueView(name.substr(separator + 1));
    // The last point starts the extension, so points within the title survive: "Abba - Mr. X.mp3"
    // gives "Mr. X". The search runs in the title part alone, and a point in the artist has no
    // effect on it.
    const std::size_t point = title.rfind('.');
    if (point != std::string_view::npos)
        title = title.substr(0, point);
    return title;
}

namespace {

// data() serves as a C string here only because FileItemCategory is made from a literal, whose
// terminating zero follows the last character. A view cut out of a longer text would not end
// there.
const char* const FileCategory = FileItemCategory.data();

// The record's default artist and title are texts of capacity 30.
std::string_view Cut30(const std::string& text) { return std::string_view(text).substr(0, CutBytes(text, 30)); }

// Tries three sources in a fixed order: the tag, the file name, and the default from the read
// options. For a tagged record the tag alone answers, so neither the file name nor the default is
// looked at.
std::string_view GuessedArtistView(const TMPEGAudio& a)
{
    if (HasTag(a))
        return TagArtistView(a);
    // Also empty when the name has a separator with nothing in front of it, so " - Waterloo.mp3"
    // takes the default artist although its title can still be read.
    const std::string_view extracted = ExtractedArtistOf(a.FileNameView());
    return extracted.empty() ? Cut30(a.ReadOptions.DefaultArtist) : extracted;
}
// Decides separately from the artist, so one may come from the file name and the other from the
// default. "Abba - .mp3" gives the artist "Abba", but its title is empty once the extension is
// cut, and the default title steps in.
std::string_view GuessedTitleView(const TMPEGAudio& a)
{
    if (HasTag(a))
        return TagTitleView(a);
    // The view points into the record's own file name, and the default into its read options, so
    // either result lasts only as long as the record is unchanged.
    const std::string_view extracted = ExtractedTitleOf(a.FileNameView());
    return extracted.empty() ? Cut30(a.ReadOptions.DefaultTitle) : extracted;
}

// The facts of an MPEG frame header (version, layer, channel mode, the flag
// bits) mean nothing for a file of another format: its Codec is set.
bool IsOtherFormat(const TMPEGAudioData& d) { return d.Codec != static_cast<std::uint8_t>(TAudioCodec::MPEG); }

// MPEG audio has one channel in single-channel mode and two in every other;
// a record without a header (no layer) has none known.
int ChannelCount(const TMPEGAudioData& d)
{
    // Must come before the layer test: other formats bring their own channel count, and their
    // layer says nothing about it.
    if (IsOtherFormat(d))
        return d.Channels;
    if (d.Layer < 1 || d.Layer > 3)
        return 0;
    // Mode 3 is single channel. The modes 0 to 2 (stereo, joint stereo, dual channel) all carry
    // two channels.
    return d.Mode == 3 ? 1 : 2;
}

// The header's flag bits, for MPEG audio only: the protection bit is 0 when
// a CRC follows the header.
bool HasCrc(const TMPEGAudioData& d) { return !IsOtherFormat(d) && d.Protection == 0; }
// For another format the answer is false whatever the byte holds, so the items built on it show
// "No" or a blank.
bool IsCopyrighted(const TMPEGAudioData& d) { return !IsOtherFormat(d) && d.Copyright != 0; }
bool IsOriginal(const TMPEGAudioData& d) { return !IsOtherFormat(d) && d.Original != 0; }

// Minutes, the time separator and two-digit seconds ("3:51"); from an hour
// on the hours and two-digit minutes in front ("1:02:05"), where the minutes
// within the hour alone would show a wrong time.
void AssignDurationForm(std::string& v, int seconds)
{
    // Takes the whole hours off first: 3725 seconds leave 125, which makes 2 minutes, and the text
    // becomes "1:02:05". For 231 seconds the result is 3, for "3:51".
    const int minutes = (seconds % 3600) / 60;
    if (seconds >= 3600) {
        // Replaces what v held, so it has to come before the pieces that are appended.
        AssignDecimal(v, seconds / 3600);
        v += FormatConventions.TimeSeparator;
        // The minutes are at most 59 here, so two single digits are enough, and 2 minutes give
        // "02".
        v.push_back(static_cast<char>('0' + minutes / 10));
        v.push_back(static_cast<char>('0' + minutes % 10));
    } else {
        // Under an hour the minutes stay without a leading zero, and 59 seconds give "0:59".
        AssignDecimal(v, minutes);
    }
    v += FormatConventions.TimeSeparator;
    // Needs a duration of 0 or more, since negative remainders would give characters below '0'.
    v.push_back(static_cast<char>('0' + (seconds % 60) / 10));
    // The last digit needs no % 60 first, because 60 is a multiple of 10: 3725 ends in 5 either
    // way.
    v.push_back(static_cast<char>('0' + seconds % 10));
}

using TFileEvaluator = void (*)(const TMPEGAudio&, std::string&);

// A field of the record's tag fields beyond its own; empty when not read.
std::string_view FieldView(const TMPEGAudio& a, std::string_view name)
{
    return a.Fields ? a.Fields->Value(name) : std::string_view();
}
// Takes the reading function as a pointer, so that the numeric items share one test for missing
// fields. Fields that were not read give the same 0 as a number that is not tagged.
int FieldNumber(const TMPEGAudio& a, int (*number)(const TTagFields&))
{
    return a.Fields ? number(*a.Fields) : 0;
}

// The fields the items beyond the record's own read.
constexpr std::string_view AlbumArtistFields[] = {AlbumArtistField};
constexpr std::string_view ComposerFields[] = {ComposerField};
constexpr std::string_view DiscFields[] = {DiscNumberField};
// Lists the number field besides both total fields. These lists tell which fields an item needs,
// and a field that no item in use names need not have been read, so a list must cover whatever its
// item's function looks at.
constexpr std::string_view DiscTotalItemFields[] = {DiscNumberField, DiscTotalFields[0], DiscTotalFields[1]};
constexpr std::string_view TrackTotalItemFields[] = {TrackNumberField, TrackTotalFields[0], TrackTotalFields[1]};

// One row of the file-level table. The rows are filled by position, so a row that sets a late
// member must write nullptr for the unused ones before it, and a new member belongs at the end.
struct TBuiltIn {
    const char* shortName;
    const char* longName;
    int length;
    char align;
    const char* description;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    TFileEvaluator evaluate;
    TMacroView view = nullptr;  // for a text of the record: evaluate is then left empty
    // Set only for the date and time items FD and FT; the other rows rely on their fixed length.
    TMacroWidth width = nullptr;
    // Refers to one of the arrays above without owning it. Those arrays live as long as the
    // program, which a definition taking over this span depends on.
    std::span<const std::string_view> fields{};
};

// clang-format off
const TBuiltIn FileItems[] = {
    {"FN", "FileName", 40, 'L', "Mpeg audio file name",
     nullptr, [](const TMPEGAudio& a) { return FileNamePart(a.FileNameView()); }},
    {"FNS", "FileNameShort", 40, 'L', "Mpeg audio file name short (8+3)",
     [](const TMPEGAudio& a, std::string& v) { v.assign(FileNamePart(ShortFileName(a))); }},
    {"FP", "FilePath", 40, 'L', "MPEG audio file path (without file name)",
     nullptr, [](const TMPEGAudio& a) { return FilePathPart(a.FileNameView()); }},
    {"VL", "VolumeLabel", 11, 'L', "Volume label",
     nullptr, [](const TMPEGAudio& a) { return FileNamePart(a.Data.VolumeLabel.View()); }},
    {"T", "Title", 30, 'L', "Title",
     nullptr, [](const TMPEGAudio& a) { return TitleView(a); }},
    {"ET", "ExtractedTitle", 30, 'L', "Title extracted from file name",
     nullptr, [](const TMPEGAudio& a) { return ExtractedTitleOf(a.FileNameView()); }},
    {"GT", "GuessedTitle", 30, 'L', "Title guessed from TAG or from file name",
     nullptr, [](const TMPEGAudio& a) { return GuessedTitleView(a); }},
    {"FD", "FileDate", 10, 'L', "Date of last file change",
     [](const TMPEGAudio& a, std::string& v) { v.assign(DateToStr(FileDateTime(a))); }, nullptr, ShortDateWidth},
    {"FDTFS", "FileDateTimeForSort", 14, 'L', "File Date time formated for sorting (yyyymmddhhmmss).",
     [](const TMPEGAudio& a, std::string& v) { v.assign(FormatDateTime("yyyymmddhhnnss", FileDateTime(a))); }},
    {"FT", "FileTime", 11, 'L', "Time of last file change",
     [](const TMPEGAudio& a, std::string& v) { v.assign(TimeToStr(FileDateTime(a))); }, nullptr, LongTimeWidth},
    {"A", "Artist", 30, 'L', "Artist",
     nullptr, [](const TMPEGAudio& a) { return ArtistView(a); }},
    {"EA", "ExtractedArtist", 30, 'L', "Artist extracted from file name",
     nullptr, [](const TMPEGAudio& a) { return ExtractedArtistOf(a.FileNameView()); }},
    {"GA", "GuessedArtist", 30, 'L', "Artist guessed from TAG or from file name",
     nullptr, [](const TMPEGAudio& a) { return GuessedArtistView(a); }},
    {"ALB", "Album", 35, 'L', "Album",
     nullptr, [](const TMPEGAudio& a) { return AlbumView(a); }},
    {"Y", "Year", 4, 'L', "Year",
     nullptr, [](const TMPEGAudio& a) { return a.Data.Year.View(); }},
    {"CMNT", "Comment", 30, 'L', "Comment",
     nullptr, [](const TMPEGAudio& a) { return CommentView(a); }},
    {"G", "Genre", 25, 'L', "Genre description",
     nullptr, [](const TMPEGAudio& a) { return GenreView(a); }},
    {"GNR", "GenreNr", 3, 'R', "Genre code",
     [](const TMPEGAudio& a, std::string& v) { AssignDecimal(v, a.Data.Genre); }},
    {"TR", "Track", 3, 'R', "Album track number",
     [](const TMPEGAudio& a, std::string& v) { AssignDecimal(v, a.Data.Track); }},
    {"D", "Duration", 8, 'R', "Duration (seconds)",
     [](const TMPEGAudio& a, std::string& v) { AssignDecimal(v, a.Data.Duration); }},
    {"DC", "DurationComma", 10, 'R', "Duration, thousands comma delimited (seconds)",
     [](const TMPEGAudio& a, std::string& v) { v.assign(FormatFixed(a.Data.Duration, 0, true)); }},
    {"DM", "DurationMinutes", 7, 'R', "Duration (minutes)",
     [](const TMPEGAudio& a, std::string& v) { v.assign(FormatFixed(a.Data.Duration / 60.0, 1, true)); }},
    {"DMC", "DurationMinutesComma", 9, 'R', "Duration, thousands comma delimited (minutes)",
     [](const TMPEGAudio& a, std::string& v) { v.assign(FormatFixed(a.Data.Duration / 60.0, 1, true)); }},
    {"DF", "DurationForm", 8, 'R', "Duration (formated as MM:SS)",
     [](const TMPEGAudio& a, std::string& v) { AssignDurationForm(v, a.Data.Duration); }},
    {"L", "Length", 12, 'R', "File length in bytes",
     [](const TMPEGAudio& a, std::string& v) { AssignDecimal(v, a.Data.FileSize); }},
    {"LC", "LengthComma", 15, 'R', "File length in bytes, thousands comma delimited",
     [](const TMPEGAudio& a, std::string& v) { v.assign(FormatFixed(a.Data.FileSize, 0, true)); }},
    {"LK", "LengthKB", 9, 'R', "File length in kilobytes",
     [](const TMPEGAudio& a, std::string& v) { AssignDecimal(v, a.Data.FileSize / 1024); }},
    {"LKC", "LengthKBComma", 11, 'R', "File length in kilobytes, thousands comma delimited",
     [](const TMPEGAudio& a, std::string& v) { v.assign(FormatFixed(a.Data.FileSize / 1024.0, 0, true)); }},
    {"LM", "LengthMB", 9, 'R', "File length in megabytes (one decimal place)",
     [](const TMPEGAudio& a, std::string& v) { v.assign(FormatFixed(a.Data.FileSize / 1048576.0, 1, false)); }},
    {"V", "Version", 3, 'L', "MPEG Audio version.",
     [](const TMPEGAudio& a, std::string& v) { v.assign(VersionNameOf(a.Data.Version)); }},
    {"LY", "Layer", 3, 'L', "MPEG Audio Layer Type (I, II, III or else for unknown)",
     [](const TMPEGAudio& a, std::string& v) { v.assign(LayerNameOf(a.Data.Layer)); }},
    {"LYN", "LayerNr", 1, 'L', "MPEG Audio Layer Type (1, 2, 3 or else for unknown)",
     [](const TMPEGAudio& a, std::string& v) { AssignDecimal(v, a.Data.Layer); }},
    {"SR", "SampleRate", 5, 'R', "Sample rate",
     [](const TMPEGAudio& a, std::string& v) { AssignDecimal(v, a.Data.SampleRate); }},
    {"SRK", "SampleRateKHz", 4, 'R', "Sample rate in kilobytes",
     [](const TMPEGAudio& a, std::string& v) { v.assign(FormatFixed(a.Data.SampleRate * 0.001, 1, false)); }},
    {"BR", "BitRate", 3, 'R', "BitRate in kilobytes",
     [](const TMPEGAudio& a, std::string& v) {
         // A bit rate of -1 marks a variable rate. It is shown as "VBR", which fits the item's
         // length of 3, and not as a number.
         if (a.Data.BitRate == -1)
             v.assign("VBR");
         else
             AssignDecimal(v, a.Data.BitRate);
     }},
    {"EP", "ErrorProt", 3, 'L', "Error protection ('Yes'/'No')",
     [](const TMPEGAudio& a, std::string& v) { v.assign(HasCrc(a.Data) ? "Yes" : "No"); }},
    {"EP*", "ErrorProt*", 1, 'L', "Error Protection ('*'/' ')",
     [](const TMPEGAudio& a, std::string& v) { v.assign(HasCrc(a.Data) ? "*" : " "); }},
    {"C", "Copyright", 3, 'L', "Copyrighted ('Yes'/'No')",
     [](const TMPEGAudio& a, std::string& v) { v.assign(IsCopyrighted(a.Data) ? "Yes" : "No"); }},
    {"C*", "Copyright*", 1, 'L', "Copyrighted ('*'/' ')",
     [](const TMPEGAudio& a, std::string& v) { v.assign(IsCopyrighted(a.Data) ? "*" : " "); }},
    {"O", "Original", 3, 'L', "Original ('Yes'/'No')",
     [](const TMPEGAudio& a, std::string& v) { v.assign(IsOriginal(a.Data) ? "Yes" : "No"); }},
    {"O*", "Original*", 3, 'L', "Original ('*'/' ')",
     [](const TMPEGAudio& a, std::string& v) { v.assign(IsOriginal(a.Data) ? "*" : " "); }},
    {"M", "Mode", 12, 'L', "Channel mode ('Stereo'/'Joint-Stereo'/'Dual-Channel'/'Mono')",
     [](const TMPEGAudio& a, std::string& v) {
         // Clears v instead of leaving it alone, because evaluators replace the value and must not
         // count on an empty string.
         if (IsOtherFormat(a.Data))
             v.clear();
         else
             v.assign(ModeNameOf(a.Data.Mode));
     }},
    {"S", "Stereo", 6, 'L', "Stereo mode ('Stereo'/'Mono')",
     [](const TMPEGAudio& a, std::string& v) { v.assign(a.Data.Mode == 3 ? "Mono" : "Stereo"); }},
    {"COD", "Codec", 9, 'L', "Codec ('MP3'/'FLAC'/'AAC'/'Vorbis'/...)",
     [](const TMPEGAudio& a, std::string& v) { v.assign(CodecNameOf(a.Data.Codec, a.Data.Layer)); }},
    {"CH", "Channels", 2, 'R', "Number of channels",
     [](const TMPEGAudio& a, std::string& v) { AssignDecimal(v, ChannelCount(a.Data)); }},
    {"BPS", "BitsPerSample", 2, 'R', "Bits per sample (0 for lossy codecs)",
     [](const TMPEGAudio& a, std::string& v) { AssignDecimal(v, a.Data.BitsPerSample); }},
    // Fields beyond the record's own, read only when a style of the run uses them.
    {"AA", "AlbumArtist", 30, 'L', "Album artist",
     nullptr, [](const TMPEGAudio& a) { return FieldView(a, AlbumArtistField); }, nullptr, AlbumArtistFields},
    {"CMP", "Composer", 30, 'L', "Composer",
     nullptr, [](const TMPEGAudio& a) { return FieldView(a, ComposerField); }, nullptr, ComposerFields},
    {"TT", "TrackTotal", 3, 'R', "Number of tracks (0 when not tagged)",
     [](const TMPEGAudio& a, std::string& v) { AssignDecimal(v, FieldNumber(a, TrackTotalOf)); },
     nullptr, nullptr, TrackTotalItemFields},
    {"DN", "Disc", 3, 'R', "Disc number (0 when not tagged)",
     [](const TMPEGAudio& a, std::string& v) { AssignDecimal(v, FieldNumber(a, DiscNumberOf)); },
     nullptr, nullptr, DiscFields},
    {"DT", "DiscTotal", 3, 'R', "Number of discs (0 when not tagged)",
     [](const TMPEGAudio& a, std::string& v) { AssignDecimal(v, FieldNumber(a, DiscTotalOf)); },
     nullptr, nullptr, DiscTotalItemFields},
};
// clang-format on

TMacroEvaluator TextEvaluator(std::string text)
{
    // The closure owns its text, so the string it was made from may go away. BindProgramVersion
    // needs this, as it receives only a view.
    return [text = std::move(text)](const TMPEGAudio&, std::string& v) { v.assign(text); };
}

} // namespace

void RegisterBuiltInMacros(TMacroDefinitions& definitions)
{
    // Each row passes on both function members, of which one is null.
    for (const TBuiltIn& item : FileItems) {
        definitions.AddMacro({.ShortName = item.shortName, .LongName = item.longName, .Length = item.length,
                              .Align = item.align, .Description = item.description, .Category = FileCategory,
                              .Kind = mkFile, .Evaluator = item.evaluate, .View = item.view,
                              .ValueWidth = item.width, .TagFields = item.fields});
    }

    // The default length follows the text, 14 for "Sonotool 1.7.6". BindProgramVersion finds this
    // entry by its kind and short name, so neither may change here alone.
    definitions.AddMacro({.ShortName = "PV", .LongName = "ProgramVersion",
                          .Length = static_cast<int>(LibraryVersionText.size()),
                          .Description = "Program version number", .Category = "System", .Kind = mkSystem,
                          .Evaluator = TextEvaluator(std::string(LibraryVersionText))});
    // The clock is read anew for every item.
    definitions.AddMacro({.ShortName = "CD", .LongName = "CurrentDate", .Length = 10, .Align = 'R',
                          .Description = "Current system date", .Category = "System", .Kind = mkSystem,
                          .Evaluator = [](const TMPEGAudio&, std::string& v) { v.assign(DateToStr(Now())); },
                          .ValueWidth = ShortDateWidth});
    definitions.AddMacro({.ShortName = "CT", .LongName = "CurrentTime", .Length = 8, .Align = 'R',
                          .Description = "Current system time", .Category = "System", .Kind = mkSystem,
                          .Evaluator = [](const TMPEGAudio&, std::string& v) { v.assign(TimeToStr(Now())); },
                          .ValueWidth = LongTimeWidth});

    // These entries have no evaluator, view or contents: they give name, length and description,
    // and the expander makes the text itself.
    const auto special = [&](const char* shortName, const char* longName, int length, const char* description) {
        definitions.AddMacro({.ShortName = shortName, .LongName = longName, .Length = length,
                              .Description = description, .Category = "Special", .Kind = mkSpecial});
    };
    special("NL", "NewLine", 2, "New line (CRLF)");
    special("#", "SoftNewLine", 2, "Soft Newline, not used in output document");
    special("TB", "Tab", 1, "Tabulator");
    // The name is a placeholder for the decimal number that a style writes in its place.
    special("nnn", "nnn", 1, "Character ASCII code (enter decimal value)");
    // The item with nothing between its percent signs, hence the empty names.
    special("", "", 1, "Percent sign (%)");

    // Composite items hold a style of their own. The two percent signs in the middle close one
    // item and open the next, so path and name are joined with nothing in between.
    definitions.AddMacro({.ShortName = "FPN", .LongName = "FilePathName", .Length = 80,
                          .Description = "File path and name", .Category = FileCategory, .Kind = mkComposite,
                          .Contents = "%FP,T%%FN,T%"});
    // For an untagged "Abba - Waterloo.mp3" this gives "Abba - Waterloo". The " - " is literal
    // text and stays even when a part is empty.
    definitions.AddMacro({.ShortName = "GAT", .LongName = "GuessedArtistTitle", .Length = 80,
                          .Description = "Artist and title guessed from TAG or file name",
                          .Category = FileCategory, .Kind = mkComposite, .Contents = "%GA,T% - %GT,T%"});

    // Registered without an evaluator, since their values depend on the run context and not on a
    // single record.
    for (const TListItem& item : ListItems()) {
        definitions.AddMacro({.ShortName = item.ShortName, .LongName = item.LongName, .Length = item.Length,
                              .Align = item.Align, .Description = item.Description, .Category = item.Category,
                              .Kind = mkList});
    }
}

// Changes the entry in place, so its index stays the same. Styles compiled before the call must be
// compiled anew. When the item is not registered, nothing happens.
void BindProgramVersion(std::string_view versionText, TMacroDefinitions& definitions)
{
    // The built-in entry itself, even when a user macro of the same name hides it.
    for (int index = 0; index < definitions.Count(); ++index) {
        const TMacro& macro = definitions.Item(index);
        // The kind is tested as well as the name, which passes over a user macro called PV.
        if (macro.Kind == mkSystem && macro.ShortName == "PV") {
            // Text and default length change together; otherwise a longer version text would keep
            // the length of the old one.
            definitions.Rebind(index, TextEvaluator(std::string(versionText)),
                               static_cast<int>(versionText.size()));
            return;
        }
    }
}
