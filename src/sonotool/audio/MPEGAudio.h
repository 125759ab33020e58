// One audio file: its fixed-layout record and the object that reads it.
#pragma once

#include "sonotool/Messages.h"
#include "sonotool/audio/AudioFormat.h"
#include "sonotool/audio/ReadOptions.h"
#include "sonotool/audio/ShortString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Everything known about one audio file. The same record is the 492-byte
// record of a version 1.2 data catalogue: ToBytes and FromBytes convert
// between the two, byte for byte (little-endian integers, length-byte texts).
struct TMPEGAudioData {
    ShortString<3> TagId;    // "TAG" after a tag was read, else "BAD"
    ShortString<30> Title;
    ShortString<30> Artist;
    ShortString<30> Album;
    ShortString<4> Year;     // the four tag bytes as they stand
    ShortString<30> Comment;
    std::uint8_t Genre = 0;  // 255 = none
    std::uint8_t Track = 0;
    std::uint16_t Duration = 0;  // whole seconds
    std::int32_t FileSize = 0;
    std::uint8_t Version = 0;    // 0 unknown, 1 MPEG-1, 2 MPEG-2, 3 MPEG-2.5
    std::uint8_t Layer = 0;      // 0 unknown, 1..3
    std::int32_t SampleRate = 0; // Hz
    std::int32_t BitRate = 0;    // kbit/s; -1 = variable (Xing header)
    std::uint16_t ReservedA = 0;
    std::uint8_t Mode = 0;       // 0 stereo, 1 joint, 2 dual channel, 3 single channel
    std::uint8_t Copyright = 0;
    std::uint8_t Original = 0;
    std::uint8_t Protection = 0; // the header bit as it stands: 1 = no CRC
    std::uint8_t Padding = 0;
    std::uint16_t FrameLength = 0;
    std::uint16_t ReservedB = 0;
    ShortString<255> FileName;
    std::int32_t FileDate = 0;   // packed DOS date-time, local time
    std::uint16_t FileAttr = 0;  // read-only 1, hidden 2, system 4, archive 32
    ShortString<20> VolumeLabel;
    std::uint16_t Marked = 0;
    // The format of a file that is not MPEG audio (Version and Layer are then
    // 0): its TAudioCodec value, its channels and its bits per sample (0 for
    // lossy codecs). All three stay 0 for MPEG audio, whose header fields
    // tell the same.
    std::uint8_t Codec = 0;
    std::uint8_t Channels = 0;
    std::uint8_t BitsPerSample = 0;
    std::array<std::uint8_t, 42> Reserved{};
};

inline constexpr std::size_t MPEGAudioRecordSize = 492;
using TMPEGAudioRecordBytes = std::array<std::uint8_t, MPEGAudioRecordSize>;

// The record in its catalogue form. FromBytes(ToBytes(d)) == d and
// ToBytes(FromBytes(b)) == b for any bytes b.
TMPEGAudioRecordBytes ToBytes(const TMPEGAudioData& data);
TMPEGAudioData FromBytes(const std::uint8_t* bytes);  // reads 492 bytes
inline TMPEGAudioData FromBytes(const TMPEGAudioRecordBytes& bytes) { return FromBytes(bytes.data()); }

// Values of an ID3v2 tag that the record's fields cannot hold, kept whole
// beside it: a title, artist, album or comment longer than its 30-byte field
// (the field holds its start, cut at a character boundary), and a genre name
// the code table does not know (the record's Genre is then 255). Empty when
// the record holds the whole value.
struct TWholeTexts {
    std::string Title;
    std::string Artist;
    std::string Album;
    std::string Comment;
    std::string Genre;
};

// Results of TMPEGAudio::Read.
inline constexpr int ReadDone = 0;        // the file was read (or is 5 bytes or less)
inline constexpr int ReadFailed = -1;     // failed, no prompt was set
inline constexpr int ReadCancelled = -2;  // failed, the prompt answered Cancel
inline constexpr int ReadIgnored = -3;    // failed, the prompt answered Ignore

class TMPEGAudio {
public:
    TMPEGAudioData Data;
    TWholeTexts Whole;
    // The fields ReadOptions.Fields asked for that the file has; null when
    // none was asked for or found.
    std::shared_ptr<const TTagFields> Fields;
    // The tag choice, and the artist and title shown for a record without tag.
    TReadOptions ReadOptions{.DefaultArtist = "Unknown Artist"};
    // Asked when Read fails: Retry reads again, Cancel and Ignore end the read.
    // May be empty. Starts as DefaultFileErrorPrompt.
    std::function<TMsgAnswer(TMPEGAudio&)> OnFileError;

private:
    // The name set last when it did not fit the record's field; else empty.
    std::string longFileName_;

public:

    TMPEGAudio();

    // Sets the record to its empty state (texts "[notag]", TagId "BAD",
    // Genre 255, the rest zero) and empties Whole and Fields; Read and OnFileError
    // stay.
    void Clear();
    // Stores the name; reads nothing. The record's field holds it cut to 255
    // bytes, the record keeps the whole name beside it for reading, documents,
    // playlists and sorting.
    void SetFileName(std::string_view name);
    // The whole name: the one last set, while the record's field still holds
    // its beginning (a record copied in over Data has only its field's name).
    std::string_view FileNameView() const;
    std::string FileName() const { return std::string(FileNameView()); }
    // Reads the file named by FileName into the record: ReadDone, ReadFailed,
    // ReadCancelled or ReadIgnored. Never throws.
    int Read();
    bool IsValid() const;

    std::string VersionName() const;
    std::string LayerName() const;
    std::string ModeName() const;
    // The first text when the bit is non-zero, else the second.
    std::string CopyrightText(std::string_view yes, std::string_view no) const;
    std::string OriginalText(std::string_view yes, std::string_view no) const;
    std::string ProtectionText(std::string_view yes, std::string_view no) const;
};

// The validity test of a record. MPEG audio: FileSize > 5, a version, a
// layer, a FileDate, a bit rate (or -1) and a sample rate. Another format: a
// known codec, a sample rate, a bit rate, FileSize > 5 and a FileDate.
bool IsValidRecord(const TMPEGAudioData& data);

// Shows "Error openning file: " + FileName as an error with Cancel, Retry and
// Ignore through ShowMessage and returns the answer.
TMsgAnswer DefaultFileErrorPrompt(TMPEGAudio& audio);

// Name tables, index = field value; an index out of range gives "Unknown"
// (VersionName, LayerName) or an empty text (ModeName).
std::string VersionNameOf(int version);
std::string LayerNameOf(int layer);
std::string ModeNameOf(int mode);
