// Catalogue bytes for the tests: a head of any version and a record.
#pragma once

#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/MPEGAudio.h"

#include <string>

// A valid record with tag texts, a volume label and a mark.
inline TMPEGAudioData CatalogueRecord(const std::string& fileName, const std::string& title)
{
    TMPEGAudioData data;
    data.TagId = "TAG";
    data.Title = title;
    data.Artist = "Artist";
    data.FileName = fileName;
    data.FileSize = 4000;
    data.Version = 1;
    data.Layer = 3;
    data.SampleRate = 44100;
    data.BitRate = 128;
    data.FileDate = PackDosDateTime(2001, 2, 3, 4, 5, 6);
    data.VolumeLabel = "CD1";
    data.Marked = 3;
    return data;
}

// A head of version major.minor with creator "abc" and a zeroed header of headerSize bytes.
inline std::string CatalogueHead(unsigned char major, unsigned char minor, int headerSize, bool oneByteSize)
{
    std::string bytes("\x09MP3DATA", 8);
    bytes += static_cast<char>(major);
    bytes += static_cast<char>(minor);
    bytes += "\x03" "abc";
    bytes += '\x01';
    bytes += static_cast<char>(headerSize & 0xFF);
    if (!oneByteSize)
        bytes += static_cast<char>(headerSize >> 8);
    bytes += std::string(static_cast<size_t>(headerSize), '\0');
    return bytes;
}

// The 492 bytes of a version 1.2 record.
inline std::string RecordBytes(const TMPEGAudioData& data)
{
    const TMPEGAudioRecordBytes bytes = ToBytes(data);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
