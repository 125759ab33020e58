/*
 * Converts an audio file's record to and from its catalogue bytes, keeps the file's name, and
 * judges and describes the record's values. ToBytes and FromBytes each hand a cursor over the
 * bytes to WalkRecord, which visits the fields in one fixed order. The name lives in two places,
 * the record's short field and longFileName_, so it should be set through SetFileName and read
 * through FileNameView. The texts for version, layer and mode are table lookups on the record's
 * codes.
 */
#include "sonotool/audio/MPEGAudio.h"

#include "sonotool/audio/ByteOrder.h"
#include "sonotool/audio/FileFacts.h"

#include <array>
#include <cstring>

namespace {

// Writes and reads the record's fields in catalogue order. One walker serves
// both directions so that the two can never disagree about the layout.
class TRecordWriter {
public:
    // The cursor does not know the size of its buffer: the caller must supply MPEGAudioRecordSize
    // bytes.
    explicit TRecordWriter(std::uint8_t* out) : out_(out) {}
    template <std::size_t N>
    void Text(const ShortString<N>& s)
    {
        // All N characters are written, not just the used ones, so a ShortString<30> takes 31
        // bytes whatever its length and the next field's offset stays fixed.
        out_[pos_++] = s.Length;
        std::memcpy(out_ + pos_, s.Chars.data(), N);
        pos_ += N;
    }
    // The width comes from the field's declared type, so changing that type in TMPEGAudioData
    // shifts every field behind it.
    template <typename T>
    void Int(T value)
    {
        PutLittleEndian(value, out_ + pos_);
        pos_ += sizeof(T);
    }
    template <std::size_t N>
    void Bytes(const std::array<std::uint8_t, N>& bytes)
    {
        std::memcpy(out_ + pos_, bytes.data(), N);
        pos_ += N;
    }
    std::size_t Position() const { return pos_; }

private:
    std::uint8_t* out_;
    std::size_t pos_ = 0;
};

class TRecordReader {
public:
    explicit TRecordReader(const std::uint8_t* in) : in_(in) {}
    template <std::size_t N>
    void Text(ShortString<N>& s)
    {
        // The length byte is kept as found, because writing the record again must give the same
        // bytes.
        s.Length = in_[pos_++];
        std::memcpy(s.Chars.data(), in_ + pos_, N);
        pos_ += N;
    }
    template <typename T>
    void Int(T& value)
    {
        value = LittleEndian<T>(in_ + pos_);
        pos_ += sizeof(T);
    }
    template <std::size_t N>
    void Bytes(std::array<std::uint8_t, N>& bytes)
    {
        std::memcpy(bytes.data(), in_ + pos_, N);
        pos_ += N;
    }
    std::size_t Position() const { return pos_; }

private:
    const std::uint8_t* in_;
    std::size_t pos_ = 0;
};

// The order of these calls is the layout. TagId takes bytes 0 to 3, Title starts at 4, Genre lies
// at 133 and FileName at 162; the 42 reserved bytes bring the sum to 492. Data is const when
// writing and mutable when reading.
template <typename Walker, typename Data>
std::size_t WalkRecord(Walker& w, Data& d)
{
    w.Text(d.TagId);
    w.Text(d.Title);
    w.Text(d.Artist);
    w.Text(d.Album);
    w.Text(d.Year);
    w.Text(d.Comment);
    w.Int(d.Genre);
    w.Int(d.Track);
    w.Int(d.Duration);
    w.Int(d.FileSize);
    w.Int(d.Version);
    w.Int(d.Layer);
    w.Int(d.SampleRate);
    w.Int(d.BitRate);
    w.Int(d.ReservedA);
    w.Int(d.Mode);
    w.Int(d.Copyright);
    w.Int(d.Original);
    w.Int(d.Protection);
    w.Int(d.Padding);
    w.Int(d.FrameLength);
    w.Int(d.ReservedB);
    w.Text(d.FileName);
    w.Int(d.FileDate);
    w.Int(d.FileAttr);
    w.Text(d.VolumeLabel);
    w.Int(d.Marked);
    w.Int(d.Codec);
    w.Int(d.Channels);
    w.Int(d.BitsPerSample);
    w.Bytes(d.Reserved);
    return w.Position();
}

const std::array<const char*, 4> VersionNames = {"Unknown", "1.0", "2.0", "2.5"};
const std::array<const char*, 4> LayerNames = {"Unknown", "I", "II", "III"};
const std::array<const char*, 4> ModeNames = {"Stereo", "Joint-Stereo", "Dual-Channel", "Single-Channel"};

} // namespace

TMPEGAudioRecordBytes ToBytes(const TMPEGAudioData& data)
{
    TMPEGAudioRecordBytes bytes{};
    TRecordWriter writer(bytes.data());
    WalkRecord(writer, data);
    return bytes;
}

TMPEGAudioData FromBytes(const std::uint8_t* bytes)
{
    TMPEGAudioData data;
    TRecordReader reader(bytes);
    WalkRecord(reader, data);
    return data;
}

TMPEGAudio::TMPEGAudio() : OnFileError(DefaultFileErrorPrompt) {}

namespace {
TMPEGAudioData ClearedRecord()
{
    TMPEGAudioData d;
    d.TagId = "BAD";
    d.Title = "[notag]";
    d.Artist = "[notag]";
    d.Album = "[notag]";
    d.Year = "    ";
    d.Comment = "[notag]";
    // Zero is a genre code of its own, so "none" needs this value.
    d.Genre = 255;
    return d;
}
} // namespace

void TMPEGAudio::Clear()
{
    // This also wipes the file name, date, attributes, label and size. Read and ResetCandidate
    // therefore take what they need before the call and put it back afterwards.
    Data = ClearedRecord();
    Whole = {};
    Fields.reset();
    longFileName_.clear();
}

void TMPEGAudio::SetFileName(std::string_view name)
{
    Data.FileName = name;
    // The field differs from the name only when the name was cut. Clearing the long name otherwise
    // keeps an earlier one from lingering.
    if (Data.FileName.View() == name)
        longFileName_.clear();
    else
        longFileName_.assign(name);
}

std::string_view TMPEGAudio::FileNameView() const
{
    const std::string_view field = Data.FileName.View();
    // Data is public and may be overwritten with another record, so the long name counts only
    // while the field is its beginning. An empty field is ruled out separately, since it begins
    // every name.
    if (!longFileName_.empty() && !field.empty() && std::string_view(longFileName_).starts_with(field))
        return longFileName_;
    return field;
}

bool IsValidRecord(const TMPEGAudioData& d)
{
    // Other formats have no version or layer to test, and for them the variable-rate mark -1 is
    // not accepted as a bit rate.
    if (d.Codec != static_cast<std::uint8_t>(TAudioCodec::MPEG))
        return d.Codec <= LastAudioCodec && d.SampleRate > 0 && d.BitRate > 0 && d.FileSize > 5 && d.FileDate != 0;
    return d.FileSize > 5 && d.Version > 0 && d.Layer > 0 && d.FileDate != 0 &&
           (d.BitRate == -1 || d.BitRate > 0) && d.SampleRate > 0;
}

bool TMPEGAudio::IsValid() const { return IsValidRecord(Data); }

std::string VersionNameOf(int version)
{
    // The code may come straight from catalogue bytes, where it can be anything up to 255, so it
    // is checked before it indexes the table.
    return version >= 0 && version < 4 ? VersionNames[static_cast<std::size_t>(version)] : "Unknown";
}

std::string LayerNameOf(int layer)
{
    return layer >= 0 && layer < 4 ? LayerNames[static_cast<std::size_t>(layer)] : "Unknown";
}

std::string ModeNameOf(int mode)
{
    return mode >= 0 && mode < 4 ? ModeNames[static_cast<std::size_t>(mode)] : "";
}

std::string TMPEGAudio::VersionName() const { return VersionNameOf(Data.Version); }
std::string TMPEGAudio::LayerName() const { return LayerNameOf(Data.Layer); }
std::string TMPEGAudio::ModeName() const { return ModeNameOf(Data.Mode); }

std::string TMPEGAudio::CopyrightText(std::string_view yes, std::string_view no) const
{
    return std::string(Data.Copyright ? yes : no);
}

std::string TMPEGAudio::OriginalText(std::string_view yes, std::string_view no) const
{
    return std::string(Data.Original ? yes : no);
}

std::string TMPEGAudio::ProtectionText(std::string_view yes, std::string_view no) const
{
    // A set bit means that the frame has no CRC, so that is the case in which the first text is
    // returned.
    return std::string(Data.Protection ? yes : no);
}

TMsgAnswer DefaultFileErrorPrompt(TMPEGAudio& audio)
{
    return ShowMessage(TMsgKind::Error, TMsgButtons::CancelRetryIgnore,
                       std::string(FileOpenErrorText) + audio.FileName() + "\r\n" +
                           FileReadFailureReason(audio.FileName()));
}
