// Reading an audio file into its record: the frame search, the confirmation
// by a second header, the Xing header and the ID3v1 tag.
#include "sonotool/audio/BufferedFile.h"
#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/audio/MPEGFrame.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr std::int64_t ProcessMessagesInterval = 300;
constexpr std::size_t XingBlockSize = 116;  // flags, frames, bytes, 100 TOC bytes, quality
// Flag bits: 1 frame count, 2 byte count, 4 table of contents, 8 quality;
// each field is present when its bit is set, in that order. Only the frame
// count, which comes first, is used.
constexpr std::uint32_t XingFrames = 1;
constexpr std::uint16_t MaxUInt16 = std::numeric_limits<std::uint16_t>::max();

std::string_view LastComponent(std::string_view name)
{
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::uint32_t BigEndian32(const std::uint8_t* b)
{
    return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// Offset of the Xing header from the frame start: behind the header and the
// side information, whose size depends on version and channel mode.
int XingOffset(int version, int mode)
{
    constexpr int SingleChannel = 3;
    if (version == 1)
        return mode == SingleChannel ? 21 : 36;
    return mode == SingleChannel ? 13 : 21;
}

// n / d rounded to the nearest whole number, ties to even.
std::uint64_t RoundedQuotient(std::uint64_t n, std::uint64_t d)
{
    const std::uint64_t q = n / d;
    const std::uint64_t r2 = 2 * (n % d);
    if (r2 > d || (r2 == d && (q & 1) != 0))
        return q + 1;
    return q;
}

// Calls ProcessMessages once for each multiple of the interval that the file
// position passes in (from, to].
void PassPositions(std::int64_t from, std::int64_t to)
{
    for (std::int64_t n = to / ProcessMessagesInterval - from / ProcessMessagesInterval; n > 0; --n)
        ProcessMessages();
}

class TFrameReader {
public:
    TFrameReader(TMPEGAudio& audio, std::string_view givenName) : audio_(audio), d_(audio.Data), given_(givenName) {}

    // One attempt; ReadDone or ReadFailed.
    int Run()
    {
        const std::string name = d_.FileName.Str();
        struct stat info {};
        switch (file_.Open(name, info)) {
        case TBufferedFile::TOpenResult::Missing:
            d_.Title = "[not found: " + std::string(LastComponent(given_)) + "]";
            return ReadFailed;
        case TBufferedFile::TOpenResult::Unreadable:
            return ReadFailed;
        case TBufferedFile::TOpenResult::Opened:
            break;
        }
        size_ = file_.Size();
        if (size_ <= 5)
            return ReadDone;

        const TFileFacts facts = FileFactsOf(name, info);
        fileDate_ = facts.FileDate;
        fileAttr_ = facts.FileAttr;
        volumeLabel_ = VolumeLabelOf(name).substr(0, 20);
        // The record holds a signed 32-bit size; a larger file is held at the
        // largest such value (the search itself uses the true size).
        constexpr std::int64_t MaxFileSize = std::numeric_limits<std::int32_t>::max();
        fileSize_ = static_cast<std::int32_t>(std::min(size_, MaxFileSize));
        d_.FileDate = fileDate_;
        d_.FileAttr = fileAttr_;
        d_.VolumeLabel = volumeLabel_;
        d_.FileSize = fileSize_;

        try {
            return Search();
        } catch (const TFileReadError&) {
            ResetCandidate();
            return ReadFailed;
        }
    }

private:
    int Search()
    {
        int result = ReadFailed;
        std::int64_t pos = 0;
        for (;;) {
            std::uint32_t word = file_.ReadBigEndian32(pos);
            pos += 4;
            pos = NextHeader(word, pos);

            const std::int64_t start = pos - 4;
            const std::int64_t remaining = size_ - start - d_.FrameLength + 2 * d_.Protection;
            if (audio_.IsValid() && remaining > 0) {
                pos = start + d_.FrameLength + 4;
                // Counted from the first frame on: bytes before it (an ID3v2
                // tag) are no audio.
                if (ParseHeader(file_.ReadBigEndian32(start + d_.FrameLength), d_, size_ - start)) {
                    result = ReadDone;
                    ReadXing(start);
                    ReadTagBlock();
                } else {
                    ResetCandidate();
                    pos = start + 1;
                }
            } else {
                ResetCandidate();
            }
            if (audio_.IsValid() || pos >= size_)
                return result;
        }
    }

    // Moves the word through the file until ParseHeader accepts it or the file
    // ends; returns the position behind the word. A word can only be accepted
    // when it begins with the eleven sync bits, so the positions before the
    // next sync are passed over at once: ParseHeader would reject them without
    // changing the record (its header fields are zero after the first reject).
    std::int64_t NextHeader(std::uint32_t word, std::int64_t pos)
    {
        while (!ParseHeader(word, d_)) {
            if (pos >= size_)
                break;
            const std::int64_t next = file_.FindSync(pos - 3, size_ - 4);
            const std::int64_t to = next < 0 ? size_ : next + 4;
            PassPositions(pos, to);
            pos = to;
            word = file_.ReadBigEndian32(pos - 4);
        }
        return pos;
    }

    void ReadXing(std::int64_t start)
    {
        const std::int64_t at = start + XingOffset(d_.Version, d_.Mode);
        std::uint8_t id[4];
        file_.ReadAt(at, id, sizeof id);
        if (std::memcmp(id, "Xing", 4) != 0)
            return;
        d_.BitRate = -1;
        std::uint8_t block[XingBlockSize];
        file_.ReadAt(at + 4, block, sizeof block);
        const std::uint32_t flags = BigEndian32(block);
        std::uint32_t frames = 0;
        if (flags & XingFrames)
            frames = BigEndian32(block + 4);
        if (frames == 0)
            throw TFileReadError{};
        // Both fields hold 16 bits: longer durations and frames are held at 65535.
        const auto samples = static_cast<std::uint64_t>(SamplesPerFrame(d_.Layer, d_.Version)) * frames;
        const std::uint64_t seconds = RoundedQuotient(samples, static_cast<std::uint64_t>(d_.SampleRate));
        d_.Duration = static_cast<std::uint16_t>(std::min<std::uint64_t>(seconds, MaxUInt16));
        const std::uint64_t average = static_cast<std::uint64_t>(fileSize_) / frames;
        d_.FrameLength = static_cast<std::uint16_t>(std::min<std::uint64_t>(average, MaxUInt16));
    }

    void ReadTagBlock()
    {
        if (size_ <= static_cast<std::int64_t>(ID3v1TagSize))
            return;
        std::uint8_t tag[ID3v1TagSize];
        file_.ReadAt(size_ - static_cast<std::int64_t>(ID3v1TagSize), tag, sizeof tag);
        if (std::memcmp(tag, "TAG", 3) == 0)
            ReadTag(tag, d_);
        else
            d_.Title = LastComponent(d_.FileName.View());
    }

    // Back to the cleared record with the file's facts.
    void ResetCandidate()
    {
        const ShortString<255> name = d_.FileName;
        audio_.Clear();
        d_.FileName = name;
        d_.FileDate = fileDate_;
        d_.FileAttr = fileAttr_;
        d_.VolumeLabel = volumeLabel_;
        d_.FileSize = fileSize_;
    }

    TMPEGAudio& audio_;
    TMPEGAudioData& d_;
    std::string_view given_;
    TBufferedFile file_;
    std::int64_t size_ = 0;
    std::int32_t fileDate_ = 0;
    std::uint16_t fileAttr_ = 0;
    std::string volumeLabel_;
    std::int32_t fileSize_ = 0;
};

} // namespace

int TMPEGAudio::Read()
{
    const std::string given = FileName();
    Clear();
    SetFileName(AbsoluteFileName(given));
    for (;;) {
        int result = ReadFailed;
        try {
            result = TFrameReader(*this, given).Run();
        } catch (...) {
            // Out of memory or the like: a failed read, never an escaped error.
            result = ReadFailed;
        }
        if (result == ReadDone || !OnFileError)
            return result;
        switch (OnFileError(*this)) {
        case TMsgAnswer::Retry:
            continue;
        case TMsgAnswer::Ignore:
            return ReadIgnored;
        default:
            return ReadCancelled;
        }
    }
}
