// TMPEGAudioList: the ordered list of audio records that generation and export
// work on. It owns its records, loads input entries of every kind (audio
// files, M3U and PLS playlists, data catalogues), writes them back out as
// playlists and catalogues, and sorts itself by a style.
#pragma once

#include "sonotool/Messages.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/audio/ReadAhead.h"
#include "sonotool/lists/CatalogueInfo.h"
#include "sonotool/lists/FileKinds.h"
#include "text/EightBitText.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TListReader;
class TListWriter;
class TPlaylist;

// Results of the loaders: 0 or more loaded (an index, or 0), and these.
inline constexpr int LoadFailed = -1;     // failed or skipped
inline constexpr int LoadCancelled = -2;  // stop all loading
inline constexpr int LoadDamaged = -3;    // damaged data catalogue
// Results of the writers: 0, and these.
inline constexpr int SaveFailed = -1;
inline constexpr int SaveCancelled = -2;

// Called after each record is added while loading, with the record, the name
// of the file it came from (the audio file, playlist or catalogue), the
// position and the total; false stops the loading.
using TListProgress = std::function<bool(TMPEGAudio& record, const std::string& source, int position, int total)>;
// Asked when a playlist cannot be read at all: Retry, Cancel or Ignore.
using TListFileErrorPrompt = std::function<TMsgAnswer(const std::string& fileName)>;
// Called before each record is written, with its list position from 1; false stops the writing.
using TSaveProgress = std::function<bool(TMPEGAudio& record, int position)>;
// Called during a sort with the current left index of the partition step.
using TSortProgressCallback = std::function<void(int index)>;

// Options of the playlist and catalogue writers.
struct TListSaveOptions {
    bool Append = false;         // add to the end of an existing file instead of replacing it
    bool ValidOnly = false;      // write only records that are valid
    bool RelativePaths = false;  // names inside the file's folder are written relative to it
    // A replacing write that is stopped leaves the old file as it was instead
    // of keeping the records written before the stop.
    bool WholeOrNothing = false;
    // The version a new catalogue is written in: CatalogueFormat::Version12
    // (what older programs read), else 2.0. Records appended to a catalogue
    // take its version.
    int CatalogueVersion = CatalogueFormat::Version20;
};

// Shows "Error opening file: " + fileName as an error with Cancel, Retry and
// Ignore through ShowMessage and returns the answer.
TMsgAnswer DefaultListFileErrorPrompt(const std::string& fileName);

class TMPEGAudioList {
public:
    TListProgress OnProgress;
    TListFileErrorPrompt OnListFileError = DefaultListFileErrorPrompt;
    // Copied into every record the list creates.
    std::function<TMsgAnswer(TMPEGAudio&)> OnFileError = DefaultFileErrorPrompt;
    // Copied into every record the list creates; no artist or title is
    // shown for a record without tag until they are set.
    TReadOptions ReadOptions{.DefaultArtist = "", .DefaultTitle = ""};
    TSaveProgress OnSaveProgress;
    int SortMode = 0;  // 0 no sorting, 1 sort by SortStyle
    bool SortDescending = false;
    std::string SortStyle;
    TSortProgressCallback OnSortProgress;

    TMPEGAudioList() = default;
    ~TMPEGAudioList() { Clear(); }
    TMPEGAudioList(const TMPEGAudioList&) = delete;
    TMPEGAudioList& operator=(const TMPEGAudioList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    // The record at index (from 0).
    TMPEGAudio& Items(int index) { return *items_.at(static_cast<size_t>(index)); }
    const TMPEGAudio& Items(int index) const { return *items_.at(static_cast<size_t>(index)); }
    // Frees every record.
    void Clear();

    // Reads one audio file into a new record and appends it, its ID3v1 texts
    // in UTF-8 as ReadOptions.ID3v1Encoding says (DecodeTagTexts). The index of the
    // record; -1 when the read failed or was ignored (nothing is kept); -2 when
    // it was cancelled, or when OnProgress said stop (the record stays).
    int AddFile(const std::string& fileName);
    // Appends a record holding a copy of data, with the list's defaults and
    // prompt; no progress call.
    void AddRecord(const TMPEGAudioData& data);

    // What a file is (FileKindM3U and so on), as the table of kinds
    // recognises it: a catalogue by its signature, an audio file by a
    // confirmed frame pair, a playlist by its extension.
    static int FileKind(const std::string& fileName);
    // Loads one input entry of any kind; the result of its kind's loader,
    // -1 for a missing file or one of unknown kind.
    int LoadFromFile(const std::string& fileName);

    // Playlists: one record per named file, through AddFile. The result is that
    // of the last entry handled; -2 stops at once.
    int LoadM3U(const std::string& fileName);
    int LoadPLS(const std::string& fileName);
    // Writes the records' resolved names. 0, -1 (write error, or a file its
    // owner may not write: the file is as it was) or -2 (cancelled: the
    // records before stay written). An empty list writes nothing.
    int SaveM3U(const std::string& fileName, const TListSaveOptions& options);
    int SavePLS(const std::string& fileName, const TListSaveOptions& options);

    // Data catalogues of record versions 1.0, 1.1, 1.2 and 2.0 (whose records
    // bring their whole texts and name and their tag fields). 0, -1 (no
    // catalogue, unknown version, read error), -2 (cancelled) or -3
    // (damaged). header, when given, receives the version, the creator text
    // and the header.
    int LoadCatalogue(const std::string& fileName, TCatalogueInfo* header = nullptr);
    // Writes a catalogue of options.CatalogueVersion (header's Version is not
    // looked at), or appends records to a catalogue of version 1.2 or 2.0 in
    // its version; any other file is refused with -1 and left as it was. 0,
    // -1 or -2 as SaveM3U. Names cut to fit 1.2 records are reported in a warning.
    int SaveCatalogue(const std::string& fileName, const TCatalogueInfo& header, const TListSaveOptions& options);

    // Reads a playlist's text (asking the list-file prompt while it cannot)
    // and loads the files that parse finds in it, as LoadM3U.
    int LoadPlaylist(const std::string& fileName, TPlaylist (*parse)(std::string_view text));
    // The save loop of every list format: renders the records through
    // writer into fileName with the options, progress and stopping, through
    // a temporary file or an append that a failure takes back. 0, -1 or -2 as SaveM3U.
    int SaveRecords(const std::string& fileName, TListWriter& writer, const TListSaveOptions& options);

    // Fetches the files a loading loop is about to read into the system's
    // cache ahead of it (TReadAhead): count names, which nameOf gives by
    // index. The loop calls Reached on the plan before each read.
    [[nodiscard]] TReadAhead::TPlan PlanReads(std::size_t count, std::function<std::string(std::size_t)> nameOf);

    // Orders the records by the expansion of SortStyle (when SortMode is 1
    // and the style holds an item).
    void Sort();
    // The records in their present order, for RestoreOrder.
    std::vector<const TMPEGAudio*> Order() const;
    // Puts the records back into order, which holds each record of the list
    // once (as Order gave it); false, and nothing moved, when it does not.
    bool RestoreOrder(const std::vector<const TMPEGAudio*>& order);

private:
    // A record with the list's defaults and prompt.
    std::unique_ptr<TMPEGAudio> NewRecord() const;
    // The list-file prompt: true when the read is to be tried again; else result gets -1 or -2.
    bool RetryListFile(const std::string& fileName, int& result) const;
    // The load loop of every list format: adds the reader's entries in
    // order (files named relative to source's folder are read there), with
    // progress against the reader's total. The result of the last entry
    // (the record's index, -1 or -2); -2 stops at once.
    // plan, when given, names the reader's entries in order and hears of
    // each before the reader gives it.
    int LoadEntries(const std::string& source, TListReader& reader, TReadAhead::TPlan* plan = nullptr);

    std::vector<std::unique_ptr<TMPEGAudio>> items_;
    // Made again only when ReadOptions names another encoding.
    TEightBitDecoder id3v1Decoder_;
    // Made with the first plan.
    std::unique_ptr<TReadAhead> readAhead_;
};
