// What a data catalogue holds in front of its records: the record
// version, a creator text and a header block.
#pragma once

#include <string>
#include <string_view>

namespace CatalogueFormat {
inline constexpr int Version10 = 0x0100;
inline constexpr int Version11 = 0x0101;
inline constexpr int Version12 = 0x0102;
// Records of any length: the 1.2 record, then the whole texts, the whole file
// name and the tag fields it cannot hold (Catalogue.h).
inline constexpr int Version20 = 0x0200;
inline constexpr int HeaderKindCatalogue = 1;  // the catalogue title, then reserved bytes
inline constexpr int HeaderKindShort = 2;
inline constexpr int CatalogueHeaderSize = 250;
inline constexpr int ShortHeaderSize = 204;
} // namespace CatalogueFormat

// The creator text this program writes.
inline constexpr std::string_view CatalogueCreator = "TLOR4.0";

// The reader fills it; the writer writes it (size forced to 250 for kind 1
// and 204 for kind 2; the block cut or padded with zeros to size).
struct TCatalogueInfo {
    // major * 256 + minor: set by the reader; the version the writer writes
    // (Version12, or Version20 for any other value).
    int Version = CatalogueFormat::Version12;
    std::string Creator{CatalogueCreator};
    int HeaderKind = CatalogueFormat::HeaderKindCatalogue;
    int HeaderSize = CatalogueFormat::CatalogueHeaderSize;
    std::string HeaderBlock;
};

// The header information of a catalogue that this program exports: creator
// "TLOR4.0", kind 1, and a header holding the first 30 bytes of title.
TCatalogueInfo CatalogueInfoWithTitle(std::string_view title);
