#include "sonotool/lists/MPEGAudioList.h"

#include <vector>

TMsgAnswer DefaultListFileErrorPrompt(const std::string& fileName)
{
    return ShowMessage(TMsgKind::Error, TMsgButtons::CancelRetryIgnore, "Error opening file: " + fileName);
}

void TMPEGAudioList::Clear()
{
    // After a sort the list order is unrelated to where the records lie in
    // memory; asking for the memory that freeing a record touches (the
    // allocator's header, the members with destructors, the next header) a
    // few records ahead hides most of the wait.
    constexpr std::size_t Ahead = 4;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (i + Ahead < items_.size()) {
            const char* next = reinterpret_cast<const char*>(items_[i + Ahead].get());
            __builtin_prefetch(next - sizeof(void*));
            __builtin_prefetch(reinterpret_cast<const char*>(&items_[i + Ahead]->DefaultArtist));
            __builtin_prefetch(reinterpret_cast<const char*>(&items_[i + Ahead]->OnFileError));
            __builtin_prefetch(next + sizeof(TMPEGAudio));
        }
        items_[i].reset();
    }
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
