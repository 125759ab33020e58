// Names inside playlists, the lines of a playlist text, the safe list file
// writer and the 6-byte real of old catalogues.
#include "sonotool/lists/CatalogueValues.h"
#include "sonotool/lists/ListFileWriter.h"
#include "sonotool/lists/ListPaths.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// Path, line and number rules are checked on plain values, while the writer tests run Open, Write
// and then Commit or Abort on a file in a temporary folder and read the disk back. Replacing
// leaves the old content in place until Commit; appending works on the file itself, so Abort has
// to cut it back. Where the folder cannot be written, the file is replaced in place, and testing
// that as root takes a child process, since root ignores permission bits.
struct ResolveCase {
    const char* name;
    const char* entry;
    const char* expected;
};

class ResolvePlaylistEntryTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolvePlaylistEntryTest, ResolvesAgainstThePlaylistFolder)
{
    EXPECT_EQ(ResolvePlaylistEntry(GetParam().entry, "/home/me/lists/p.m3u"), GetParam().expected);
}

// Backslashes become slashes only if the entry has no forward slash yet: sub\b.mp3 is turned into
// sub/b.mp3, but in x/a\b.mp3 the backslash is part of a Linux name. A drive or network path
// counts as absolute and is not joined to the folder. A colon after more than one letter, as in
// "Artist: Title.mp3", marks no drive.
INSTANTIATE_TEST_SUITE_P(
    Entries, ResolvePlaylistEntryTest,
    testing::Values(ResolveCase{"Relative", "a.mp3", "/home/me/lists/a.mp3"},
                    ResolveCase{"RelativeFolder", "rock/a.mp3", "/home/me/lists/rock/a.mp3"},
                    ResolveCase{"Absolute", "/music/c.mp3", "/music/c.mp3"},
                    ResolveCase{"WindowsRelative", "sub\\b.mp3", "/home/me/lists/sub/b.mp3"},
                    ResolveCase{"WindowsRootRelative", "\\x\\b.mp3", "/x/b.mp3"},
                    ResolveCase{"WindowsDrive", "D:\\c.mp3", "D:/c.mp3"},
                    ResolveCase{"DriveWithSlashes", "e:/music/c.mp3", "e:/music/c.mp3"},
                    ResolveCase{"NetworkPath", "\\\\server\\share\\a.mp3", "//server/share/a.mp3"},
                    ResolveCase{"BackslashInLinuxName", "x/a\\b.mp3", "/home/me/lists/x/a\\b.mp3"},
                    ResolveCase{"ColonInName", "Artist: Title.mp3", "/home/me/lists/Artist: Title.mp3"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(RelativeToFolderTest, RemovesOnlyTheWholeFolderWithLetterCaseCounting)
{
    EXPECT_EQ(RelativeToFolder("/d/Music/Rock/a.mp3", "/d/Music/"), "Rock/a.mp3");
    EXPECT_EQ(RelativeToFolder("/d/MUSIC/Rock/a.mp3", "/d/Music/"), "/d/MUSIC/Rock/a.mp3");
    EXPECT_EQ(RelativeToFolder("/e/b.mp3", "/d/Music/"), "/e/b.mp3");
    // The slash at the end of the folder belongs to the comparison. It keeps Musical from matching
    // Music, and leaves the folder's own name without a slash, below, as it is.
    EXPECT_EQ(RelativeToFolder("/d/Musical/a.mp3", "/d/Music/"), "/d/Musical/a.mp3");
    EXPECT_EQ(RelativeToFolder("/d/Music", "/d/Music/"), "/d/Music");
}

TEST(SplitPlaylistLinesTest, EveryLineEndCountsAndTheTextEndsAtAZeroByte)
{
    using Lines = std::vector<std::string_view>;
    EXPECT_EQ(SplitPlaylistLines("a\r\nb\rc\nd"), (Lines{"a", "b", "c", "d"}));
    // An empty line between others is kept, but the line end that closes the text starts no
    // further line.
    EXPECT_EQ(SplitPlaylistLines("a\r\n\r\nb\r\n"), (Lines{"a", "", "b"}));
    // LF followed by CR is two line ends, unlike CR LF, which is one.
    EXPECT_EQ(SplitPlaylistLines("\n\r"), (Lines{"", ""}));
    // The length is given because a view made from the literal alone would stop at the zero byte.
    // It takes in the nine characters and the literal's closing zero. The b before the first zero
    // is still a line; c and d are dropped.
    EXPECT_EQ(SplitPlaylistLines(std::string_view("a\r\nb\0c\r\nd", 10)), (Lines{"a", "b"}));
    EXPECT_EQ(SplitPlaylistLines(" a \r\n"), (Lines{" a "}));
    EXPECT_EQ(SplitPlaylistLines("\xEF\xBB\xBF#EXTM3U\r\na"), (Lines{"#EXTM3U", "a"}));
    EXPECT_TRUE(SplitPlaylistLines("").empty());
}

class ListFileWriterTest : public testing::Test {
protected:
    // Files in the folder other than the given one: leftovers of a temporary file.
    int OtherFiles(const std::string& name) const
    {
        int count = 0;
        // Does not descend into subfolders, so it finds only leftovers placed beside the list
        // file.
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (entry.path().filename() != name)
                ++count;
        return count;
    }

    TempDir dir;
};

TEST_F(ListFileWriterTest, ReplacesTheFileOnlyOnCommit)
{
    const std::string file = dir.Write("list.m3u", "old content\r\n");
    TListFileWriter writer;
    ASSERT_TRUE(writer.Open(file, false));
    EXPECT_FALSE(writer.Appending());
    ASSERT_TRUE(writer.Write("new\r\n"));
    // Read between Write and Commit: until then anyone opening the list still sees the old
    // content.
    EXPECT_EQ(ReadWholeFile(file), "old content\r\n");
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReadWholeFile(file), "new\r\n");
    EXPECT_EQ(OtherFiles("list.m3u"), 0);
}

TEST_F(ListFileWriterTest, AbortLeavesTheOldFileAndNoTemporaryFile)
{
    const std::string file = dir.Write("list.m3u", "old content\r\n");
    {
        TListFileWriter writer;
        ASSERT_TRUE(writer.Open(file, false));
        writer.Write("partial");
        writer.Abort();
    }
    {
        // The inner scope ends the writer's life before the checks below, so its destructor has
        // already cleaned up.
        TListFileWriter dropped;  // never committed: destroyed like an abort
        ASSERT_TRUE(dropped.Open(file, false));
        dropped.Write("partial");
    }
    EXPECT_EQ(ReadWholeFile(file), "old content\r\n");
    EXPECT_EQ(OtherFiles("list.m3u"), 0);
}

TEST_F(ListFileWriterTest, AppendAddsAtTheEndAndAbortCutsBackToTheOldLength)
{
    const std::string file = dir.Write("list.m3u", "one\r\n");
    {
        TListFileWriter writer;
        ASSERT_TRUE(writer.Open(file, true));
        EXPECT_TRUE(writer.Appending());
        // "one\r\n" is 5 bytes, the length an Abort would cut back to. In the second block it is
        // 10.
        EXPECT_EQ(writer.OldSize(), 5);
        writer.Write("two\r\n");
        ASSERT_TRUE(writer.Commit());
    }
    EXPECT_EQ(ReadWholeFile(file), "one\r\ntwo\r\n");
    {
        TListFileWriter writer;
        ASSERT_TRUE(writer.Open(file, true));
        writer.Write(std::string(200000, 'x'));  // more than the buffer: bytes reach the file
        writer.Abort();
    }
    EXPECT_EQ(ReadWholeFile(file), "one\r\ntwo\r\n");
}

TEST_F(ListFileWriterTest, AppendToAMissingFileCreatesIt)
{
    const std::string file = dir.File("new.m3u");
    TListFileWriter writer;
    ASSERT_TRUE(writer.Open(file, true));
    // With no old file there is nothing to append to, so the writer treats the request as a new
    // file.
    EXPECT_FALSE(writer.Appending());
    writer.Write("a\r\n");
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReadWholeFile(file), "a\r\n");
}

TEST_F(ListFileWriterTest, AReplacedFileKeepsItsPermissions)
{
    const std::string file = dir.Write("list.m3u", "old");
    // Mode 0640 differs from the 0600 usual for temporary files and the 0644 usual for new ones,
    // so neither can pass by accident.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    TListFileWriter writer;
    ASSERT_TRUE(writer.Open(file, false));
    writer.Write("new");
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ListFileWriterTest, AReplacedFileKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const std::string file = dir.Write("list.m3u", "old");
    // A bare number is used, so no account with that id has to exist.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ::chmod(file.c_str(), 0640);
    TListFileWriter writer;
    ASSERT_TRUE(writer.Open(file, false));
    writer.Write("new");
    ASSERT_TRUE(writer.Commit());
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadWholeFile(file), "new");
}

// Runs body as a user who may not write the folder "shared" of dir but may
// write the files in it: as nobody in a child process when this is root, else
// as this user with the folder made read-only. Gives body's result.
int InReadOnlyFolder(const TempDir& dir, const std::vector<std::string>& files,
                     const std::function<int(const std::string& folder)>& body)
{
    const std::string folder = dir.File("shared");
    fs::create_directory(folder);
    for (const std::string& name : files)
        dir.Write("shared/" + name, "old long content\r\n");
    // The files keep their own write permission; only creating, renaming and deleting in the
    // folder is barred. The mode is put back afterwards so that the folder can be emptied.
    if (::geteuid() != 0) {
        ::chmod(folder.c_str(), 0555);
        const int result = body(folder);
        ::chmod(folder.c_str(), 0755);
        return result;
    }
    ::chmod(dir.Path().c_str(), 0755);
    // Only the files change owner. The folder stays with root, so the other user may write them
    // but not create anything beside them. The parent folder was opened above so that this user
    // can reach the path. The (void)! quiets the warning about an unused result.
    for (const std::string& name : files)
        (void)!::chown((folder + "/" + name).c_str(), 65534, 65534);
    // Giving up root cannot be undone within a process, so a child does it and the test itself
    // stays root.
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // Groups go first and the user last, because after setuid the process may no longer change
        // its groups. Leaving through _exit keeps the child from running the parent's destructors
        // and deleting the folder. Code 99 is reserved for this failure, so body must not return
        // it.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(99);
        ::_exit(body(folder));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(dir.Path().c_str(), 0700);
    // A child ended by a signal has no exit code and gives -1, which the caller's assertion
    // rejects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ListFileWriterTest, AWritableFileInAFolderThatIsNotIsWrittenInPlace)
{
    // The steps report by number, since a failed expectation inside the child would be recorded in
    // the child's memory and lost to the parent.
    const int result = InReadOnlyFolder(dir, {"short.m3u", "kept.m3u"}, [](const std::string& folder) {
        // The new text has 5 bytes and the old one 18, so writing in place must also cut off the
        // 13 left over.
        TListFileWriter shorter;
        if (!shorter.Open(folder + "/short.m3u", false) || !shorter.Write("new\r\n") || !shorter.Commit())
            return 1;
        TListFileWriter failed;
        if (!failed.Open(folder + "/kept.m3u", false))
            return 2;
        failed.Write(std::string(200000, 'x'));  // more than the buffer: bytes reach the file
        // The old bytes have been overwritten by now, so Abort has to put them back and not merely
        // shorten the file.
        failed.Abort();
        TListFileWriter created;  // a new file cannot be made in that folder
        if (created.Open(folder + "/missing.m3u", false))
            return 3;
        return 0;
    });
    if (result == 99)
        GTEST_SKIP() << "cannot change to an unprivileged user";
    ASSERT_EQ(result, 0);
    EXPECT_EQ(ReadWholeFile(dir.File("shared/short.m3u")), "new\r\n");
    EXPECT_EQ(ReadWholeFile(dir.File("shared/kept.m3u")), "old long content\r\n");
    EXPECT_FALSE(fs::exists(dir.File("shared/missing.m3u")));
    // The two are short.m3u and kept.m3u; the empty braces make the end iterator.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.File("shared")), {}), 2) << "no temporary file left";
}

TEST_F(ListFileWriterTest, ReplacingThroughASymbolicLinkKeepsTheLink)
{
    const std::string target = dir.Write("real.m3u", "old");
    const std::string link = dir.File("link.m3u");
    fs::create_symlink(target, link);
    TListFileWriter writer;
    // Renaming a temporary file over the link would turn the link into a plain file, so the writer
    // has to work on its target.
    ASSERT_TRUE(writer.Open(link, false));
    writer.Write("new");
    ASSERT_TRUE(writer.Commit());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(target), "new");
}

TEST_F(ListFileWriterTest, RefusesAMissingFolderAndAFolderAsFile)
{
    TListFileWriter missing;
    EXPECT_FALSE(missing.Open(dir.File("no/such/list.m3u"), false));
    fs::create_directory(dir.File("folder"));
    TListFileWriter folder;
    EXPECT_FALSE(folder.Open(dir.File("folder"), false));
}

TEST_F(ListFileWriterTest, AFailedWriteIsReportedByCommit)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    TListFileWriter writer;
    // This device can be opened but fails each write as if the disk were full. Append mode makes
    // the writer use the device itself instead of a temporary file beside it.
    ASSERT_TRUE(writer.Open("/dev/full", true));
    // The result is ignored on purpose: 1000 bytes may still sit in the buffer, so the error can
    // first show when Commit flushes them.
    writer.Write(std::string(1000, 'x'));
    EXPECT_FALSE(writer.Commit());
}

struct RealCase {
    const char* name;
    // The first byte is the exponent, offset by 129. The other five hold the 39-bit fraction,
    // lowest byte first, with the sign in the top bit of the last.
    unsigned char bytes[6];
    double expected;
};

class Real48Test : public testing::TestWithParam<RealCase> {};

TEST_P(Real48Test, DecodesToThePrecisionOf39Bits)
{
    // For 44.1 the lowest fraction bit is worth 32 / 2^39, about 6e-11, so the tolerance allows
    // for rounding but still notices a lost lowest byte, which would shift the value by about
    // 6e-9.
    EXPECT_NEAR(Real48ToDouble(GetParam().bytes), GetParam().expected, 1e-9);
}

// An exponent byte of 0 means zero whatever the fraction holds. For -2.5, 0x82 gives 2^1 and 0xA0
// gives the sign and a fraction of 0.25, so -(1.25 * 2). The last two rows share a fraction and
// differ by one in the exponent, hence 44.1 and half of it.
INSTANTIATE_TEST_SUITE_P(
    Values, Real48Test,
    testing::Values(RealCase{"Zero", {0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}, 0.0},
                    RealCase{"One", {0x81, 0, 0, 0, 0, 0}, 1.0},
                    RealCase{"Half", {0x80, 0, 0, 0, 0, 0}, 0.5},
                    RealCase{"MinusTwoAndAHalf", {0x82, 0, 0, 0, 0, 0xA0}, -2.5},
                    RealCase{"FortyEight", {0x86, 0, 0, 0, 0, 0x40}, 48.0},
                    RealCase{"FortyFourPointOne", {0x86, 0x66, 0x66, 0x66, 0x66, 0x30}, 44.1},
                    RealCase{"TwentyTwoPointZeroFive", {0x85, 0x66, 0x66, 0x66, 0x66, 0x30}, 22.05}),
    [](const auto& p) { return std::string(p.param.name); });
