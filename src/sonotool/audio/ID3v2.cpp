#include "sonotool/audio/ID3v2.h"

#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/ID3v2Text.h"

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

constexpr std::uint8_t HeaderUnsync = 0x80;
constexpr std::uint8_t HeaderExtended = 0x40;
constexpr std::uint8_t HeaderFooter = 0x10;
constexpr std::uint8_t V22Compression = 0x40;

std::uint32_t SyncSafe(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 21 | std::uint32_t{p[1]} << 14 | std::uint32_t{p[2]} << 7 | p[3];
}

std::uint32_t BigEndian(const std::uint8_t* p, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | p[i];
    return v;
}

bool IsSyncSafe(const std::uint8_t* p)
{
    return ((p[0] | p[1] | p[2] | p[3]) & 0x80) == 0;
}

// The header fields of a tag starting at p (10 bytes); nothing when they do
// not form one.
struct THeader {
    int Version = 0;
    std::uint8_t Flags = 0;
    std::int64_t End = 0;  // offset behind the tag, relative to its start
};

std::optional<THeader> ParseTagHeader(const std::uint8_t* p)
{
    if (std::memcmp(p, "ID3", 3) != 0 || p[3] < 2 || p[3] > 4 || p[4] == 0xFF || !IsSyncSafe(p + 6))
        return std::nullopt;
    THeader h;
    h.Version = p[3];
    h.Flags = p[5];
    h.End = static_cast<std::int64_t>(ID3v2HeaderSize) + SyncSafe(p + 6);
    if (h.Version == 4 && (h.Flags & HeaderFooter) != 0)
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
            return BigEndian(h + 3, 3);
        const std::uint32_t plain = BigEndian(h + 4, 4);
        if (version_ == 3)
            return plain;
        // Some writers put plain sizes into 2.4 tags: a size that is no
        // sync-safe number, or one whose sync-safe reading leads nowhere while
        // its plain reading leads to the next frame, is taken as plain.
        if (!IsSyncSafe(h + 4))
            return plain;
        const std::uint32_t safe = SyncSafe(h + 4);
        if (safe >= 0x80 && !FrameOrEndAt(pos_ + headerSize_ + safe) && FrameOrEndAt(pos_ + headerSize_ + plain))
            return plain;
        return safe;
    }

    std::string ReadFrame(const std::uint8_t* h, std::int64_t at, std::int64_t size, TField field)
    {
        std::size_t skip = 0;
        bool unsync = false;
        if (version_ == 3) {
            if ((h[9] & 0xC0) != 0)  // compressed or encrypted
                return {};
            skip = (h[9] & 0x20) ? 1 : 0;  // group byte
        } else if (version_ == 4) {
            if ((h[9] & 0x0C) != 0)
                return {};
            skip = ((h[9] & 0x40) ? 1 : 0) + ((h[9] & 0x01) ? 4 : 0);  // group byte, data length
            unsync = unsyncAll_ || (h[9] & 0x02) != 0;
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
    const std::int64_t length = version == 3 ? 4 + std::int64_t{BigEndian(p, 4)} : std::int64_t{SyncSafe(p)};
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

std::int64_t ID3v2TagsEnd(TByteSource& bytes)
{
    std::int64_t at = 0;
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
    if (h->Version == 2 && (h->Flags & V22Compression) != 0)
        return tag;  // a compressed 2.2 tag has no known way to read it

    std::int64_t bodyEnd = std::min<std::int64_t>(h->End, bytes.Size());
    if (h->Version == 4 && (h->Flags & HeaderFooter) != 0)
        bodyEnd = std::min<std::int64_t>(bodyEnd, h->End - static_cast<std::int64_t>(ID3v2HeaderSize));
    const auto begin = static_cast<std::int64_t>(ID3v2HeaderSize);
    if (bodyEnd <= begin)
        return tag;

    if (h->Version < 4 && (h->Flags & HeaderUnsync) != 0) {
        // The frame sizes count the restored bytes: the body is read and restored first.
        std::vector<std::uint8_t> body(static_cast<std::size_t>(std::min(bodyEnd - begin, MaxUnsynchronisedRead)));
        bytes.ReadAt(begin, body.data(), body.size());
        RemoveUnsynchronisation(body);
        TMemoryBytes restored(body);
        const auto size = static_cast<std::int64_t>(body.size());
        std::int64_t first = 0;
        if (h->Version == 3 && (h->Flags & HeaderExtended) != 0)
            first = PassExtendedHeader(restored, 3, 0, size);
        TFrameWalker(restored, first, size, h->Version, false).Run(tag.Values);
        return tag;
    }

    std::int64_t first = begin;
    if (h->Version > 2 && (h->Flags & HeaderExtended) != 0)
        first = PassExtendedHeader(bytes, h->Version, begin, bodyEnd);
    TFrameWalker(bytes, first, bodyEnd, h->Version, (h->Flags & HeaderUnsync) != 0).Run(tag.Values);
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

bool SameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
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
        if (SameLetters(GenreNames[code], name))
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
