// Data catalogue files: reading the record versions 1.0, 1.1, 1.2 and 2.0,
// writing 1.2 and 2.0.
#include "sonotool/lists/Catalogue.h"

#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/TagFields.h"
#include "sonotool/lists/CatalogueValues.h"
#include "sonotool/lists/ListPaths.h"
#include "text/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <memory>

using namespace CatalogueFormat;

// The parts fill the block exactly: the length byte at 0, 30 title bytes at 1 to 30 and 219
// reserved bytes at 31 to 249, 250 in all.
std::string TCatalogueHeader::Bytes() const
{
    std::string bytes(CatalogueHeaderSize, '\0');
    bytes[0] = static_cast<char>(Title.Length);
    std::copy(Title.Chars.begin(), Title.Chars.end(), bytes.begin() + 1);
    std::copy(Reserved.begin(), Reserved.end(), bytes.begin() + 31);
    return bytes;
}

// Only the header block is set here; version, creator, kind and size keep the defaults of
// TCatalogueInfo, so the result asks for version 1.2 until the caller changes Version.
TCatalogueInfo CatalogueInfoWithTitle(std::string_view title)
{
    TCatalogueHeader header;
    header.Title = title;
    TCatalogueInfo info;
    info.HeaderBlock = header.Bytes();
    return info;
}

// The default also answers for version 2.0, where 492 is only the fixed part of a record, and for
// unknown numbers. The reader therefore handles both cases before it divides by this size.
int CatalogueRecordSize(int version)
{
    switch (version) {
    case Version10: return RecordSize10;
    case Version11: return RecordSize11;
    default: return RecordSize12;
    }
}

namespace {
bool KnownVersion(int version)
{
    return version == Version10 || version == Version11 || version == Version12 || version == Version20;
}

// The size field and the fixed record in front of a version 2.0 record's items.
constexpr std::size_t SizeField = 4;
constexpr std::size_t ItemHead = 5;  // tag and length
} // namespace

namespace {
// The longest head: signature, a creator text of 255 bytes, kind, a two-byte
// size and a header block of the largest size.
constexpr std::size_t MaxHeadSize = SignatureSize + 1 + 255 + 1 + 2 + 0xFFFF;

// Lengths and numbers are read through unsigned bytes: where char is signed, a creator length of
// 200 would otherwise come out as -56.
const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// Little-endian numbers, as every field of a catalogue is stored.
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// Writes the low 32 bits, least significant byte first. The lengths passed in are checked against
// MaxRecordSize20 beforehand, so no higher bits are lost.
void PutU32(std::string& out, std::size_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
int32_t I32(const unsigned char* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}
// Gathers the bits from the highest byte down, so the host's byte order does not matter, then
// copies them into a double, which must have the 8-byte IEEE layout.
double F64(const unsigned char* p)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
template <size_t N>
void AssignText(ShortString<N>& field, const unsigned char* p, size_t capacity)
{
    // The length byte comes from the file and may exceed the field: 200 in a field of 79 is taken
    // as 79, which keeps the read inside the field.
    const size_t length = std::min<size_t>(p[0], capacity);
    field.Assign(std::string_view(reinterpret_cast<const char*>(p + 1), length));
}

// The old records hold kilohertz: 44.1 has no exact binary form, so the product is rounded to
// 44100 rather than truncated. A negative or too large value becomes 0, because converting a
// double outside the range of int32_t is undefined.
int32_t SampleRateFromReal(const unsigned char* p)
{
    const double hertz = std::nearbyint(Real48ToDouble(p) * 1000.0);
    if (!(hertz >= 0 && hertz <= INT32_MAX))
        return 0;
    return static_cast<int32_t>(hertz);
}

// Offsets of the fields that differ between the two older layouts; the tag
// texts (bytes 0-132), Genre (133) and Track (134) are the same in both.
struct TOldLayout {
    size_t Duration, FileSize, Version, Layer, SampleRate, BitRate, ReservedA, Mode, Copyright, Original,
        Protection, ReservedB, FileName, FileNameCapacity, FileDate, FileAttr, VolumeLabel;
};
// Each name field takes its capacity plus a length byte: 161 + 80 = 241 here and 164 + 160 = 324
// in version 1.0, which is where FileDate starts. The last field read, a 21-byte label, ends well
// inside the 324 or 408 bytes of the record.
constexpr TOldLayout Layout11{135, 137, 141, 142, 143, 149, 153, 155, 156, 157, 158, 159, 161, 79, 241, 249, 253};
constexpr TOldLayout Layout10{136, 140, 144, 145, 146, 152, 156, 158, 159, 160, 161, 162, 164, 159, 324, 332, 336};

// Copies a record of version 1.0 or 1.1 into a cleared record, field by field.
void CopyOldRecord(const unsigned char* p, const TOldLayout& at, TMPEGAudioData& data)
{
    // The tag texts lie as in version 1.2: take them through a 1.2 image.
    TMPEGAudioRecordBytes image = ToBytes(data);
    std::copy_n(p, 133, image.begin());
    // This replaces the whole record, so it has to come before the single assignments below, which
    // would otherwise be lost.
    data = FromBytes(image);
    data.Genre = p[133];
    data.Track = p[134];
    data.Duration = U16(p + at.Duration);
    data.FileSize = I32(p + at.FileSize);
    data.Version = p[at.Version];
    data.Layer = p[at.Layer];
    data.SampleRate = SampleRateFromReal(p + at.SampleRate);
    data.BitRate = I32(p + at.BitRate);
    data.ReservedA = U16(p + at.ReservedA);
    data.Mode = p[at.Mode];
    data.Copyright = p[at.Copyright];
    data.Original = p[at.Original];
    data.Protection = p[at.Protection];
    data.ReservedB = U16(p + at.ReservedB);
    AssignText(data.FileName, p + at.FileName, at.FileNameCapacity);
    // The old layouts keep the date as an 8-byte floating-point value, while the record keeps a
    // DOS date and time, hence the conversion.
    data.FileDate = DateTimeToDosDateTime(F64(p + at.FileDate));
    data.FileAttr = static_cast<uint16_t>(I32(p + at.FileAttr) & 0xFFFF);
    AssignText(data.VolumeLabel, p + at.VolumeLabel, 20);
}

} // namespace

// Walks the head part by part, each part's length deciding where the next begins. info is filled
// on the way, so after a result of -1 it may hold some parts of the head and not others.
int64_t ParseCatalogueHead(std::string_view bytes, TCatalogueInfo& info)
{
    std::size_t at = 0;
    // The next count bytes, or false when bytes end first.
    auto take = [&](std::size_t count, std::string_view& out) {
        // at never passes the size, so the subtraction cannot wrap, as at + count could for a huge
        // count.
        if (bytes.size() - at < count)
            return false;
        out = bytes.substr(at, count);
        at += count;
        return true;
    };
    std::string_view signature;
    if (!take(SignatureSize, signature))
        return -1;
    if (Bytes(signature)[0] < 7 || signature.substr(1, SignatureName.size()) != SignatureName)
        return -1;
    // The two bytes behind the name are major and minor: 1 and 2 give 1 * 256 + 2 = 258, which is
    // Version12.
    info.Version = Bytes(signature)[8] * 256 + Bytes(signature)[9];

    std::string_view field;
    if (!take(1, field))
        return -1;
    // The count is worked out from the old field before take replaces field with the text itself.
    // A length of 0 gives an empty creator and is no error.
    if (!take(Bytes(field)[0], field))
        return -1;
    info.Creator = field;
    if (!take(1, field))
        return -1;
    info.HeaderKind = Bytes(field)[0];
    if (!take(info.Version == Version10 ? 1 : 2, field))
        return -1;
    info.HeaderSize = field.size() == 2 ? U16(Bytes(field)) : Bytes(field)[0];
    if (!take(static_cast<std::size_t>(info.HeaderSize), field))
        return -1;
    info.HeaderBlock = field;
    return static_cast<int64_t>(at);
}

// Checks sizes only and copies nothing. ParseRecord20 reads without checks of its own and depends
// on each bound tested here; items with unknown tags pass as long as their lengths fit.
std::size_t Record20Size(std::string_view bytes)
{
    if (bytes.size() < SizeField)
        return 0;
    const uint32_t size = U32(Bytes(bytes));
    // The lower bound keeps size - RecordSize12 below from wrapping. A record without items has
    // size 492 and takes 496 bytes with its size field.
    if (size < RecordSize12 || size > MaxRecordSize20 || size > bytes.size() - SizeField)
        return 0;
    std::string_view items = bytes.substr(SizeField + RecordSize12, size - RecordSize12);
    while (!items.empty()) {
        if (items.size() < ItemHead)
            return 0;
        const uint32_t length = U32(Bytes(items) + 1);
        if (length > items.size() - ItemHead)
            return 0;
        // A tag field starts with the 4-byte length of its name, so the item must hold those 4
        // bytes before they are read, and the name must end within the item. With length 17 the
        // name may have at most 13 bytes.
        if (static_cast<TRecordTag>(items[0]) == TRecordTag::Field && (length < 4 || U32(Bytes(items) + ItemHead) > length - 4))
            return 0;
        items.remove_prefix(ItemHead + length);
    }
    return SizeField + size;
}

// Overwrites what entry held from an earlier record. If a text or the file name occurs twice the
// last one stays, whereas tag fields go through AddOnce, which keeps the first value.
void ParseRecord20(std::string_view bytes, TListEntry& entry)
{
    entry.Record = FromBytes(Bytes(bytes) + SizeField);
    entry.Whole = {};
    entry.LongFileName.clear();
    entry.Fields.reset();
    std::shared_ptr<TTagFields> fields;
    std::string_view items = bytes.substr(SizeField + RecordSize12, U32(Bytes(bytes)) - RecordSize12);
    while (!items.empty()) {
        const auto tag = static_cast<TRecordTag>(items[0]);
        const std::string_view value = items.substr(ItemHead, U32(Bytes(items) + 1));
        // Dropping the item here does not harm value, which is a view of the same bytes; it also
        // lets unknown tags be passed over without a case of their own.
        items.remove_prefix(ItemHead + value.size());
        switch (tag) {
        case TRecordTag::Title: entry.Whole.Title = value; break;
        case TRecordTag::Artist: entry.Whole.Artist = value; break;
        case TRecordTag::Album: entry.Whole.Album = value; break;
        case TRecordTag::Comment: entry.Whole.Comment = value; break;
        case TRecordTag::Genre: entry.Whole.Genre = value; break;
        case TRecordTag::FileName: entry.LongFileName = value; break;
        case TRecordTag::Field: {
            const uint32_t nameLength = U32(Bytes(value));
            if (!fields)
                fields = std::make_shared<TTagFields>();
            fields->AddOnce(value.substr(4, nameLength), value.substr(4 + nameLength));
            break;
        }
        default: break;  // an item of a later version
        }
    }
    // Fields stays null when no field was kept, so a reader of the entry can test the pointer
    // alone.
    if (fields && !fields->Fields.empty())
        entry.Fields = std::move(fields);
}

// Takes the complete file content. A head with no records behind it counts as whole, since 0 is a
// multiple of 492 and the loop for version 2.0 has nothing to check; versions 1.0 and 1.1 give 0.
int AppendableCatalogueVersion(std::string_view bytes)
{
    TCatalogueInfo info;
    const int64_t head = ParseCatalogueHead(bytes, info);
    if (head < 0)
        return 0;
    std::string_view records = bytes.substr(static_cast<std::size_t>(head));
    if (info.Version == Version12)
        return records.size() % RecordSize12 == 0 ? Version12 : 0;
    if (info.Version != Version20)
        return 0;
    while (!records.empty()) {
        const std::size_t size = Record20Size(records);
        if (size == 0)
            return 0;
        records.remove_prefix(size);
    }
    return Version20;
}

// Settles the state, the total and the stream position in one go, so that Next finds the stream at
// the first record. It needs a stream that can seek, as the size of the record part is taken from
// the stream's end.
TCatalogueReader::TCatalogueReader(std::istream& in) : in_(in)
{
    std::string head(MaxHeadSize, '\0');
    in_.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in_.gcount()));
    const int64_t headSize = ParseCatalogueHead(head, info_);
    if (headSize < 0)
        return;
    // A file shorter than MaxHeadSize has set the end and fail flags by now, and with the fail
    // flag set the seeks would do nothing.
    in_.clear();
    in_.seekg(0, std::ios::end);
    const int64_t length = static_cast<int64_t>(in_.tellg());
    in_.seekg(headSize);
    if (!in_ || length < headSize) {
        state_ = TState::Unreadable;
        return;
    }
    // A version this program does not know is refused before its records
    // are measured: a later version's records need not be of any size known here.
    if (!KnownVersion(info_.Version)) {
        state_ = TState::Unreadable;
        return;
    }
    // Counting has read up to the end, so the stream goes back to the first record. Should the
    // stream itself have failed meanwhile, the state is Unreadable rather than Damaged.
    if (info_.Version == Version20) {
        CountRecords20(length - headSize);
        if (state_ == TState::Whole)
            in_.seekg(headSize);
        if (!in_)
            state_ = TState::Unreadable;
        return;
    }
    const int recordSize = CatalogueRecordSize(info_.Version);
    // With a head of 271 bytes and a length of 1255, 984 bytes are left, which is two records of
    // 492; one byte more or less makes the file Damaged.
    if ((length - headSize) % recordSize != 0) {
        state_ = TState::Damaged;
        return;
    }
    state_ = TState::Whole;
    total_ = static_cast<int>(std::min<int64_t>((length - headSize) / recordSize, INT32_MAX));
    record_.resize(static_cast<std::size_t>(recordSize));
}

void TCatalogueReader::CountRecords20(int64_t rest)
{
    // Set beforehand so that each early return below leaves the catalogue marked as damaged.
    state_ = TState::Damaged;
    int64_t count = 0;
    // ReadRecord20 refuses a record longer than rest, so rest ends at exactly 0 and never goes
    // below it.
    while (rest > 0) {
        if (!ReadRecord20(rest))
            return;
        rest -= static_cast<int64_t>(record_.size());
        ++count;
    }
    if (count > INT32_MAX)
        return;
    state_ = TState::Whole;
    total_ = static_cast<int>(count);
}

bool TCatalogueReader::ReadRecord20(int64_t rest)
{
    unsigned char size[SizeField];
    if (rest < static_cast<int64_t>(SizeField) || !in_.read(reinterpret_cast<char*>(size), SizeField))
        return false;
    const uint32_t length = U32(size);
    // Tested before the buffer grows, so a damaged size cannot ask for more than MaxRecordSize20
    // bytes of memory.
    if (length < RecordSize12 || length > MaxRecordSize20 || length > rest - static_cast<int64_t>(SizeField))
        return false;
    record_.resize(SizeField + length);
    std::copy_n(size, SizeField, record_.begin());
    if (!in_.read(reinterpret_cast<char*>(record_.data()) + SizeField, length))
        return false;
    return Record20Size(std::string_view(reinterpret_cast<const char*>(record_.data()), record_.size())) ==
           record_.size();
}

// False means either the end or a failed read; Failed() tells them apart. After a failure further
// calls return false at once, since the stream may stand in the middle of a record.
bool TCatalogueReader::Next(TListEntry& entry)
{
    if (state_ != TState::Whole || failed_ || read_ >= total_)
        return false;
    if (info_.Version != Version20 &&
        !in_.read(reinterpret_cast<char*>(record_.data()), static_cast<std::streamsize>(record_.size()))) {
        failed_ = true;
        return false;
    }
    ++read_;
    entry.Position = read_;
    entry.IsRecord = true;
    // Callers may pass the same entry again, so what the previous record left in it is cleared
    // first.
    entry.FileName.clear();
    entry.Whole = {};
    entry.LongFileName.clear();
    entry.Fields.reset();
    if (info_.Version == Version20) {
        // No limit is needed here because the constructor has measured the records; if the file
        // has become shorter since, the read itself fails.
        if (!ReadRecord20(INT64_MAX)) {
            failed_ = true;
            return false;
        }
        ParseRecord20(std::string_view(reinterpret_cast<const char*>(record_.data()), record_.size()), entry);
        if (!entry.LongFileName.empty())
            entry.LongFileName = LinuxEntryForm(entry.LongFileName);
    } else if (info_.Version == Version12) {
        entry.Record = FromBytes(record_.data());
    } else {
        // CopyOldRecord sets only what the old layouts have, so the other fields must start out
        // cleared.
        entry.Record = TMPEGAudioData{};
        CopyOldRecord(record_.data(), info_.Version == Version11 ? Layout11 : Layout10, entry.Record);
    }
    // A name written on Windows gets its Linux form.
    entry.Record.FileName = LinuxEntryForm(entry.Record.FileName.View());
    return true;
}

TCatalogueWriter::TCatalogueWriter(const TCatalogueInfo& info)
    : info_(info), version_(info.Version == Version12 ? Version12 : Version20)
{
}

// When appending, out gets no head and the file's own version replaces the one asked for. A
// refused file leaves version_ at 0, so Add must not be called after a false result.
bool TCatalogueWriter::Begin(const std::string* old, bool, std::string& out)
{
    if (old) {
        version_ = AppendableCatalogueVersion(*old);
        return version_ != 0;
    }
    int headerSize = std::clamp(info_.HeaderSize, 0, 0xFFFF);
    if (info_.HeaderKind == HeaderKindCatalogue)
        headerSize = CatalogueHeaderSize;
    else if (info_.HeaderKind == HeaderKindShort)
        headerSize = ShortHeaderSize;
    // The length byte counts what follows it in the signature: 7 characters of the name and 2
    // version bytes.
    out += '\x09';
    out += SignatureName;
    out += static_cast<char>(version_ >> 8);
    out += static_cast<char>(version_ & 0xFF);
    // The length is stored in one byte, so a longer creator text is cut to 255 bytes to keep the
    // two in step.
    const std::string_view creator = std::string_view(info_.Creator).substr(0, 255);
    out += static_cast<char>(creator.size());
    out += creator;
    out += static_cast<char>(info_.HeaderKind);
    out += static_cast<char>(headerSize & 0xFF);
    out += static_cast<char>(headerSize >> 8);
    const std::size_t blockStart = out.size();
    out += std::string_view(info_.HeaderBlock).substr(0, static_cast<std::size_t>(headerSize));
    out.resize(blockStart + static_cast<std::size_t>(headerSize), '\0');
    return true;
}

namespace {
// The start of text that MaxItemBytes hold, cut at a character boundary.
std::string_view ItemText(std::string_view text)
{
    if (text.size() <= TCatalogueWriter::MaxItemBytes)
        return text;
    std::size_t end = TCatalogueWriter::MaxItemBytes;
    // Steps back over UTF-8 continuation bytes. If a two-byte character starts at 1048575, the
    // byte at 1048576 is a continuation, so end moves to 1048575 and the character is left out
    // whole.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Appends an item unless the record (from recordStart, its size field
// included) would grow past the largest size a reader takes.
void AddItem(std::string& out, std::size_t recordStart, TRecordTag tag, std::string_view name, std::string_view value)
{
    // For a field named COMPOSER with a 5-byte value this is 4 + 8 + 5 = 17, and the item takes 22
    // bytes with its head. An item that does not fit is skipped without notice, and a smaller one
    // after it may still go in.
    const std::size_t length = (tag == TRecordTag::Field ? 4 + name.size() : 0) + value.size();
    if (out.size() - recordStart - SizeField + ItemHead + length > MaxRecordSize20)
        return;
    out += static_cast<char>(tag);
    PutU32(out, length);
    if (tag == TRecordTag::Field) {
        PutU32(out, name.size());
        out += name;
    }
    out += value;
}
} // namespace

void TCatalogueWriter::Add(const TMPEGAudio& record, std::string_view name, int, std::string& out)
{
    data_ = record.Data;
    data_.FileName.Assign(name);  // zeroes the bytes behind the name
    // The field holds at most 255 bytes, so a longer name reads back differently. Version 1.2 can
    // only count the loss, while version 2.0 stores the name again as an item.
    const bool cut = data_.FileName.View() != name;
    const TMPEGAudioRecordBytes bytes = ToBytes(data_);
    if (version_ == Version12) {
        if (cut)
            ++cutNames_;
        out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return;
    }
    const std::size_t start = out.size();
    // Holds the place of the size, which is known only after the items are added and is written
    // over these four bytes at the end.
    PutU32(out, 0);
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (cut)
        AddItem(out, start, TRecordTag::FileName, {}, ItemText(name));
    const TWholeTexts& whole = record.Whole;
    for (const auto& [tag, text] : {std::pair{TRecordTag::Title, &whole.Title}, std::pair{TRecordTag::Artist, &whole.Artist},
                                    std::pair{TRecordTag::Album, &whole.Album}, std::pair{TRecordTag::Comment, &whole.Comment},
                                    std::pair{TRecordTag::Genre, &whole.Genre}})
        if (!text->empty())
            AddItem(out, start, tag, {}, ItemText(*text));
    // Fields come last so that they alone can meet the size limit: the name and five texts take at
    // most 6 MiB plus their heads, which fits within 8 MiB.
    if (record.Fields)
        for (const TTagFields::TField& field : record.Fields->Fields)
            AddItem(out, start, TRecordTag::Field, field.Name, field.Value);
    const std::size_t size = out.size() - start - SizeField;
    for (int i = 0; i < 4; ++i)
        out[start + static_cast<std::size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
}
