#include "sonotool/lists/PLS.h"

#include "text/TextHelpers.h"

#include <algorithm>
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
// The text with every line ending in CR LF, as playlists are written.
std::string WithCrLf(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}
} // namespace

TPlaylist ParsePLS(std::string_view text)
{
    const TBINIFile ini = TBINIFile::FromText("", text);
    const int entries = ini.ReadInteger(Section, EntriesKey, 0);
    // Only the keys present are visited, so a huge NumberOfEntries costs nothing.
    std::vector<int64_t> numbers;
    for (const std::string& key : ini.ReadSection(Section)) {
        const int64_t k = EntryNumber(key);
        if (k >= 0 && k <= entries)
            numbers.push_back(k);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    TPlaylist playlist;
    playlist.ProgressTotal = entries;
    for (const int64_t k : numbers) {
        std::string value = ini.ReadString(Section, "File" + std::to_string(k), "");
        if (!value.empty())
            playlist.Items.push_back({std::move(value), k + 1});
    }
    return playlist;
}

bool TPLSWriter::Begin(const std::string* old, bool append, std::string&)
{
    // Playlists carry CR LF line ends, also where the old file had LF alone.
    ini_.emplace(TBINIFile::FromText("", old ? std::string_view(WithCrLf(*old)) : "[playlist]\r\n"));
    base_ = 0;
    if (append)
        base_ = std::max(ini_->ReadInteger(Section, EntriesKey, 0), 0);
    else
        ini_->EraseSection(Section);
    return true;
}

void TPLSWriter::Add(const TMPEGAudio&, std::string_view name, int position, std::string&)
{
    ini_->WriteString(Section, "file" + std::to_string(position + base_), name);
}

void TPLSWriter::End(int count, std::string& out)
{
    const int64_t entries = count + base_;
    ini_->WriteString(Section, EntriesKey, std::to_string(std::min<int64_t>(entries, std::numeric_limits<int>::max())));
    out += ini_->Text();
}
