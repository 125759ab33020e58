/*
 * Fills one owned list of audio records from single files, playlists and catalogues, and writes it
 * out again. Loading picks a loader by the kind of file; playlists are read and parsed whole,
 * catalogues come from an open stream, and both end in LoadEntries, which makes records through
 * AddFile or AddRecord. Saving runs through SaveRecords, where a format's writer renders bytes and
 * TListFileWriter takes them to the file. Progress callbacks can stop either direction, and
 * records added before a stop stay in the list.
 */
#include "sonotool/lists/MPEGAudioList.h"

#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/ID3v1.h"
#include "sonotool/lists/Catalogue.h"
#include "sonotool/lists/ListFileWriter.h"
#include "sonotool/lists/ListFormat.h"
#include "sonotool/lists/ListPaths.h"
#include "sonotool/lists/M3U.h"
#include "sonotool/lists/PLS.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <vector>

TMsgAnswer DefaultListFileErrorPrompt(const std::string& fileName)
{
    return ShowMessage(TMsgKind::Error, TMsgButtons::CancelRetryIgnore,
                       "Error opening file: " + fileName + "\r\n" + FileReadFailureReason(fileName));
}

void TMPEGAudioList::Clear()
{
    items_.clear();
}

std::unique_ptr<TMPEGAudio> TMPEGAudioList::NewRecord() const
{
    auto record = std::make_unique<TMPEGAudio>();
    // The settings are copied when the record is made, so changing the list's ReadOptions or
    // OnFileError later does not reach records already in it.
    record->ReadOptions = ReadOptions;
    record->OnFileError = OnFileError;
    return record;
}

int TMPEGAudioList::AddFile(const std::string& fileName)
{
    // The record stays outside the list until its read has succeeded, so each early return frees
    // it and leaves the indexes as they were.
    std::unique_ptr<TMPEGAudio> record = NewRecord();
    record->SetFileName(fileName);
    const int read = record->Read();
    if (read != ReadDone)
        return read == ReadCancelled ? LoadCancelled : LoadFailed;
    if (id3v1Decoder_.Encoding() != record->ReadOptions.ID3v1Encoding)
        id3v1Decoder_ = TEightBitDecoder(record->ReadOptions.ID3v1Encoding);
    DecodeTagTexts(*record, id3v1Decoder_);

    items_.push_back(std::move(record));
    const int index = Count() - 1;
    // The list holds pointers, so this reference stays good even if the vector grows during the
    // callback.
    TMPEGAudio& added = *items_.back();
    if (OnProgress && !OnProgress(added, added.FileName(), 1, 1))
        return LoadCancelled;
    return index;
}

void TMPEGAudioList::AddRecord(const TMPEGAudioData& data)
{
    std::unique_ptr<TMPEGAudio> record = NewRecord();
    record->Data = data;
    items_.push_back(std::move(record));
}

std::vector<const TMPEGAudio*> TMPEGAudioList::Order() const
{
    // The pointers do not own the records and dangle once Clear has run.
    std::vector<const TMPEGAudio*> order;
    order.reserve(items_.size());
    for (const auto& item : items_)
        order.push_back(item.get());
    return order;
}

bool TMPEGAudioList::RestoreOrder(const std::vector<const TMPEGAudio*>& order)
{
    if (order.size() != items_.size())
        return false;
    // Everything is checked before the first move, so a refused order leaves the list intact. For
    // items A, B, C and the order C, A, B, from becomes 2, 0, 1.
    std::unordered_map<const TMPEGAudio*, std::size_t> position;
    position.reserve(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i)
        position.emplace(items_[i].get(), i);
    std::vector<std::size_t> from(order.size());
    std::vector<char> taken(order.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto found = position.find(order[i]);
        // Equal sizes alone would let A, A, B pass for A, B, C; moving A twice would leave a null
        // slot and lose C.
        if (found == position.end() || taken[found->second])
            return false;
        taken[found->second] = 1;
        from[i] = found->second;
    }
    std::vector<std::unique_ptr<TMPEGAudio>> ordered(items_.size());
    for (std::size_t i = 0; i < from.size(); ++i)
        ordered[i] = std::move(items_[from[i]]);
    items_ = std::move(ordered);
    return true;
}

bool TMPEGAudioList::RetryListFile(const std::string& fileName, int& result) const
{
    // Set before asking, so a missing prompt and the answer Ignore both end as LoadFailed; only
    // Cancel changes it.
    result = LoadFailed;
    if (!OnListFileError)
        return false;
    switch (OnListFileError(fileName)) {
    case TMsgAnswer::Retry: return true;
    case TMsgAnswer::Cancel: result = LoadCancelled; return false;
    default: return false;
    }
}

int TMPEGAudioList::LoadFromFile(const std::string& fileName)
{
    const TFileKindInfo* kind = FileKindInfo(FileKind(fileName));
    return kind ? kind->Load(*this, fileName) : LoadFailed;
}

namespace {
// Opens name for reading when it is a regular file.
bool OpenRegularFile(const std::string& name, std::ifstream& in)
{
    // With an error code the check returns false on a file system error instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(name, error))
        return false;
    in.open(name, std::ios::binary);
    return in.is_open();
}

bool ReadWholeFile(const std::string& name, std::string& bytes)
{
    std::ifstream in;
    if (!OpenRegularFile(name, in))
        return false;
    return ReadRestOf(in, bytes);
}
} // namespace

TReadAhead::TPlan TMPEGAudioList::PlanReads(std::size_t count, std::function<std::string(std::size_t)> nameOf)
{
    if (!readAhead_)
        readAhead_ = std::make_unique<TReadAhead>();
    return readAhead_->Plan(count, std::move(nameOf));
}

int TMPEGAudioList::LoadEntries(const std::string& source, TListReader& reader, TReadAhead::TPlan* plan)
{
    // An entry that fails has had its own prompt; it does not make the list
    // file itself a failure (the caller would then blame the list).
    int last = 0;
    TListEntry entry;
    for (std::size_t taken = 0;; ++taken) {
        // The plan hears of the entry before the reader gives it: a name
        // given is no longer there for the fetching threads.
        if (plan)
            plan->Reached(taken);
        if (!reader.Next(entry))
            break;
        int result = 0;
        if (entry.IsRecord) {
            // AddRecord makes no progress call and returns no index, so the index is taken from
            // the new count.
            AddRecord(entry.Record);
            result = Count() - 1;
            TMPEGAudio& added = Items(result);
            added.Whole = std::move(entry.Whole);
            if (!entry.LongFileName.empty())
                added.SetFileName(entry.LongFileName);
            added.Fields = std::move(entry.Fields);
        } else {
            // AddFile reports progress itself, as 1 of 1 with the audio file as source; the call
            // below then reports the same record again with its place in the list file.
            result = AddFile(ResolvePlaylistEntry(entry.FileName, source));
        }
        // Positions are 64 bits wide but the callback takes an int, so 3000000000 is reported as
        // 2147483647.
        const int position = static_cast<int>(std::min<std::int64_t>(entry.Position, INT_MAX));
        if (result >= 0 && OnProgress && !OnProgress(Items(result), source, position, reader.Total()))
            result = LoadCancelled;
        if (result == LoadCancelled)
            return result;
        // Only successes are kept: if one entry lands at index 4 and the next one fails, the
        // result is still 4. When no entry succeeds it stays 0.
        if (result >= 0)
            last = result;
        if (entry.Position % 30 == 0)
            ProcessMessages();
    }
    // A reader that broke off gives LoadFailed, but the records added before that remain in the
    // list.
    return reader.Failed() ? LoadFailed : last;
}

int TMPEGAudioList::LoadPlaylist(const std::string& fileName, TPlaylist (*parse)(std::string_view text))
{
    const std::string name = AbsoluteFileName(fileName);
    std::string text;
    int result = LoadFailed;
    while (!ReadWholeFile(name, text))
        if (!RetryListFile(name, result))
            return result;
    TPlaylist playlist = parse(text);
    // Swapping with an empty string gives the text's memory back before the long load; this needs
    // a parse function whose items hold their own copies of the names, as ParseM3U does.
    std::string().swap(text);
    // The lambda refers to playlist and name, so the plan must be declared after both and thus be
    // destroyed before them.
    TReadAhead::TPlan plan = PlanReads(playlist.Items.size(), [&playlist, &name](std::size_t i) {
        return ResolvePlaylistEntry(playlist.Items[i].Name, name);
    });
    return LoadEntries(name, playlist, &plan);
}

int TMPEGAudioList::LoadM3U(const std::string& fileName) { return LoadPlaylist(fileName, ParseM3U); }

int TMPEGAudioList::LoadPLS(const std::string& fileName) { return LoadPlaylist(fileName, ParsePLS); }

int TMPEGAudioList::LoadCatalogue(const std::string& fileName, TCatalogueInfo* header)
{
    const std::string name = AbsoluteFileName(fileName);
    // The stream reads through this buffer, so it is declared first to outlive the stream, and it
    // is set before the file is opened because some libraries ignore it afterwards.
    std::vector<char> buffer(1 << 16);
    std::ifstream in;
    in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (!OpenRegularFile(name, in))
        return LoadFailed;
    TCatalogueReader catalogue(in);
    using TState = TCatalogueReader::TState;
    if (catalogue.State() == TState::NoCatalogue)
        return LoadFailed;
    // Filled before the remaining state checks, so a caller also gets the header of a damaged
    // catalogue.
    if (header)
        *header = catalogue.Info();
    if (catalogue.State() == TState::Damaged)
        return LoadDamaged;
    if (catalogue.State() != TState::Whole)
        return LoadFailed;
    const int result = LoadEntries(name, catalogue);
    // The index of the last record is folded to 0, so unlike a playlist a catalogue never returns
    // a positive number.
    return result >= 0 ? 0 : result;
}

int TMPEGAudioList::SaveRecords(const std::string& fileName, TListWriter& writer, const TListSaveOptions& options)
{
    // Returns before any file is opened, so even a replacing save leaves an existing file alone
    // when the list is empty.
    if (items_.empty())
        return 0;
    const std::string name = AbsoluteFileName(fileName);
    const std::string folder(FolderPart(name));
    // A writer that rewrites the file gets the old content in Begin and the file is opened for
    // replacing, even when the caller asked to append.
    const bool append = options.Append && !writer.RewritesFile();

    std::string old;
    bool hasOld = false;
    std::error_code error;
    if ((options.Append || writer.RewritesFile()) && std::filesystem::exists(name, error)) {
        if (!ReadWholeFile(name, old))
            return SaveFailed;
        hasOld = true;
    }
    std::string bytes;
    // Begin sees the old content before the file is opened for writing, so a writer can refuse it
    // while nothing has been touched.
    if (!writer.Begin(hasOld ? &old : nullptr, options.Append, bytes))
        return SaveFailed;
    old = std::string();
    TListFileWriter file;
    if (!file.Open(name, append))
        return SaveFailed;

    int result = 0;
    for (int i = 0; i < Count(); ++i) {
        TMPEGAudio& record = Items(i);
        // Skipped records keep their numbers: if only the first and third of three are valid,
        // progress and Add get positions 1 and 3.
        if (options.ValidOnly && !record.IsValid())
            continue;
        std::string path = writer.WritesResolvedNames() ? ResolvedFileName(record) : record.FileName();
        if (options.RelativePaths)
            path = RelativeToFolder(path, folder);
        // Asked before rendering, so the record at which the caller stops is not written.
        if (OnSaveProgress && !OnSaveProgress(record, i + 1)) {
            result = SaveCancelled;
            break;
        }
        writer.Add(record, path, i + 1, bytes);
        // Leaves result at 0; the failure becomes SaveFailed only through Commit below, so that
        // check must stay.
        if (!file.Write(bytes))
            break;
        bytes.clear();
    }
    // An append that is stopped does not come here, even with WholeOrNothing; it goes on to Commit
    // and keeps the records already added.
    if (result == SaveCancelled && options.WholeOrNothing && !options.Append) {
        file.Abort();
        return result;
    }
    // Also runs after a stop, so a shortened file still gets the ending of its format before it is
    // committed.
    writer.End(Count(), bytes);
    file.Write(bytes);
    if (!file.Commit())
        return SaveFailed;
    return result;
}

int TMPEGAudioList::SaveM3U(const std::string& fileName, const TListSaveOptions& options)
{
    TM3UWriter writer;
    return SaveRecords(fileName, writer, options);
}

int TMPEGAudioList::SavePLS(const std::string& fileName, const TListSaveOptions& options)
{
    TPLSWriter writer;
    return SaveRecords(fileName, writer, options);
}

int TMPEGAudioList::SaveCatalogue(const std::string& fileName, const TCatalogueInfo& header,
                                  const TListSaveOptions& options)
{
    TCatalogueInfo info = header;
    info.Version = options.CatalogueVersion;
    TCatalogueWriter writer(info);
    const int result = SaveRecords(fileName, writer, options);
    // Names are cut while records are rendered, so the count means something only after
    // SaveRecords has returned.
    if (writer.CutNames() > 0) {
        const int n = writer.CutNames();
        ShowMessage(TMsgKind::Warning, TMsgButtons::OK,
                    std::to_string(n) + (n == 1 ? " file name was" : " file names were") +
                        " longer than 255 bytes and stored cut in the catalogue " + fileName +
                        ";\r\nthe files cannot be found by the names stored there.");
    }
    return result;
}
