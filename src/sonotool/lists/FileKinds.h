// Every kind of input file the program knows, described once: its
// extensions, how its bytes are recognised, which reader takes it, the
// texts and patterns each place that offers it shows, and where it has
// them its loader, its writer and its export type. The file kind test, the
// list loader, the folder dialog, Add File, the Export dialog and the batch
// export all read this table; none keeps a list of extensions of its own.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

class TByteSource;
class TMPEGAudioList;
struct TListSaveOptions;

// File kinds as TMPEGAudioList::FileKind gives them.
inline constexpr int FileKindMissing = -1;  // missing or unreadable
inline constexpr int FileKindUnknown = 0;
inline constexpr int FileKindM3U = 1;
inline constexpr int FileKindCatalogue = 2;
inline constexpr int FileKindAudio = 3;
inline constexpr int FileKindPLS = 4;
inline constexpr int FileKindOtherAudio = 5;  // audio of a container TagLib reads (FLAC, Ogg, MP4, ...)

// Export types, as the settings file stores them ("ExportType") and in the
// order of the Export dialog's type box.
inline constexpr int ExportTypeCatalogue = 0;
inline constexpr int ExportTypeM3U = 1;
inline constexpr int ExportTypePLS = 2;

// How a kind's bytes are recognised. The kind test tries every signature
// first, then every frame scan, then the signatures of audio kinds behind
// ID3v2 tags at the start, and only then the extensions: a fixed signature
// is certain, a scan may find frames inside any file.
enum class TRecognition {
    Extension,  // by extension alone (playlists are plain text)
    Signature,  // fixed bytes at a fixed place
    FrameScan,  // a search through the file (MPEG audio: a confirmed frame pair)
};

// What the entries of the kind are.
enum class TKindGroup {
    Audio,      // an audio file: one record
    Playlist,   // names of files, each read on its own
    Catalogue,  // records as they were read, kept in the file
};

// Which reader takes a file of the kind.
enum class TKindReader {
    MPEGAudio,  // TMPEGAudio: MPEG frames with ID3v1 and ID3v2 tags
    TagLib,     // TMPEGAudio through TagLib, by the container's signature
    ListFile,   // the kind's own Load: a list read entry by entry
};

// A kind as one place offers it among its choices.
struct TKindChoice {
    // The kind's number there, from 1 (0: not offered): Add File's filter
    // number (stored as "LastFileType"), the folder dialog's type box from
    // the top, the kind's place in Add File's "Supported types" filter.
    int Position = 0;
    std::string_view Label;
};

struct TFileKindInfo {
    int Kind = FileKindUnknown;  // FileKindM3U and so on
    TKindGroup Group = TKindGroup::Audio;
    TKindReader Reader = TKindReader::MPEGAudio;
    // Case-blind, with the dot; the first one is the one the program writes.
    std::span<const std::string_view> Extensions;

    TRecognition Recognition = TRecognition::Extension;
    // True when the bytes are of the kind; empty for TRecognition::Extension.
    bool (*Recognise)(TByteSource& bytes) = nullptr;

    // Loads a file of the kind into the list: the result of TMPEGAudioList::LoadFromFile.
    int (*Load)(TMPEGAudioList& list, const std::string& fileName) = nullptr;
    // Writes the list as a file of the kind: the result of
    // TMPEGAudioList::SaveRecords. title: the list's title, kept by kinds
    // that hold one. Empty for kinds that are not written.
    int (*Save)(TMPEGAudioList& list, const std::string& fileName, const TListSaveOptions& options,
                std::string_view title) = nullptr;

    // The patterns Add File's filters and the folder scan match names with,
    // separated by spaces.
    std::string_view Pattern;
    TKindChoice AddFile;         // Add File's filter for the kind alone
    int SupportedTypes = 0;      // its place in Add File's "Supported types" filter (0: not there)
    TKindChoice Folder;          // the folder dialog's type box

    int ExportType = -1;                // ExportTypeCatalogue and so on; -1: not exported
    std::string_view ExportChoice;      // the Export dialog's type box
    std::string_view ExportFilter;      // the Export dialog's Browse filter
};

// Every kind, audio first.
std::span<const TFileKindInfo> FileKinds();
// The entry of a kind; null for FileKindUnknown and FileKindMissing.
const TFileKindInfo* FileKindInfo(int kind);

// The exported kind of an export type; a type that is not one counts as
// ExportTypeCatalogue.
const TFileKindInfo& ExportKind(int exportType);
// The extension an export type writes, without its dot ("m3d").
std::string_view ExportExtension(int exportType);
// The Export dialog's type box, in export type order.
std::vector<std::string_view> ExportChoices();

// Add File's filters in order (their number from 1 is "LastFileType"):
// "Supported types (...)", one per kind, with "All files (*)" as number
// AllFilesFilter (kinds placed behind it came later and keep the numbers
// stored before them).
std::vector<std::string> AddFileFilters();
inline constexpr int AllFilesFilter = 6;

// The patterns of a kind's Pattern, which holds them separated by spaces.
std::vector<std::string_view> KindPatterns(const TFileKindInfo& kind);

// The folder dialog's type boxes from the top: each box's kind.
std::vector<const TFileKindInfo*> FolderChoices();

// The extensions of a group's kinds, each as prefix + extension + suffix,
// joined by ", ": what the manual names files by.
std::string GroupExtensions(TKindGroup group, std::string_view prefix, std::string_view suffix);
