// PLS playlists: an INI file whose section "playlist" holds the keys "File1",
// "File2", ... and "NumberOfEntries"; other keys and sections are left alone.
#pragma once

#include "sonotool/lists/ListFormat.h"
#include "text/IniFile.h"

#include <cstdint>
#include <optional>

// The names under the keys File0 to File<NumberOfEntries> in the order of
// their numbers (INI rules: any letter case, blanks trimmed, quotes
// removed); empty values are left out. The position of File k is k + 1,
// the total NumberOfEntries.
TPlaylist ParsePLS(std::string_view text);

// Writes the key "file" n for the record at list position p (n = p, or p
// after the old entries when appending) and then NumberOfEntries for the
// whole list, so records left out leave gaps. The old file's other keys and
// sections stay; without appending its playlist section is replaced.
class TPLSWriter final : public TListWriter {
public:
    bool WritesResolvedNames() const override { return true; }
    bool RewritesFile() const override { return true; }
    bool Begin(const std::string* old, bool append, std::string& out) override;
    void Add(const TMPEGAudio& record, std::string_view name, int position, std::string& out) override;
    void End(int count, std::string& out) override;

private:
    std::optional<TBINIFile> ini_;
    int64_t base_ = 0;  // the key number of list position 1, less one
};
