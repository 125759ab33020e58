// Data catalogue files: reading the record versions 1.0, 1.1 and 1.2, writing 1.2.
#include "sonotool/lists/Catalogue.h"

#include "sonotool/audio/FileFacts.h"
#include "sonotool/lists/CatalogueValues.h"
#include "sonotool/lists/ListPaths.h"
#include "text/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>

using namespace CatalogueFormat;

std::string TCatalogueHeader::Bytes() const
{
    std::string bytes(CatalogueHeaderSize, '\0');
    bytes[0] = static_cast<char>(Title.Length);
    std::copy(Title.Chars.begin(), Title.Chars.end(), bytes.begin() + 1);
    std::copy(Reserved.begin(), Reserved.end(), bytes.begin() + 31);
    return bytes;
}

TCatalogueInfo CatalogueInfoWithTitle(std::string_view title)
{
    TCatalogueHeader header;
    header.Title = title;
    TCatalogueInfo info;
    info.HeaderBlock = header.Bytes();
    return info;
}

int CatalogueRecordSize(int version)
{
    switch (version) {
    case Version10: return RecordSize10;
    case Version11: return RecordSize11;
    default: return RecordSize12;
    }
}

namespace {
// The longest head: signature, a creator text of 255 bytes, kind, a two-byte
// size and a header block of the largest size.
constexpr std::size_t MaxHeadSize = SignatureSize + 1 + 255 + 1 + 2 + 0xFFFF;

const unsigned char* Bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

// Little-endian numbers, as every field of a catalogue is stored.
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t I32(const unsigned char* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}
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
    const size_t length = std::min<size_t>(p[0], capacity);
    field.Assign(std::string_view(reinterpret_cast<const char*>(p + 1), length));
}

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
constexpr TOldLayout Layout11{135, 137, 141, 142, 143, 149, 153, 155, 156, 157, 158, 159, 161, 79, 241, 249, 253};
constexpr TOldLayout Layout10{136, 140, 144, 145, 146, 152, 156, 158, 159, 160, 161, 162, 164, 159, 324, 332, 336};

// Copies a record of version 1.0 or 1.1 into a cleared record, field by field.
void CopyOldRecord(const unsigned char* p, const TOldLayout& at, TMPEGAudioData& data)
{
    // The tag texts lie as in version 1.2: take them through a 1.2 image.
    TMPEGAudioRecordBytes image = ToBytes(data);
    std::copy_n(p, 133, image.begin());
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
    data.FileDate = DateTimeToDosDateTime(F64(p + at.FileDate));
    data.FileAttr = static_cast<uint16_t>(I32(p + at.FileAttr) & 0xFFFF);
    AssignText(data.VolumeLabel, p + at.VolumeLabel, 20);
}

} // namespace

int64_t ParseCatalogueHead(std::string_view bytes, TCatalogueInfo& info)
{
    std::size_t at = 0;
    // The next count bytes, or false when bytes end first.
    auto take = [&](std::size_t count, std::string_view& out) {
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
    info.Version = Bytes(signature)[8] * 256 + Bytes(signature)[9];

    std::string_view field;
    if (!take(1, field))
        return -1;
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

bool IsAppendableCatalogue(std::string_view bytes)
{
    TCatalogueInfo info;
    const int64_t head = ParseCatalogueHead(bytes, info);
    return head >= 0 && info.Version == Version12 && (static_cast<int64_t>(bytes.size()) - head) % RecordSize12 == 0;
}

TCatalogueReader::TCatalogueReader(std::istream& in) : in_(in)
{
    std::string head(MaxHeadSize, '\0');
    in_.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in_.gcount()));
    const int64_t headSize = ParseCatalogueHead(head, info_);
    if (headSize < 0)
        return;
    in_.clear();
    in_.seekg(0, std::ios::end);
    const int64_t length = static_cast<int64_t>(in_.tellg());
    in_.seekg(headSize);
    if (!in_ || length < headSize) {
        state_ = TState::Unreadable;
        return;
    }
    const int recordSize = CatalogueRecordSize(info_.Version);
    if ((length - headSize) % recordSize != 0) {
        state_ = TState::Damaged;
        return;
    }
    if (info_.Version != Version10 && info_.Version != Version11 && info_.Version != Version12) {
        state_ = TState::Unreadable;
        return;
    }
    state_ = TState::Whole;
    total_ = static_cast<int>(std::min<int64_t>((length - headSize) / recordSize, INT32_MAX));
    record_.resize(static_cast<std::size_t>(recordSize));
}

bool TCatalogueReader::Next(TListEntry& entry)
{
    if (state_ != TState::Whole || failed_ || read_ >= total_)
        return false;
    if (!in_.read(reinterpret_cast<char*>(record_.data()), static_cast<std::streamsize>(record_.size()))) {
        failed_ = true;
        return false;
    }
    ++read_;
    entry.Position = read_;
    entry.IsRecord = true;
    entry.FileName.clear();
    if (info_.Version == Version12) {
        entry.Record = FromBytes(record_.data());
    } else {
        entry.Record = TMPEGAudioData{};
        CopyOldRecord(record_.data(), info_.Version == Version11 ? Layout11 : Layout10, entry.Record);
    }
    // A name written on Windows gets its Linux form.
    entry.Record.FileName = LinuxEntryForm(entry.Record.FileName.View());
    return true;
}

bool TCatalogueWriter::Begin(const std::string* old, bool, std::string& out)
{
    if (old)
        return IsAppendableCatalogue(*old);
    int headerSize = std::clamp(info_.HeaderSize, 0, 0xFFFF);
    if (info_.HeaderKind == HeaderKindCatalogue)
        headerSize = CatalogueHeaderSize;
    else if (info_.HeaderKind == HeaderKindShort)
        headerSize = ShortHeaderSize;
    out += '\x09';
    out += SignatureName;
    out += static_cast<char>(Version12 >> 8);
    out += static_cast<char>(Version12 & 0xFF);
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

void TCatalogueWriter::Add(const TMPEGAudioData& record, std::string_view name, int, std::string& out)
{
    data_ = record;
    data_.FileName.Assign(name);  // zeroes the bytes behind the name
    if (data_.FileName.View() != name)
        ++cutNames_;
    const TMPEGAudioRecordBytes bytes = ToBytes(data_);
    out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
