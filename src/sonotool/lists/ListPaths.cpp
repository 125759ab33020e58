/*
 * Converts names between the form a list file holds and paths on disk, and cuts playlist text into
 * lines. Resolving an entry first normalises its separators, then places it in the playlist's
 * folder. No function touches the disk or keeps state.
 */
#include "sonotool/lists/ListPaths.h"

#include "text/TextHelpers.h"

std::string LinuxEntryForm(std::string_view entry)
{
    std::string result(entry);
    // A '/' marks a name where '\' may be an ordinary character, so it stays.
    if (result.find('\\') == std::string::npos || result.find('/') != std::string::npos)
        return result;
    for (char& c : result)
        if (c == '\\')
            c = '/';
    return result;
}

std::string ResolvePlaylistEntry(std::string_view entry, std::string_view playlistName)
{
    std::string name = LinuxEntryForm(entry);
    // Tested after conversion, so "\Music\a.mp3" counts as absolute too.
    if ((!name.empty() && name[0] == '/') || HasDrivePrefix(name))
        return name;
    return std::string(FolderPart(playlistName)) + name;
}

std::string RelativeToFolder(std::string_view path, std::string_view folder)
{
    if (!folder.empty() && path.size() >= folder.size() && path.substr(0, folder.size()) == folder)
        return std::string(path.substr(folder.size()));
    return std::string(path);
}

std::vector<std::string_view> SplitPlaylistLines(std::string_view text)
{
    const auto zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    // A byte order mark in front of a UTF-8 playlist is not part of the first name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // Views into text, which must outlive them. Empty lines are kept: "a\n\nb" gives three.
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}
