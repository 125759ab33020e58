#include "sonotool/audio/ID3v2.h"

#include "sonotool/audio/ByteOrder.h"
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/ID3v2Text.h"
#include "text/TextHelpers.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// A wanted frame longer than this is passed like any other: no text the
// values need comes near it, and a lying size must not cost a large read.
constexpr std::uint32_t MaxTextFrame = 1 << 20;
// A compressed text frame may unpack to at most this much: a frame that
// claims more gives nothing, so that a small frame cannot cost a large buffer.
constexpr std::size_t MaxInflatedFrame = 4 << 20;
// A whole-tag unsynchronised body is restored through a window of this many
// bytes; a mark every this many bytes lets a read start near its place.
constexpr std::size_t RestoreChunk = 64 << 10;

// The tag header, 10 bytes:
//   "ID3"  major version (2..4)  revision (never 0xFF)  flags  size (4 bytes,
//   sync-safe: the bytes behind the header, footer not counted)
// Its flags byte, bit 7 first:
//   abcd0000   a unsynchronisation   b extended header (2.3, 2.4); in 2.2,
//              compression           c experimental    d footer (2.4)
constexpr std::size_t VersionAt = 3, RevisionAt = 4, FlagsAt = 5, SizeAt = 6;
constexpr std::uint8_t TagUnsynchronised = 1u << 7;
constexpr std::uint8_t TagExtendedHeader = 1u << 6;
constexpr std::uint8_t TagCompressed22 = 1u << 6;
constexpr std::uint8_t TagFooter = 1u << 4;

// A frame header:
//   2.2   id (3)  size (3, big-endian)
//   2.3   id (4)  size (4, big-endian)  status flags  format flags
//   2.4   id (4)  size (4, sync-safe)   status flags  format flags
// The format flags byte, bit 7 first (the status flags say how to keep a
// frame when the file changes, nothing a reader needs):
//   2.3   ijk00000   i compressed   j encrypted   k grouping identity
//   2.4   0h00kmnp   h grouping identity   k compressed   m encrypted
//                    n unsynchronised   p data length indicator
// Bytes before the frame's data: in 2.3 the decompressed size (4 bytes) of a
// compressed frame, then a grouping identity (1); in 2.4 a grouping identity
// (1), then the data length indicator (4), which a compressed frame always
// carries. Compressed data is a zlib stream.
constexpr std::size_t FrameSizeAt22 = 3, FrameSizeAt = 4, FormatFlagsAt = 9;
constexpr std::uint8_t Frame23Compressed = 1u << 7;
constexpr std::uint8_t Frame23Encrypted = 1u << 6;
constexpr std::uint8_t Frame23Grouped = 1u << 5;
constexpr std::uint8_t Frame24Grouped = 1u << 6;
constexpr std::uint8_t Frame24Compressed = 1u << 3;
constexpr std::uint8_t Frame24Encrypted = 1u << 2;
constexpr std::uint8_t Frame24Unsynchronised = 1u << 1;
constexpr std::uint8_t Frame24DataLength = 1u << 0;
constexpr std::size_t GroupBytes = 1, DataLengthBytes = 4, DecompressedSizeBytes = 4;

// The header fields of a tag starting at p (10 bytes); nothing when they do
// not form one.
struct THeader {
    int Version = 0;
    std::uint8_t Flags = 0;
    std::int64_t End = 0;  // offset behind the tag, relative to its start
};

std::optional<THeader> ParseTagHeader(const std::uint8_t* p)
{
    if (std::memcmp(p, "ID3", 3) != 0 || p[VersionAt] < 2 || p[VersionAt] > 4 || p[RevisionAt] == 0xFF ||
        !IsSyncSafe32(p + SizeAt))
        return std::nullopt;
    THeader h;
    h.Version = p[VersionAt];
    h.Flags = p[FlagsAt];
    h.End = static_cast<std::int64_t>(ID3v2HeaderSize) + SyncSafe32(p + SizeAt);
    if (h.Version == 4 && (h.Flags & TagFooter) != 0)
        h.End += static_cast<std::int64_t>(ID3v2HeaderSize);
    return h;
}

void RemoveUnsynchronisation(std::vector<std::uint8_t>& bytes)
{
    std::size_t out = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[out++] = bytes[i];
        if (bytes[i] == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0x00)
            ++i;
    }
    bytes.resize(out);
}

enum class TField { None, Title, Artist, Album, Year, Track, Genre, Comment };

TField FieldOf(std::string_view id)
{
    struct TName {
        std::string_view Id;
        TField Field;
    };
    static constexpr std::array<TName, 15> Names = {{
        {"TIT2", TField::Title}, {"TPE1", TField::Artist}, {"TALB", TField::Album},
        {"TDRC", TField::Year},  {"TYER", TField::Year},   {"TRCK", TField::Track},
        {"TCON", TField::Genre}, {"COMM", TField::Comment}, {"TT2", TField::Title},
        {"TP1", TField::Artist}, {"TAL", TField::Album},   {"TYE", TField::Year},
        {"TRK", TField::Track},  {"TCO", TField::Genre},   {"COM", TField::Comment},
    }};
    for (const TName& n : Names)
        if (n.Id == id)
            return n.Field;
    return TField::None;
}

std::string* ValueOf(TID3v2Values& v, TField field)
{
    switch (field) {
    case TField::Title: return &v.Title;
    case TField::Artist: return &v.Artist;
    case TField::Album: return &v.Album;
    case TField::Year: return &v.Year;
    case TField::Track: return &v.Track;
    case TField::Genre: return &v.Genre;
    case TField::Comment: return &v.Comment;
    default: return nullptr;
    }
}

// The text of a text frame's data, or of a comment frame's data when its
// description is empty (a described comment gives nothing).
std::string FrameText(std::span<const std::uint8_t> data, TField field)
{
    if (data.empty())
        return {};
    const std::uint8_t encoding = data[0];
    if (encoding > ID3v2Utf8)
        return {};
    data = data.subspan(1);
    if (field == TField::Comment) {
        if (data.size() < 3)
            return {};
        data = data.subspan(3);  // language
        const std::size_t descriptionEnd = ID3v2TextEnd(data, encoding);
        if (!ID3v2TextToUtf8(data.first(descriptionEnd), encoding).empty())
            return {};
        data = data.subspan(descriptionEnd);
    }
    return ID3v2TextToUtf8(data, encoding);
}

// A TXXX frame's description and value.
struct TDescribedText {
    std::string Description;
    std::string Value;
};
TDescribedText DescribedText(std::span<const std::uint8_t> data)
{
    if (data.empty() || data[0] > ID3v2Utf8)
        return {};
    const std::uint8_t encoding = data[0];
    data = data.subspan(1);
    const std::size_t descriptionEnd = ID3v2TextEnd(data, encoding);
    return {ID3v2TextToUtf8(data.first(descriptionEnd), encoding),
            ID3v2TextToUtf8(data.subspan(descriptionEnd), encoding)};
}

// A link frame's URL: ISO-8859-1 text up to its end or a zero byte.
std::string LinkText(std::span<const std::uint8_t> data) { return ID3v2TextToUtf8(data, ID3v2Latin1); }

// The bytes of a tag body as the frames count them.
class TBody {
public:
    virtual ~TBody() = default;
    virtual std::int64_t Size() const = 0;
    // Copies the n bytes at pos (inside [0, Size())) to out.
    virtual void ReadAt(std::int64_t pos, std::uint8_t* out, std::size_t n) = 0;
};

// A body stored as it is: the bytes of the source in [begin, end).
class TPlainBody final : public TBody {
public:
    TPlainBody(TByteSource& bytes, std::int64_t begin, std::int64_t end) : bytes_(bytes), begin_(begin), end_(end) {}
    std::int64_t Size() const override { return end_ - begin_; }
    void ReadAt(std::int64_t pos, std::uint8_t* out, std::size_t n) override { bytes_.ReadAt(begin_ + pos, out, n); }

private:
    TByteSource& bytes_;
    std::int64_t begin_;
    std::int64_t end_;
};

// A body unsynchronised as a whole (2.2, 2.3): the zero behind each 0xFF is
// dropped as the bytes are read, so that a tag of any size is read in bounded
// memory. One pass over the stored bytes counts the restored size and marks
// where each chunk of them starts among the restored bytes; a read starts at
// the mark before its place, or where the previous read ended.
class TRestoredBody final : public TBody {
public:
    TRestoredBody(TByteSource& bytes, std::int64_t begin, std::int64_t end)
        : bytes_(bytes), begin_(begin), end_(end), window_(static_cast<std::size_t>(std::min<std::int64_t>(end - begin, RestoreChunk)))
    {
        TCursor c{begin_, 0, false};
        while (c.Stored < end_) {
            marks_.push_back(c);
            Advance(c, INT64_MAX, nullptr, 0);
        }
        size_ = c.Restored;
        last_ = {begin_, 0, false};
    }

    std::int64_t Size() const override { return size_; }

    void ReadAt(std::int64_t pos, std::uint8_t* out, std::size_t n) override
    {
        TCursor c = last_;
        if (c.Restored > pos) {
            const auto after = std::upper_bound(marks_.begin(), marks_.end(), pos,
                                                [](std::int64_t p, const TCursor& m) { return p < m.Restored; });
            c = *(after - 1);
        }
        Advance(c, pos, nullptr, 0);
        Advance(c, pos + static_cast<std::int64_t>(n), out, n);
        if (c.Restored != pos + static_cast<std::int64_t>(n))
            throw TByteReadError{};  // not reached: reads stay inside Size()
        last_ = c;
    }

private:
    struct TCursor {
        std::int64_t Stored;    // offset of the next stored byte in the source
        std::int64_t Restored;  // how many restored bytes lie before it
        bool AfterFF;           // the byte before it was a 0xFF: a zero there is dropped
    };

    // Moves c on until it has restored the byte before `until` or reached the
    // end of a chunk (when until is INT64_MAX) or of the body; copies the
    // restored bytes to out while it has room for them.
    void Advance(TCursor& c, std::int64_t until, std::uint8_t* out, std::size_t room)
    {
        const bool oneChunk = until == INT64_MAX;
        std::size_t written = 0;
        while (c.Restored < until && c.Stored < end_) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(end_ - c.Stored, static_cast<std::int64_t>(window_.size())));
            bytes_.ReadAt(c.Stored, window_.data(), n);
            std::size_t i = 0;
            for (; i < n && c.Restored < until; ++i) {
                const std::uint8_t b = window_[i];
                if (c.AfterFF && b == 0) {
                    c.AfterFF = false;
                    continue;
                }
                c.AfterFF = b == 0xFF;
                if (out && written < room)
                    out[written++] = b;
                ++c.Restored;
            }
            c.Stored += static_cast<std::int64_t>(i);
            if (oneChunk)
                return;
        }
    }

    TByteSource& bytes_;
    std::int64_t begin_;
    std::int64_t end_;
    std::int64_t size_ = 0;
    std::vector<std::uint8_t> window_;
    std::vector<TCursor> marks_;
    TCursor last_{};
};

bool IsFrameId(const std::uint8_t* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (!((p[i] >= 'A' && p[i] <= 'Z') || (p[i] >= '0' && p[i] <= '9')))
            return false;
    return true;
}

// The data of a zlib-compressed frame unpacked; nothing when it is no zlib
// stream or unpacks to more than MaxInflatedFrame.
std::vector<std::uint8_t> Inflated(std::span<const std::uint8_t> packed)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    z.next_in = const_cast<Bytef*>(packed.data());  // zlib's API is not const-correct
    z.avail_in = static_cast<uInt>(packed.size());
    std::vector<std::uint8_t> out;
    int status = Z_OK;
    while (status == Z_OK) {
        const std::size_t done = out.size();
        if (done == MaxInflatedFrame)
            break;
        out.resize(std::min(MaxInflatedFrame, std::max<std::size_t>(done * 2, 4096)));
        z.next_out = out.data() + done;
        z.avail_out = static_cast<uInt>(out.size() - done);
        status = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - z.avail_out);
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        return {};
    return out;
}

// Walks the frames of a tag body from offset begin.
class TFrameWalker {
public:
    TFrameWalker(TBody& body, std::int64_t begin, int version, bool unsyncAll)
        : body_(body), pos_(begin), end_(body.Size()), version_(version), unsyncAll_(unsyncAll),
          headerSize_(version == 2 ? 6 : 10), idSize_(version == 2 ? 3 : 4)
    {
    }

    void Run(TID3v2Values& values, const TFieldRequest* request, TTagFields& fields)
    {
        // TYER is a 2.3 frame: in a 2.4 tag it gives the year only when no TDRC does.
        std::string olderYear;
        std::array<std::uint8_t, 10> h{};
        while (pos_ + headerSize_ <= end_) {
            body_.ReadAt(pos_, h.data(), static_cast<std::size_t>(headerSize_));
            if (!IsFrameId(h.data(), idSize_))
                break;  // padding, or bytes that are no frame
            const std::int64_t size = FrameSize(h.data());
            const std::int64_t dataAt = pos_ + headerSize_;
            if (dataAt + size > end_)
                break;  // a size that runs past the tag: nothing behind it can be trusted
            const std::string_view id(reinterpret_cast<const char*>(h.data()), static_cast<std::size_t>(idSize_));
            const TField field = FieldOf(id);
            std::string* value = version_ == 4 && id == "TYER" ? &olderYear : ValueOf(values, field);
            if (value && value->empty() && size > 0 && size <= MaxTextFrame)
                *value = FrameText(FrameData(h.data(), dataAt, size), field);
            if (request && size > 0 && size <= MaxTextFrame)
                AddNamedField(id, h.data(), dataAt, size, *request, fields);
            pos_ = dataAt + size;
        }
        if (values.Year.empty())
            values.Year = std::move(olderYear);
    }

private:
    // True when the bytes in [pos, end) are all zero: the padding behind the
    // frames. The zeros found before a non-zero byte are remembered, so that
    // frames whose sizes all point into one long run of zeros scan it once.
    bool ZerosFrom(std::int64_t pos)
    {
        if (pos >= zerosFrom_ && pos < nonZeroAt_)
            return false;
        std::array<std::uint8_t, 4096> chunk{};
        for (std::int64_t at = pos; at < end_;) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(end_ - at, chunk.size()));
            body_.ReadAt(at, chunk.data(), n);
            const auto nonZero = std::find_if(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n),
                                              [](std::uint8_t b) { return b != 0; });
            if (nonZero != chunk.begin() + static_cast<std::ptrdiff_t>(n)) {
                zerosFrom_ = pos;
                nonZeroAt_ = at + (nonZero - chunk.begin());
                return false;
            }
            at += static_cast<std::int64_t>(n);
        }
        return true;
    }

    // A frame starts at pos, or the frames end there: the body ends, or only
    // padding follows.
    bool FrameOrEndAt(std::int64_t pos)
    {
        if (pos > end_)
            return false;
        if (pos + headerSize_ <= end_) {
            std::array<std::uint8_t, 10> h{};
            body_.ReadAt(pos, h.data(), static_cast<std::size_t>(idSize_));
            if (IsFrameId(h.data(), idSize_))
                return true;
        }
        return ZerosFrom(pos);
    }

    std::int64_t FrameSize(const std::uint8_t* h)
    {
        if (version_ == 2)
            return BigEndian24(h + FrameSizeAt22);
        const std::uint32_t plain = BigEndian32(h + FrameSizeAt);
        if (version_ == 3)
            return plain;
        // Some writers put plain sizes into 2.4 tags: a size that is no
        // sync-safe number, or one whose sync-safe reading leads to no frame
        // while its plain reading does, is taken as plain.
        if (!IsSyncSafe32(h + FrameSizeAt))
            return plain;
        const std::uint32_t safe = SyncSafe32(h + FrameSizeAt);
        // Below 128 both readings agree.
        if (safe >= 128 && !FrameOrEndAt(pos_ + headerSize_ + safe) && FrameOrEndAt(pos_ + headerSize_ + plain))
            return plain;
        return safe;
    }

    // Keeps the value of a frame the request names: by its own ID, by the
    // field name it stands for, or (TXXX, UFID) by the name its description
    // or owner gives.
    void AddNamedField(std::string_view id, const std::uint8_t* h, std::int64_t at, std::int64_t size,
                       const TFieldRequest& request, TTagFields& fields)
    {
        const bool byId = request.Named(id);
        if (id == "TXXX" || id == "TXX") {
            std::vector<std::uint8_t> data = FrameData(h, at, size);
            TDescribedText text = DescribedText(data);
            const std::string name = FieldNameOfDescription(text.Description);
            if (request.Wants(name))
                fields.AddOnce(name, text.Value);
            if (byId)
                fields.AddOnce(id, text.Value);
            return;
        }
        if (id == "UFID" || id == "UFI") {
            std::vector<std::uint8_t> data = FrameData(h, at, size);
            const auto ownerEnd = std::find(data.begin(), data.end(), std::uint8_t{0});
            const std::string_view owner(reinterpret_cast<const char*>(data.data()),
                                         static_cast<std::size_t>(ownerEnd - data.begin()));
            if (ownerEnd == data.end() || owner != MusicBrainzOwner || !request.Wants(MusicBrainzTrackField))
                return;
            const auto identifier = std::span(data).subspan(static_cast<std::size_t>(ownerEnd - data.begin()) + 1);
            fields.AddOnce(MusicBrainzTrackField, ID3v2TextToUtf8(identifier, ID3v2Latin1));
            return;
        }
        const std::string_view name = FieldNameOfFrame(id);
        const bool byName = !name.empty() && request.Wants(name);
        if (!byId && !byName)
            return;
        const std::vector<std::uint8_t> data = FrameData(h, at, size);
        const std::string value = id.front() == 'W' ? LinkText(data) : FrameText(data, FieldOf(id));
        if (byName)
            fields.AddOnce(name, value);
        if (byId)
            fields.AddOnce(id, value);
    }

    // The data of a frame of the given size at `at`: the bytes before its
    // data that its format flags announce passed, its unsynchronisation
    // undone and its compression unpacked. Empty for an encrypted frame.
    std::vector<std::uint8_t> FrameData(const std::uint8_t* h, std::int64_t at, std::int64_t size)
    {
        std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
        body_.ReadAt(at, data.data(), data.size());
        std::size_t skip = 0;
        bool compressed = false;
        const std::uint8_t flags = h[FormatFlagsAt];
        if (version_ == 3) {
            if ((flags & Frame23Encrypted) != 0)
                return {};
            compressed = (flags & Frame23Compressed) != 0;
            // The decompressed size (4 bytes) comes before the group byte.
            skip = (compressed ? DecompressedSizeBytes : 0) + ((flags & Frame23Grouped) ? GroupBytes : 0);
        } else if (version_ == 4) {
            if ((flags & Frame24Encrypted) != 0)
                return {};
            compressed = (flags & Frame24Compressed) != 0;
            // A compressed frame carries the data length even without its flag.
            skip = ((flags & Frame24Grouped) ? GroupBytes : 0) +
                   ((flags & Frame24DataLength) || compressed ? DataLengthBytes : 0);
            if (unsyncAll_ || (flags & Frame24Unsynchronised) != 0)
                RemoveUnsynchronisation(data);
        }
        if (skip >= data.size())
            return {};
        if (compressed)
            return Inflated(std::span(data).subspan(skip));
        data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(skip));
        return data;
    }

    TBody& body_;
    std::int64_t pos_;
    std::int64_t end_;
    int version_;
    bool unsyncAll_;
    std::int64_t headerSize_;
    int idSize_;
    std::int64_t zerosFrom_ = 0;  // [zerosFrom_, nonZeroAt_): zeros, then a non-zero byte
    std::int64_t nonZeroAt_ = 0;
};

// The offset of the first frame in a body that the tag header says begins
// with an extended header: behind that header, or, when the header's size is
// impossible and a frame begins the body instead, 0 (some taggers set the
// flag without writing the header). The body's size when neither holds.
std::int64_t FirstFrameBehindExtendedHeader(TBody& body, int version)
{
    const std::int64_t end = body.Size();
    if (end < 4)
        return end;
    std::uint8_t p[4];
    body.ReadAt(0, p, sizeof p);
    // 2.3 counts the bytes behind the size field; 2.4 counts the whole header.
    const std::int64_t length = version == 3 ? 4 + std::int64_t{BigEndian32(p)} : std::int64_t{SyncSafe32(p)};
    if (length >= 4 && length <= end)
        return length;
    return IsFrameId(p, 4) ? 0 : end;
}

std::optional<THeader> HeaderAt(TByteSource& bytes, std::int64_t at)
{
    if (at + static_cast<std::int64_t>(ID3v2HeaderSize) > bytes.Size())
        return std::nullopt;
    std::uint8_t p[ID3v2HeaderSize];
    bytes.ReadAt(at, p, sizeof p);
    return ParseTagHeader(p);
}

} // namespace

std::int64_t ID3v2TagsEnd(TByteSource& bytes, std::int64_t from)
{
    std::int64_t at = from;
    while (const std::optional<THeader> h = HeaderAt(bytes, at))
        at += h->End;
    return at;
}

std::optional<TID3v2Tag> ReadID3v2(TByteSource& bytes, const TFieldRequest* request)
{
    const std::optional<THeader> h = HeaderAt(bytes, 0);
    if (!h)
        return std::nullopt;
    TID3v2Tag tag;
    tag.Version = h->Version;
    tag.End = h->End;
    if (h->Version == 2 && (h->Flags & TagCompressed22) != 0)
        return tag;  // a compressed 2.2 tag has no known way to read it

    std::int64_t bodyEnd = std::min<std::int64_t>(h->End, bytes.Size());
    if (h->Version == 4 && (h->Flags & TagFooter) != 0)
        bodyEnd = std::min<std::int64_t>(bodyEnd, h->End - static_cast<std::int64_t>(ID3v2HeaderSize));
    const auto begin = static_cast<std::int64_t>(ID3v2HeaderSize);
    if (bodyEnd <= begin)
        return tag;

    // Before 2.4 the frame sizes count the restored bytes of an unsynchronised
    // body; 2.4 unsynchronises each frame's data on its own.
    const bool unsynchronised = (h->Flags & TagUnsynchronised) != 0;
    TPlainBody plain(bytes, begin, bodyEnd);
    std::optional<TRestoredBody> restored;
    if (unsynchronised && h->Version < 4)
        restored.emplace(bytes, begin, bodyEnd);
    TBody& body = restored ? static_cast<TBody&>(*restored) : plain;
    std::int64_t first = 0;
    if (h->Version > 2 && (h->Flags & TagExtendedHeader) != 0)
        first = FirstFrameBehindExtendedHeader(body, h->Version);
    TFrameWalker(body, first, h->Version, unsynchronised && h->Version == 4).Run(tag.Values, request, tag.Fields);
    return tag;
}

int ID3v2TrackNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    int n = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        n = n * 10 + (text[i] - '0');
        if (n > 255)
            return 0;
    }
    return digits > 0 ? n : 0;
}

namespace {

// The code of a number text (digits only), or -1.
int NumberOf(std::string_view text)
{
    if (text.empty() || text.size() > 3)
        return -1;
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

TID3v2Genre GenreOfName(std::string_view name)
{
    if (name == "RX")
        return {255, "Remix"};
    if (name == "CR")
        return {255, "Cover"};
    const int number = NumberOf(name);
    if (number >= 0)
        return {number <= 254 ? number : 255, {}};
    if (const int code = GenreCodeOf(name); code >= 0)
        return {code, {}};
    return {255, std::string(name)};
}

} // namespace

TID3v2Genre ID3v2GenreOf(std::string_view text)
{
    // "(17)" and "(17)Rock" name the code in parentheses; "((" starts a text
    // that begins with a parenthesis.
    if (text.size() >= 2 && text[0] == '(' && text[1] != '(') {
        const std::size_t close = text.find(')');
        if (close != std::string_view::npos) {
            const std::string_view code = text.substr(1, close - 1);
            const TID3v2Genre inner = GenreOfName(code);
            // "(255)" is the code of no genre, as a plain "255" is.
            if (inner.Code != 255 || !inner.Name.empty() || NumberOf(code) >= 0)
                return inner;
        }
    }
    if (text.starts_with("(("))
        text.remove_prefix(1);
    if (text.empty())
        return {};
    return GenreOfName(text);
}

std::string_view Utf8Prefix(std::string_view text, std::size_t n)
{
    if (text.size() <= n)
        return text;
    std::size_t end = n;
    // Step back over continuation bytes to the start of the character that the cut would split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}
