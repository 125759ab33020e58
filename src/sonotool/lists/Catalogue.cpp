// Data catalogue files: reading the record versions 1.0, 1.1 and 1.2, writing 1.2.
#include "sonotool/lists/Catalogue.h"

#include "sonotool/audio/FileFacts.h"
#include "sonotool/lists/CatalogueValues.h"
#include "sonotool/lists/ListFileWriter.h"
#include "sonotool/lists/ListPaths.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "text/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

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
using TFileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

TFileHandle OpenForReading(const std::string& name)
{
    return TFileHandle(std::fopen(name.c_str(), "rb"), &std::fclose);
}

bool ReadBytes(std::FILE* file, void* out, size_t count)
{
    return std::fread(out, 1, count, file) == count;
}

// Reads the signature, the creator text and the header. Returns the length
// of all that (where the records begin), or -1 when the file is no catalogue
// or ends inside its header.
int64_t ReadCatalogueHead(std::FILE* file, TCatalogueInfo& info)
{
    unsigned char signature[SignatureSize];
    if (!ReadBytes(file, signature, sizeof signature))
        return -1;
    if (signature[0] < 7 || std::memcmp(signature + 1, SignatureName.data(), SignatureName.size()) != 0)
        return -1;
    info.Version = signature[8] * 256 + signature[9];

    unsigned char length = 0;
    if (!ReadBytes(file, &length, 1))
        return -1;
    info.Creator.assign(length, '\0');
    if (length > 0 && !ReadBytes(file, info.Creator.data(), length))
        return -1;
    unsigned char kind = 0;
    if (!ReadBytes(file, &kind, 1))
        return -1;
    info.HeaderKind = kind;
    unsigned char size[2] = {0, 0};
    const size_t sizeBytes = info.Version == Version10 ? 1 : 2;
    if (!ReadBytes(file, size, sizeBytes))
        return -1;
    info.HeaderSize = size[0] | (size[1] << 8);
    info.HeaderBlock.assign(static_cast<size_t>(info.HeaderSize), '\0');
    if (info.HeaderSize > 0 && !ReadBytes(file, info.HeaderBlock.data(), info.HeaderBlock.size()))
        return -1;
    return static_cast<int64_t>(SignatureSize + 1 + length + 1 + sizeBytes) + info.HeaderSize;
}

int64_t FileLength(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0)
        return -1;
    return length;
}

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

// True when name is a version 1.2 catalogue with whole records, so that
// records can be appended to it.
bool IsAppendableCatalogue(const std::string& name)
{
    TFileHandle file = OpenForReading(name);
    if (!file)
        return false;
    TCatalogueInfo info;
    const int64_t head = ReadCatalogueHead(file.get(), info);
    const int64_t length = FileLength(file.get());
    return head >= 0 && length >= head && info.Version == Version12 && (length - head) % RecordSize12 == 0;
}
} // namespace

int TMPEGAudioList::LoadCatalogue(const std::string& fileName, TCatalogueInfo* header)
{
    TFileHandle file = OpenForReading(fileName);
    if (!file)
        return LoadFailed;
    std::setvbuf(file.get(), nullptr, _IOFBF, 1 << 16);
    TCatalogueInfo info;
    const int64_t head = ReadCatalogueHead(file.get(), info);
    if (head < 0)
        return LoadFailed;
    if (header)
        *header = info;
    const int64_t length = FileLength(file.get());
    if (length < head)
        return LoadFailed;
    const int recordSize = CatalogueRecordSize(info.Version);
    if ((length - head) % recordSize != 0)
        return LoadDamaged;
    if (info.Version != Version10 && info.Version != Version11 && info.Version != Version12)
        return LoadFailed;
    const int64_t total = (length - head) / recordSize;

    TMPEGAudio scratch;
    std::vector<unsigned char> bytes(static_cast<size_t>(recordSize));
    for (int64_t k = 1; k <= total; ++k) {
        if (!ReadBytes(file.get(), bytes.data(), bytes.size()))
            return LoadFailed;
        scratch.Clear();
        if (info.Version == Version12)
            scratch.Data = FromBytes(bytes.data());
        else
            CopyOldRecord(bytes.data(), info.Version == Version11 ? Layout11 : Layout10, scratch.Data);
        // A name written on Windows gets its Linux form.
        scratch.Data.FileName = LinuxEntryForm(scratch.Data.FileName.View());
        AddRecord(scratch.Data);
        if (OnProgress && !OnProgress(*items_.back(), fileName, static_cast<int>(k), static_cast<int>(total)))
            return LoadCancelled;
        if (k % 30 == 0)
            ProcessMessages();
    }
    return 0;
}

int TMPEGAudioList::SaveCatalogue(const std::string& fileName, const TCatalogueInfo& header,
                                  const TListSaveOptions& options)
{
    int headerSize = std::clamp(header.HeaderSize, 0, 0xFFFF);
    if (header.HeaderKind == HeaderKindCatalogue)
        headerSize = CatalogueHeaderSize;
    else if (header.HeaderKind == HeaderKindShort)
        headerSize = ShortHeaderSize;
    if (items_.empty())
        return 0;

    const std::string name = AbsoluteFileName(fileName);
    const std::string folder = FolderOf(name);
    // Records of 492 bytes behind any other file would make it unreadable.
    std::error_code error;
    if (options.Append && std::filesystem::exists(name, error) && !IsAppendableCatalogue(name))
        return SaveFailed;
    TListFileWriter file;
    if (!file.Open(name, options.Append))
        return SaveFailed;
    if (!file.Appending()) {
        std::string head;
        head += '\x09';
        head += SignatureName;
        head += '\x01';
        head += '\x02';
        const std::string_view creator = std::string_view(header.Creator).substr(0, 255);
        head += static_cast<char>(creator.size());
        head += creator;
        head += static_cast<char>(header.HeaderKind);
        head += static_cast<char>(headerSize & 0xFF);
        head += static_cast<char>(headerSize >> 8);
        std::string block = header.HeaderBlock.substr(0, static_cast<size_t>(headerSize));
        block.resize(static_cast<size_t>(headerSize), '\0');
        head += block;
        file.Write(head);
    }

    int result = 0;
    TMPEGAudioData data;
    for (int i = 0; i < Count(); ++i) {
        TMPEGAudio& record = Items(i);
        if (options.ValidOnly && !record.IsValid())
            continue;
        std::string path = record.FileName();
        if (options.RelativePaths)
            path = RelativeToFolder(path, folder);
        if (OnSaveProgress && !OnSaveProgress(record, i + 1)) {
            result = SaveCancelled;
            break;
        }
        data = record.Data;
        data.FileName.Assign(path);  // zeroes the bytes behind the name
        const TMPEGAudioRecordBytes bytes = ToBytes(data);
        if (!file.Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
            break;
    }
    if (!file.Commit())
        return SaveFailed;
    return result;
}
