// The audio list: adding files and records, telling file kinds apart, and
// loading an input entry of any kind.
#include "sonotool/lists/MPEGAudioList.h"
#include "support/MpegFixture.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>
#include <vector>

namespace {
// Test files are built as bytes, written to a temporary folder and passed to TMPEGAudioList, whose
// results, record count and callbacks are then checked. The kind tests are a table that sets file
// contents against the file's name. The list tests share a fixture that records progress calls in
// calls and answers them with goOn, while ScriptedMessages stands in for the message boxes. An
// answer has to be scripted before the call that will ask for it.
std::string Frames(int count = 10)
{
    MpegFileSpec spec;
    spec.FrameCount = count;
    return BuildMpegFile(spec);
}

// Frames behind an ID3v2 block whose picture holds unconfirmed frame syncs,
// and further behind bytes that fill more than one read window.
std::string BehindTag(size_t picture, size_t lead, int frames = 10)
{
    MpegFileSpec spec;
    spec.Id3v2 = Id3v2Spec{.PictureBytes = picture};
    // Zero bytes cannot start a frame sync, which begins with 0xFF, so the lead only moves the
    // frames further back.
    spec.Lead = std::string(lead, '\0');
    spec.FrameCount = frames;
    return BuildMpegFile(spec);
}

// A catalogue signature (with any version bytes) and some bytes behind it.
std::string Signature(std::string_view name, unsigned char first = 9)
{
    // The first byte counts what follows in the signature: seven letters and two version bytes
    // make the default 9. A row passes 6 to show that a count too small for the letters is
    // refused.
    std::string bytes(1, static_cast<char>(first));
    bytes += name;
    bytes += "\x01\x02";
    // The filler brings the whole to 50 bytes, well past the eleven that a row below shows to be
    // too few.
    bytes += std::string(40, 'x');
    return bytes;
}

// A copy of one progress call. The record is kept by its file name, so a test can compare calls
// after the list has changed.
struct ProgressCall {
    std::string record;
    std::string source;
    int position;
    int total;
    // Lets EXPECT_EQ compare whole vectors of calls, which checks their number and order as well
    // as the fields.
    bool operator==(const ProgressCall&) const = default;
};
} // namespace

struct KindCase {
    const char* name;
    const char* file;
    // Held as std::string because the built MPEG data contains zero bytes, which a plain C string
    // would end at.
    std::string bytes;
    int expected;
};

class FileKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(FileKindTest, SignatureFirstThenAConfirmedFrameThenTheExtension)
{
    TempDir dir;
    const std::string file = dir.Write(GetParam().file, GetParam().bytes);
    EXPECT_EQ(TMPEGAudioList::FileKind(file), GetParam().expected);
}

// The rows fix the order of the tests. A catalogue signature beats the name, in either letter
// case, but needs a length byte of at least 7 and more than eleven bytes of file. Next come real
// frames, so ten frames named x.m3u are audio, while a single frame has no follower to confirm it.
// Only then does the extension decide, which is why an empty .m3u is still a playlist. The
// extension is sought in the last path part, so x.m3u/list has none.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileKindTest,
    testing::Values(
        KindCase{"Catalogue", "a.m3d", Signature("MP3DATA"), FileKindCatalogue},
        KindCase{"CatalogueSignatureInSmallLetters", "a.m3d", Signature("mp3data"), FileKindCatalogue},
        KindCase{"SignatureWinsOverTheExtension", "a.m3u", Signature("Mp3Data"), FileKindCatalogue},
        KindCase{"SignatureWithLengthByteBelowSeven", "a.dat", Signature("MP3DATA", 6), FileKindUnknown},
        KindCase{"SignatureOfExactlyElevenBytes", "a.dat", std::string("\x09MP3DATA\x01\x02x"), FileKindUnknown},
        KindCase{"AudioFile", "a.mp3", Frames(), FileKindAudio},
        KindCase{"M3UHoldingFramesIsAudio", "x.m3u", Frames(), FileKindAudio},
        KindCase{"AudioWithoutExtension", "song", Frames(), FileKindAudio},
        KindCase{"OneFrameIsNotConfirmed", "a.mp3", Frames(1), FileKindUnknown},
        KindCase{"FramesBehindATagWithFalseSyncs", "a.mp3", BehindTag(300000, 0), FileKindAudio},
        KindCase{"FramesBehindMoreThanOneWindow", "a.mp3", BehindTag(1000, 200000), FileKindAudio},
        KindCase{"FalseSyncsOnlyInAPlaylist", "a.m3u", BehindTag(300000, 0, 0), FileKindM3U},
        KindCase{"M3U", "list.m3u", "a.mp3\r\nb.mp3\r\n", FileKindM3U},
        KindCase{"M3UInCapitals", "LIST.M3U", "a.mp3\r\n", FileKindM3U},
        KindCase{"M3U8", "list.m3u8", "#EXTM3U\n", FileKindM3U},
        KindCase{"PLS", "list.Pls", "[playlist]\r\n", FileKindPLS},
        KindCase{"TextFile", "notes.txt", "no frames here", FileKindUnknown},
        KindCase{"EmptyM3U", "empty.m3u", "", FileKindM3U},
        KindCase{"DotInFolderOnly", "x.m3u/list", "a.mp3", FileKindUnknown}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FileKindTest, MissingFilesAndFoldersAreMinusOne)
{
    TempDir dir;
    EXPECT_EQ(TMPEGAudioList::FileKind(dir.File("missing.mp3")), FileKindMissing);
    // Linux lets a folder be opened for reading and fails only at the read, so a successful open
    // is not enough to tell a file.
    EXPECT_EQ(TMPEGAudioList::FileKind(dir.Path().string()), FileKindMissing);
}

TEST(FileKindTest, RealEncoderSamplesAreAudio)
{
    for (const char* sample : {"V6_44100_mono_1s.mp3", "cbr_8k_8000_mono.mp3", "mpeg2_mp2_32k_16000_mono.mp2",
                                "id3v2tool_v2only.mp3", "v1_lame_genre125.mp3"}) {
        // The loop goes on after a failed expectation, so the trace is what names the sample in
        // the report.
        SCOPED_TRACE(sample);
        EXPECT_EQ(TMPEGAudioList::FileKind(std::string(TRACKLORE_TEST_DATA) + "/samples/" + sample), FileKindAudio);
    }
}

class AudioListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The lambda captures this, so goOn is read at each call and a test may change it after
        // SetUp.
        list.OnProgress = [this](TMPEGAudio& record, const std::string& source, int position, int total) {
            calls.push_back({record.FileName(), source, position, total});
            return goOn;
        };
    }

    TempDir dir;
    ScriptedMessages messages;
    TMPEGAudioList list;
    std::vector<ProgressCall> calls;
    bool goOn = true;
};

// A successful AddFile gives the index of the new record, here 0 and then 1.
TEST_F(AudioListTest, AddFileAppendsTheRecordAndReportsItOnce)
{
    const std::string a = dir.Write("a.mp3", Frames());
    const std::string b = dir.Write("b.mp3", Frames());
    // Set before the files are added, because each record takes its options from the list at that
    // time.
    list.ReadOptions.DefaultArtist = "Nobody";
    list.ReadOptions.DefaultTitle = "Nothing";
    EXPECT_EQ(list.AddFile(a), 0);
    EXPECT_EQ(list.AddFile(b), 1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.Items(1).IsValid());
    EXPECT_EQ(list.Items(1).ReadOptions.DefaultArtist, "Nobody");
    EXPECT_EQ(list.Items(1).ReadOptions.DefaultTitle, "Nothing");
    // Position and total count within one AddFile call, not within the list: the second file is
    // again 1 of 1.
    EXPECT_EQ(calls, (std::vector<ProgressCall>{{a, a, 1, 1}, {b, b, 1, 1}}));
}

TEST_F(AudioListTest, AddFileStopsWhenProgressSaysSoButKeepsTheRecord)
{
    goOn = false;
    EXPECT_EQ(list.AddFile(dir.Write("a.mp3", Frames())), LoadCancelled);
    // LoadCancelled therefore does not mean that nothing was added; a caller has to look at Count.
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(AudioListTest, AShortFileIsAddedAsARecordThatIsNotValid)
{
    // Five bytes can be read but hold no frame. That is no read error, so the result is index 0
    // and not LoadFailed.
    EXPECT_EQ(list.AddFile(dir.Write("tiny.mp3", "12345")), 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.Items(0).IsValid());
}

TEST_F(AudioListTest, AFailedReadKeepsNothingAndMapsThePromptAnswer)
{
    const std::string missing = dir.File("missing.mp3");
    // Without a prompt a failed read counts as Ignore. Only Cancel gives LoadCancelled, which lets
    // a caller stop a longer load.
    const std::vector<std::tuple<const char*, std::function<TMsgAnswer(TMPEGAudio&)>, int>> cases{
        {"no prompt", nullptr, LoadFailed},
        {"Ignore", [](TMPEGAudio&) { return TMsgAnswer::Ignore; }, LoadFailed},
        {"Cancel", [](TMPEGAudio&) { return TMsgAnswer::Cancel; }, LoadCancelled},
    };
    for (const auto& [name, prompt, expected] : cases) {
        SCOPED_TRACE(name);
        list.OnFileError = prompt;
        EXPECT_EQ(list.AddFile(missing), expected);
        EXPECT_EQ(list.Count(), 0);
    }
    // Covers all the rounds above: a file that could not be read is never reported as progress.
    EXPECT_TRUE(calls.empty());
}

TEST_F(AudioListTest, RecordsGetTheListsPrompt)
{
    std::vector<std::string> asked;
    list.OnFileError = [&](TMPEGAudio& record) {
        asked.push_back(record.FileName());
        return TMsgAnswer::Ignore;
    };
    const std::string missing = dir.File("missing.mp3");
    list.AddFile(missing);
    EXPECT_EQ(asked, std::vector<std::string>{missing});

    list.AddRecord(TMPEGAudioData{});
    // Asserted, since calling an empty function on the next line would throw. Item 0 is the record
    // just added, as the failed AddFile kept none.
    ASSERT_TRUE(list.Items(0).OnFileError);
    list.Items(0).OnFileError(list.Items(0));
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(AudioListTest, TheDefaultPromptAsksThroughTheMessageSeam)
{
    messages.Answer(TMsgAnswer::Cancel);
    const std::string missing = dir.File("missing.mp3");
    EXPECT_EQ(list.AddFile(missing), LoadCancelled);
    ASSERT_EQ(messages.Texts(), std::vector<std::string>{"Error openning file: " + missing + "\r\nNo such file or directory"});
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::CancelRetryIgnore);
}

TEST_F(AudioListTest, AddRecordCopiesTheDataWholeWithoutProgress)
{
    TMPEGAudioData data;
    data.Title = "Song";
    data.FileName = "/music/song.mp3";
    data.Marked = 7;
    // A byte in the reserved area is set so that a copy made field by field, leaving that area
    // out, would fail the byte comparison.
    data.Reserved[41] = 9;
    list.ReadOptions.DefaultArtist = "Nobody";
    list.AddRecord(data);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(ToBytes(list.Items(0).Data), ToBytes(data));
    EXPECT_EQ(list.Items(0).ReadOptions.DefaultArtist, "Nobody");
    EXPECT_TRUE(calls.empty());
}

TEST_F(AudioListTest, ClearFreesEveryRecord)
{
    list.AddRecord(TMPEGAudioData{});
    list.AddRecord(TMPEGAudioData{});
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(AudioListTest, LoadFromFileChoosesTheLoaderByKind)
{
    const std::string song = dir.Write("song.mp3", Frames());
    // The entry has no folder and is found beside the playlist, not in the working directory of
    // the test.
    dir.Write("list.m3u", "song.mp3\r\n");
    EXPECT_EQ(list.LoadFromFile(song), 0);
    EXPECT_EQ(list.LoadFromFile(song), 1);  // named twice: two records
    EXPECT_EQ(list.LoadFromFile(dir.File("list.m3u")), 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.LoadFromFile(dir.Write("notes.txt", "hello")), LoadFailed);
    EXPECT_EQ(list.LoadFromFile(dir.File("missing.mp3")), LoadFailed);
    EXPECT_EQ(list.LoadFromFile(dir.Path().string()), LoadFailed);
    // FileKind accepts small letters in the signature, as a row above shows, but the catalogue
    // loader does not, so this file passes the first step and fails in the second.
    EXPECT_EQ(list.LoadFromFile(dir.Write("lower.m3d", Signature("mp3data"))), LoadFailed);
    EXPECT_EQ(list.Count(), 3);
    // LoadFromFile turns down the missing path without asking, whereas AddFile on such a path
    // shows the default prompt.
    EXPECT_TRUE(messages.Shown().empty());
}

TEST(DefaultListFileErrorPromptTest, ShowsAnErrorWithCancelRetryIgnore)
{
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Retry);
    // Retry comes back unchanged: the prompt only asks, and trying again is left to the caller.
    EXPECT_EQ(DefaultListFileErrorPrompt("/lists/a.m3u"), TMsgAnswer::Retry);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Error);
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::CancelRetryIgnore);
    EXPECT_EQ(messages.Shown()[0].text, "Error opening file: /lists/a.m3u\r\nNo such file or directory");
}
