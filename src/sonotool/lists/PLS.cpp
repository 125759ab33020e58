// PLS playlists: an INI file whose section "playlist" holds the keys "File1",
// "File2", ... and "NumberOfEntries"; other keys and sections are left alone.
#include "sonotool/lists/MPEGAudioList.h"

#include "sonotool/audio/FileFacts.h"
#include "sonotool/lists/ListPaths.h"
#include "text/IniFile.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <filesystem>
#include <limits>

namespace {
constexpr std::string_view Section = "playlist";
constexpr std::string_view EntriesKey = "NumberOfEntries";

// The number k of a key "File" k (k decimal without leading zeros), or -1.
int64_t EntryNumber(std::string_view key)
{
    if (key.size() < 5 || key.size() > 14 || !SameText(key.substr(0, 4), "File"))
        return -1;
    const std::string_view digits = key.substr(4);
    if (digits.size() > 1 && digits[0] == '0')
        return -1;
    int64_t number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}
} // namespace

int TMPEGAudioList::LoadPLS(const std::string& fileName)
{
    const std::string name = AbsoluteFileName(fileName);
    int result = LoadFailed;
    for (;;) {
        std::error_code error;
        if (std::filesystem::is_regular_file(name, error)) {
            TBINIFile ini(name);
            if (!ini.LoadFailed()) {
                const int entries = ini.ReadInteger(Section, EntriesKey, 0);
                // The keys File0 .. File<entries> in order of their number. Only
                // the keys present are visited, so a huge NumberOfEntries
                // costs nothing.
                std::vector<int64_t> numbers;
                for (const std::string& key : ini.ReadSection(Section)) {
                    const int64_t k = EntryNumber(key);
                    if (k >= 0 && k <= entries)
                        numbers.push_back(k);
                }
                std::sort(numbers.begin(), numbers.end());
                numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

                result = 0;
                for (const int64_t k : numbers) {
                    const std::string value = ini.ReadString(Section, "File" + std::to_string(k), "");
                    if (value.empty())
                        continue;
                    result = AddFile(ResolvePlaylistEntry(value, name));
                    if (result >= 0 && OnProgress
                        && !OnProgress(Items(result), fileName, static_cast<int>(k) + 1, entries))
                        result = LoadCancelled;
                    if (result == LoadCancelled)
                        break;
                    if (k % 30 == 0)
                        ProcessMessages();
                }
                return result;
            }
        }
        if (!RetryListFile(name, result))
            return result;
    }
}

int TMPEGAudioList::SavePLS(const std::string& fileName, const TListSaveOptions& options)
{
    if (items_.empty())
        return 0;
    const std::string name = AbsoluteFileName(fileName);
    const std::string folder = FolderOf(name);
    std::error_code error;
    const bool exists = std::filesystem::exists(name, error);
    // A new file gets the CR LF line ends that playlists carry.
    TBINIFile ini = exists ? TBINIFile(name) : TBINIFile::FromText(name, "[playlist]\r\n");
    if (ini.LoadFailed())
        return SaveFailed;

    int64_t base = 1;
    if (options.Append)
        base = std::max(ini.ReadInteger(Section, EntriesKey, 0), 0) + 1;
    else
        ini.EraseSection(Section);

    int result = 0;
    for (int i = 0; i < Count(); ++i) {
        TMPEGAudio& record = Items(i);
        if (options.ValidOnly && !record.IsValid())
            continue;
        std::string path = ResolvedFileName(record);
        if (options.RelativePaths)
            path = RelativeToFolder(path, folder);
        if (OnSaveProgress && !OnSaveProgress(record, i + 1)) {
            result = SaveCancelled;
            break;
        }
        ini.WriteString(Section, "file" + std::to_string(i + base), path);
    }
    const int64_t entries = Count() + base - 1;
    ini.WriteString(Section, EntriesKey,
                    std::to_string(std::min<int64_t>(entries, std::numeric_limits<int>::max())));
    if (!ini.UpdateFile())
        return SaveFailed;
    return result;
}
