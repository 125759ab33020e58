// The M3U reader: lines, comments, positions, and the names resolved against
// the playlist's folder. Nothing named is read: the loader only hands each
// name to the MPEG reader, which has its own target.
#include "FuzzSupport.h"

#include "sonotool/lists/ListFormat.h"
#include "sonotool/lists/ListPaths.h"
#include "sonotool/lists/M3U.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzInput input(data, size);
    TPlaylist playlist = ParseM3U(input.Text());
    FuzzCheck(playlist.Total() >= 0, "the line count is not negative");
    TListEntry entry;
    std::int64_t last = 0;
    while (playlist.Next(entry)) {
        FuzzCheck(entry.Position > last && entry.Position <= playlist.Total(), "positions are line numbers in order");
        last = entry.Position;
        FuzzCheck(!entry.FileName.empty() && entry.FileName[0] != '#', "names are neither blank nor comments");
        ResolvePlaylistEntry(entry.FileName, "/lists/fuzz.m3u");
        LinuxEntryForm(entry.FileName);
    }
    return 0;
}
