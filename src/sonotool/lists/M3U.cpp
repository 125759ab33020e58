// M3U playlists: one file name per line. Lines beginning with "#" (the
// "#EXTM3U" header and "#EXTINF:" lines of extended playlists) are comments.
#include "sonotool/lists/MPEGAudioList.h"

#include "sonotool/audio/FileFacts.h"
#include "sonotool/lists/ListFileWriter.h"
#include "sonotool/lists/ListPaths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
bool ReadWholeFile(const std::string& fileName, std::string& bytes)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(fileName, error))
        return false;
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
} // namespace

int TMPEGAudioList::LoadM3U(const std::string& fileName)
{
    const std::string name = AbsoluteFileName(fileName);
    std::string bytes;
    int result = LoadFailed;
    while (!ReadWholeFile(name, bytes))
        if (!RetryListFile(name, result))
            return result;

    const std::vector<std::string_view> lines = SplitPlaylistLines(bytes);
    const int total = static_cast<int>(lines.size());
    result = 0;
    for (int i = 0; i < total; ++i) {
        const std::string_view line = lines[static_cast<size_t>(i)];
        if (line.empty() || line[0] == '#')
            continue;
        result = AddFile(ResolvePlaylistEntry(line, name));
        if (result >= 0 && OnProgress && !OnProgress(Items(result), name, i + 1, total))
            result = LoadCancelled;
        if (result == LoadCancelled)
            break;
        if (i % 30 == 0)
            ProcessMessages();
    }
    return result;
}

int TMPEGAudioList::SaveM3U(const std::string& fileName, const TListSaveOptions& options)
{
    if (items_.empty())
        return 0;
    const std::string name = AbsoluteFileName(fileName);
    const std::string folder = FolderOf(name);
    TListFileWriter file;
    if (!file.Open(name, options.Append))
        return SaveFailed;
    // A last line without its line end would run into the first new one.
    if (file.Appending() && file.OldSize() > 0) {
        std::ifstream old(name, std::ios::binary);
        old.seekg(file.OldSize() - 1);
        const int last = old.get();
        if (last != '\r' && last != '\n')
            file.Write("\r\n");
    }

    int result = 0;
    std::string line;
    for (int i = 0; i < Count(); ++i) {
        TMPEGAudio& record = Items(i);
        if (options.ValidOnly && !record.IsValid())
            continue;
        line = ResolvedFileName(record);
        if (options.RelativePaths)
            line = RelativeToFolder(line, folder);
        if (OnSaveProgress && !OnSaveProgress(record, i + 1)) {
            result = SaveCancelled;
            break;
        }
        line += "\r\n";
        if (!file.Write(line))
            break;
    }
    if (!file.Commit())
        return SaveFailed;
    return result;
}
