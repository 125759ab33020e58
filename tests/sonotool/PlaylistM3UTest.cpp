// M3U playlists: reading names against the playlist's folder, comments of
// extended playlists, the list-file prompt, and writing with its options.
#include "sonotool/lists/MPEGAudioList.h"
#include "support/MpegFixture.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Runs M3U playlists through TMPEGAudioList against real files in a temporary folder. A loading
// test writes small MPEG files and a playlist text, loads it, then compares the file names in the
// list, the result and the callbacks that were made. The result of a load is the index of the last
// record read, or LoadCancelled or LoadFailed. The saving tests start from a list filled before
// each test and compare the written playlist byte for byte.
std::vector<std::string> Names(const TMPEGAudioList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list.Items(i).FileName());
    return names;
}
} // namespace

class M3UTest : public testing::Test {
protected:
    // Returns the full name of the file it wrote, so tests can compare it with record names
    // directly. Five frames are enough for a record that counts as valid, which the valid-only
    // saving test relies on.
    std::string Song(const std::string& name)
    {
        MpegFileSpec spec;
        spec.FrameCount = 5;
        return dir.Write(name, BuildMpegFile(spec));
    }
    std::string Root() const { return dir.Path().string(); }

    TempDir dir;
    // Answers the default prompts. It is declared before the list, so it is still there when the
    // list is destroyed.
    ScriptedMessages messages;
    TMPEGAudioList list;
};

TEST_F(M3UTest, NamesAreResolvedAgainstThePlaylistFolder)
{
    const std::string a = Song("lists/a.mp3");
    const std::string b = Song("lists/sub/b.mp3");
    const std::string c = Song("other/c.mp3");
    const std::string d = Song("lists/d.mp3");
    // The four entries end in CR LF, LF, a lone CR and nothing at all. They also cover a backslash
    // as separator, an absolute name that must stay as it is, and "./sub/../d.mp3", which has to
    // collapse to lists/d.mp3.
    const std::string playlist = dir.Write("lists/p.m3u", "a.mp3\r\nsub\\b.mp3\n" + c + "\r" + "./sub/../d.mp3");
    EXPECT_EQ(list.LoadM3U(playlist), 3);
    EXPECT_EQ(Names(list), (std::vector<std::string>{a, b, c, d}));
}

TEST_F(M3UTest, ARelativePlaylistNameIsMadeAbsolute)
{
    Song("lists/a.mp3");
    dir.Write("lists/p.m3u", "a.mp3\r\n");
    const fs::path before = fs::current_path();
    // The playlist name below is relative to this folder. The working folder belongs to the whole
    // process, so it is put back before the first check, as a failing ASSERT leaves the test at
    // once.
    fs::current_path(dir.Path());
    std::vector<std::string> sources;
    list.OnProgress = [&](TMPEGAudio&, const std::string& source, int, int) {
        sources.push_back(source);
        return true;
    };
    const int result = list.LoadM3U("lists/p.m3u");
    fs::current_path(before);
    EXPECT_EQ(result, 0);
    // One record gives two progress calls: first with the song as source, then with the playlist,
    // whose name must be absolute by then.
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[1], Root() + "/lists/p.m3u");
}

TEST_F(M3UTest, AnExtendedPlaylistReadsOnlyItsEntries)
{
    Song("music/01 First.mp3");
    Song("music/02 Second.mp3");
    // The byte order mark stands right before #EXTM3U, so the first line is a comment only if the
    // mark is dropped first.
    const std::string playlist = dir.Write("music/album.m3u8",
                                           "\xEF\xBB\xBF#EXTM3U\r\n"
                                           "#EXTINF:215,Artist - First\r\n"
                                           "01 First.mp3\r\n"
                                           "\r\n"
                                           "#EXTINF:187,Artist - Second\r\n"
                                           "02 Second.mp3\r\n");
    EXPECT_EQ(TMPEGAudioList::FileKind(playlist), FileKindM3U);
    EXPECT_EQ(list.LoadFromFile(playlist), 1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{Root() + "/music/01 First.mp3", Root() + "/music/02 Second.mp3"}));
    // A comment or blank line taken for a file name would have failed to open and shown a prompt.
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(M3UTest, RealEncoderFilesFromExtendedPlaylistsOfTwoSystems)
{
    const std::string samples = std::string(TRACKLORE_TEST_DATA) + "/samples/";
    fs::create_directories(dir.File("Music"));
    for (const char* sample : {"V6_44100_mono_1s.mp3", "cbr_8k_8000_mono.mp3", "mpeg2_mp2_32k_16000_mono.mp2"})
        fs::copy_file(samples + sample, dir.File(std::string("Music/") + sample));
    // As a Linux player writes it (absolute names, LF) and as a Windows
    // player writes it (names relative to the list with backslashes, CR LF).
    const std::string fromLinux = dir.Write("linux.m3u", "#EXTM3U\n"
                                                     "#EXTINF:1,lame - V6\n" + Root() + "/Music/V6_44100_mono_1s.mp3\n"
                                                     "#EXTVLCOPT:start-time=0\n"
                                                     "#EXTINF:6,lame - cbr\n" + Root() + "/Music/cbr_8k_8000_mono.mp3\n");
    const std::string fromWindows = dir.Write("windows.m3u", "#EXTM3U\r\n"
                                                         "#EXTINF:6,ffmpeg - mp2\r\nMusic\\mpeg2_mp2_32k_16000_mono.mp2\r\n"
                                                         "#EXTINF:1,lame - V6\r\nMusic\\V6_44100_mono_1s.mp3\r\n");
    EXPECT_EQ(list.LoadFromFile(fromLinux), 1);
    // The second playlist is added behind the two records of the first, so the result 3 is an
    // index into the whole list, not into this playlist.
    EXPECT_EQ(list.LoadFromFile(fromWindows), 3);
    std::vector<int> rates;
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_TRUE(list.Items(i).IsValid()) << list.Items(i).FileName();
        rates.push_back(list.Items(i).Data.SampleRate);
    }
    // V6_44100_mono_1s.mp3 is named by both playlists and appears twice: duplicates are kept.
    EXPECT_EQ(rates, (std::vector<int>{44100, 8000, 16000, 44100}));
    EXPECT_EQ(list.Items(2).FileName(), Root() + "/Music/mpeg2_mp2_32k_16000_mono.mp2");
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(M3UTest, ProgressReportsLinePositionsAgainstTheLineCount)
{
    const std::string a = Song("a.mp3");
    const std::string b = Song("b.mp3");
    const std::string playlist = dir.Write("p.m3u", "#EXTM3U\r\na.mp3\r\n\r\nb.mp3\r\n");
    std::vector<std::tuple<std::string, std::string, int, int>> calls;
    list.OnProgress = [&](TMPEGAudio& record, const std::string& source, int position, int total) {
        calls.emplace_back(record.FileName(), source, position, total);
        return true;
    };
    list.LoadM3U(playlist);
    // Positions count every line: #EXTM3U is 1, a.mp3 is 2, the blank line is 3 and b.mp3 is 4.
    // The line end after b.mp3 does not open a fifth line, so the total is 4. Each song first
    // reports itself as 1 of 1.
    EXPECT_EQ(calls, (std::vector<std::tuple<std::string, std::string, int, int>>{
                         {a, a, 1, 1}, {a, playlist, 2, 4}, {b, b, 1, 1}, {b, playlist, 4, 4}}));
}

// A failed entry was asked about on its own; the playlist itself was read,
// so a missing last entry does not make the playlist fail (its caller would
// then blame the playlist with a second prompt). The result is the last
// record read, 0 when there is none.
TEST_F(M3UTest, AFailedEntryDoesNotFailThePlaylist)
{
    Song("a.mp3");
    // Without a handler a missing file is passed over and the reading goes on.
    list.OnFileError = nullptr;
    EXPECT_EQ(list.LoadM3U(dir.Write("p1.m3u", "missing.mp3\r\na.mp3\r\n")), 0);
    // The list still holds the record from p1, so a.mp3 lands at index 1, and the missing entry
    // after it leaves that result alone.
    EXPECT_EQ(list.LoadM3U(dir.Write("p2.m3u", "a.mp3\r\nmissing.mp3\r\n")), 1);
    // Here 0 means that nothing was read, although the list already has two records. The result
    // alone cannot tell this from a first record at index 0.
    EXPECT_EQ(list.LoadM3U(dir.Write("p3.m3u", "")), 0);
    EXPECT_EQ(list.LoadM3U(dir.Write("p4.m3u", "missing.mp3\r\n")), 0);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(M3UTest, CancelInTheRecordPromptStopsTheReading)
{
    Song("a.mp3");
    int asked = 0;
    list.OnFileError = [&](TMPEGAudio&) {
        ++asked;
        return TMsgAnswer::Cancel;
    };
    // The record read before the cancel stays in the list, and the a.mp3 after the missing file is
    // not reached.
    EXPECT_EQ(list.LoadM3U(dir.Write("p.m3u", "a.mp3\r\nmissing.mp3\r\na.mp3\r\n")), LoadCancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(M3UTest, ProgressSayingStopEndsTheReadingAfterThatRecord)
{
    Song("a.mp3");
    // True for the song's own report and false for the playlist's, so the stop comes from the
    // second call, when the record is already in the list.
    list.OnProgress = [](TMPEGAudio&, const std::string& source, int, int) { return source.ends_with(".mp3"); };
    EXPECT_EQ(list.LoadM3U(dir.Write("p.m3u", "a.mp3\r\na.mp3\r\n")), LoadCancelled);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(M3UTest, AnUnreadablePlaylistAsksTheListFilePrompt)
{
    const std::string missing = dir.File("missing.m3u");
    struct Case {
        const char* name;
        std::vector<TMsgAnswer> answers;
        int expected;
    };
    for (const Case& c : {Case{"Ignore", {TMsgAnswer::Ignore}, LoadFailed},
                          Case{"Cancel", {TMsgAnswer::Cancel}, LoadCancelled},
                          Case{"RetryThenIgnore", {TMsgAnswer::Retry, TMsgAnswer::Ignore}, LoadFailed}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> asked;
        size_t next = 0;
        list.OnListFileError = [&](const std::string& name) {
            asked.push_back(name);
            // at() throws if the prompt comes more often than the case has answers, so a Retry
            // that loops without end fails the test instead of hanging it.
            return c.answers.at(next++);
        };
        EXPECT_EQ(list.LoadM3U(missing), c.expected);
        EXPECT_EQ(asked, std::vector<std::string>(c.answers.size(), missing));
    }
    // An empty handler differs from an untouched one: it fails without asking, while the default
    // shows a message.
    list.OnListFileError = nullptr;
    EXPECT_EQ(list.LoadM3U(missing), LoadFailed);
    EXPECT_EQ(list.LoadM3U(Root()), LoadFailed);  // a folder is no playlist
}

TEST_F(M3UTest, RetryReadsThePlaylistAgain)
{
    Song("a.mp3");
    const std::string playlist = dir.File("late.m3u");
    // The playlist does not exist until the prompt is answered. Retry must therefore open the file
    // anew, and the load then ends like an ordinary one.
    list.OnListFileError = [&](const std::string&) {
        dir.Write("late.m3u", "a.mp3\r\n");
        return TMsgAnswer::Retry;
    };
    EXPECT_EQ(list.LoadM3U(playlist), 0);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(M3UTest, TheDefaultListFilePromptShowsItsMessage)
{
    // The answer has to be queued before the load, because the default prompt asks for it during
    // the call.
    messages.Answer(TMsgAnswer::Cancel);
    const std::string missing = dir.File("missing.m3u");
    EXPECT_EQ(list.LoadM3U(missing), LoadCancelled);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Error opening file: " + missing + "\r\nNo such file or directory"});
}

class M3USaveTest : public M3UTest {
protected:
    // Music and MUSIC differ only in letter case, which the relative name test needs in order to
    // tell the two folders apart.
    void SetUp() override
    {
        list.AddFile(Song("Music/Rock/a.mp3"));
        list.AddFile(Song("MUSIC/Rock/b.mp3"));
        list.AddFile(Song("c.mp3"));
    }
};

TEST_F(M3USaveTest, WritesOneResolvedNamePerLineWithCRLF)
{
    const std::string file = dir.File("Music/list.m3u");
    // With default options the names are written in full, even for a.mp3, which lies below the
    // playlist's own folder.
    EXPECT_EQ(list.SaveM3U(file, {}), 0);
    EXPECT_EQ(ReadWholeFile(file),
              Root() + "/Music/Rock/a.mp3\r\n" + Root() + "/MUSIC/Rock/b.mp3\r\n" + Root() + "/c.mp3\r\n");
}

TEST_F(M3USaveTest, RelativeNamesOnlyInsideThePlaylistFolderWithLetterCaseCounting)
{
    const std::string file = dir.File("Music/list.m3u");
    // The playlist lies in Music, so Music/Rock/a.mp3 shortens to Rock/a.mp3. MUSIC is another
    // folder and c.mp3 lies one level up; both keep their full names, as no "../" is written.
    EXPECT_EQ(list.SaveM3U(file, {.RelativePaths = true}), 0);
    EXPECT_EQ(ReadWholeFile(file), "Rock/a.mp3\r\n" + Root() + "/MUSIC/Rock/b.mp3\r\n" + Root() + "/c.mp3\r\n");

    // Reading the file back must give the original names, from the shortened entry as well as the
    // full ones.
    TMPEGAudioList reread;
    EXPECT_EQ(reread.LoadM3U(file), 2);
    EXPECT_EQ(Names(reread), Names(list));
}

TEST_F(M3USaveTest, ValidOnlySkipsRecordsThatAreNotValidAndProgressCountsListPositions)
{
    // Only the name is set, so the record is not valid even though c.mp3 exists and another record
    // of it is.
    TMPEGAudioData broken;
    broken.FileName = Root() + "/c.mp3";
    list.AddRecord(broken);
    list.AddFile(Song("d.mp3"));
    std::vector<int> positions;
    list.OnSaveProgress = [&](TMPEGAudio&, int position) {
        positions.push_back(position);
        return true;
    };
    const std::string file = dir.File("list.m3u");
    EXPECT_EQ(list.SaveM3U(file, {.ValidOnly = true, .RelativePaths = true}), 0);
    EXPECT_EQ(ReadWholeFile(file), "Music/Rock/a.mp3\r\nMUSIC/Rock/b.mp3\r\nc.mp3\r\nd.mp3\r\n");
    // The skipped record is fourth in the list. It gets no progress call but keeps its number, so
    // d.mp3 reports 5.
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 3, 5}));
}

TEST_F(M3USaveTest, AppendAfterALastLineWithoutLineEndStartsANewLine)
{
    // Without the added line end the first new entry would run into the old one as
    // "old.mp3Music/Rock/a.mp3".
    const std::string file = dir.Write("list.m3u", "old.mp3");
    EXPECT_EQ(list.SaveM3U(file, {.Append = true, .RelativePaths = true}), 0);
    EXPECT_EQ(ReadWholeFile(file), "old.mp3\r\nMusic/Rock/a.mp3\r\nMUSIC/Rock/b.mp3\r\nc.mp3\r\n");
}

TEST_F(M3USaveTest, OverwriteReplacesAnExistingFile)
{
    // Far longer than the new content, so any old bytes left behind the new end would show.
    const std::string file = dir.Write("list.m3u", std::string(10000, 'x'));
    EXPECT_EQ(list.SaveM3U(file, {.RelativePaths = true}), 0);
    EXPECT_EQ(ReadWholeFile(file), "Music/Rock/a.mp3\r\nMUSIC/Rock/b.mp3\r\nc.mp3\r\n");
}

