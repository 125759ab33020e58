#include "sonotool/audio/ID3v2.h"

#include "sonotool/audio/ByteOrder.h"
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/ID3v2Text.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// A wanted frame longer than this is passed like any other: no text the
// values need comes near it, and a lying size must not cost a large read.
constexpr std::uint32_t MaxTextFrame = 1 << 20;
// A whole-tag unsynchronised tag must be read to find its frames; at most
// this much of it is read (text frames come before pictures in practice).
constexpr std::int64_t MaxUnsynchronisedRead = 4 << 20;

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
// A grouping identity puts one byte, a data length indicator four bytes,
// before the frame's data.
constexpr std::size_t FrameSizeAt22 = 3, FrameSizeAt = 4, FormatFlagsAt = 9;
constexpr std::uint8_t Frame23Compressed = 1u << 7;
constexpr std::uint8_t Frame23Encrypted = 1u << 6;
constexpr std::uint8_t Frame23Grouped = 1u << 5;
constexpr std::uint8_t Frame24Grouped = 1u << 6;
constexpr std::uint8_t Frame24Compressed = 1u << 3;
constexpr std::uint8_t Frame24Encrypted = 1u << 2;
constexpr std::uint8_t Frame24Unsynchronised = 1u << 1;
constexpr std::uint8_t Frame24DataLength = 1u << 0;
constexpr std::size_t GroupBytes = 1, DataLengthBytes = 4;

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

// Walks the frames of a tag body held by a byte source in [begin, end).
class TFrameWalker {
public:
    TFrameWalker(TByteSource& bytes, std::int64_t begin, std::int64_t end, int version, bool unsyncAll)
        : bytes_(bytes), pos_(begin), end_(end), version_(version), unsyncAll_(unsyncAll),
          headerSize_(version == 2 ? 6 : 10), idSize_(version == 2 ? 3 : 4)
    {
    }

    void Run(TID3v2Values& values)
    {
        std::array<std::uint8_t, 10> h{};
        while (pos_ + headerSize_ <= end_) {
            bytes_.ReadAt(pos_, h.data(), static_cast<std::size_t>(headerSize_));
            if (!IsFrameId(h.data()))
                return;  // padding, or bytes that are no frame
            const std::int64_t size = FrameSize(h.data());
            const std::int64_t dataAt = pos_ + headerSize_;
            if (dataAt + size > end_)
                return;  // a size that runs past the tag: nothing behind it can be trusted
            const TField field = FieldOf(std::string_view(reinterpret_cast<const char*>(h.data()), static_cast<std::size_t>(idSize_)));
            std::string* value = ValueOf(values, field);
            if (value && value->empty() && size > 0 && size <= MaxTextFrame)
                *value = ReadFrame(h.data(), dataAt, size, field);
            pos_ = dataAt + size;
        }
    }

private:
    bool IsFrameId(const std::uint8_t* p) const
    {
        for (int i = 0; i < idSize_; ++i)
            if (!((p[i] >= 'A' && p[i] <= 'Z') || (p[i] >= '0' && p[i] <= '9')))
                return false;
        return true;
    }

    // A frame starts at pos, or the tag's frames end there.
    bool FrameOrEndAt(std::int64_t pos)
    {
        if (pos == end_)
            return true;
        if (pos + headerSize_ > end_)
            return false;
        std::array<std::uint8_t, 10> h{};
        bytes_.ReadAt(pos, h.data(), static_cast<std::size_t>(headerSize_));
        return h[0] == 0 || IsFrameId(h.data());
    }

    std::int64_t FrameSize(const std::uint8_t* h)
    {
        if (version_ == 2)
            return BigEndian24(h + FrameSizeAt22);
        const std::uint32_t plain = BigEndian32(h + FrameSizeAt);
        if (version_ == 3)
            return plain;
        // Some writers put plain sizes into 2.4 tags: a size that is no
        // sync-safe number, or one whose sync-safe reading leads nowhere while
        // its plain reading leads to the next frame, is taken as plain.
        if (!IsSyncSafe32(h + FrameSizeAt))
            return plain;
        const std::uint32_t safe = SyncSafe32(h + FrameSizeAt);
        // Below 128 both readings agree.
        if (safe >= 128 && !FrameOrEndAt(pos_ + headerSize_ + safe) && FrameOrEndAt(pos_ + headerSize_ + plain))
            return plain;
        return safe;
    }

    std::string ReadFrame(const std::uint8_t* h, std::int64_t at, std::int64_t size, TField field)
    {
        std::size_t skip = 0;
        bool unsync = false;
        const std::uint8_t flags = h[FormatFlagsAt];
        if (version_ == 3) {
            if ((flags & (Frame23Compressed | Frame23Encrypted)) != 0)
                return {};
            skip = (flags & Frame23Grouped) ? GroupBytes : 0;
        } else if (version_ == 4) {
            if ((flags & (Frame24Compressed | Frame24Encrypted)) != 0)
                return {};
            skip = ((flags & Frame24Grouped) ? GroupBytes : 0) + ((flags & Frame24DataLength) ? DataLengthBytes : 0);
            unsync = unsyncAll_ || (flags & Frame24Unsynchronised) != 0;
        }
        std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
        bytes_.ReadAt(at, data.data(), data.size());
        if (skip >= data.size())
            return {};
        data.erase(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(skip));
        if (unsync)
            RemoveUnsynchronisation(data);
        return FrameText(data, field);
    }

    TByteSource& bytes_;
    std::int64_t pos_;
    std::int64_t end_;
    int version_;
    bool unsyncAll_;
    std::int64_t headerSize_;
    int idSize_;
};

// The offset behind the extended header that begins the body at begin
// (inside [begin, end)); end when it does not fit.
std::int64_t PassExtendedHeader(TByteSource& bytes, int version, std::int64_t begin, std::int64_t end)
{
    if (begin + 4 > end)
        return end;
    std::uint8_t p[4];
    bytes.ReadAt(begin, p, sizeof p);
    // 2.3 counts the bytes behind the size field; 2.4 counts the whole header.
    const std::int64_t length = version == 3 ? 4 + std::int64_t{BigEndian32(p)} : std::int64_t{SyncSafe32(p)};
    return length < 4 || begin + length > end ? end : begin + length;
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

std::optional<TID3v2Tag> ReadID3v2(TByteSource& bytes)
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

    if (h->Version < 4 && (h->Flags & TagUnsynchronised) != 0) {
        // The frame sizes count the restored bytes: the body is read and restored first.
        std::vector<std::uint8_t> body(static_cast<std::size_t>(std::min(bodyEnd - begin, MaxUnsynchronisedRead)));
        bytes.ReadAt(begin, body.data(), body.size());
        RemoveUnsynchronisation(body);
        TMemoryBytes restored(body);
        const auto size = static_cast<std::int64_t>(body.size());
        std::int64_t first = 0;
        if (h->Version == 3 && (h->Flags & TagExtendedHeader) != 0)
            first = PassExtendedHeader(restored, 3, 0, size);
        TFrameWalker(restored, first, size, h->Version, false).Run(tag.Values);
        return tag;
    }

    std::int64_t first = begin;
    if (h->Version > 2 && (h->Flags & TagExtendedHeader) != 0)
        first = PassExtendedHeader(bytes, h->Version, begin, bodyEnd);
    TFrameWalker(bytes, first, bodyEnd, h->Version, (h->Flags & TagUnsynchronised) != 0).Run(tag.Values);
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
    for (std::size_t code = 0; code < GenreNames.size(); ++code)
        if (SameText(GenreNames[code], name))
            return {static_cast<int>(code), {}};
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
            const TID3v2Genre inner = GenreOfName(text.substr(1, close - 1));
            if (inner.Code != 255 || !inner.Name.empty())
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
