// The shape every list format (M3U, PLS, data catalogue) takes. A format's
// reader parses the bytes of a list file into entries; its writer renders
// records into the bytes of a list file. TMPEGAudioList runs the loops
// around them: reading the file, progress, valid-only, relative names,
// stopping and the safe write.
#pragma once

#include "sonotool/audio/MPEGAudio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One entry of a list file.
struct TListEntry {
    // Reported to progress (at most INT_MAX), counted against the reader's
    // total; wide, as a playlist's own numbers can run past the total.
    std::int64_t Position = 0;
    bool IsRecord = false;   // true: Record is taken as it stands; false: the file FileName is read
    std::string FileName;    // as the list names it; relative names are relative to the list's folder
    TMPEGAudioData Record;
    // What a record of a version 2.0 catalogue holds beyond Record: the
    // whole texts, the whole file name (empty when Record's field holds it)
    // and the tag fields (null when none).
    TWholeTexts Whole;
    std::string LongFileName;
    std::shared_ptr<const TTagFields> Fields;
};

// The entries of a parsed list file, one after another.
class TListReader {
public:
    virtual ~TListReader() = default;
    // What progress counts positions against.
    virtual int Total() const = 0;
    // The next entry; false after the last one, or when the input failed.
    virtual bool Next(TListEntry& entry) = 0;
    // True when the input could not be read to its end.
    virtual bool Failed() const { return false; }
};

// Renders records into the bytes of a list file. Each call appends to out.
class TListWriter {
public:
    virtual ~TListWriter() = default;
    // Playlists name files where they are now (a moved volume found again);
    // a catalogue keeps the name its record holds.
    virtual bool WritesResolvedNames() const = 0;
    // True: the whole file is rendered anew around what it keeps of the old
    // one; false: the records are appended to the old bytes, which stay.
    virtual bool RewritesFile() const { return false; }
    // The bytes before the first record. old: the file's content when the
    // file is there and is appended to or rewritten; null otherwise. False
    // refuses that file.
    virtual bool Begin(const std::string* old, bool append, std::string& out) = 0;
    // One record under name (already relative when asked); position in the list from 1.
    virtual void Add(const TMPEGAudio& record, std::string_view name, int position, std::string& out) = 0;
    // The bytes after the last record written; count is the number of records in the list.
    virtual void End(int count, std::string& out) { (void)count, (void)out; }
};

// A playlist: the files it names, each with its progress position.
class TPlaylist final : public TListReader {
public:
    struct TItem {
        std::string Name;  // as written
        std::int64_t Position = 0;
    };
    std::vector<TItem> Items;
    int ProgressTotal = 0;

    int Total() const override { return ProgressTotal; }
    bool Next(TListEntry& entry) override
    {
        if (next_ >= Items.size())
            return false;
        // The name is handed over: a list of a million names is not held
        // twice while its files are read.
        TItem& item = Items[next_++];
        entry.Position = item.Position;
        entry.IsRecord = false;
        entry.FileName = std::move(item.Name);
        return true;
    }

private:
    std::size_t next_ = 0;
};
