// The data catalogue file: a signature with the record version, a
// creator text, a header block, then the records one after another.
//
//   offset 0       9 "MP3DATA" major minor      signature (10 bytes)
//   10             n, n bytes                   creator text
//   11+n           kind                         1 = catalogue header, 2 = 204-byte header
//   12+n           size (2 bytes LE; 1 byte in version 1.0 files)
//   14+n (13+n)    header block of size bytes
//   then           records of 492 (1.2), 324 (1.1) or 408 (1.0) bytes to the end
//
// A version 2.0 record has a length of its own:
//   0              size (4 bytes LE) of what follows, RecordSize12 to MaxRecordSize20
//   4              the 492-byte record of version 1.2
//   496            items to the end of the record: tag (1 byte), length (4
//                  bytes LE), that many bytes; a reader skips tags it does not know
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
// The largest size a version 2.0 record may give: a larger one is damage.
inline constexpr std::uint32_t MaxRecordSize20 = 8u << 20;
// The items of a version 2.0 record. Texts are UTF-8.
enum class TRecordTag : std::uint8_t {
    Title = 1,     // TWholeTexts: a value the fixed field holds only the start of
    Artist = 2,
    Album = 3,
    Comment = 4,
    Genre = 5,     // a genre name the code table lacks
    FileName = 6,  // the whole name, when longer than the 255-byte field
    Field = 7,     // a tag field: name length (4 bytes LE), name, value
};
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

// The version of a catalogue of whole records, to which records of that
// version can be appended: Version12 or Version20; 0 for any other bytes.
int AppendableCatalogueVersion(std::string_view bytes);
inline bool IsAppendableCatalogue(std::string_view bytes) { return AppendableCatalogueVersion(bytes) != 0; }

// The size of the version 2.0 record that starts at bytes (its size field
// included), or 0 when the record is damaged: a size out of bounds or past
// the bytes' end, or an item that runs past the record's end.
std::size_t Record20Size(std::string_view bytes);

// Reads a catalogue from a stream: the head at once, then one record per
// entry. Version 1.0 and 1.1 records are converted field by field; names
// written on Windows get their Linux form. The records of a version 2.0
// catalogue are checked all before the first is given, so that a damaged
// file gives no record (as one of the fixed-size versions).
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
    // Reads and checks every version 2.0 record of the rest bytes: Whole
    // with their count, or Damaged.
    void CountRecords20(int64_t rest);
    // The next version 2.0 record into record_, when whole within rest bytes.
    bool ReadRecord20(int64_t rest);

    std::istream& in_;
    TState state_ = TState::NoCatalogue;
    TCatalogueInfo info_;
    int total_ = 0;
    int read_ = 0;
    bool failed_ = false;
    std::vector<unsigned char> record_;
};

// The bytes of one version 2.0 record (size field included) into entry's
// Record, Whole, LongFileName and Fields. bytes must have passed Record20Size.
void ParseRecord20(std::string_view bytes, TListEntry& entry);

// Writes catalogues of version 1.2 or 2.0 (as info's Version says): the head
// (unless appending) and one record per record, its name field holding the
// name given. Records appended to a file take the file's version.
// A version 1.2 record holds what its fixed fields hold: longer texts and
// names are cut, tag fields left out. A version 2.0 record keeps the whole
// texts and name and every tag field, each text at most MaxItemBytes.
class TCatalogueWriter final : public TListWriter {
public:
    static constexpr std::size_t MaxItemBytes = std::size_t{1} << 20;

    explicit TCatalogueWriter(const TCatalogueInfo& info);

    bool WritesResolvedNames() const override { return false; }
    // Records behind anything but a whole catalogue of version 1.2 or 2.0
    // would make it unreadable: such a file is refused.
    bool Begin(const std::string* old, bool append, std::string& out) override;
    void Add(const TMPEGAudio& record, std::string_view name, int position, std::string& out) override;
    // The version the records are written in (that of an appended file).
    int Version() const { return version_; }
    // How many names written so far did not fit the record's 255 bytes and
    // were stored cut (version 1.2 only).
    int CutNames() const { return cutNames_; }

private:
    TCatalogueInfo info_;
    int version_;
    TMPEGAudioData data_;
    int cutNames_ = 0;
};
