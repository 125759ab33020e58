// The data catalogue file (.m3d): a signature with the record version, a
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

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace CatalogueFormat {
inline constexpr std::string_view SignatureName = "MP3DATA";
inline constexpr std::size_t SignatureSize = 10;
inline constexpr int Version10 = 0x0100;
inline constexpr int Version11 = 0x0101;
inline constexpr int Version12 = 0x0102;
inline constexpr int RecordSize10 = 408;
inline constexpr int RecordSize11 = 324;
inline constexpr int RecordSize12 = 492;
inline constexpr int HeaderKindCatalogue = 1;
inline constexpr int HeaderKindShort = 2;
inline constexpr int CatalogueHeaderSize = 250;
inline constexpr int ShortHeaderSize = 204;
} // namespace CatalogueFormat

// The creator text this program writes.
inline constexpr std::string_view CatalogueCreator = "TLOR4.0";

// The header block of kind 1: the catalogue title, then reserved zero bytes.
struct TCatalogueHeader {
    ShortString<30> Title;
    std::array<std::uint8_t, 219> Reserved{};

    // The 250 bytes as they stand in the file.
    std::string Bytes() const;
};

// What precedes the records: the creator text and the header block with its
// kind and size. The reader fills it; the writer writes it (size forced to
// 250 for kind 1 and 204 for kind 2; the block cut or padded with zeros to size).
struct TCatalogueInfo {
    int Version = CatalogueFormat::Version12;  // major * 256 + minor; set by the reader
    std::string Creator{CatalogueCreator};
    int HeaderKind = CatalogueFormat::HeaderKindCatalogue;
    int HeaderSize = CatalogueFormat::CatalogueHeaderSize;
    std::string HeaderBlock;
};

// The header information of a catalogue that this program exports: creator
// "TLOR4.0", kind 1, and a header holding the first 30 bytes of title.
TCatalogueInfo CatalogueInfoWithTitle(std::string_view title);

// The record size of a version: 408 for 1.0, 324 for 1.1, 492 for any other.
int CatalogueRecordSize(int version);
