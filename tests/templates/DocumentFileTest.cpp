/*
 * Checks the splitting of text into lines and the replacing of a document on disk, where the new
 * content must arrive whole or the previous file stay as it was. The splitting cases run on
 * strings in memory; the other tests use real files in a TempDir of their own. WriteDocumentLines
 * takes a list of lines at once, while a TDocumentWriter collects AddLine calls that reach the
 * target only with Commit. Several tests count the folder's entries and expect one, so a temporary
 * file left beside the document makes them fail.
 */
#include "templates/DocumentFile.h"

#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace std::string_literals;

namespace {

// The name becomes the suffix of the generated test's name, so it may hold only letters and digits
// and must differ from row to row.
struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, AtEveryKindOfLineEnd)
{
    EXPECT_THAT(SplitTextLines(GetParam().text), ElementsAreArray(GetParam().lines));
}

// Rows with a NUL need the s suffix, as a plain literal would end at the NUL when it becomes a
// std::string. In CrAtNul the CR ends "a" and the NUL ends the text, so the LF behind it adds no
// second line.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLines,
    ::testing::Values(SplitCase{"CrLf", "a\r\nb", {"a", "b"}}, SplitCase{"CrAndLf", "a\rb\n", {"a", "b"}},
                      SplitCase{"EmptyLineKept", "a\n\nb\r\n", {"a", "", "b"}},
                      SplitCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}}, SplitCase{"Empty", "", {}},
                      SplitCase{"OnlyLineEnd", "\r\n", {""}}, SplitCase{"NulEndsText", "a\nb\0c\nd"s, {"a", "b"}},
                      SplitCase{"NulFirst", "\0abc"s, {}}, SplitCase{"CrAtNul", "a\r\0\n"s, {"a"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ReadTextLines, MissingFileOrFolderIsAnError)
{
    TempDir dir;
    // The entry must outlive both failed reads, and the later successful read must replace it, not
    // append to it.
    std::vector<std::string> lines{"untouched"};
    EXPECT_FALSE(ReadTextLines(dir.File("missing.txt"), lines));
    EXPECT_FALSE(ReadTextLines(dir.Path().string(), lines));
    EXPECT_THAT(lines, ElementsAre("untouched"));
    EXPECT_TRUE(ReadTextLines(dir.Write("h.txt", "x\r\ny"), lines));
    EXPECT_THAT(lines, ElementsAre("x", "y"));
}

TEST(WriteDocumentLines, EveryLineEndsWithCrLfAndReplacesTheOldFile)
{
    TempDir dir;
    const std::string path = dir.Write("doc.txt", "an old and much longer document\r\n");
    // Only the end of each entry gets CR LF; the LF inside "two\nlines" passes through unchanged.
    // The shorter text must leave no rest of the longer old document.
    ASSERT_TRUE(WriteDocumentLines(path, {"one", "", "two\nlines"}));
    EXPECT_EQ(ReadWholeFile(path), "one\r\n\r\ntwo\nlines\r\n");
    ASSERT_TRUE(WriteDocumentLines(path, {}));
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file left";
}

TEST(WriteDocumentLines, KeepsPermissionsAndSymbolicLinks)
{
    TempDir dir;
    const std::string target = dir.Write("real.htm", "old\r\n");
    ::chmod(target.c_str(), 0640);
    const std::string link = dir.File("link.htm");
    std::filesystem::create_symlink(target, link);

    // Renaming a new file over the given path would turn the link into a plain file, so the write
    // has to reach the target, and with the target's mode 0640 kept.
    ASSERT_TRUE(WriteDocumentLines(link, {"new"}));

    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadWholeFile(target), "new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(WriteDocumentLines, RefusesWhatCannotBeADocument)
{
    TempDir dir;
    EXPECT_FALSE(WriteDocumentLines(dir.File("no/such/folder/doc.txt"), {"x"}));
    std::filesystem::create_directories(dir.Path() / "folder");
    EXPECT_FALSE(WriteDocumentLines(dir.File("folder"), {"x"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "folder"));
}

// A document many blocks long arrives whole; one left without Commit leaves
// the previous document and no temporary file.
TEST(DocumentWriter, WritesBlocksAndDiscardsWhatIsNotCommitted)
{
    TempDir dir;
    const std::string path = dir.Write("doc.txt", "previous\r\n");
    std::string expected;
    {
        // The inner scope ends the writer without Commit. Its 50000 lines come to more than half a
        // megabyte, so the test does not rest on a few bytes held in memory.
        TDocumentWriter abandoned(path);
        for (int i = 0; i < 50000; ++i)
            abandoned.AddLine("line " + std::to_string(i));
    }
    EXPECT_EQ(ReadWholeFile(path), "previous\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file left";

    TDocumentWriter writer(path);
    for (int i = 0; i < 50000; ++i) {
        writer.AddLine("line " + std::to_string(i));
        expected += "line " + std::to_string(i) + "\r\n";
    }
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReadWholeFile(path), expected);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file left";
}

// A full disk, made with a file size limit: the write fails part way and the
// previous document stays whole.
TEST(WriteDocumentLines, FailedWriteLeavesThePreviousDocument)
{
    TempDir dir;
    const std::string old = "the previous document\r\n";
    const std::string path = dir.Write("doc.txt", old);

    // The default action of SIGXFSZ ends the process; when it is ignored, the write past the limit
    // returns an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again.
    limit.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);

    const std::vector<std::string> lines(1000, std::string(100, 'x'));
    // 1000 lines of 102 bytes make 102000 bytes, far past the limit of 4096. The result is kept
    // and checked after limit and handler are restored, so that nothing else in the process runs
    // under them.
    const bool written = WriteDocumentLines(path, lines);

    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadWholeFile(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "no temporary file left";
}

} // namespace
