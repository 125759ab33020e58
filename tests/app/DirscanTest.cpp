// The folder walk: wildcard matching, which files are reported in which
// order, stopping, folders that cannot be listed and symbolic links.
#include "app/core/Dirscan.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The name becomes part of the test's name through the lambda that ends the instantiation, so it
// must be unique in the list and hold only letters, digits and underscores.
struct MatchCase {
    const char* name;
    const char* file;
    const char* pattern;
    bool matches;
};

class PatternMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(PatternMatch, AsTheFolderDialogNeedsIt)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(MatchesPattern(c.file, c.pattern), c.matches) << c.file << " against " << c.pattern;
}

// Two rows show rules beyond plain wildcards: "*.*" takes README and "song.*" takes song, though
// neither name has a dot. In StarBacktracks the star first stands for nothing, "bc" fits and then
// b meets d; only when the star takes "bc" does the final "bcd" fit. In EightBitBytes the question
// mark takes the single byte C3, so matching goes by bytes, not by UTF-8 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternMatch,
    ::testing::Values(MatchCase{"Mp3", "song.mp3", "*.mp?", true}, MatchCase{"Mp2", "song.mp2", "*.mp?", true},
                      MatchCase{"Mpg", "song.mpg", "*.mp?", true},
                      MatchCase{"UpperCaseName", "SONG.MP3", "*.mp?", true},
                      MatchCase{"UpperCasePattern", "song.m3u", "*.M3U", true},
                      MatchCase{"QuestionMarkNeedsOneByte", "song.mp", "*.mp?", false},
                      MatchCase{"LongerExtension", "song.mp3x", "*.mp?", false},
                      MatchCase{"NoDotBeforeExtension", "mp3", "*.mp?", false},
                      MatchCase{"SeveralDots", "a.b.c.mp3", "*.mp?", true},
                      MatchCase{"OtherExtension", "list.m3u", "*.m3d", false},
                      MatchCase{"Catalogue", "all.m3d", "*.m3d", true},
                      MatchCase{"AllWithExtension", "notes.txt", "*.*", true},
                      MatchCase{"AllWithoutDot", "README", "*.*", true},
                      MatchCase{"AllHidden", ".profile", "*.*", true},
                      MatchCase{"BaseDotStarWithoutExtension", "song", "song.*", true},
                      MatchCase{"BaseDotStarOtherBase", "songs", "song.*", false},
                      MatchCase{"StarBacktracks", "abcbcd", "a*bcd", true},
                      MatchCase{"StarNoMatch", "abc", "a*d", false},
                      MatchCase{"StarAlone", "anything at all", "*", true},
                      MatchCase{"EightBitBytes", "\xC3\xA9t\xC3\xA9.mp3", "?\xA9*.mp3", true},
                      MatchCase{"Exact", "cover.jpg", "cover.jpg", true}),
    [](const auto& row) { return std::string(row.param.name); });

// Every report as the file's full name.
std::vector<std::string> Scan(const std::string& folder, const std::string& pattern, bool withSubfolders)
{
    std::vector<std::string> found;
    // Names are kept in the order of the reports, so callers that compare the result check the
    // order as well as the set.
    ScanFolder(folder, pattern, withSubfolders, [&](const std::string& dir, const TDirEntry& entry) {
        // The full name is built by plain joining, which works only if the reported folder ends
        // with a slash.
        EXPECT_TRUE(dir.ends_with('/')) << dir;
        found.push_back(dir + entry.Name);
        return true;
    });
    return found;
}

// A small music tree; "x.mp3" and "sub" are folders.
class ScanTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The files are written out of order, b.mp3 before a.mp3, so the sorted results the tests
        // expect cannot simply echo the order of creation.
        for (const char* name : {"b.mp3", "a.mp3", ".hidden.mp3", "notes.txt", "README", "z.MP3", "x.mp3/inner.mp3",
                                 "sub/zz.mp3", "sub/c.mp2", "sub/e.m3u", "sub/deep/d.mpg", "sub/deep/all.m3d"})
            dir.Write(name, "data");
    }

    std::string Root() const { return dir.Path().string(); }
    // Turns names relative to the root into full names and keeps their order. The root must come
    // without a trailing slash, as one is put in here.
    std::vector<std::string> Full(const std::vector<std::string>& names) const
    {
        std::vector<std::string> full;
        for (const std::string& name : names)
            full.push_back(Root() + "/" + name);
        return full;
    }

    // GoogleTest builds a new fixture object for each test, so a test may delete, replace or lock
    // parts of the tree without disturbing the others.
    TempDir dir;
};

struct TreeCase {
    const char* name;
    const char* pattern;
    bool withSubfolders;
    std::vector<std::string> expected;  // relative to the tree's root
};

// The parameter comes in through WithParamInterface because ScanTree already derives from Test;
// TestWithParam would bring in a second Test base.
class ScanTreeCases : public ScanTree, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(ScanTreeCases, ReportsMatchingFilesFolderBeforeSubfolders)
{
    const TreeCase& c = GetParam();
    EXPECT_EQ(Scan(Root(), c.pattern, c.withSubfolders), Full(c.expected));
}

// Within a folder names are expected in byte order: the dot of .hidden.mp3, then the capital R of
// README, then the small letters. Subfolders follow depth first, so everything under sub, sub/deep
// included, comes before x.mp3/inner.mp3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanTreeCases,
    ::testing::Values(
        // The folder x.mp3 matches but is never reported; hidden files are.
        TreeCase{"MpegTopOnly", "*.mp?", false, {".hidden.mp3", "a.mp3", "b.mp3", "z.MP3"}},
        // sub's own files (zz.mp3 too) come before those of sub/deep.
        TreeCase{"MpegWithSubfolders",
                 "*.mp?",
                 true,
                 {".hidden.mp3", "a.mp3", "b.mp3", "z.MP3", "sub/c.mp2", "sub/zz.mp3", "sub/deep/d.mpg",
                  "x.mp3/inner.mp3"}},
        TreeCase{"PlaylistsOnlyBelow", "*.m3u", true, {"sub/e.m3u"}},
        TreeCase{"PlaylistsTopOnly", "*.m3u", false, {}},
        TreeCase{"NoMatch", "*.flac", true, {}},
        TreeCase{"AllFiles",
                 "*.*",
                 true,
                 {".hidden.mp3", "README", "a.mp3", "b.mp3", "notes.txt", "z.MP3", "sub/c.mp2", "sub/e.m3u",
                  "sub/zz.mp3", "sub/deep/all.m3d", "sub/deep/d.mpg", "x.mp3/inner.mp3"}},
        TreeCase{"EmptyPatternIsAllFiles",
                 "",
                 false,
                 {".hidden.mp3", "README", "a.mp3", "b.mp3", "notes.txt", "z.MP3"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ScanTree, TrailingSlashMakesNoDifference)
{
    // The full names are compared, so a doubled slash after the root would fail here too.
    EXPECT_EQ(Scan(Root() + "/", "*.mp?", true), Scan(Root(), "*.mp?", true));
}

TEST_F(ScanTree, EntriesCarryTheirAttributes)
{
    std::vector<std::pair<std::string, int>> seen;
    ScanFolder(Root(), "*.mp3", false, [&](const std::string&, const TDirEntry& entry) {
        seen.emplace_back(entry.Name, entry.Attr);
        return true;
    });
    // An assertion that ends the test, because the lines below index into the list. The four are
    // .hidden.mp3, a.mp3, b.mp3 and z.MP3.
    ASSERT_EQ(seen.size(), 4u);
    // The whole value is compared: the dot file has 2 on top of the 32 that a.mp3 has alone, 34 in
    // all, and any further bit would fail.
    EXPECT_EQ(seen[0], (std::pair<std::string, int>{".hidden.mp3", 2 | 32}));
    EXPECT_EQ(seen[1], (std::pair<std::string, int>{"a.mp3", 32}));
}

TEST_F(ScanTree, FalseFromTheCallbackStopsTheWholeScan)
{
    // Stop at the first file of sub: nothing of sub/deep or x.mp3 follows.
    std::vector<std::string> found;
    ScanFolder(Root(), "*.mp?", true, [&](const std::string& folder, const TDirEntry& entry) {
        found.push_back(folder + entry.Name);
        // The name is stored before the answer is given, so c.mp2 itself is still in the list. The
        // false must end both the current folder, where zz.mp3 is next, and the walk through the
        // folders still waiting.
        return entry.Name != "c.mp2";
    });
    EXPECT_EQ(found, Full({".hidden.mp3", "a.mp3", "b.mp3", "z.MP3", "sub/c.mp2"}));
}

TEST_F(ScanTree, EmptyFolderMeansTheCurrentDirectory)
{
    const fs::path before = fs::current_path();
    // The working directory belongs to the whole process, so it is put back right after the scan,
    // before later tests run and before the tree is removed.
    fs::current_path(dir.Path() / "sub");
    const std::vector<std::string> found = Scan("", "*.mp?", false);
    fs::current_path(before);
    // The expected names start with the root's path, so an empty folder name has to be reported as
    // the path of the working directory, not as a relative one.
    EXPECT_EQ(found, Full({"sub/c.mp2", "sub/zz.mp3"}));
}

TEST_F(ScanTree, SymbolicLinksToFoldersAreNeitherReportedNorEntered)
{
    // A link back to the root would loop for ever if it were followed.
    fs::create_directory_symlink(dir.Path(), dir.Path() / "sub" / "loop.mp3");
    // The name "linked" does not fit the pattern, but entering it would report linked/inner.mp3.
    // The link loop.mp3 does fit, so it would show up if links to folders were reported as files.
    fs::create_directory_symlink(dir.Path() / "x.mp3", dir.Path() / "linked");
    // A link to a file counts as a file and is reported under its own name, not its target's.
    fs::create_symlink(dir.Path() / "a.mp3", dir.Path() / "sub" / "alias.mp3");
    EXPECT_EQ(Scan(Root(), "*.mp?", true),
              Full({".hidden.mp3", "a.mp3", "b.mp3", "z.MP3", "sub/alias.mp3", "sub/c.mp2", "sub/zz.mp3",
                    "sub/deep/d.mpg", "x.mp3/inner.mp3"}));
}

TEST_F(ScanTree, GivenFolderMayItselfBeALink)
{
    TempDir other;
    fs::create_directory_symlink(dir.Path() / "sub", other.Path() / "music");
    const std::string link = other.Path().string() + "/music";
    // Links are passed over only when met during the walk; the starting folder is followed, and
    // the reports keep the link's path instead of the target's.
    EXPECT_EQ(Scan(link, "*.mp?", false),
              (std::vector<std::string>{link + "/c.mp2", link + "/zz.mp3"}));
}

TEST(ScanFolderFailures, MissingFolderYieldsNothing)
{
    TempDir dir;
    EXPECT_TRUE(Scan(dir.File("absent"), "*.*", true).empty());
    // A file is no folder.
    EXPECT_TRUE(Scan(dir.Write("song.mp3", "data"), "*.*", true).empty());
}

TEST_F(ScanTree, UnreadableSubfolderIsSkippedAndTheScanGoesOn)
{
    fs::permissions(dir.Path() / "sub", fs::perms::none);
    // A process with root's rights can read the folder despite its permissions, which would leave
    // nothing to test.
    if (::access((dir.Path() / "sub").c_str(), R_OK) == 0)
        GTEST_SKIP() << "running with rights that read any folder";
    const std::vector<std::string> found = Scan(Root(), "*.mp?", true);
    // Access is given back before the comparison, so that the folder can be cleared away with the
    // rest of the tree.
    fs::permissions(dir.Path() / "sub", fs::perms::owner_all);
    // x.mp3 comes after sub in the walk, so its inner.mp3 proves that the scan went on past the
    // unreadable folder.
    EXPECT_EQ(found, Full({".hidden.mp3", "a.mp3", "b.mp3", "z.MP3", "x.mp3/inner.mp3"}));
}

TEST_F(ScanTree, SubfolderGoneBeforeItsTurnIsSkipped)
{
    // Listed with the root, removed before the walk reaches it.
    std::vector<std::string> found;
    ScanFolder(Root(), "*.mp?", true, [&](const std::string& folder, const TDirEntry& entry) {
        // The list is empty only at the first report, .hidden.mp3, while the root's own files are
        // still being reported and sub is yet to be entered.
        if (found.empty())
            fs::remove_all(dir.Path() / "sub");
        found.push_back(folder + entry.Name);
        return true;
    });
    EXPECT_EQ(found, Full({".hidden.mp3", "a.mp3", "b.mp3", "z.MP3", "x.mp3/inner.mp3"}));
}

TEST_F(ScanTree, SubfolderSwappedForALinkIsNotEntered)
{
    TempDir other;
    other.Write("elsewhere.mp3", "data");
    std::vector<std::string> found;
    ScanFolder(Root(), "*.mp?", true, [&](const std::string& folder, const TDirEntry& entry) {
        if (found.empty()) {
            fs::remove_all(dir.Path() / "sub");
            // The link takes over the name of a folder that was real when the root was listed.
            // Trusting that earlier listing would report sub/elsewhere.mp3, so the kind of entry
            // must be checked again on entering.
            fs::create_directory_symlink(other.Path(), dir.Path() / "sub");
        }
        found.push_back(folder + entry.Name);
        return true;
    });
    EXPECT_EQ(found, Full({".hidden.mp3", "a.mp3", "b.mp3", "z.MP3", "x.mp3/inner.mp3"}));
}

TEST(ScanFolderCallback, EmptyCallbackIsNeverCalled)
{
    // A file that matches and a subfolder: calling the empty callback for
    // either would throw std::bad_function_call.
    TempDir dir;
    dir.Write("a.mp3", "data");
    dir.Write("sub/b.mp3", "data");
    // With no callback there are no reports to compare, so the absence of an exception is all that
    // is checked.
    EXPECT_NO_THROW(ScanFolder(dir.Path().string(), "*.*", true, TScanCallback{}));
}

} // namespace
