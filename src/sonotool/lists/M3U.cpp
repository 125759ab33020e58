/*
 * Turns M3U text into playlist items in one pass and renders records back as lines, only appending
 * to the buffer the caller passes in.
 */
#include "sonotool/lists/M3U.h"

#include "sonotool/lists/ListPaths.h"

TPlaylist ParseM3U(std::string_view text)
{
    const std::vector<std::string_view> lines = SplitPlaylistLines(text);
    TPlaylist playlist;
    playlist.ProgressTotal = static_cast<int>(lines.size());
    // Skipped lines still count: for "#EXTM3U", "a.mp3", "" and "b.mp3" the items get positions 2
    // and 4.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i][0] != '#')
            playlist.Items.push_back({std::string(lines[i]), static_cast<std::int64_t>(i) + 1});
    return playlist;
}

bool TM3UWriter::Begin(const std::string* old, bool, std::string& out)
{
    // A last line without its line end would run into the first new one.
    if (old && !old->empty() && old->back() != '\r' && old->back() != '\n')
        out += "\r\n";
    return true;
}

void TM3UWriter::Add(const TMPEGAudio&, std::string_view name, int, std::string& out)
{
    out += name;
    out += "\r\n";
}
