// Reading an audio file into its record: the file's facts, the frame search,
// the Xing or VBRI header and the ID3v1 and ID3v2 tags.
#include "sonotool/audio/MPEGRead.h"

#include "sonotool/audio/AudioSignature.h"
#include "sonotool/audio/BufferedFile.h"
#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/FrameSearch.h"
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/ID3v2.h"
#include "sonotool/audio/MPEGFrame.h"
#include "sonotool/audio/OtherAudio.h"
#include "sonotool/audio/TagChoice.h"
#include "text/TextHelpers.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr std::uint16_t MaxUInt16 = std::numeric_limits<std::uint16_t>::max();

// n / d rounded to the nearest whole number, ties to even.
std::uint64_t RoundedQuotient(std::uint64_t n, std::uint64_t d)
{
    const std::uint64_t q = n / d;
    const std::uint64_t r2 = 2 * (n % d);
    if (r2 > d || (r2 == d && (q & 1) != 0))
        return q + 1;
    return q;
}

// Back to the cleared record with the file's name and facts.
void ResetCandidate(TMPEGAudio& audio)
{
    const TMPEGAudioData& d = audio.Data;
    const std::string name = audio.FileName();
    const std::int32_t date = d.FileDate;
    const std::uint16_t attr = d.FileAttr;
    const ShortString<20> label = d.VolumeLabel;
    const std::int32_t size = d.FileSize;
    audio.Clear();
    audio.SetFileName(name);
    audio.Data.FileDate = date;
    audio.Data.FileAttr = attr;
    audio.Data.VolumeLabel = label;
    audio.Data.FileSize = size;
}

// Applies the Xing or VBRI header of the frame at start, when there is one;
// false when a Xing header is unusable.
bool ApplyVBRHeader(TByteSource& bytes, std::int64_t start, TMPEGAudioData& d)
{
    // One read holds both: the Xing header lies 13 to 36 bytes into the
    // frame, the VBRI header's counts end 54 bytes into it.
    constexpr std::size_t MaxXingOffset = 36;
    static_assert(VBRIOffset + VBRIHeaderSize <= 13 + XingHeaderSize);
    std::array<std::uint8_t, MaxXingOffset + XingHeaderSize> block{};
    const auto xingOffset = static_cast<std::size_t>(XingOffset(d.Version, d.Mode));
    const auto n = static_cast<std::size_t>(
        std::clamp<std::int64_t>(bytes.Size() - start, 0, static_cast<std::int64_t>(xingOffset + XingHeaderSize)));
    if (n > 0)
        bytes.ReadAt(start, block.data(), n);
    const auto at = [&](std::size_t offset) { return std::span(block.data(), n).subspan(std::min(offset, n)); };

    std::uint64_t frames = 0;
    // The stream's bytes that the average frame length divides: the whole
    // file for Xing, as ever; the byte count that VBRI always states.
    std::uint64_t streamBytes = static_cast<std::uint64_t>(d.FileSize);
    const TXingHeader xing = ParseXing(at(xingOffset));
    if (xing.State == TXingHeader::Unusable)
        return false;
    if (xing.State == TXingHeader::Usable) {
        frames = xing.Frames;
    } else if (const std::optional<TVBRIHeader> vbri = ParseVBRI(at(VBRIOffset))) {
        frames = vbri->Frames;
        if (vbri->Bytes != 0)
            streamBytes = vbri->Bytes;
    } else {
        return true;
    }
    d.BitRate = -1;
    // Both fields hold 16 bits: longer durations and frames are held at 65535.
    const auto samples = static_cast<std::uint64_t>(SamplesPerFrame(d.Layer, d.Version)) * frames;
    const std::uint64_t seconds = RoundedQuotient(samples, static_cast<std::uint64_t>(d.SampleRate));
    d.Duration = static_cast<std::uint16_t>(std::min<std::uint64_t>(seconds, MaxUInt16));
    d.FrameLength = static_cast<std::uint16_t>(std::min<std::uint64_t>(streamBytes / frames, MaxUInt16));
    return true;
}

// The ID3v1 block at the end of the bytes into v1; false when there is none.
bool ReadID3v1(TByteSource& bytes, TMPEGAudioData& v1)
{
    std::uint8_t tag[ID3v1TagSize];
    bytes.ReadAt(bytes.Size() - static_cast<std::int64_t>(ID3v1TagSize), tag, sizeof tag);
    if (std::memcmp(tag, "TAG", 3) != 0)
        return false;
    ReadTag(tag, v1);
    return true;
}

// Fills the tag fields from the tags that the record's tag choice asks for.
// A file without any of them gets its name as the title.
void ReadTags(TByteSource& bytes, const TID3v2Values* id3v2, TMPEGAudio& audio, TMPEGAudioData& d)
{
    const std::int64_t size = bytes.Size();
    if (audio.ReadOptions.TagSource == TTagSource::ID3v1Only && size <= static_cast<std::int64_t>(ID3v1TagSize))
        return;
    TMPEGAudioData v1 = d;
    const bool hasV1 = size > static_cast<std::int64_t>(ID3v1TagSize) && ReadID3v1(bytes, v1);
    if (audio.ReadOptions.TagSource == TTagSource::ID3v1Only || !id3v2) {
        if (hasV1)
            d = v1;
        else if (size > static_cast<std::int64_t>(ID3v1TagSize))
            d.Title = NamePartAnySeparator(audio.FileNameView());
        return;
    }
    ChooseTags(hasV1 ? &v1 : nullptr, id3v2, audio.ReadOptions.TagSource == TTagSource::ID3v2First, d, audio.Whole);
}

// One attempt at reading the file named by the record; ReadDone or ReadFailed.
int ReadFile(TMPEGAudio& audio, std::string_view givenName)
{
    TMPEGAudioData& d = audio.Data;
    const std::string name = audio.FileName();
    TBufferedFile file;
    struct stat info {};
    switch (file.Open(name, info)) {
    case TBufferedFile::TOpenResult::Missing:
        d.Title = "[not found: " + std::string(NamePartAnySeparator(givenName)) + "]";
        return ReadFailed;
    case TBufferedFile::TOpenResult::Unreadable:
        return ReadFailed;
    case TBufferedFile::TOpenResult::Opened:
        break;
    }
    const std::int64_t size = file.Size();
    if (size <= 5)
        return ReadDone;

    const TFileFacts facts = FileFactsOf(name, info);
    d.FileDate = facts.FileDate;
    d.FileAttr = facts.FileAttr;
    d.VolumeLabel = VolumeLabelOf(name).substr(0, 20);
    // The record holds a signed 32-bit size; a larger file is held at the
    // largest such value (the search itself uses the true size).
    d.FileSize = static_cast<std::int32_t>(std::min<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
    return ReadAudioBytes(file, audio);
}

// Reads a file whose container signature is known; a failed read leaves the
// record cleared but for its name and facts.
int ReadRecognised(TByteSource& bytes, TAudioSignature signature, TMPEGAudio& audio)
{
    const int result = ReadOtherAudio(bytes, signature, audio);
    if (result != ReadDone)
        ResetCandidate(audio);
    return result;
}

} // namespace

int ReadAudioBytes(TByteSource& bytes, TMPEGAudio& audio)
{
    try {
        // The ID3v2 tag's values are read only when the setting asks for
        // them; its bytes are never audio, so the search starts behind the
        // tags whatever the setting (sync look-alikes in a tag, such as two
        // UTF-16 byte-order marks a frame apart, would pass for frames).
        // The fields beyond the record's own exist in ID3v2 tags alone: they
        // are read from there whatever the tag choice.
        const TFieldRequest* request = FieldRequestOf(audio.ReadOptions);
        std::optional<TID3v2Tag> id3v2;
        if (audio.ReadOptions.TagSource != TTagSource::ID3v1Only || request)
            id3v2 = ReadID3v2(bytes, request);
        const std::int64_t searchFrom = ID3v2TagsEnd(bytes);
        // The search reads these bytes first anyway.
        const TAudioSignature signature = AudioSignatureAt(bytes, searchFrom);
        if (signature.Recognised())
            return ReadRecognised(bytes, signature, audio);
        std::optional<TConfirmedFrame> frame;
        if (searchFrom < bytes.Size())
            frame = FindConfirmedFrame(bytes, ReaderSearchRules, searchFrom);
        // A tag size that lies past the audio: the whole file is searched.
        if (!frame && searchFrom > 0)
            frame = FindConfirmedFrame(bytes, ReaderSearchRules);
        if (!frame) {
            ResetCandidate(audio);
            return ReadFailed;
        }
        if (frame->FalseCandidates > 0)
            ResetCandidate(audio);
        TMPEGAudioData d = audio.Data;
        // Counted from the first frame on: bytes before it (an ID3v2 tag) are no audio.
        ParseHeader(frame->SecondHeader, d, bytes.Size() - frame->Offset);
        if (!ApplyVBRHeader(bytes, frame->Offset, d)) {
            ResetCandidate(audio);
            return ReadFailed;
        }
        const bool hasID3v2 = id3v2 && !id3v2->Values.Empty();
        ReadTags(bytes, hasID3v2 ? &id3v2->Values : nullptr, audio, d);
        audio.Data = d;
        if (id3v2 && !id3v2->Fields.Fields.empty())
            audio.Fields = std::make_shared<const TTagFields>(std::move(id3v2->Fields));
        return ReadDone;
    } catch (const TByteReadError&) {
        ResetCandidate(audio);
        return ReadFailed;
    }
}

int TMPEGAudio::Read()
{
    const std::string given = FileName();
    Clear();
    SetFileName(AbsoluteFileName(given));
    for (;;) {
        int result = ReadFailed;
        try {
            result = ReadFile(*this, given);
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
