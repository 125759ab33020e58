// PLS playlists: the "playlist" section with its numbered keys, the gaps of
// valid-only writing, append, and reading File0 to NumberOfEntries.
#include "sonotool/lists/MPEGAudioList.h"
#include "support/MpegFixture.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

// Checks how TMPEGAudioList writes and reads PLS playlists, using small MPEG files in a temporary
// folder. Saving tests compare the whole file, since a save replaces or extends one section and
// has to keep the others. Loading tests compare record names, progress positions and the result,
// which is the index of the last record read or a failure code. Entry numbers link the two sides:
// the writer takes them from list positions, and the reader follows them up to NumberOfEntries.
class PLSTest : public testing::Test {
protected:
    std::string Song(const std::string& name)
    {
        MpegFileSpec spec;
        spec.FrameCount = 5;
        return dir.Write(name, BuildMpegFile(spec));
    }
    std::string Root() const { return dir.Path().string(); }
    std::vector<std::string> Names(const TMPEGAudioList& from) const
    {
        std::vector<std::string> names;
        for (int i = 0; i < from.Count(); ++i)
            names.push_back(from.Items(i).FileName());
        return names;
    }

    TempDir dir;
    ScriptedMessages messages;
    TMPEGAudioList list;
};

TEST_F(PLSTest, WritesNumberedKeysAndTheNumberOfEntries)
{
    list.AddFile(Song("a.mp3"));
    list.AddFile(Song("sub/b.mp3"));
    list.AddFile(Song("c.mp3"));
    const std::string file = dir.File("list.pls");
    EXPECT_EQ(list.SavePLS(file, {.RelativePaths = true}), 0);
    EXPECT_EQ(ReadWholeFile(file), "[playlist]\r\nfile1=a.mp3\r\nfile2=sub/b.mp3\r\nfile3=c.mp3\r\nNumberOfEntries=3\r\n");
}

TEST_F(PLSTest, ReadingAWrittenFileReportsPositionsTwoToNPlusOne)
{
    list.AddFile(Song("a.mp3"));
    list.AddFile(Song("b.mp3"));
    list.AddFile(Song("c.mp3"));
    const std::string file = dir.File("list.pls");
    ASSERT_EQ(list.SavePLS(file, {}), 0);

    TMPEGAudioList reread;
    std::vector<std::pair<int, int>> positions;
    reread.OnProgress = [&](TMPEGAudio&, const std::string& source, int position, int total) {
        // Each song also reports itself with its own name as source; only the calls for the
        // playlist are of interest here.
        if (source == file)
            positions.emplace_back(position, total);
        return true;
    };
    EXPECT_EQ(reread.LoadFromFile(file), 2);
    EXPECT_EQ(Names(reread), Names(list));
    // A position is the entry number plus one, because File0 would take position 1. The total is
    // NumberOfEntries, so the last call reads 4 of 3.
    EXPECT_EQ(positions, (std::vector<std::pair<int, int>>{{2, 3}, {3, 3}, {4, 3}}));
}

TEST_F(PLSTest, ValidOnlyLeavesGapsThatTheReaderSkips)
{
    list.AddFile(Song("a.mp3"));
    // The file exists, but the record carries only its name and so does not count as valid.
    TMPEGAudioData broken;
    broken.FileName = Song("b.mp3");
    list.AddRecord(broken);
    list.AddFile(Song("c.mp3"));
    const std::string file = dir.File("list.pls");
    EXPECT_EQ(list.SavePLS(file, {.ValidOnly = true, .RelativePaths = true}), 0);
    // NumberOfEntries is the highest number, not the count of keys. With 2 here, the reader would
    // stop before file3 and lose c.mp3.
    EXPECT_EQ(ReadWholeFile(file), "[playlist]\r\nfile1=a.mp3\r\nfile3=c.mp3\r\nNumberOfEntries=3\r\n");

    TMPEGAudioList reread;
    EXPECT_EQ(reread.LoadPLS(file), 1);
    EXPECT_EQ(Names(reread), (std::vector<std::string>{Root() + "/a.mp3", Root() + "/c.mp3"}));
}

TEST_F(PLSTest, AppendContinuesTheNumberingAndKeepsOtherSections)
{
    list.AddFile(Song("c.mp3"));
    const std::string file = dir.Write("list.pls", "[playlist]\nFile1=a.mp3\nFile2=b.mp3\nNumberOfEntries=2\nVersion=2\n\n"
                                                   "[other]\nkey=value\n");
    EXPECT_EQ(list.SavePLS(file, {.Append = true, .RelativePaths = true}), 0);
    // The new entry takes number 3, after File2, and goes behind the section's last key but before
    // the blank line. The count changes in place, and Version and the spelling of the old keys
    // stay as they were.
    EXPECT_EQ(ReadWholeFile(file), "[playlist]\r\nFile1=a.mp3\r\nFile2=b.mp3\r\nNumberOfEntries=3\r\nVersion=2\r\n"
                                   "file3=c.mp3\r\n\r\n[other]\r\nkey=value\r\n");
}

TEST_F(PLSTest, ARewrittenFileGetsCrLfLineEnds)
{
    list.AddFile(Song("c.mp3"));
    // LF alone, mixed with CR LF, and a last line without an end.
    const std::string file =
        dir.Write("list.pls", "[other]\nkey=value\r\n\n[playlist]\nFile1=a.mp3\nNumberOfEntries=1\n[last]\nk=v");
    EXPECT_EQ(list.SavePLS(file, {.RelativePaths = true}), 0);
    // The old section is taken out of the middle and the new one written at the end. The last line
    // k=v therefore needs a line end first, or "[playlist]" would be joined to it.
    EXPECT_EQ(ReadWholeFile(file), "[other]\r\nkey=value\r\n\r\n[last]\r\nk=v\r\n[playlist]\r\nfile1=c.mp3\r\n"
                                   "NumberOfEntries=1\r\n");
}

TEST_F(PLSTest, OverwriteReplacesOnlyThePlaylistSection)
{
    list.AddFile(Song("c.mp3"));
    // The old section has more entries than the new one, so a File2 left over would show.
    const std::string file = dir.Write("list.pls", "[other]\r\nkey=value\r\n[playlist]\r\nFile1=a.mp3\r\nFile2=b.mp3\r\n"
                                                   "NumberOfEntries=2\r\n");
    EXPECT_EQ(list.SavePLS(file, {.RelativePaths = true}), 0);
    EXPECT_EQ(ReadWholeFile(file), "[other]\r\nkey=value\r\n[playlist]\r\nfile1=c.mp3\r\nNumberOfEntries=1\r\n");
}

TEST_F(PLSTest, ReadsFileZeroToNumberOfEntriesWithTheINIRules)
{
    const std::string a = Song("lists/a.mp3");
    const std::string b = Song("lists/sub/b.mp3");
    const std::string c = Song("c.mp3");
    // Section and key names match in any letter case, and spaces and quotes around a value are
    // dropped. Records follow the entry numbers, not the lines: File0, FILE1, file3. The empty
    // File2 is skipped, File01 is not taken for File1, and File4 lies beyond NumberOfEntries.
    const std::string file = dir.Write("lists/list.pls", "[Playlist]\r\n"
                                                         "NUMBEROFENTRIES = 3\r\n"
                                                         "file3=\"" + c + "\"\r\n"
                                                         "File0= a.mp3 \r\n"
                                                         "FILE1=sub\\b.mp3\r\n"
                                                         "File2=\r\n"
                                                         "File01=a.mp3\r\n"
                                                         "File4=a.mp3\r\n"
                                                         "Title1=not a file\r\n");
    EXPECT_EQ(list.LoadPLS(file), 2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{a, b, c}));
}

TEST_F(PLSTest, AHugeNumberOfEntriesDoesNotHang)
{
    Song("a.mp3");
    // Trying every number up to 2147483647 would take far too long, so the reader must go by the
    // keys that are there. The lone entry still has to be found at its high number.
    EXPECT_EQ(list.LoadPLS(dir.Write("list.pls", "[playlist]\nNumberOfEntries=2147483647\nFile2000000000=a.mp3\n")), 0);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(PLSTest, TheLastPossibleEntryNumberReachesProgressAsTheLargestPosition)
{
    Song("a.mp3");
    std::vector<std::pair<int, int>> calls;
    list.OnProgress = [&](TMPEGAudio&, const std::string&, int position, int total) {
        calls.emplace_back(position, total);
        return true;
    };
    EXPECT_EQ(list.LoadPLS(dir.Write("list.pls", "[playlist]\nNumberOfEntries=2147483647\nFile2147483647=a.mp3\n")),
              0);
    ASSERT_FALSE(calls.empty());
    // Entry number plus one would overflow an int here, so the position has to stay at INT_MAX.
    // The last call is the playlist's, as the song reports itself before it.
    EXPECT_EQ(calls.back(), std::make_pair(INT_MAX, INT_MAX));
}

TEST_F(PLSTest, CancelAndTheListFilePrompt)
{
    Song("a.mp3");
    list.OnFileError = [](TMPEGAudio&) { return TMsgAnswer::Cancel; };
    EXPECT_EQ(list.LoadPLS(dir.Write("list.pls", "[playlist]\nNumberOfEntries=3\nFile1=missing.mp3\nFile2=a.mp3\n")),
              LoadCancelled);
    // The cancel comes at File1, so File2 is not read although its file exists.
    EXPECT_EQ(list.Count(), 0);

    // Only the handler for records was replaced above; a playlist that cannot be opened still goes
    // to the default prompt, which takes this answer.
    messages.Answer(TMsgAnswer::Ignore);
    const std::string missing = dir.File("missing.pls");
    EXPECT_EQ(list.LoadPLS(missing), LoadFailed);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Error opening file: " + missing + "\r\nNo such file or directory"});
}
