// M3U playlists: one file name per line. Lines beginning with "#" (the
// "#EXTM3U" header and "#EXTINF:" lines of extended playlists) are comments.
#pragma once

#include "sonotool/lists/ListFormat.h"

// The names of an M3U text; blank lines and comments are left out. A
// name's position is its line number, the total the number of lines.
TPlaylist ParseM3U(std::string_view text);

// One name per line, each ended by CR LF.
class TM3UWriter final : public TListWriter {
public:
    bool WritesResolvedNames() const override { return true; }
    bool Begin(const std::string* old, bool append, std::string& out) override;
    void Add(const TMPEGAudio& record, std::string_view name, int position, std::string& out) override;
};
