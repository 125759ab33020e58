// Audio files that are not MPEG audio: the container signatures, the files
// of every format made by real encoders (their values as ffprobe reports
// them), and look-alike files whose bytes hold MPEG frame headers that must
// never make them MPEG audio.
#include "sonotool/audio/AudioSignature.h"
#include "sonotool/audio/FrameSearch.h"
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/audio/MPEGRead.h"
#include "sonotool/lists/FileKinds.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "support/MpegFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

std::span<const std::uint8_t> Bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// An Ogg page holding the start of a first packet.
std::string OggPage(std::string_view packet, int segments = 1)
{
    std::string page = "OggS";
    page += std::string(22, '\0');
    page += static_cast<char>(segments);
    page += std::string(static_cast<std::size_t>(segments), '\x1e');
    page += packet;
    return page;
}

struct SignatureCase {
    const char* Name;
    std::string Head;
    TAudioContainer Container;
    TAudioCodec Codec;
};

std::string With(std::string head, std::size_t at, std::string_view text)
{
    if (head.size() < at + text.size())
        head.resize(at + text.size(), '\0');
    head.replace(at, text.size(), text);
    return head;
}

std::vector<SignatureCase> SignatureCases()
{
    const std::string asf("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
    return {
        {"FLAC", "fLaC\0\0\0\x22", TAudioContainer::FLAC, TAudioCodec::FLAC},
        {"OggVorbis", OggPage("\x01vorbis"), TAudioContainer::Ogg, TAudioCodec::Vorbis},
        {"OggOpus", OggPage("OpusHead"), TAudioContainer::Ogg, TAudioCodec::Opus},
        {"OggSpeex", OggPage("Speex   1.2"), TAudioContainer::Ogg, TAudioCodec::Speex},
        {"OggFLAC", OggPage("\x7F" "FLAC\x01"), TAudioContainer::Ogg, TAudioCodec::FLAC},
        // The packet begins behind the whole segment table.
        {"OggLongSegmentTable", OggPage("OpusHead", 255), TAudioContainer::Ogg, TAudioCodec::Opus},
        {"OggOtherCodec", OggPage("\x80theora"), TAudioContainer::Ogg, TAudioCodec::MPEG},
        {"OggCutBeforePacket", "OggS", TAudioContainer::Ogg, TAudioCodec::MPEG},
        {"MP4", With("\0\0\0\x20", 4, "ftypM4A "), TAudioContainer::MP4, TAudioCodec::AAC},
        {"WAV", With("RIFF\x24\0\0\0", 8, "WAVEfmt "), TAudioContainer::WAV, TAudioCodec::PCM},
        {"AIFF", With("FORM\0\0\0\x24", 8, "AIFFCOMM"), TAudioContainer::AIFF, TAudioCodec::PCM},
        {"AIFC", With("FORM\0\0\0\x24", 8, "AIFCFVER"), TAudioContainer::AIFF, TAudioCodec::PCM},
        {"ASF", asf + "\x10\0", TAudioContainer::ASF, TAudioCodec::WMA},
        {"WavPack", "wvpk\0\0\0\0", TAudioContainer::WavPack, TAudioCodec::WavPack},
        {"TrueAudio", "TTA1\x01\0", TAudioContainer::TrueAudio, TAudioCodec::TrueAudio},
        {"APE", "MAC \x96\x0f", TAudioContainer::APE, TAudioCodec::APE},
        {"MusepackSV8", "MPCKSH", TAudioContainer::Musepack, TAudioCodec::Musepack},
        {"MusepackSV7", "MP+\x07", TAudioContainer::Musepack, TAudioCodec::Musepack},
        {"Matroska", "\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01", TAudioContainer::Matroska, TAudioCodec::MPEG},
        // Near misses are no signature.
        {"RIFFOfAnotherKind", With("RIFF\x24\0\0\0", 8, "AVI "), TAudioContainer::None, TAudioCodec::MPEG},
        {"FORMOfAnotherKind", With("FORM\0\0\0\x24", 8, "8SVX"), TAudioContainer::None, TAudioCodec::MPEG},
        {"FtypAtTheStart", "ftyp\0\0\0\0", TAudioContainer::None, TAudioCodec::MPEG},
        {"ASFGuidCut", asf.substr(0, 15), TAudioContainer::None, TAudioCodec::MPEG},
        {"CutSignature", "fLa", TAudioContainer::None, TAudioCodec::MPEG},
        {"CutMatroska", "\x1A\x45\xDF", TAudioContainer::None, TAudioCodec::MPEG},
        {"Empty", "", TAudioContainer::None, TAudioCodec::MPEG},
        {"MPEGFrame", MpegFrame({}), TAudioContainer::None, TAudioCodec::MPEG},
    };
}

class Signature : public testing::TestWithParam<SignatureCase> {};

TEST_P(Signature, NamesTheContainerAndTheCodecItTells)
{
    const TAudioSignature signature = AudioSignatureOf(Bytes(GetParam().Head));
    EXPECT_EQ(signature.Container, GetParam().Container);
    EXPECT_EQ(signature.Codec, GetParam().Codec);
}

INSTANTIATE_TEST_SUITE_P(Table, Signature, testing::ValuesIn(SignatureCases()),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST(Signature, IsLookedForAtTheGivenOffsetOnly)
{
    const std::string bytes = std::string(100, 'x') + "fLaC" + std::string(40, '\0');
    TMemoryBytes source(Bytes(bytes));
    EXPECT_EQ(AudioSignatureAt(source, 100).Container, TAudioContainer::FLAC);
    EXPECT_FALSE(AudioSignatureAt(source, 0).Recognised());
    EXPECT_FALSE(AudioSignatureAt(source, 99).Recognised());
    EXPECT_FALSE(AudioSignatureAt(source, static_cast<std::int64_t>(bytes.size())).Recognised());
    EXPECT_FALSE(AudioSignatureAt(source, 1 << 20).Recognised());
}

// ---- files made by real encoders -------------------------------------------

std::string Fixture(std::string_view name) { return std::string(TRACKLORE_TEST_DATA) + "/formats/" + std::string(name); }

TMPEGAudio ReadFile(const std::string& path, TTagSource source = TTagSource::ID3v1Only)
{
    TMPEGAudio audio;
    audio.OnFileError = nullptr;
    audio.ReadOptions.TagSource = source;
    audio.SetFileName(path);
    EXPECT_EQ(audio.Read(), ReadDone) << path;
    return audio;
}

// What ffprobe reports for each file (make_fixtures.sh made them): codec,
// sample rate, bits per sample and the duration in whole seconds. Where
// TagLib reads a file differently the table holds TagLib's value, and says
// so: the record takes TagLib's reading.
// - Channels: an MP4 AAC sample entry holds 2 whatever the stream (ffprobe
//   reads 1 from the decoder's configuration); TagLib takes the entry's.
// - BitRate: TagLib's average over the audio alone (FLAC: without its
//   padding; ffprobe's 64 and 156 count the whole file), the nominal rate of
//   a Vorbis header (ffprobe: 14) and the ALAC entry's rate (ffprobe: 50).
struct EncodedCase {
    const char* File;
    TAudioCodec Codec;
    int SampleRate;
    int Channels;
    int BitsPerSample;
    int Seconds;
    int BitRate;
};

const EncodedCase EncodedCases[] = {
    {"flac16.flac", TAudioCodec::FLAC, 8000, 1, 16, 2, 31},
    {"flac24.flac", TAudioCodec::FLAC, 8000, 2, 24, 1, 88},
    {"vorbis.ogg", TAudioCodec::Vorbis, 8000, 1, 0, 2, 5},
    {"opus.opus", TAudioCodec::Opus, 48000, 1, 0, 2, 8},
    {"speex.spx", TAudioCodec::Speex, 8000, 1, 0, 2, 15},
    {"aac.m4a", TAudioCodec::AAC, 8000, 2, 0, 2, 17},
    {"alac.m4a", TAudioCodec::ALAC, 8000, 1, 16, 1, 128},
    {"pcm16.wav", TAudioCodec::PCM, 8000, 1, 16, 1, 128},
    {"pcm24.wav", TAudioCodec::PCM, 8000, 1, 24, 1, 192},
    {"pcm16.aiff", TAudioCodec::PCM, 8000, 1, 16, 1, 128},
    {"wma.wma", TAudioCodec::WMA, 22050, 1, 0, 2, 32},
    {"wavpack.wv", TAudioCodec::WavPack, 8000, 1, 16, 2, 51},
    {"trueaudio.tta", TAudioCodec::TrueAudio, 8000, 1, 16, 1, 42},
};

class EncodedFile : public testing::TestWithParam<EncodedCase> {};

TEST_P(EncodedFile, GivesTheValuesOfItsHeaderAndTag)
{
    const EncodedCase& c = GetParam();
    const std::string stem = std::string(c.File).substr(0, std::string(c.File).find('.'));
    const TMPEGAudio audio = ReadFile(Fixture(c.File));
    const TMPEGAudioData& d = audio.Data;
    EXPECT_EQ(d.Codec, static_cast<std::uint8_t>(c.Codec));
    EXPECT_EQ(d.SampleRate, c.SampleRate);
    EXPECT_EQ(d.Channels, c.Channels);
    EXPECT_EQ(d.BitsPerSample, c.BitsPerSample);
    EXPECT_LE(std::abs(d.Duration - c.Seconds), 1);
    // Encoders and readers count container overhead differently: a tenth.
    EXPECT_NEAR(d.BitRate, c.BitRate, c.BitRate / 10.0 + 1);
    EXPECT_EQ(d.Version, 0);
    EXPECT_EQ(d.Layer, 0);
    EXPECT_EQ(d.Mode, c.Channels == 1 ? 3 : 0);
    EXPECT_TRUE(audio.IsValid());

    EXPECT_EQ(d.TagId.View(), "TAG");
    EXPECT_EQ(d.Title.View(), "Title of " + stem);
    EXPECT_EQ(d.Artist.View(), "Artist of " + stem);
    EXPECT_EQ(d.Album.View(), "Album of " + stem);
    EXPECT_EQ(d.Comment.View(), "Comment of " + stem);
    EXPECT_EQ(d.Year.View(), "2021");
    EXPECT_EQ(d.Track, 7);
    EXPECT_EQ(GenreNameOf(d.Genre), "Jazz");
}

INSTANTIATE_TEST_SUITE_P(Table, EncodedFile, testing::ValuesIn(EncodedCases), [](const auto& p) {
    std::string name = p.param.File;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(EncodedFile, IsReadTheSameWhateverTheTagChoice)
{
    for (const EncodedCase& c : EncodedCases) {
        const TMPEGAudioData v1 = ReadFile(Fixture(c.File)).Data;
        for (TTagSource source : {TTagSource::ID3v2First, TTagSource::ID3v1First}) {
            const TMPEGAudioData d = ReadFile(Fixture(c.File), source).Data;
            EXPECT_EQ(ToBytes(d), ToBytes(v1)) << c.File;
        }
    }
}

TEST(EncodedFile, ALongTextKeepsItsStartInTheRecordAndItsWholeBeside)
{
    // A Vorbis comment of 40 characters, the 30th of them two bytes long.
    const std::string title = std::string(29, 'a') + "\xC3\xA9" + std::string(10, 'b');
    const TMPEGAudio audio = ReadFile(Fixture("flac-long-title.flac"));
    EXPECT_EQ(audio.Data.Title.View(), std::string(29, 'a'));
    EXPECT_EQ(audio.Whole.Title, title);
}

TEST(EncodedFile, WithoutTagIsNamedByItsFile)
{
    const TMPEGAudio audio = ReadFile(Fixture("flac-untagged.flac"));
    EXPECT_EQ(audio.Data.TagId.View(), "BAD");
    EXPECT_EQ(audio.Data.Title.View(), "flac-untagged.flac");
    EXPECT_EQ(audio.Data.Codec, static_cast<std::uint8_t>(TAudioCodec::FLAC));
    EXPECT_TRUE(audio.IsValid());
}

TEST(EncodedFile, BehindAnID3v2TagIsReadAsItsContainerWhateverTheTagChoice)
{
    TempDir dir;
    std::string bytes = Id3v2Block({.PictureBytes = 30000, .FalseSyncs = true});
    std::ifstream in(Fixture("flac16.flac"), std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), {});
    const std::string path = dir.Write("tagged.flac", bytes);
    for (TTagSource source : {TTagSource::ID3v1Only, TTagSource::ID3v2First, TTagSource::ID3v1First}) {
        const TMPEGAudioData d = ReadFile(path, source).Data;
        EXPECT_EQ(d.Codec, static_cast<std::uint8_t>(TAudioCodec::FLAC)) << static_cast<int>(source);
        EXPECT_EQ(d.SampleRate, 8000);
    }
    EXPECT_EQ(TMPEGAudioList::FileKind(path), FileKindOtherAudio);
}

TEST(EncodedFile, TheLameFileStaysMPEGAudio)
{
    const TMPEGAudio audio = ReadFile(Fixture("lame.mp3"), TTagSource::ID3v2First);
    EXPECT_EQ(audio.Data.Codec, static_cast<std::uint8_t>(TAudioCodec::MPEG));
    EXPECT_EQ(audio.Data.Layer, 3);
    EXPECT_EQ(audio.Data.SampleRate, 8000);
    EXPECT_EQ(audio.Data.Title.View(), "Title of lame");
    EXPECT_EQ(TMPEGAudioList::FileKind(Fixture("lame.mp3")), FileKindAudio);
}

TEST(EncodedFile, EachIsKnownByItsBytesUnderAnyName)
{
    TempDir dir;
    for (const EncodedCase& c : EncodedCases) {
        std::ifstream in(Fixture(c.File), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(TMPEGAudioList::FileKind(dir.Write("noname", bytes)), FileKindOtherAudio) << c.File;
    }
}

// ---- look-alikes: containers holding MPEG frame headers -------------------

// Frame headers one frame apart: a pair the frame search would confirm.
std::string AgreeingFrames()
{
    const MpegFrameSpec frame{.Version = 1, .Layer = 1, .BitRate = 192, .SampleRate = 48000};
    std::string frames;
    for (int i = 0; i < 4; ++i)
        frames += MpegFrame(frame);
    return frames;
}

// Sync words one frame apart whose headers disagree, as compressed data holds
// them: an MPEG-2 Layer I header at 16 kHz, and at its frame length an MPEG-1
// Layer II one at 48 kHz and 224 kbit/s (whose own frame nothing follows).
std::string DisagreeingSyncs()
{
    return MpegFrame({.Version = 2, .Layer = 1, .BitRate = 32, .SampleRate = 16000}) +
           MpegFrame({.Version = 1, .Layer = 2, .BitRate = 224, .SampleRate = 48000});
}

// The EBML header of a WebM file: its ID, size, then version, read version,
// ID length, size length and the doc type.
std::string MatroskaHead()
{
    static const char head[] = "\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\xF7\x81\x01\x42\xF2\x81\x04\x42\xF3\x81"
                               "\x08\x42\x82\x84webm\x42\x87\x81\x04\x42\x85\x81\x02";
    return {head, sizeof head - 1};
}

struct LookAlikeCase {
    const char* Name;
    std::string Head;
    std::optional<TAudioCodec> Codec;  // nothing: the container is not read
    std::string Data = AgreeingFrames();  // the container's data, holding sync words
    int Kind = FileKindOtherAudio;
};

std::vector<LookAlikeCase> LookAlikeCases()
{
    return {
        {"WAV", With("RIFF\xff\xff\0\0", 8, "WAVEdata\xff\xff\0\0"), TAudioCodec::PCM},
        {"AIFF", With("FORM\0\0\xff\xff", 8, "AIFFSSND\0\0\xff\xf0"), TAudioCodec::PCM},
        {"MP4", With("\0\0\0\x18", 4, "ftypM4A \0\0\0\0M4A mdat"), TAudioCodec::AAC},
        {"FLAC", "fLaC", TAudioCodec::FLAC},
        {"OggVorbis", OggPage("\x01vorbis"), TAudioCodec::Vorbis},
        {"FLACDisagreeingSyncs", "fLaC", TAudioCodec::FLAC, DisagreeingSyncs()},
        {"OggSpeexDisagreeingSyncs", OggPage("Speex   1.2.0"), TAudioCodec::Speex, DisagreeingSyncs()},
        // Matroska may carry MPEG audio, but no reader here reads it: a file
        // that is no known kind, unreadable when its name says MPEG audio.
        {"Matroska", MatroskaHead(), std::nullopt, AgreeingFrames(), FileKindUnknown},
        {"MatroskaDisagreeingSyncs", MatroskaHead(), std::nullopt, DisagreeingSyncs(), FileKindUnknown},
    };
}

class LookAlike : public testing::TestWithParam<LookAlikeCase> {};

TEST_P(LookAlike, IsNeverMPEGAudioWhateverTheTagChoice)
{
    const LookAlikeCase& c = GetParam();
    std::string bytes = c.Head + std::string(50, '\0') + c.Data + std::string(500, '\0');
    TempDir dir;
    const std::string path = dir.Write("look.alike", bytes);
    for (TTagSource source : {TTagSource::ID3v1Only, TTagSource::ID3v2First, TTagSource::ID3v1First}) {
        SCOPED_TRACE(static_cast<int>(source));
        TMPEGAudio audio;
        audio.OnFileError = nullptr;
        audio.ReadOptions.TagSource = source;
        audio.SetFileName(path);
        const int result = audio.Read();
        EXPECT_EQ(audio.Data.Version, 0);
        EXPECT_EQ(audio.Data.Layer, 0);
        EXPECT_NE(audio.Data.SampleRate, 48000);
        if (!c.Codec) {
            EXPECT_EQ(result, ReadFailed);
        }
        if (result == ReadDone) {
            EXPECT_EQ(audio.Data.Codec, static_cast<std::uint8_t>(*c.Codec));
        } else {
            EXPECT_FALSE(audio.IsValid());
        }
    }
    EXPECT_EQ(TMPEGAudioList::FileKind(path), c.Kind);
}

// Without its signature the container's data is searched: only sync words
// whose headers agree make a frame.
TEST_P(LookAlike, DataConfirmsAFrameOnlyWhenItsHeadersAgree)
{
    const LookAlikeCase& c = GetParam();
    const std::string data = std::string(50, '\0') + c.Data + std::string(500, '\0');
    TMemoryBytes bytes(Bytes(data));
    EXPECT_EQ(FindConfirmedFrame(bytes, ReaderSearchRules).has_value(), c.Data == AgreeingFrames());
}

INSTANTIATE_TEST_SUITE_P(Table, LookAlike, testing::ValuesIn(LookAlikeCases()),
                         [](const auto& p) { return std::string(p.param.Name); });

TEST(LookAlike, MatroskaIsNoMPEGAudioUnderAnMPEGNameOrBehindATag)
{
    TempDir dir;
    const std::string data = MatroskaHead() + AgreeingFrames() + std::string(500, '\0');
    const std::string named = dir.Write("film.mp3", data);
    const std::string tagged = dir.Write("tagged.mka", Id3v2Block({.PictureBytes = 3000}) + data);
    for (const std::string& path : {named, tagged})
        for (TTagSource source : {TTagSource::ID3v1Only, TTagSource::ID3v2First}) {
            SCOPED_TRACE(path);
            TMPEGAudio audio;
            audio.OnFileError = nullptr;
            audio.ReadOptions.TagSource = source;
            audio.SetFileName(path);
            EXPECT_EQ(audio.Read(), ReadFailed);
            EXPECT_EQ(audio.Data.Layer, 0);
            EXPECT_EQ(audio.Data.FileSize, static_cast<std::int32_t>(std::filesystem::file_size(path)));
        }
    // No known kind even under an MPEG name (a folder scan that lists it by
    // its name finds it unreadable, as above).
    EXPECT_EQ(TMPEGAudioList::FileKind(named), FileKindUnknown);
}

TEST(LookAlike, MPEGFramesInAMatroskaFileFromFfmpegAreNotReadAsMPEG)
{
    const std::string path = Fixture("mp3.mka");
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    TMemoryBytes head(Bytes(bytes));
    EXPECT_EQ(AudioSignatureAt(head, 0).Container, TAudioContainer::Matroska);
    for (TTagSource source : {TTagSource::ID3v1Only, TTagSource::ID3v2First}) {
        TMPEGAudio audio;
        audio.OnFileError = nullptr;
        audio.ReadOptions.TagSource = source;
        audio.SetFileName(path);
        EXPECT_EQ(audio.Read(), ReadFailed);
        EXPECT_EQ(audio.Data.SampleRate, 0);
    }
    EXPECT_EQ(TMPEGAudioList::FileKind(path), FileKindUnknown);
}

TEST(OtherAudioRecord, IsValidWithAKnownCodecARateASizeAndADate)
{
    TMPEGAudioData d;
    d.Codec = static_cast<std::uint8_t>(TAudioCodec::FLAC);
    d.SampleRate = 44100;
    d.BitRate = 900;
    d.FileSize = 1000;
    d.FileDate = 1;
    EXPECT_TRUE(IsValidRecord(d));
    for (auto spoil : {+[](TMPEGAudioData& r) { r.Codec = LastAudioCodec + 1; },
                       +[](TMPEGAudioData& r) { r.SampleRate = 0; }, +[](TMPEGAudioData& r) { r.BitRate = 0; },
                       +[](TMPEGAudioData& r) { r.BitRate = -1; }, +[](TMPEGAudioData& r) { r.FileSize = 5; },
                       +[](TMPEGAudioData& r) { r.FileDate = 0; }}) {
        TMPEGAudioData spoilt = d;
        spoil(spoilt);
        EXPECT_FALSE(IsValidRecord(spoilt));
    }
}

} // namespace
