/*
 * Runs TMPEGAudio::Read on files in a temporary directory and checks its result code together with
 * the record it leaves. ReadTest writes a file from a spec, sets its name and reads it with the
 * error prompt switched off, so a failure comes straight back as ReadFailed. The prompt tests
 * build their own object and supply the answers, by script or by callback. Fake drives provide the
 * volume label, and LeadTest reuses the same steps to move the first frame across read block
 * edges.
 */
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
        // Without this the default handler would put up a prompt on failure, and the result would
        // depend on its answer.
        audio.OnFileError = nullptr;
        audio.SetFileName(path);
        // EXPECT, not ASSERT: an ASSERT returns without a value and does not compile in a function
        // that returns one.
        EXPECT_EQ(audio.Read(), expectedResult) << path;
        return audio;
    }
    // A second call with the same name replaces the first file, so a test that needs several files
    // at once must name them apart.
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

    // Mapping the root covers every absolute path, so files in the temporary directory get the
    // label MUSIC.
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
    // The date comes from the clock at the time of writing, so only its presence can be checked.
    EXPECT_NE(audio.Data.FileDate, 0);
    EXPECT_EQ(audio.Data.FileAttr, 32);
    EXPECT_EQ(audio.Data.VolumeLabel.Str(), "MUSIC");
}

TEST_F(ReadTest, ConstantBitRateFileWithTag)
{
    MpegFileSpec spec;
    spec.Frame = {.Version = 1, .Layer = 3, .BitRate = 128, .SampleRate = 44100, .Mode = 1, .Original = true};
    spec.FrameCount = 20;
    // The tag adds 128 bytes: 20 frames of 417 bytes plus 128 make the 8468 bytes of the file,
    // about 0.53 seconds.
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

TEST_F(ReadTest, FalseSyncBeforeTheFirstFrameGivesTheSameFacts)
{
    MpegFileSpec plain;
    plain.Frame = {.Version = 1, .Layer = 2, .BitRate = 192, .SampleRate = 48000};
    MpegFileSpec lead = plain;
    lead.Lead = "garbage" + FalseSync({.Version = 2, .Layer = 3, .BitRate = 32, .SampleRate = 22050});
    MpegFileSpec touching = plain;  // a lone header word directly before the first frame
    // This header claims a frame of 144000 * 320 / 32000 = 1440 bytes. The real frames start at 4
    // and then every 576 bytes, so offset 1440 falls inside one and no header there backs the
    // claim.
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
    // The two entries are access time and modification time. The files were written at different
    // moments, so both get one fixed second and are read again; the records a and b still hold the
    // earlier dates.
    const timespec same[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const char* name : {"plain.mp2", "lead.mp2"})
        ASSERT_EQ(utimensat(AT_FDCWD, dir.File(name).c_str(), same, 0), 0);
    EXPECT_EQ(ReadFile(dir.File("lead.mp2")).Data.FileDate, ReadFile(dir.File("plain.mp2")).Data.FileDate);
}

TEST_F(ReadTest, FileOfFiveBytesHoldsOnlyItsName)
{
    // The explicit length keeps the zero bytes; without it the string would end after three bytes.
    // Even with a whole header word in it, a file of five bytes is not searched, and Read reports
    // ReadDone with an invalid record.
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
    // The prefix takes 12 of the 30 characters, so 18 of the name remain and the closing bracket
    // is lost: "[not found: a very long name o". The file name itself stays whole. The short name
    // below needs 22 characters and keeps its bracket.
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
    // No directory "sub" is made here, so the name must be resolved as text; the system would fail
    // to walk through it.
    a.SetFileName("./sub/../rel.mp3");
    const int result = a.Read();
    // The working directory belongs to the whole process, so it is restored before the checks. An
    // ASSERT placed between the change and this line could return early and leave later tests in a
    // deleted directory.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(result, ReadDone);
    EXPECT_EQ(a.FileName(), dir.File("rel.mp3"));
}

TEST_F(ReadTest, SomethingThatIsNoFileFailsWithoutWaiting)
{
    std::filesystem::create_directory(dir.File("folder.mp3"));
    // A plain blocking open of a pipe for reading waits for a writer, and none comes. A reader
    // that did so would hang the test here.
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
    // The content is a good MPEG file, so only the denied access can make the read fail.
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
    // OnFileError keeps its default here, which asks through the scripted messages. Each Retry
    // reads again and fails again, so three answers mean three prompts, and the last one sets the
    // result.
    a.SetFileName(dir.File("gone.mp3"));
    EXPECT_EQ(a.Read(), ReadIgnored);
    ASSERT_EQ(messages.Shown().size(), 3u);
    for (const ShownMessage& m : messages.Shown()) {
        EXPECT_EQ(m.text, "Error openning file: " + dir.File("gone.mp3") + "\r\nNo such file or directory");
        EXPECT_EQ(m.buttons, TMsgButtons::CancelRetryIgnore);
        EXPECT_EQ(m.kind, TMsgKind::Error);
    }
}

TEST_F(ReadTest, CancelInThePromptCancels)
{
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Cancel);
    TMPEGAudio a;
    // The file exists but holds no frame: a failed search asks just as a failed open does.
    a.SetFileName(dir.Write("junk.mp3", std::string(1000, 'j')));
    EXPECT_EQ(a.Read(), ReadCancelled);
    EXPECT_EQ(messages.Shown().size(), 1u);
}

TEST_F(ReadTest, RetryReadsTheFileAgain)
{
    const std::string path = dir.File("late.mp3");
    int asked = 0;
    TMPEGAudio a;
    // The handler gets the object being read and may mend the cause before it answers. The lambda
    // captures by reference, so path, asked and a must outlive the read.
    a.OnFileError = [&](TMPEGAudio& audio) {
        EXPECT_EQ(&audio, &a);
        ++asked;
        WriteMpegFile(path, {});  // the file turns up
        return TMsgAnswer::Retry;
    };
    a.SetFileName(path);
    EXPECT_EQ(a.Read(), ReadDone);
    // One call only: the second attempt succeeds and asks nothing.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(a.IsValid());
}

TEST_F(ReadTest, NoPromptAfterSuccessOrForATinyFile)
{
    ScriptedMessages messages;
    TMPEGAudio a;
    a.SetFileName(dir.Write("ok.mp3", BuildMpegFile({})));
    EXPECT_EQ(a.Read(), ReadDone);
    // The tiny file leaves an invalid record but counts as ReadDone, and the prompt follows the
    // result, not the validity.
    a.SetFileName(dir.Write("tiny.mp3", "abc"));
    EXPECT_EQ(a.Read(), ReadDone);
    EXPECT_TRUE(messages.Shown().empty());
}
} // namespace

namespace {

// WithParamInterface adds just the parameter; TestWithParam would bring in a second Test base
// beside the one from ReadTest.
class LeadTest : public ReadTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LeadTest, FirstFrameFoundAcrossReadBlocks)
{
    // Leads that put the first frame's sync on and around the edges of the
    // blocks the file is read in.
    MpegFileSpec spec;
    // The filler has no 0xFF byte, so no sync can begin before the first frame.
    spec.Lead = std::string(GetParam(), '\x11');
    spec.Frame = {.Version = 2, .BitRate = 32, .SampleRate = 22050};
    spec.FrameCount = 4;
    const TMPEGAudio a = ReadSpec(spec);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.Data.Version, 2);
    // 416 bytes at 4000 a second is 0.1 seconds. With the lead of 200000 counted in, it would be
    // 50, so this also shows that the time starts at the first frame.
    EXPECT_EQ(a.Data.Duration, 0);  // 4 frames of 104 bytes
    EXPECT_EQ(a.Data.FileSize, static_cast<std::int32_t>(GetParam() + 4 * 104));
}

// At 4092 the four header bytes end exactly at 4096; from 4093 to 4095 they straddle that edge,
// and at 4096 they begin on it. The values around 69632, which is 4096 + 65536, do the same at a
// later edge.
INSTANTIATE_TEST_SUITE_P(Offsets, LeadTest,
                         ::testing::Values(1, 4092, 4093, 4094, 4095, 4096, 4097, 69627, 69629, 69630, 69631,
                                           69632, 200000));

} // namespace
