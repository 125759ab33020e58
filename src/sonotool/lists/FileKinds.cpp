/*
 * Keeps one constant table of input kinds and answers lookups, ordered choices and filter texts
 * from it. The byte tests, loaders and writers sit in the table as function pointers, so a caller
 * finds an entry and calls through it, checking first for null where a kind has no such function.
 * Export, Add File and folder choices share one helper, which drops entries without a position and
 * sorts the rest. The table doesn't change at run time, so pointers to its entries stay valid and
 * the functions can be called in any order.
 */
#include "sonotool/lists/FileKinds.h"

#include "sonotool/audio/AudioSignature.h"
#include "sonotool/audio/FrameSearch.h"
#include "sonotool/audio/ID3v2.h"
#include "sonotool/lists/Catalogue.h"
#include "sonotool/lists/M3U.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/lists/PLS.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace {

// The signature's length byte, then its name in any letter case.
bool HasCatalogueSignature(TByteSource& bytes)
{
    // At least 12 bytes are required, so the fixed read of 11 below lies within the source even
    // for an empty or tiny file.
    if (bytes.Size() <= 11)
        return false;
    std::uint8_t head[11];
    bytes.ReadAt(0, head, sizeof head);
    // The length byte may be larger than 7, as only the first seven characters of the name are
    // compared; a 6 is refused before the text is looked at.
    if (head[0] < 7)
        return false;
    return SameText(std::string_view(reinterpret_cast<const char*>(head + 1), 7), CatalogueFormat::SignatureName);
}

// MPEG frames, and no container that may hold some (Matroska) at the start.
// The container signature where the reader looks for one: at the start, or
// behind the ID3v2 tags there.
TAudioSignature SignatureBehindTags(TByteSource& bytes) { return AudioSignatureAt(bytes, ID3v2TagsEnd(bytes)); }

// The tests run from cheap to costly: size, then the signature behind the tags, then the search. A
// recognised container ends the test early, so frames found by chance or embedded inside it can't
// make it count as MPEG audio.
bool HasConfirmedFrame(TByteSource& bytes)
{
    return bytes.Size() > 4 && !SignatureBehindTags(bytes).Recognised() &&
           FindConfirmedFrame(bytes, KindSearchRules).has_value();
}

// A container other than bare MPEG audio that TagLib reads.
bool HasAudioSignature(TByteSource& bytes) { return SignatureBehindTags(bytes).Readable(); }

// Gives each playlist writer the function signature that the table's Save holds. The title
// parameter is unnamed because it is dropped here, and each save starts with a fresh writer, so no
// state passes from one file to the next.
template <typename TWriter>
int SaveWith(TMPEGAudioList& list, const std::string& fileName, const TListSaveOptions& options, std::string_view)
{
    TWriter writer;
    return list.SaveRecords(fileName, writer, options);
}

// Order matters within these arrays: the first extension is the one ExportExtension returns, so
// ".m3u" must stay ahead of ".m3u8".
constexpr std::array<std::string_view, 3> MPEGExtensions{".mp3", ".mp2", ".mpg"};
constexpr std::array<std::string_view, 2> M3UExtensions{".m3u", ".m3u8"};
constexpr std::array<std::string_view, 1> PLSExtensions{".pls"};
constexpr std::array<std::string_view, 1> CatalogueExtensions{".m3d"};
// The count must match the list. A larger number would still compile and leave empty extensions at
// the end, which GroupExtensions would print as bare prefix and suffix.
constexpr std::array<std::string_view, 18> OtherAudioExtensions{
    ".flac", ".ogg", ".oga", ".opus", ".spx", ".m4a", ".m4b", ".mp4", ".wav",
    ".aif",  ".aiff", ".aifc", ".wma", ".asf", ".wv", ".tta", ".ape", ".mpc"};

// The order of entries decides the order of GroupExtensions and which entry a search finds first.
// Positions are separate for each place: M3U is 3 in Add File, 1 among the supported types and 2
// in the folder dialog. An export type of -1 marks a kind that isn't exported, and its Save is
// null.
const TFileKindInfo Kinds[] = {
    {
        .Kind = FileKindAudio,
        .Group = TKindGroup::Audio,
        .Reader = TKindReader::MPEGAudio,
        .Extensions = MPEGExtensions,
        .Recognition = TRecognition::FrameScan,
        .Recognise = HasConfirmedFrame,
        .Load = [](TMPEGAudioList& list, const std::string& fileName) { return list.AddFile(fileName); },
        .Save = nullptr,
        .Pattern = "*.mp?",
        .AddFile = {2, "MPEG Audio (*.mp?)"},
        .SupportedTypes = 3,
        .Folder = {1, "MPEG Audio (*.mp3;*.mp2;*.mpg;*.mp?)"},
        .ExportType = -1,
        .ExportChoice = {},
        .ExportFilter = {},
    },
    {
        .Kind = FileKindM3U,
        .Group = TKindGroup::Playlist,
        .Reader = TKindReader::ListFile,
        .Extensions = M3UExtensions,
        .Recognition = TRecognition::Extension,
        .Recognise = nullptr,
        .Load = [](TMPEGAudioList& list, const std::string& fileName) { return list.LoadPlaylist(fileName, ParseM3U); },
        .Save = SaveWith<TM3UWriter>,
        .Pattern = "*.m3u",
        .AddFile = {3, "WinAmp Playlist (*.m3u)"},
        .SupportedTypes = 1,
        .Folder = {2, "WinAmp Playlists (*.m3u)"},
        .ExportType = ExportTypeM3U,
        .ExportChoice = "WinAmp List (*.m3u)",
        .ExportFilter = "WinAmp List (*.m3u)",
    },
    {
        .Kind = FileKindPLS,
        .Group = TKindGroup::Playlist,
        .Reader = TKindReader::ListFile,
        .Extensions = PLSExtensions,
        .Recognition = TRecognition::Extension,
        .Recognise = nullptr,
        .Load = [](TMPEGAudioList& list, const std::string& fileName) { return list.LoadPlaylist(fileName, ParsePLS); },
        .Save = SaveWith<TPLSWriter>,
        .Pattern = "*.pls",
        .AddFile = {4, "PLS Playlist (*.pls)"},
        .SupportedTypes = 2,
        .Folder = {3, "PLS Playlists (*.pls)"},
        .ExportType = ExportTypePLS,
        .ExportChoice = "PLS List (*.pls)",
        .ExportFilter = "PLS List (*.pls)",
    },
    {
        .Kind = FileKindCatalogue,
        .Group = TKindGroup::Catalogue,
        .Reader = TKindReader::ListFile,
        .Extensions = CatalogueExtensions,
        .Recognition = TRecognition::Signature,
        .Recognise = HasCatalogueSignature,
        .Load = [](TMPEGAudioList& list, const std::string& fileName) { return list.LoadCatalogue(fileName); },
        .Save = [](TMPEGAudioList& list, const std::string& fileName, const TListSaveOptions& options,
                   std::string_view title) {
            // Unlike the playlists, a catalogue keeps the title, so it is wrapped into the
            // catalogue's info before saving.
            return list.SaveCatalogue(fileName, CatalogueInfoWithTitle(title), options);
        },
        .Pattern = "*.m3d",
        .AddFile = {5, "MPEG DataFiles (*.m3d)"},
        .SupportedTypes = 4,
        .Folder = {4, "MPEG DataFiles (*.m3d)"},
        .ExportType = ExportTypeCatalogue,
        .ExportChoice = "MP3 DataFile Catalogue (*.m3d)",
        .ExportFilter = "Mp3 Datafile (*.m3d)",
    },
    {
        .Kind = FileKindOtherAudio,
        .Group = TKindGroup::Audio,
        .Reader = TKindReader::TagLib,
        .Extensions = OtherAudioExtensions,
        .Recognition = TRecognition::Signature,
        .Recognise = HasAudioSignature,
        .Load = [](TMPEGAudioList& list, const std::string& fileName) { return list.AddFile(fileName); },
        .Save = nullptr,
        .Pattern = "*.flac *.ogg *.oga *.opus *.spx *.m4a *.m4b *.mp4 *.wav *.aif *.aiff *.aifc *.wma *.asf *.wv "
                   "*.tta *.ape *.mpc",
        .AddFile = {7, "Other audio (*.flac *.ogg *.oga *.opus *.spx *.m4a *.m4b *.mp4 *.wav *.aif *.aiff *.aifc "
                       "*.wma *.asf *.wv *.tta *.ape *.mpc)"},
        .SupportedTypes = 5,
        .Folder = {5, "Other audio (*.flac;*.ogg;*.oga;*.opus;*.spx;*.m4a;*.m4b;*.mp4;*.wav;*.aif;*.aiff;*.aifc;"
                      "*.wma;*.asf;*.wv;*.tta;*.ape;*.mpc)"},
        .ExportType = -1,
        .ExportChoice = {},
        .ExportFilter = {},
    },
};

// The kinds that have a place (a non-zero position) in order of it.
template <typename TPosition>
std::vector<const TFileKindInfo*> InOrderOf(TPosition position)
{
    std::vector<const TFileKindInfo*> kinds;
    for (const TFileKindInfo& kind : Kinds)
        if (position(kind) > 0)
            kinds.push_back(&kind);
    // The sort is stable, so kinds with equal positions would keep their table order.
    std::ranges::stable_sort(kinds, {}, [&](const TFileKindInfo* kind) { return position(*kind); });
    return kinds;
}

} // namespace

std::span<const TFileKindInfo> FileKinds() { return Kinds; }

const TFileKindInfo* FileKindInfo(int kind)
{
    // FileKindMissing and FileKindUnknown have no entry, so the search runs to the end and gives
    // null for them.
    const auto found = std::ranges::find(Kinds, kind, &TFileKindInfo::Kind);
    return found == std::end(Kinds) ? nullptr : &*found;
}

const TFileKindInfo& ExportKind(int exportType)
{
    const auto found = std::ranges::find(Kinds, exportType, &TFileKindInfo::ExportType);
    // The sign test is needed because -1 would match the first kind that isn't exported, MPEG
    // audio. With it, -1 and an unknown 7 both fall through to the catalogue.
    if (exportType >= 0 && found != std::end(Kinds))
        return *found;
    // Dereferenced without a check, so the table must keep an entry with ExportTypeCatalogue.
    return *std::ranges::find(Kinds, ExportTypeCatalogue, &TFileKindInfo::ExportType);
}

// Relies on every exported kind having at least one extension that starts with a dot: ".m3u" gives
// "m3u".
std::string_view ExportExtension(int exportType) { return ExportKind(exportType).Extensions.front().substr(1); }

std::vector<std::string_view> ExportChoices()
{
    std::vector<std::string_view> choices;
    // Adding one turns -1 into 0, which InOrderOf leaves out, and moves catalogue, M3U and PLS
    // from 0, 1, 2 to 1, 2, 3.
    for (const TFileKindInfo* kind : InOrderOf([](const TFileKindInfo& k) { return k.ExportType + 1; }))
        choices.push_back(kind->ExportChoice);
    return choices;
}

std::vector<std::string> AddFileFilters()
{
    std::string supported = "Supported types (";
    for (const TFileKindInfo* kind : InOrderOf([](const TFileKindInfo& k) { return k.SupportedTypes; })) {
        // The text ends in '(' only before the first pattern, so the result starts "(*.m3u *.pls
        // *.mp? *.m3d" with single spaces between.
        if (supported.back() != '(')
            supported += ' ';
        supported += kind->Pattern;
    }
    std::vector<std::string> filters{supported + ")"};
    const auto addAllFiles = [&] {
        // Adds the entry only when it would become number 6, that is with five filters present, so
        // a second call does nothing.
        if (filters.size() == static_cast<std::size_t>(AllFilesFilter) - 1)
            filters.emplace_back("All files (*)");
    };
    // Labels are appended without padding, so positions must run on from 2 with no gap except
    // AllFilesFilter. Positions 2 to 5 bring the list to five; position 7 then puts "All files
    // (*)" in as sixth and its own label as seventh.
    for (const TFileKindInfo* kind : InOrderOf([](const TFileKindInfo& k) { return k.AddFile.Position; })) {
        if (kind->AddFile.Position > AllFilesFilter)
            addAllFiles();
        filters.emplace_back(kind->AddFile.Label);
    }
    // Covers a table with no kind behind number 6, where the loop wouldn't have added the entry.
    addAllFiles();
    return filters;
}

// The views point into the kind's Pattern text and are valid only as long as that text is.
std::vector<std::string_view> KindPatterns(const TFileKindInfo& kind)
{
    std::vector<std::string_view> patterns;
    std::string_view rest = kind.Pattern;
    while (!rest.empty()) {
        const auto space = rest.find(' ');
        // A space at the front means a doubled or leading one, which is skipped rather than giving
        // an empty pattern. For the last pattern no space is found, and substr takes all that is
        // left.
        if (space != 0)
            patterns.push_back(rest.substr(0, space));
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return patterns;
}

std::vector<const TFileKindInfo*> FolderChoices()
{
    // The box at index 0 is the kind with position 1, so an index into this result selects the
    // kind directly.
    return InOrderOf([](const TFileKindInfo& k) { return k.Folder.Position; });
}

std::string GroupExtensions(TKindGroup group, std::string_view prefix, std::string_view suffix)
{
    std::string text;
    for (const TFileKindInfo& kind : Kinds) {
        if (kind.Group != group)
            continue;
        for (std::string_view extension : kind.Extensions) {
            // Tests the whole text rather than the current kind, so the separator also falls
            // between kinds: playlists with prefix "*" and no suffix give "*.m3u, *.m3u8, *.pls".
            if (!text.empty())
                text += ", ";
            text.append(prefix).append(extension).append(suffix);
        }
    }
    return text;
}
