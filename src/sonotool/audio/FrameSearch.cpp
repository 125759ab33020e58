#include "sonotool/audio/FrameSearch.h"

#include "sonotool/Messages.h"
#include "sonotool/audio/ByteOrder.h"
#include "sonotool/audio/MPEGFrame.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t ProcessMessagesInterval = 300;
constexpr std::int64_t HeaderSize = 4;

// What every frame of one stream shares: a second header that differs in one
// of them is a sync look-alike (inside FLAC, Speex or Matroska data, say),
// no confirmation.
struct TStreamKind {
    int Version = 0;
    int Layer = 0;
    int SampleRate = 0;
    bool operator==(const TStreamKind&) const = default;
};

TStreamKind StreamKindOf(const TMPEGAudioData& d) { return {d.Version, d.Layer, d.SampleRate}; }

// Calls ProcessMessages once for each multiple of the interval that the
// position passes in (from, to].
void PassPositions(std::int64_t from, std::int64_t to)
{
    for (std::int64_t n = to / ProcessMessagesInterval - from / ProcessMessagesInterval; n > 0; --n)
        ProcessMessages();
}

class TFrameSearch {
public:
    TFrameSearch(TByteSource& bytes, const TFrameSearchRules& rules)
        : bytes_(bytes), rules_(rules), size_(bytes.Size())
    {
        // The candidates are judged as headers of a record of this size; the
        // date condition of the validity test counts as met.
        scratch_.FileSize = static_cast<std::int32_t>(std::min<std::int64_t>(size_, std::numeric_limits<std::int32_t>::max()));
        scratch_.FileDate = 1;
    }

    std::optional<TConfirmedFrame> Run(std::int64_t from)
    {
        int falseCandidates = 0;
        std::int64_t at = from;
        for (;; ++falseCandidates) {
            const std::int64_t start = NextCandidate(at);
            if (start < 0)
                return std::nullopt;
            const std::int64_t frameLength = scratch_.FrameLength;
            const std::int64_t remaining = size_ - start - frameLength + 2 * std::int64_t{scratch_.Protection};
            if (remaining <= 0) {
                if (rules_.FrameReachingTheEndEndsSearch)
                    return std::nullopt;
                at = start + HeaderSize;
                continue;
            }
            const std::int64_t second = start + frameLength;
            if (second + HeaderSize <= size_) {
                const TStreamKind first = StreamKindOf(scratch_);
                const std::uint32_t word = WordAt(second);
                if (ParseHeader(word, scratch_) && StreamKindOf(scratch_) == first)
                    return TConfirmedFrame{start, word, falseCandidates};
            } else if (rules_.SecondHeaderPastTheEndEndsSearch) {
                return std::nullopt;
            }
            at = start + 1;
        }
    }

private:
    std::uint32_t WordAt(std::int64_t pos)
    {
        std::uint8_t b[HeaderSize];
        bytes_.ReadAt(pos, b, sizeof b);
        return BigEndian32(b);
    }

    // The offset of the first word at or after `at` that ParseHeader takes;
    // -1 when the bytes end before. Only a word that begins with a frame sync
    // can be taken, so the search jumps from sync to sync; the positions it
    // passes are those a byte-by-byte search would have passed.
    std::int64_t NextCandidate(std::int64_t at)
    {
        if (at + HeaderSize > size_)
            return -1;
        std::int64_t pos = at + HeaderSize;  // behind the word
        std::uint32_t word = WordAt(at);
        while (!ParseHeader(word, scratch_)) {
            if (pos >= size_)
                return -1;
            const std::int64_t next = bytes_.FindSync(pos - HeaderSize + 1, size_ - HeaderSize);
            if (next < 0) {
                PassPositions(pos, size_);
                return -1;
            }
            PassPositions(pos, next + HeaderSize);
            pos = next + HeaderSize;
            word = WordAt(next);
        }
        return pos - HeaderSize;
    }

    TByteSource& bytes_;
    TFrameSearchRules rules_;
    std::int64_t size_;
    TMPEGAudioData scratch_;
};

} // namespace

std::optional<TConfirmedFrame> FindConfirmedFrame(TByteSource& bytes, const TFrameSearchRules& rules,
                                                  std::int64_t from)
{
    return TFrameSearch(bytes, rules).Run(std::max<std::int64_t>(from, 0));
}
