#include "sonotool/Messages.h"
#include "sonotool/audio/FileFacts.h"
#include "sonotool/audio/ID3v1.h"
#include "sonotool/audio/MPEGAudio.h"
#include "support/FakeDrives.h"
#include "support/MpegFixture.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

class ReadTest : public ::testing::Test {
protected:
    // Reads the file with no prompt set.
    TMPEGAudio ReadFile(const std::string& path, int expectedResult = ReadDone)
    {
        TMPEGAudio audio;
        audio.OnFileError = nullptr;
        audio.SetFileName(path);
        EXPECT_EQ(audio.Read(), expectedResult) << path;
        return audio;
    }
    TMPEGAudio ReadSpec(const MpegFileSpec& spec, int expectedResult = ReadDone, const std::string& name = "a.mp3")
    {
        const std::string path = dir.File(name);
        WriteMpegFile(path, spec);
        return ReadFile(path, expectedResult);
    }
    static std::int64_t SizeOf(const std::string& path)
    {
        return static_cast<std::int64_t>(std::filesystem::file_size(path));
    }

    FakeDrives drives{{{"/", DriveFixed, "MUSIC"}}};
    TempDir dir;
};

// The record of a failed read keeps the file facts and nothing else.
void ExpectClearedWithFacts(const TMPEGAudio& audio, std::int64_t size)
{
    EXPECT_FALSE(audio.IsValid());
    EXPECT_EQ(audio.Data.TagId.Str(), "BAD");
    EXPECT_EQ(audio.Data.Title.Str(), "[notag]");
    EXPECT_EQ(audio.Data.Version, 0);
    EXPECT_EQ(audio.Data.BitRate, 0);
    EXPECT_EQ(audio.Data.Duration, 0);
    EXPECT_EQ(audio.Data.FileSize, size);
    EXPECT_NE(audio.Data.FileDate, 0);
    EXPECT_EQ(audio.Data.FileAttr, 32);
    EXPECT_EQ(audio.Data.VolumeLabel.Str(), "MUSIC");
}

TEST_F(ReadTest, ConstantBitRateFileWithTag)
{
    MpegFileSpec spec;
    spec.Frame = {.Version = 1, .Layer = 3, .BitRate = 128, .SampleRate = 44100, .Mode = 1, .Original = true};
    spec.FrameCount = 20;
    spec.Tag = Id3v1Spec{.Title = "Song", .Artist = "Band", .Album = "Disc", .Year = "2001", .Track = 4, .Genre = 17};
    const TMPEGAudio a = ReadSpec(spec);
    const std::string path = dir.File("a.mp3");
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.FileName(), path);
    EXPECT_EQ(a.Data.FileSize, SizeOf(path));
    EXPECT_EQ(a.Data.Version, 1);
    EXPECT_EQ(a.Data.Layer, 3);
    EXPECT_EQ(a.Data.BitRate, 128);
    EXPECT_EQ(a.Data.SampleRate, 44100);
    EXPECT_EQ(a.Data.Mode, 1);
    EXPECT_EQ(a.Data.Original, 1);
    EXPECT_EQ(a.Data.Protection, 1);
    EXPECT_EQ(a.Data.FrameLength, 417);
    EXPECT_EQ(a.Data.Duration, 0);  // 8468 bytes at 128 kbit/s
    EXPECT_EQ(a.Data.TagId.Str(), "TAG");
    EXPECT_EQ(a.Data.Title.Str(), "Song");
    EXPECT_EQ(a.Data.Artist.Str(), "Band");
    EXPECT_EQ(a.Data.Track, 4);
    EXPECT_EQ(GenreName(a), "Rock");
    EXPECT_EQ(a.Data.VolumeLabel.Str(), "MUSIC");
    EXPECT_EQ(a.Data.FileAttr, 32);
    EXPECT_NE(a.Data.FileDate, 0);
}

TEST_F(ReadTest, FourMillionBytesAt128KbitLast250Seconds)
{
    MpegFileSpec spec;
    spec.FrameCount = 9000;  // 3 753 000 bytes of frames
    spec.Tag = Id3v1Spec{.Title = "Long"};
    spec.Trail = std::string(4000000 - 9000 * 417 - 128, '\0');
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_EQ(a.Data.FileSize, 4000000);
    EXPECT_EQ(a.Data.Duration, 250);  // the tag bytes count
}

TEST_F(ReadTest, BytesBeforeTheFirstFrameAreNoAudio)
{
    // A 6-second song behind an ID3v2 tag with a 300 KB picture whose bytes
    // hold complete frame headers that no second header confirms.
    MpegFileSpec spec;
    spec.Id3v2 = Id3v2Spec{.PictureBytes = 300 * 1024};
    spec.Frame = {.Version = 2, .Layer = 3, .BitRate = 64, .SampleRate = 22050, .Mode = 3};
    spec.FrameCount = 361;  // 208 bytes each: 75 088 bytes, 9.386 s at 64 kbit/s
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Data.Version, 2);  // not the MPEG-1 headers inside the picture
    EXPECT_EQ(a.Data.BitRate, 64);
    EXPECT_EQ(a.Data.Mode, 3);
    EXPECT_EQ(a.Data.Duration, 9);
    EXPECT_EQ(a.Data.FileSize, SizeOf(dir.File("a.mp3")));
}

TEST_F(ReadTest, FalseSyncBeforeTheFirstFrameGivesTheSameFacts)
{
    MpegFileSpec plain;
    plain.Frame = {.Version = 1, .Layer = 2, .BitRate = 192, .SampleRate = 48000};
    MpegFileSpec lead = plain;
    lead.Lead = "garbage" + FalseSync({.Version = 2, .Layer = 3, .BitRate = 32, .SampleRate = 22050});
    MpegFileSpec touching = plain;  // a lone header word directly before the first frame
    touching.Lead = MpegHeaderBytes({.Version = 1, .Layer = 3, .BitRate = 320, .SampleRate = 32000});

    const TMPEGAudio a = ReadSpec(plain, ReadDone, "plain.mp2");
    const TMPEGAudio b = ReadSpec(lead, ReadDone, "lead.mp2");
    const TMPEGAudio c = ReadSpec(touching, ReadDone, "touching.mp2");
    // Same modification time, so the dates can be compared.
    for (const TMPEGAudio* x : {&a, &b, &c}) {
        EXPECT_TRUE(x->IsValid());
        EXPECT_EQ(x->Data.Version, 1);
        EXPECT_EQ(x->Data.Layer, 2);
        EXPECT_EQ(x->Data.BitRate, 192);
        EXPECT_EQ(x->Data.FrameLength, 576);
        EXPECT_EQ(x->Data.FileAttr, a.Data.FileAttr);
        EXPECT_EQ(x->Data.VolumeLabel.Str(), "MUSIC");
    }
    EXPECT_EQ(b.Data.FileSize, SizeOf(dir.File("lead.mp2")));
    EXPECT_EQ(c.Data.FileSize, SizeOf(dir.File("touching.mp2")));
    const timespec same[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const char* name : {"plain.mp2", "lead.mp2"})
        ASSERT_EQ(utimensat(AT_FDCWD, dir.File(name).c_str(), same, 0), 0);
    EXPECT_EQ(ReadFile(dir.File("lead.mp2")).Data.FileDate, ReadFile(dir.File("plain.mp2")).Data.FileDate);
}

TEST_F(ReadTest, HeaderFieldsComeFromTheSecondFrame)
{
    MpegFileSpec spec;
    spec.Frame = {.BitRate = 128};
    spec.FrameOverrides[1] = {.BitRate = 160, .Mode = 2, .Padding = true, .Crc = true, .Copyright = true};
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Data.BitRate, 160);
    EXPECT_EQ(a.Data.Mode, 2);
    EXPECT_EQ(a.Data.Padding, 1);
    EXPECT_EQ(a.Data.Protection, 0);
    EXPECT_EQ(a.Data.Copyright, 1);
    EXPECT_EQ(a.Data.FrameLength, 523);  // 144000 * 160 / 44100 + 1
}

TEST_F(ReadTest, OneFrameOnlyIsNotValid)
{
    for (bool crc : {false, true}) {
        MpegFileSpec spec;
        spec.Frame = {.Crc = crc};
        spec.FrameCount = 1;
        const TMPEGAudio a = ReadSpec(spec, ReadFailed);
        ExpectClearedWithFacts(a, 417);
    }
    MpegFileSpec tagged;
    tagged.FrameCount = 1;
    tagged.Tag = Id3v1Spec{.Title = "x"};
    ExpectClearedWithFacts(ReadSpec(tagged, ReadFailed), 417 + 128);
}

TEST_F(ReadTest, NoFrameAnywhere)
{
    const std::string path = dir.Write("text.mp3", std::string(5000, 'x') + std::string(300, '\xFF'));
    ExpectClearedWithFacts(ReadFile(path, ReadFailed), 5300);
}

TEST_F(ReadTest, XingExample)
{
    MpegFileSpec spec;  // MPEG-1 Layer III stereo: Xing at 36
    spec.FrameCount = 5;
    spec.Xing = XingSpec{.Flags = 1 | 2 | 4 | 8, .Frames = 1000, .Bytes = 400000, .Quality = 50};
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Data.BitRate, -1);
    EXPECT_EQ(a.Data.Duration, 26);  // round(1152 * 1000 / 44100)
    EXPECT_EQ(a.Data.FrameLength, 5 * 417 / 1000);
    EXPECT_EQ(a.Data.Title.Str(), "a.mp3");
}

struct XingRow {
    const char* name;
    MpegFrameSpec frame;
    std::uint32_t frames;
    int duration;
};

class XingTest : public ReadTest, public ::testing::WithParamInterface<XingRow> {};

TEST_P(XingTest, OffsetAndDuration)
{
    const XingRow& r = GetParam();
    MpegFileSpec spec;
    spec.Frame = r.frame;
    spec.FrameCount = 3;
    spec.Xing = XingSpec{.Flags = 1, .Frames = r.frames};
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_EQ(a.Data.BitRate, -1);
    EXPECT_EQ(a.Data.Duration, r.duration);
    EXPECT_EQ(a.Data.FrameLength, std::min<std::int64_t>(a.Data.FileSize / r.frames, 65535));
}

INSTANTIATE_TEST_SUITE_P(
    Versions, XingTest,
    ::testing::Values(
        XingRow{"Mpeg1Mono", {.Mode = 3}, 1000, 26},
        XingRow{"Mpeg1DualChannel", {.Mode = 2}, 1000, 26},
        XingRow{"Mpeg2Stereo", {.Version = 2, .BitRate = 64, .SampleRate = 16000, .Mode = 0}, 375, 14},
        XingRow{"Mpeg2MonoTieToEvenDown", {.Version = 2, .BitRate = 64, .SampleRate = 16000, .Mode = 3}, 125, 4},
        XingRow{"Mpeg2MonoTieToEvenUp", {.Version = 2, .BitRate = 64, .SampleRate = 16000, .Mode = 3}, 375, 14},
        XingRow{"Mpeg25Mono", {.Version = 3, .BitRate = 32, .SampleRate = 8000, .Mode = 3}, 100, 7},  // 7.2
        XingRow{"Layer2", {.Layer = 2, .SampleRate = 48000}, 100, 2},                                  // 2.4
        XingRow{"LongerThan16Bits", {}, 0xFFFFFFFFu, 65535}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReadTest, XingFrameLengthBeyond16BitsIsHeld)
{
    MpegFileSpec spec;
    spec.FrameCount = 200;  // 83 400 bytes
    spec.Xing = XingSpec{.Flags = 1, .Frames = 1};
    EXPECT_EQ(ReadSpec(spec).Data.FrameLength, 65535);
}

TEST_F(ReadTest, InfoHeaderOrXingAtAnotherOffsetIsConstantBitRate)
{
    MpegFileSpec info;
    info.Xing = XingSpec{.Frames = 10, .Id = "Info"};
    EXPECT_EQ(ReadSpec(info).Data.BitRate, 128);

    MpegFileSpec wrongOffset;  // a stereo frame with its Xing where a mono frame has it
    wrongOffset.Frame = {.Mode = 3};
    wrongOffset.Xing = XingSpec{.Frames = 10};
    const std::string bytes = BuildMpegFile(wrongOffset);
    std::string stereo = bytes;
    stereo.replace(0, 4, MpegHeaderBytes({.Mode = 0}));
    stereo.replace(417, 4, MpegHeaderBytes({.Mode = 0}));
    EXPECT_EQ(ReadFile(dir.Write("moved.mp3", stereo)).Data.BitRate, 128);
}

TEST_F(ReadTest, XingWithoutFrameCountFails)
{
    for (std::uint32_t flags : {0u, 2u | 4u}) {
        MpegFileSpec spec;
        spec.FrameCount = 3;
        spec.Xing = XingSpec{.Flags = flags, .Bytes = 1251};
        ExpectClearedWithFacts(ReadSpec(spec, ReadFailed), 3 * 417);
    }
    MpegFileSpec zero;
    zero.FrameCount = 3;
    zero.Xing = XingSpec{.Flags = 1, .Frames = 0};
    ExpectClearedWithFacts(ReadSpec(zero, ReadFailed), 3 * 417);
}

TEST_F(ReadTest, XingCutByTheEndOfTheFileFails)
{
    // Two 32-byte Layer I frames; the 116 bytes behind "Xing" run past the end.
    const MpegFrameSpec f{.Layer = 1, .BitRate = 32, .SampleRate = 48000, .Mode = 3};
    std::string bytes = MpegFrame(f) + MpegFrame(f);
    bytes.replace(21, 8, std::string("Xing\0\0\0\x01", 8));
    ExpectClearedWithFacts(ReadFile(dir.Write("cut.mp1", bytes), ReadFailed), 64);
}

TEST_F(ReadTest, LowerCaseTagIsNoTag)
{
    MpegFileSpec spec;
    spec.Tag = Id3v1Spec{.Title = "Song", .Id = "tag"};
    const TMPEGAudio a = ReadSpec(spec, ReadDone, "my song.mp3");
    EXPECT_TRUE(a.IsValid());
    EXPECT_FALSE(HasTag(a));
    EXPECT_EQ(a.Data.Title.Str(), "my song.mp3");
    EXPECT_EQ(a.Data.Artist.Str(), "[notag]");
}

TEST_F(ReadTest, TitleFromALongFileNameIsCut)
{
    const TMPEGAudio a = ReadSpec({}, ReadDone, std::string(40, 'n') + ".mp3");
    EXPECT_EQ(a.Data.Title.Str(), std::string(30, 'n'));
}

TEST_F(ReadTest, FileOf128BytesIsNotSearchedForATag)
{
    MpegFileSpec spec;
    spec.Frame = {.Layer = 1, .BitRate = 32, .SampleRate = 48000};  // 32-byte frames
    spec.FrameCount = 4;
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_EQ(a.Data.FileSize, 128);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Data.Title.Str(), "[notag]");
    EXPECT_EQ(a.Data.Layer, 1);
}

TEST_F(ReadTest, FileOfFiveBytesHoldsOnlyItsName)
{
    for (const std::string& content : {std::string(), std::string("\xFF\xFB\x90\x00\x00", 5)}) {
        const std::string path = dir.Write("tiny.mp3", content);
        const TMPEGAudio a = ReadFile(path, ReadDone);
        EXPECT_FALSE(a.IsValid());
        EXPECT_EQ(a.FileName(), path);
        EXPECT_EQ(a.Data.FileSize, 0);
        EXPECT_EQ(a.Data.FileDate, 0);
        EXPECT_EQ(a.Data.VolumeLabel.Str(), "");
        EXPECT_EQ(a.Data.Title.Str(), "[notag]");
    }
    // Six bytes are searched (and hold no pair of frames).
    ExpectClearedWithFacts(ReadFile(dir.Write("six.mp3", std::string("\xFF\xFB\x90\x00\x00\x00", 6)), ReadFailed), 6);
}

TEST_F(ReadTest, MissingFileWithALongName)
{
    const std::string name = "a very long name of a song.mp3";
    const TMPEGAudio a = ReadFile(dir.File(name), ReadFailed);
    EXPECT_EQ(a.Data.Title.Str(), ("[not found: " + name).substr(0, 30));
    EXPECT_EQ(a.FileName(), dir.File(name));
    EXPECT_EQ(a.Data.FileSize, 0);

    const TMPEGAudio b = ReadFile(dir.File("short.mp3"), ReadFailed);
    EXPECT_EQ(b.Data.Title.Str(), "[not found: short.mp3]");
}

TEST_F(ReadTest, RelativeNameIsStoredAbsolute)
{
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.Path());
    WriteMpegFile(dir.File("rel.mp3"), {});
    TMPEGAudio a;
    a.OnFileError = nullptr;
    a.SetFileName("./sub/../rel.mp3");
    const int result = a.Read();
    std::filesystem::current_path(cwd);
    EXPECT_EQ(result, ReadDone);
    EXPECT_EQ(a.FileName(), dir.File("rel.mp3"));
}

TEST_F(ReadTest, SomethingThatIsNoFileFailsWithoutWaiting)
{
    std::filesystem::create_directory(dir.File("folder.mp3"));
    ASSERT_EQ(mkfifo(dir.File("pipe.mp3").c_str(), 0600), 0);
    for (const char* name : {"folder.mp3", "pipe.mp3"}) {
        const TMPEGAudio a = ReadFile(dir.File(name), ReadFailed);
        EXPECT_EQ(a.Data.Title.Str(), "[notag]") << name;  // it exists: no "not found" title
    }
}

TEST_F(ReadTest, UnreadableFileFails)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const std::string path = dir.Write("locked.mp3", BuildMpegFile({}));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EQ(ReadFile(path, ReadFailed).Data.Title.Str(), "[notag]");
}

TEST_F(ReadTest, RetryThenIgnoreInTheDefaultPrompt)
{
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Retry);
    messages.Answer(TMsgAnswer::Retry);
    messages.Answer(TMsgAnswer::Ignore);
    TMPEGAudio a;
    a.SetFileName(dir.File("gone.mp3"));
    EXPECT_EQ(a.Read(), ReadIgnored);
    ASSERT_EQ(messages.Shown().size(), 3u);
    for (const ShownMessage& m : messages.Shown()) {
        EXPECT_EQ(m.text, "Error openning file: " + dir.File("gone.mp3"));
        EXPECT_EQ(m.buttons, TMsgButtons::CancelRetryIgnore);
        EXPECT_EQ(m.kind, TMsgKind::Error);
    }
}

TEST_F(ReadTest, CancelInThePromptCancels)
{
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Cancel);
    TMPEGAudio a;
    a.SetFileName(dir.Write("junk.mp3", std::string(1000, 'j')));
    EXPECT_EQ(a.Read(), ReadCancelled);
    EXPECT_EQ(messages.Shown().size(), 1u);
}

TEST_F(ReadTest, RetryReadsTheFileAgain)
{
    const std::string path = dir.File("late.mp3");
    int asked = 0;
    TMPEGAudio a;
    a.OnFileError = [&](TMPEGAudio& audio) {
        EXPECT_EQ(&audio, &a);
        ++asked;
        WriteMpegFile(path, {});  // the file turns up
        return TMsgAnswer::Retry;
    };
    a.SetFileName(path);
    EXPECT_EQ(a.Read(), ReadDone);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(a.IsValid());
}

TEST_F(ReadTest, NoPromptAfterSuccessOrForATinyFile)
{
    ScriptedMessages messages;
    TMPEGAudio a;
    a.SetFileName(dir.Write("ok.mp3", BuildMpegFile({})));
    EXPECT_EQ(a.Read(), ReadDone);
    a.SetFileName(dir.Write("tiny.mp3", "abc"));
    EXPECT_EQ(a.Read(), ReadDone);
    EXPECT_TRUE(messages.Shown().empty());
}

struct PaceRow {
    const char* name;
    std::string content;
    int calls;
};

class SearchPaceTest : public ReadTest, public ::testing::WithParamInterface<PaceRow> {};

TEST_P(SearchPaceTest, ProcessMessagesEvery300Bytes)
{
    int calls = 0;
    SetProcessMessagesHook([&] { ++calls; });
    ReadFile(dir.Write("pace.bin", GetParam().content), ReadFailed);
    SetProcessMessagesHook(nullptr);
    EXPECT_EQ(calls, GetParam().calls);
}

std::string Pattern(std::size_t size, std::uint8_t a, std::uint8_t b)
{
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>(i % 2 ? b : a);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Contents, SearchPaceTest,
    ::testing::Values(PaceRow{"Zeros", std::string(10000, '\0'), 33},
                      PaceRow{"AllFF", std::string(10000, '\xFF'), 33},
                      PaceRow{"SyncPairs", Pattern(10000, 0xFF, 0xFB), 33},
                      PaceRow{"Exactly300", std::string(300, 'x'), 1},
                      PaceRow{"Below300", std::string(299, 'x'), 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ReadTest, SearchPaceCountsOnlyBytesShiftedIntoTheWord)
{
    // The candidate at 295 is found at position 299 and rejected; the search
    // reads a fresh word at 296..299 and goes on from position 300, which
    // no shifted byte reached: 600, 900, 1200 and 1500 are counted.
    const std::string bytes = std::string(295, 'x') + MpegHeaderBytes({}) + std::string(1303, 'x');
    int calls = 0;
    SetProcessMessagesHook([&] { ++calls; });
    ReadFile(dir.Write("again.bin", bytes), ReadFailed);
    SetProcessMessagesHook(nullptr);
    EXPECT_EQ(calls, 4);
}

} // namespace

#include "sonotool/audio/BufferedFile.h"

#include <random>
#include <vector>

namespace {

TEST(FrameSyncScanTest, EveryScanFindsTheFirstSyncAtEveryBoundary)
{
    std::mt19937 random(7);
    for (std::size_t n : {0u, 1u, 31u, 32u, 63u, 64u, 65u, 127u, 128u, 129u, 1000u}) {
        // Noise with 0xFF bytes but no sync pair, one byte more for p[n].
        std::vector<std::uint8_t> noise(n + 1);
        for (auto& b : noise)
            b = static_cast<std::uint8_t>(random());
        for (std::size_t i = 0; i + 1 < noise.size(); ++i)
            if (noise[i] == 0xFF)
                noise[i + 1] &= 0x1F;
        for (TSyncScan scan : {TSyncScan::Avx512, TSyncScan::Avx2, TSyncScan::Portable})
            EXPECT_EQ(FindFrameSync(noise.data(), n, scan), n) << n;

        for (std::size_t at = 0; at < n; ++at) {
            std::vector<std::uint8_t> bytes = noise;
            bytes[at] = 0xFF;
            bytes[at + 1] = 0xE0;  // the weakest second byte that counts
            if (at > 0 && bytes[at - 1] == 0xFF)
                bytes[at - 1] = 0;  // no sync one byte earlier
            for (TSyncScan scan : {TSyncScan::Avx512, TSyncScan::Avx2, TSyncScan::Portable})
                ASSERT_EQ(FindFrameSync(bytes.data(), n, scan), at) << "n " << n << " at " << at;
            bytes[at + 1] = 0xDF;  // one bit short
            for (TSyncScan scan : {TSyncScan::Avx512, TSyncScan::Avx2, TSyncScan::Portable})
                ASSERT_EQ(FindFrameSync(bytes.data(), n, scan), n) << "n " << n << " at " << at;
        }
    }
}

TEST(FrameSyncScanTest, SyncWhoseSecondByteIsPastTheRangeStillCounts)
{
    // p[n] is read: a 0xFF at n - 1 followed by 0xFB at n begins a sync.
    std::vector<std::uint8_t> bytes(200, 0);
    bytes[198] = 0xFF;
    bytes[199] = 0xFB;
    for (TSyncScan scan : {TSyncScan::Avx512, TSyncScan::Avx2, TSyncScan::Portable})
        EXPECT_EQ(FindFrameSync(bytes.data(), 199, scan), 198u);
}

} // namespace

namespace {

class LeadTest : public ReadTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LeadTest, FirstFrameFoundAcrossReadBlocks)
{
    // Leads that put the first frame's sync on and around the edges of the
    // blocks the file is read in.
    MpegFileSpec spec;
    spec.Lead = std::string(GetParam(), '\x11');
    spec.Frame = {.Version = 2, .BitRate = 32, .SampleRate = 22050};
    spec.FrameCount = 4;
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Data.Version, 2);
    EXPECT_EQ(a.Data.Duration, 0);  // 4 frames of 104 bytes
    EXPECT_EQ(a.Data.FileSize, static_cast<std::int32_t>(GetParam() + 4 * 104));
}

INSTANTIATE_TEST_SUITE_P(Offsets, LeadTest,
                         ::testing::Values(1, 4092, 4093, 4094, 4095, 4096, 4097, 69627, 69629, 69630, 69631,
                                           69632, 200000));

} // namespace

namespace {

TEST_F(ReadTest, EveryCutOfAFileReadsWithoutHarm)
{
    // A Xing frame, two more frames and a tag, cut at every length: each cut
    // either reads or fails cleanly, and a valid read describes the cut file.
    MpegFileSpec spec;
    spec.Frame = {.Version = 2, .BitRate = 64, .SampleRate = 24000, .Mode = 3};  // 192-byte frames
    spec.FrameCount = 3;
    spec.Xing = XingSpec{.Flags = 15, .Frames = 3};
    spec.Tag = Id3v1Spec{.Title = "Cut"};
    const std::string whole = BuildMpegFile(spec);
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        const std::string path = dir.Write("cut.mp3", whole.substr(0, length));
        TMPEGAudio a;
        a.OnFileError = nullptr;
        a.SetFileName(path);
        const int result = a.Read();
        ASSERT_TRUE(result == ReadDone || result == ReadFailed) << length;
        if (a.IsValid()) {
            EXPECT_EQ(result, ReadDone) << length;
            EXPECT_EQ(a.Data.FileSize, static_cast<std::int32_t>(length));
            EXPECT_EQ(a.Data.BitRate, -1) << length;
        }
        // The header of the second frame must be there to confirm the first.
        if (length < 192 + 4) {
            EXPECT_FALSE(a.IsValid()) << length;
        }
    }
}

TEST_F(ReadTest, NoiseReadsWithoutHarm)
{
    std::mt19937 random(11);
    for (int n = 0; n < 40; ++n) {
        std::string bytes(static_cast<std::size_t>(random() % 5000), '\0');
        for (char& c : bytes)  // rich in 0xFF so that many candidates are tried
            c = static_cast<char>(random() % 3 == 0 ? 0xFF : random());
        TMPEGAudio a;
        a.OnFileError = nullptr;
        a.SetFileName(dir.Write("noise.bin", bytes));
        const int result = a.Read();
        EXPECT_EQ(result == ReadDone, a.IsValid() || bytes.size() <= 5) << n;
        EXPECT_TRUE(result == ReadDone || result == ReadFailed) << n;
    }
}

} // namespace
