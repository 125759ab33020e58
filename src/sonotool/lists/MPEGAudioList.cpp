#include "sonotool/lists/MPEGAudioList.h"

#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/MPEGFrame.h"
#include "sonotool/lists/Catalogue.h"
#include "sonotool/lists/ListFileWriter.h"
#include "sonotool/lists/ListFormat.h"
#include "sonotool/lists/ListPaths.h"
#include "sonotool/lists/M3U.h"
#include "sonotool/lists/PLS.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TMsgAnswer DefaultListFileErrorPrompt(const std::string& fileName)
{
    return ShowMessage(TMsgKind::Error, TMsgButtons::CancelRetryIgnore, "Error opening file: " + fileName);
}

void TMPEGAudioList::Clear()
{
    items_.clear();
}

std::unique_ptr<TMPEGAudio> TMPEGAudioList::NewRecord() const
{
    auto record = std::make_unique<TMPEGAudio>();
    record->DefaultArtist = DefaultArtist;
    record->DefaultTitle = DefaultTitle;
    record->OnFileError = OnFileError;
    return record;
}

int TMPEGAudioList::AddFile(const std::string& fileName)
{
    std::unique_ptr<TMPEGAudio> record = NewRecord();
    record->SetFileName(fileName);
    const int read = record->Read();
    if (read != ReadDone)
        return read == ReadCancelled ? LoadCancelled : LoadFailed;

    items_.push_back(std::move(record));
    const int index = Count() - 1;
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

bool TMPEGAudioList::RetryListFile(const std::string& fileName, int& result) const
{
    result = LoadFailed;
    if (!OnListFileError)
        return false;
    switch (OnListFileError(fileName)) {
    case TMsgAnswer::Retry: return true;
    case TMsgAnswer::Cancel: result = LoadCancelled; return false;
    default: return false;
    }
}

namespace {
// Random access to a file's bytes through a window of one buffer, so the
// byte-by-byte frame search does not make a system call per byte.
class TFileWindow {
public:
    explicit TFileWindow(std::FILE* file, int64_t size) : file_(file), size_(size) {}

    int64_t Size() const { return size_; }
    bool ReadError() const { return error_; }

    // The four bytes at offset as a big-endian word; false past the end or on a read error.
    bool Word(int64_t offset, uint32_t& word)
    {
        if (offset < 0 || offset + 4 > size_ || !Load(offset, 4))
            return false;
        word = BigEndian(buffer_.data() + (offset - start_));
        return true;
    }

    // The same for a look ahead: bytes outside the window are read on their
    // own, so the window stays where the search goes on.
    bool WordAhead(int64_t offset, uint32_t& word)
    {
        if (offset < 0 || offset + 4 > size_)
            return false;
        if (InWindow(offset, 4)) {
            word = BigEndian(buffer_.data() + (offset - start_));
            return true;
        }
        unsigned char bytes[4];
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0 || std::fread(bytes, 1, 4, file_) != 4) {
            error_ = true;
            return false;
        }
        word = BigEndian(bytes);
        return true;
    }

    bool Bytes(int64_t offset, size_t count, unsigned char* out)
    {
        if (offset < 0 || offset + int64_t(count) > size_ || !Load(offset, count))
            return false;
        std::copy_n(buffer_.data() + (offset - start_), count, out);
        return true;
    }

private:
    static constexpr size_t WindowSize = 1 << 16;

    static uint32_t BigEndian(const unsigned char* p)
    {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    }
    bool InWindow(int64_t offset, size_t count) const
    {
        return offset >= start_ && offset + int64_t(count) <= start_ + int64_t(filled_);
    }

    bool Load(int64_t offset, size_t count)
    {
        if (InWindow(offset, count))
            return true;
        buffer_.resize(WindowSize);
        if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) {
            error_ = true;
            return false;
        }
        filled_ = std::fread(buffer_.data(), 1, WindowSize, file_);
        start_ = offset;
        if (filled_ < count) {
            error_ = true;
            return false;
        }
        return true;
    }

    std::FILE* file_;
    int64_t size_;
    std::vector<unsigned char> buffer_;
    int64_t start_ = 0;
    size_t filled_ = 0;
    bool error_ = false;
};

bool HasCatalogueSignature(TFileWindow& file)
{
    unsigned char head[11];
    if (!file.Bytes(0, sizeof head, head))
        return false;
    if (head[0] < 7)
        return false;
    return SameText(std::string_view(reinterpret_cast<const char*>(head + 1), 7), CatalogueFormat::SignatureName);
}

// The frame search of TMPEGAudio::Read, looking only for a candidate header
// that a second header one frame later confirms. The date condition of the
// validity test counts as met. 1: confirmed; 0: none; -1: read error.
int ConfirmedFrame(TFileWindow& file)
{
    TMPEGAudioData scratch;
    scratch.FileSize = static_cast<int32_t>(std::min<int64_t>(file.Size(), INT32_MAX));
    scratch.FileDate = 1;
    uint32_t word = 0;
    for (int64_t offset = 0; file.Word(offset, word); ++offset) {
        if ((offset + 4) % 300 == 0)
            ProcessMessages();
        if (!ParseHeader(word, scratch))
            continue;
        const int64_t remaining = file.Size() - offset - scratch.FrameLength + 2 * scratch.Protection;
        if (remaining <= 0)
            return 0;
        // A second header past the end of the file does not confirm the first.
        uint32_t next = 0;
        if (file.WordAhead(offset + scratch.FrameLength, next) && ParseHeader(next, scratch))
            return 1;
        if (file.ReadError())
            return -1;
    }
    return file.ReadError() ? -1 : 0;
}

int KindByExtension(const std::string& fileName)
{
    const std::string base = std::filesystem::path(fileName).filename().string();
    const auto dot = base.find_last_of('.');
    if (dot == std::string::npos)
        return FileKindUnknown;
    const std::string_view extension = std::string_view(base).substr(dot);
    if (SameText(extension, ".m3u") || SameText(extension, ".m3u8"))
        return FileKindM3U;
    if (SameText(extension, ".pls"))
        return FileKindPLS;
    return FileKindUnknown;
}
} // namespace

int TMPEGAudioList::FileKind(const std::string& fileName)
{
    std::error_code error;
    const auto status = std::filesystem::status(fileName, error);
    if (error || !std::filesystem::is_regular_file(status))
        return FileKindMissing;
    std::FILE* handle = std::fopen(fileName.c_str(), "rb");
    if (!handle)
        return FileKindMissing;
    int kind = FileKindUnknown;
    int64_t size = -1;
    if (std::fseek(handle, 0, SEEK_END) == 0)
        size = std::ftell(handle);
    if (size < 0) {
        std::fclose(handle);
        return FileKindMissing;
    }
    TFileWindow file(handle, size);
    if (size > 11 && HasCatalogueSignature(file))
        kind = FileKindCatalogue;
    if (kind == FileKindUnknown && size > 4) {
        const int frame = ConfirmedFrame(file);
        if (frame < 0) {
            std::fclose(handle);
            return FileKindMissing;
        }
        if (frame > 0)
            kind = FileKindAudio;
    }
    if (file.ReadError())
        kind = FileKindMissing;
    std::fclose(handle);
    if (kind == FileKindUnknown)
        kind = KindByExtension(fileName);
    return kind;
}

int TMPEGAudioList::LoadFromFile(const std::string& fileName)
{
    switch (FileKind(fileName)) {
    case FileKindM3U: return LoadM3U(fileName);
    case FileKindCatalogue: return LoadCatalogue(fileName);
    case FileKindAudio: return AddFile(fileName);
    case FileKindPLS: return LoadPLS(fileName);
    default: return LoadFailed;
    }
}

namespace {
// Opens name for reading when it is a regular file.
bool OpenRegularFile(const std::string& name, std::ifstream& in)
{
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
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
} // namespace

int TMPEGAudioList::LoadEntries(const std::string& source, TListReader& reader)
{
    int result = 0;
    TListEntry entry;
    while (reader.Next(entry)) {
        if (entry.IsRecord) {
            AddRecord(entry.Record);
            result = Count() - 1;
        } else {
            result = AddFile(ResolvePlaylistEntry(entry.FileName, source));
        }
        if (result >= 0 && OnProgress && !OnProgress(Items(result), source, entry.Position, reader.Total()))
            result = LoadCancelled;
        if (result == LoadCancelled)
            return result;
        if (entry.Position % 30 == 0)
            ProcessMessages();
    }
    return reader.Failed() ? LoadFailed : result;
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
    return LoadEntries(name, playlist);
}

int TMPEGAudioList::LoadM3U(const std::string& fileName) { return LoadPlaylist(fileName, ParseM3U); }

int TMPEGAudioList::LoadPLS(const std::string& fileName) { return LoadPlaylist(fileName, ParsePLS); }

int TMPEGAudioList::LoadCatalogue(const std::string& fileName, TCatalogueInfo* header)
{
    const std::string name = AbsoluteFileName(fileName);
    std::vector<char> buffer(1 << 16);
    std::ifstream in;
    in.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (!OpenRegularFile(name, in))
        return LoadFailed;
    TCatalogueReader catalogue(in);
    using TState = TCatalogueReader::TState;
    if (catalogue.State() == TState::NoCatalogue)
        return LoadFailed;
    if (header)
        *header = catalogue.Info();
    if (catalogue.State() == TState::Damaged)
        return LoadDamaged;
    if (catalogue.State() != TState::Whole)
        return LoadFailed;
    const int result = LoadEntries(name, catalogue);
    return result >= 0 ? 0 : result;
}

int TMPEGAudioList::SaveRecords(const std::string& fileName, TListWriter& writer, const TListSaveOptions& options)
{
    if (items_.empty())
        return 0;
    const std::string name = AbsoluteFileName(fileName);
    const std::string folder = FolderOf(name);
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
    if (!writer.Begin(hasOld ? &old : nullptr, options.Append, bytes))
        return SaveFailed;
    old = std::string();
    TListFileWriter file;
    if (!file.Open(name, append))
        return SaveFailed;

    int result = 0;
    for (int i = 0; i < Count(); ++i) {
        TMPEGAudio& record = Items(i);
        if (options.ValidOnly && !record.IsValid())
            continue;
        std::string path = writer.WritesResolvedNames() ? ResolvedFileName(record) : record.FileName();
        if (options.RelativePaths)
            path = RelativeToFolder(path, folder);
        if (OnSaveProgress && !OnSaveProgress(record, i + 1)) {
            result = SaveCancelled;
            break;
        }
        writer.Add(record.Data, path, i + 1, bytes);
        if (!file.Write(bytes))
            break;
        bytes.clear();
    }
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
    TCatalogueWriter writer(header);
    return SaveRecords(fileName, writer, options);
}
