// The data catalogue file: a signature with the record version, a
// creator text, a header block, then the records one after another.
//
//   offset 0       9 "MP3DATA" major minor      signature (10 bytes)
//   10             n, n bytes                   creator text
//   11+n           kind                         1 = catalogue header, 2 = 204-byte header
//   12+n           size (2 bytes LE; 1 byte in version 1.0 files)
//   14+n (13+n)    header block of size bytes
//   then           records of 492 (1.2), 324 (1.1) or 408 (1.0) bytes to the end
#pragma once

#include "sonotool/audio/ShortString.h"
#include "sonotool/lists/CatalogueInfo.h"
#include "sonotool/lists/ListFormat.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace CatalogueFormat {
inline constexpr std::string_view SignatureName = "MP3DATA";
inline constexpr std::size_t SignatureSize = 10;
inline constexpr int RecordSize10 = 408;
inline constexpr int RecordSize11 = 324;
inline constexpr int RecordSize12 = 492;
} // namespace CatalogueFormat

// The header block of kind 1: the catalogue title, then reserved zero bytes.
struct TCatalogueHeader {
    ShortString<30> Title;
    std::array<std::uint8_t, 219> Reserved{};

    // The 250 bytes as they stand in the file.
    std::string Bytes() const;
};

// The record size of a version: 408 for 1.0, 324 for 1.1, 492 for any other.
int CatalogueRecordSize(int version);

// The signature, creator text and header at the start of bytes, into info.
// The length of all that (where the records begin), or -1 when bytes are no
// catalogue or end inside its header.
int64_t ParseCatalogueHead(std::string_view bytes, TCatalogueInfo& info);

// True when bytes are a version 1.2 catalogue of whole records, to which
// records can be appended.
bool IsAppendableCatalogue(std::string_view bytes);

// Reads a catalogue from a stream: the head at once, then one record per
// entry. Version 1.0 and 1.1 records are converted field by field; names
// written on Windows get their Linux form.
class TCatalogueReader final : public TListReader {
public:
    enum class TState {
        NoCatalogue,  // no signature, or the stream ends inside the head
        Unreadable,   // a head, but a record version this program does not know
        Damaged,      // the records do not fill the rest of the stream exactly
        Whole,
    };

    explicit TCatalogueReader(std::istream& in);

    TState State() const { return state_; }
    // The head as read; meaningful unless State() is NoCatalogue.
    const TCatalogueInfo& Info() const { return info_; }

    int Total() const override { return total_; }
    bool Next(TListEntry& entry) override;
    bool Failed() const override { return failed_; }

private:
    std::istream& in_;
    TState state_ = TState::NoCatalogue;
    TCatalogueInfo info_;
    int total_ = 0;
    int read_ = 0;
    bool failed_ = false;
    std::vector<unsigned char> record_;
};

// Writes version 1.2 catalogues: the head (unless appending) and one
// 492-byte record per record, its name field holding the name given.
class TCatalogueWriter final : public TListWriter {
public:
    explicit TCatalogueWriter(const TCatalogueInfo& info) : info_(info) {}

    bool WritesResolvedNames() const override { return false; }
    // Records of 492 bytes behind anything but a whole version 1.2
    // catalogue would make it unreadable: such a file is refused.
    bool Begin(const std::string* old, bool append, std::string& out) override;
    void Add(const TMPEGAudioData& record, std::string_view name, int position, std::string& out) override;
    // How many names written so far did not fit the record's 255 bytes and
    // were stored cut.
    int CutNames() const { return cutNames_; }

private:
    TCatalogueInfo info_;
    TMPEGAudioData data_;
    int cutNames_ = 0;
};
