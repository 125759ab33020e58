#include "sonotool/audio/OtherAudio.h"

#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/TagChoice.h"
#include "text/TextHelpers.h"

#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tiostream.h>
#include <taglib/tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

namespace {

// TagLib reads through this stream from the reader's own byte source: the
// file is opened once, and tests and fuzzers hand in bytes in memory. It
// never writes; a failed read gives TagLib no bytes and marks the stream.
class TByteSourceStream final : public TagLib::IOStream {
public:
    explicit TByteSourceStream(TByteSource& bytes) : bytes_(bytes) {}

    bool Failed() const { return failed_; }

    TagLib::FileName name() const override { return ""; }
    TagLib::ByteVector readBlock(unsigned long length) override
    {
        const std::int64_t n = std::clamp<std::int64_t>(bytes_.Size() - position_, 0,
                                                        static_cast<std::int64_t>(std::min<unsigned long>(
                                                            length, std::numeric_limits<std::int32_t>::max())));
        TagLib::ByteVector block(static_cast<unsigned int>(n), '\0');
        if (n == 0)
            return block;
        try {
            bytes_.ReadAt(position_, block.data(), static_cast<std::size_t>(n));
        } catch (const TByteReadError&) {
            failed_ = true;
            return {};
        }
        position_ += n;
        return block;
    }
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
    void removeBlock(unsigned long, unsigned long) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position p) override
    {
        const std::int64_t base = p == Beginning ? 0 : p == Current ? position_ : bytes_.Size();
        position_ = std::max<std::int64_t>(0, base + offset);
    }
    long tell() const override { return static_cast<long>(position_); }
    long length() override { return static_cast<long>(bytes_.Size()); }
    void truncate(long) override {}

private:
    TByteSource& bytes_;
    std::int64_t position_ = 0;
    bool failed_ = false;
};

// What a file's audio properties give.
struct TStreamFacts {
    TAudioCodec Codec = TAudioCodec::MPEG;
    int BitsPerSample = 0;
    int Milliseconds = 0;
    int BitRate = 0;  // kbit/s, the average
    int SampleRate = 0;
    int Channels = 0;
};

// The first value of a property, in UTF-8; empty when there is none.
std::string FirstValue(const TagLib::PropertyMap& map, const TagLib::String& key)
{
    const auto found = map.find(key);
    if (found == map.end() || found->second.isEmpty())
        return {};
    return found->second.front().to8Bit(true);
}

std::string Text(const TagLib::String& text) { return text.to8Bit(true); }
std::string Number(unsigned number) { return number == 0 ? std::string() : std::to_string(number); }

// The tag's values in the form the ID3v2 path fills a record from: the
// property map's, else those of the file's tag (formats map some fields, a
// Vorbis DESCRIPTION or an ASF description, to their tag alone).
TID3v2Values ValuesOf(const TagLib::PropertyMap& map, const TagLib::Tag* tag)
{
    TID3v2Values values;
    const auto take = [&](std::string& value, const char* key, auto fromTag) {
        value = FirstValue(map, key);
        if (value.empty() && tag)
            value = fromTag(*tag);
    };
    take(values.Title, "TITLE", [](const TagLib::Tag& t) { return Text(t.title()); });
    take(values.Artist, "ARTIST", [](const TagLib::Tag& t) { return Text(t.artist()); });
    take(values.Album, "ALBUM", [](const TagLib::Tag& t) { return Text(t.album()); });
    take(values.Year, "DATE", [](const TagLib::Tag& t) { return Number(t.year()); });
    take(values.Track, "TRACKNUMBER", [](const TagLib::Tag& t) { return Number(t.track()); });
    take(values.Genre, "GENRE", [](const TagLib::Tag& t) { return Text(t.genre()); });
    take(values.Comment, "COMMENT", [](const TagLib::Tag& t) { return Text(t.comment()); });
    return values;
}

// Some writers (ffmpeg) put the comment and the date into extended
// attributes named "Description" and "date", where TagLib's ASF tag does not
// look for them.
void AddASFAttributes(const TagLib::ASF::Tag& tag, TID3v2Values& values)
{
    const auto attribute = [&](const char* name) {
        const TagLib::ASF::AttributeListMap& map = tag.attributeListMap();
        const auto found = map.find(name);
        return found == map.end() || found->second.isEmpty() ? std::string() : Text(found->second.front().toString());
    };
    if (values.Comment.empty())
        values.Comment = attribute("Description");
    if (values.Year.empty())
        values.Year = attribute("date");
}

// The fields the request names that the property map holds: by the name
// asked for, or for an ID3v2 frame ID by the field name TagLib gives it.
void AddNamedFields(const TagLib::PropertyMap& map, const TFieldRequest& request, TTagFields& fields)
{
    if (request.All())
        for (const auto& [key, values] : map)
            if (!values.isEmpty())
                fields.AddOnce(key.upper().to8Bit(true), values.front().to8Bit(true));
    for (const std::string& name : request.Names()) {
        std::string value = FirstValue(map, TagLib::String(name, TagLib::String::UTF8));
        if (const std::string_view field = FieldNameOfFrame(name); value.empty() && !field.empty())
            value = FirstValue(map, TagLib::String(std::string(field), TagLib::String::UTF8));
        fields.AddOnce(name, value);
    }
}

// What a read asks for beyond the record's fields and gets.
struct TFieldsRead {
    const TFieldRequest* Request = nullptr;
    TTagFields Found;

    void From(const TagLib::PropertyMap& map)
    {
        if (Request)
            AddNamedFields(map, *Request, Found);
    }
};

constexpr auto Style = TagLib::AudioProperties::Average;

// The facts and the tag's values of a file TagLib has opened; nothing when
// it found no audio properties.
template <typename TFile>
std::optional<TID3v2Values> ReadAs(const TFile& file, TAudioCodec codec, TStreamFacts& facts, TFieldsRead& fields)
{
    if (!file.isValid() || !file.audioProperties())
        return std::nullopt;
    const TagLib::AudioProperties& properties = *file.audioProperties();
    facts.Codec = codec;
    facts.Milliseconds = properties.lengthInMilliseconds();
    facts.BitRate = properties.bitrate();
    facts.SampleRate = properties.sampleRate();
    facts.Channels = properties.channels();
    if constexpr (requires { file.audioProperties()->bitsPerSample(); })
        facts.BitsPerSample = file.audioProperties()->bitsPerSample();
    if constexpr (std::is_same_v<TFile, TagLib::MP4::File>)
        facts.Codec = file.audioProperties()->codec() == TagLib::MP4::Properties::ALAC ? TAudioCodec::ALAC
                                                                                        : TAudioCodec::AAC;
    if constexpr (std::is_same_v<TFile, TagLib::ASF::File>)
        if (file.audioProperties()->codec() != TagLib::ASF::Properties::WMA9Lossless)
            facts.BitsPerSample = 0;
    const TagLib::PropertyMap map = file.properties();
    TID3v2Values values = ValuesOf(map, file.tag());
    fields.From(map);
    if constexpr (std::is_same_v<TFile, TagLib::ASF::File>)
        AddASFAttributes(*file.tag(), values);
    return values;
}

// Lossy codecs have no bits per sample.
bool IsLossy(TAudioCodec codec)
{
    switch (codec) {
    case TAudioCodec::Vorbis:
    case TAudioCodec::Opus:
    case TAudioCodec::Speex:
    case TAudioCodec::AAC:
    case TAudioCodec::Musepack:
        return true;
    default:
        return false;
    }
}

// Opens the bytes with the TagLib class of the container and reads them.
std::optional<TID3v2Values> ReadContainer(TByteSourceStream& stream, TAudioSignature signature,
                                          TStreamFacts& facts, TFieldsRead& fields)
{
    const auto read = [&](const auto& file, TAudioCodec codec) { return ReadAs(file, codec, facts, fields); };
    using C = TAudioContainer;
    switch (signature.Container) {
    case C::FLAC:
        return read(TagLib::FLAC::File(&stream, TagLib::ID3v2::FrameFactory::instance(), true, Style),
                    TAudioCodec::FLAC);
    case C::Ogg:
        switch (signature.Codec) {
        case TAudioCodec::Vorbis: return read(TagLib::Ogg::Vorbis::File(&stream, true, Style), TAudioCodec::Vorbis);
        case TAudioCodec::Opus: return read(TagLib::Ogg::Opus::File(&stream, true, Style), TAudioCodec::Opus);
        case TAudioCodec::Speex: return read(TagLib::Ogg::Speex::File(&stream, true, Style), TAudioCodec::Speex);
        case TAudioCodec::FLAC: return read(TagLib::Ogg::FLAC::File(&stream, true, Style), TAudioCodec::FLAC);
        default: return std::nullopt;
        }
    case C::MP4: return read(TagLib::MP4::File(&stream, true, Style), TAudioCodec::AAC);
    case C::WAV: return read(TagLib::RIFF::WAV::File(&stream, true, Style), TAudioCodec::PCM);
    case C::AIFF: return read(TagLib::RIFF::AIFF::File(&stream, true, Style), TAudioCodec::PCM);
    case C::ASF: return read(TagLib::ASF::File(&stream, true, Style), TAudioCodec::WMA);
    case C::WavPack: return read(TagLib::WavPack::File(&stream, true, Style), TAudioCodec::WavPack);
    case C::TrueAudio: {
        std::optional<TID3v2Values> values = read(TagLib::TrueAudio::File(&stream, true, Style), TAudioCodec::TrueAudio);
        // TrueAudio files carry APE tags too (ffmpeg writes one), which
        // TagLib's TrueAudio class passes by: the APE class reads them.
        if (values && values->Empty()) {
            TagLib::APE::File tagged(&stream, false);
            const TagLib::PropertyMap map = tagged.properties();
            *values = ValuesOf(map, tagged.tag());
            fields.Found = {};
            fields.From(map);
        }
        return values;
    }
    case C::APE: return read(TagLib::APE::File(&stream, true, Style), TAudioCodec::APE);
    case C::Musepack: return read(TagLib::MPC::File(&stream, true, Style), TAudioCodec::Musepack);
    case C::Matroska:
    case C::None: break;
    }
    return std::nullopt;
}

std::uint16_t Seconds(int milliseconds)
{
    const int seconds = (std::max(milliseconds, 0) + 500) / 1000;
    return static_cast<std::uint16_t>(std::min<int>(seconds, std::numeric_limits<std::uint16_t>::max()));
}

std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

} // namespace

int ReadOtherAudio(TByteSource& bytes, TAudioSignature signature, TMPEGAudio& audio)
{
    TMPEGAudioData d = audio.Data;
    TStreamFacts facts;
    TByteSourceStream stream(bytes);
    TFieldsRead fields{.Request = FieldRequestOf(audio.ReadOptions)};
    const std::optional<TID3v2Values> values = ReadContainer(stream, signature, facts, fields);
    if (!values || stream.Failed() || facts.Codec == TAudioCodec::MPEG)
        return ReadFailed;

    d.Duration = Seconds(facts.Milliseconds);
    d.BitRate = std::max(facts.BitRate, 0);
    d.SampleRate = std::max(facts.SampleRate, 0);
    d.Channels = Byte(facts.Channels);
    d.Version = 0;
    d.Layer = 0;
    d.Codec = static_cast<std::uint8_t>(facts.Codec);
    d.BitsPerSample = IsLossy(facts.Codec) ? 0 : Byte(facts.BitsPerSample);
    d.Mode = d.Channels == 1 ? 3 : 0;

    TWholeTexts whole;
    if (values->Empty())
        d.Title = std::string(NamePartAnySeparator(audio.FileNameView()));
    else
        ChooseTags(nullptr, &*values, true, d, whole);
    audio.Data = d;
    audio.Whole = whole;
    if (!fields.Found.Fields.empty())
        audio.Fields = std::make_shared<const TTagFields>(std::move(fields.Found));
    return ReadDone;
}
