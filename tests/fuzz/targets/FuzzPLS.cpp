// The PLS reader, and the writer over the same text as an old file: the
// playlist it writes must read back as exactly the names written.
#include "FuzzSupport.h"

#include "sonotool/lists/ListFormat.h"
#include "sonotool/lists/ListPaths.h"
#include "sonotool/lists/PLS.h"

#include <climits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TFuzzInput input(data, size);
    TPlaylist playlist = ParsePLS(input.Text());
    TListEntry entry;
    std::int64_t last = 0;
    while (playlist.Next(entry)) {
        FuzzCheck(entry.Position > last && entry.Position <= std::int64_t{INT_MAX} + 1,
                  "positions grow and stay within the entry numbers");
        last = entry.Position;
        ResolvePlaylistEntry(entry.FileName, "/lists/fuzz.pls");
    }

    const std::string old(input.Text());
    TPLSWriter writer;
    std::string out;
    const TMPEGAudio record;
    if (writer.Begin(&old, false, out)) {
        writer.Add(record, "a.mp3", 1, out);
        writer.Add(record, "sub/b c.mp3", 2, out);
        writer.End(2, out);
        const TPlaylist written = ParsePLS(out);
        FuzzCheck(written.Total() == 2 && written.Items.size() == 2 && written.Items[0].Name == "a.mp3"
                      && written.Items[1].Name == "sub/b c.mp3" && written.Items[1].Position == 3,
                  "a rewritten playlist reads back as the names written");
    }
    return 0;
}
