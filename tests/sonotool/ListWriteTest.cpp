// The save loop under every list format: relative names, valid-only,
// stopping, append, an empty list and refused files give the same outcome
// in M3U, PLS and catalogue form.
#include "sonotool/audio/FileFacts.h"
#include "sonotool/lists/Catalogue.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
// A test parameter, so that one case runs through the three save methods and a difference between
// them shows up under its own test name.
enum class Format { M3U, PLS, Catalogue };

// Hides which method writes the format, so the tests state one expected result for the three. Only
// the catalogue needs extra data, a head with a title.
int Save(TMPEGAudioList& list, Format format, const std::string& file, const TListSaveOptions& options)
{
    switch (format) {
    case Format::M3U: return list.SaveM3U(file, options);
    case Format::PLS: return list.SavePLS(file, options);
    default: return list.SaveCatalogue(file, CatalogueInfoWithTitle("Songs"), options);
    }
}

// A catalogue as text: "head" for each head found and one line per record's name.
std::string CatalogueText(const std::string& bytes)
{
    std::istringstream in(bytes);
    TCatalogueReader reader(in);
    // Gives a text that no case expects, so a damaged catalogue fails the comparison with a
    // readable message.
    if (reader.State() != TCatalogueReader::TState::Whole)
        return "not a whole catalogue";
    std::string text = "head\r\n";
    TListEntry entry;
    while (reader.Next(entry))
        text += entry.Record.FileName.Str() + "\r\n";
    return text;
}

// An invalid song differs from a valid one in its file size of 0 alone, which is what ValidOnly
// goes by here.
TMPEGAudioData Song(const std::string& fileName, bool valid = true)
{
    TMPEGAudioData data;
    data.TagId = "TAG";
    data.FileName = fileName;
    data.FileSize = valid ? 4000 : 0;
    data.Version = 1;
    data.Layer = 3;
    data.SampleRate = 44100;
    data.BitRate = 128;
    data.FileDate = PackDosDateTime(2001, 2, 3, 4, 5, 6);
    return data;
}

// One expected outcome in three notations. The result applies to both saves when twice is set.
struct WriteCase {
    const char* name;
    TListSaveOptions options;
    int stopAfter;       // OnSaveProgress says stop at this position; 0: never
    bool secondInvalid;  // the second of three records is not valid
    bool twice;          // saved twice into the same file
    int result;
    std::string m3u, pls, catalogue;
};

// The folder is made anew for each test and its path is known only then, so the song names are put
// together in the test body from Root().
class ListWriteTest : public testing::TestWithParam<std::tuple<WriteCase, Format>> {
protected:
    std::string Root() const { return dir.Path().string(); }
    TempDir dir;
};
} // namespace

TEST_P(ListWriteTest, WritesTheRecordsAsTheOptionsSay)
{
    const auto& [c, format] = GetParam();
    TMPEGAudioList list;
    // Two files lie below the folder of the list and one elsewhere. Relative names can shorten the
    // first two; the third must stay absolute.
    list.AddRecord(Song(Root() + "/a.mp3"));
    list.AddRecord(Song(Root() + "/sub/b.mp3", !c.secondInvalid));
    list.AddRecord(Song("/elsewhere/c.mp3"));
    // The callback answers true to go on. With stopAfter 1 it accepts position 1 and refuses
    // position 2, so one record is written.
    if (c.stopAfter > 0)
        list.OnSaveProgress = [&c](TMPEGAudio&, int position) { return position <= c.stopAfter; };
    const std::string file = dir.File(format == Format::M3U ? "list.m3u" : format == Format::PLS ? "list.pls" : "list.m3d");
    EXPECT_EQ(Save(list, format, file, c.options), c.result);
    if (c.twice) {
        EXPECT_EQ(Save(list, format, file, c.options), c.result);
    }
    const std::string bytes = ReadWholeFile(file);
    switch (format) {
    case Format::M3U: EXPECT_EQ(bytes, c.m3u); break;
    case Format::PLS: EXPECT_EQ(bytes, c.pls); break;
    case Format::Catalogue: EXPECT_EQ(CatalogueText(bytes), c.catalogue); break;
    }
}

// PLS keeps list positions as entry numbers. Leaving out the invalid second song gives file1 and
// file3 with NumberOfEntries=3, and a stopped save also keeps the 3. Appending goes on from the
// old number: positions 1 and 3 become 3 + 1 = file4 and 3 + 3 = file6, and NumberOfEntries
// changes to 6 in its old place. M3U and catalogue carry no numbers and simply grow, the catalogue
// without a second head.
INSTANTIATE_TEST_SUITE_P(
    Options, ListWriteTest,
    testing::Combine(
        testing::Values(
            WriteCase{"RelativeNamesInsideTheFolder", {.RelativePaths = true}, 0, false, false, 0,
                      "a.mp3\r\nsub/b.mp3\r\n/elsewhere/c.mp3\r\n",
                      "[playlist]\r\nfile1=a.mp3\r\nfile2=sub/b.mp3\r\nfile3=/elsewhere/c.mp3\r\nNumberOfEntries=3\r\n",
                      "head\r\na.mp3\r\nsub/b.mp3\r\n/elsewhere/c.mp3\r\n"},
            WriteCase{"ValidOnlyLeavesOutTheInvalid", {.ValidOnly = true, .RelativePaths = true}, 0, true, false, 0,
                      "a.mp3\r\n/elsewhere/c.mp3\r\n",
                      "[playlist]\r\nfile1=a.mp3\r\nfile3=/elsewhere/c.mp3\r\nNumberOfEntries=3\r\n",
                      "head\r\na.mp3\r\n/elsewhere/c.mp3\r\n"},
            WriteCase{"StoppingKeepsWhatWasWritten", {.RelativePaths = true}, 1, false, false, SaveCancelled,
                      "a.mp3\r\n", "[playlist]\r\nfile1=a.mp3\r\nNumberOfEntries=3\r\n", "head\r\na.mp3\r\n"},
            WriteCase{"ReplacingTwiceWritesOnce", {.RelativePaths = true}, 0, false, true, 0,
                      "a.mp3\r\nsub/b.mp3\r\n/elsewhere/c.mp3\r\n",
                      "[playlist]\r\nfile1=a.mp3\r\nfile2=sub/b.mp3\r\nfile3=/elsewhere/c.mp3\r\nNumberOfEntries=3\r\n",
                      "head\r\na.mp3\r\nsub/b.mp3\r\n/elsewhere/c.mp3\r\n"},
            WriteCase{"AppendingTwiceAddsAfterTheFirst", {.Append = true, .ValidOnly = true, .RelativePaths = true}, 0,
                      true, true, 0, "a.mp3\r\n/elsewhere/c.mp3\r\na.mp3\r\n/elsewhere/c.mp3\r\n",
                      "[playlist]\r\nfile1=a.mp3\r\nfile3=/elsewhere/c.mp3\r\nNumberOfEntries=6\r\nfile4=a.mp3\r\n"
                      "file6=/elsewhere/c.mp3\r\n",
                      "head\r\na.mp3\r\n/elsewhere/c.mp3\r\na.mp3\r\n/elsewhere/c.mp3\r\n"}),
        testing::Values(Format::M3U, Format::PLS, Format::Catalogue)),
    [](const auto& row) {
        // The format becomes part of the name because the same case name occurs three times and
        // test names must be unique.
        const Format format = std::get<1>(row.param);
        return std::string(std::get<0>(row.param).name) +
               (format == Format::M3U ? "_M3U" : format == Format::PLS ? "_PLS" : "_Catalogue");
    });

class ListWriteRefusalTest : public testing::TestWithParam<Format> {
protected:
    TempDir dir;
};

// Saving nothing counts as success, but it may neither create a file nor empty one that exists.
TEST_P(ListWriteRefusalTest, AnEmptyListWritesNothing)
{
    TMPEGAudioList empty;
    EXPECT_EQ(Save(empty, GetParam(), dir.File("new"), {}), 0);
    EXPECT_FALSE(fs::exists(dir.File("new")));
    const std::string old = dir.Write("old", "old bytes");
    EXPECT_EQ(Save(empty, GetParam(), old, {}), 0);
    EXPECT_EQ(ReadWholeFile(old), "old bytes");
}

TEST_P(ListWriteRefusalTest, FilesThatCannotBeWrittenAreLeftAsTheyWere)
{
    TMPEGAudioList list;
    list.AddRecord(Song("/music/a.mp3"));
    EXPECT_EQ(Save(list, GetParam(), dir.File("no/such/folder/list"), {}), SaveFailed);
    fs::create_directory(dir.File("folder"));
    // The target is a folder, which can be opened neither for replacing nor for appending.
    EXPECT_EQ(Save(list, GetParam(), dir.File("folder"), {}), SaveFailed);
    EXPECT_EQ(Save(list, GetParam(), dir.File("folder"), {.Append = true}), SaveFailed);
    // A write-protected file is neither replaced nor appended to.
    const std::string locked = dir.Write("locked", "[playlist]\r\nfile1=old.mp3\r\nNumberOfEntries=1\r\n");
    ::chmod(locked.c_str(), 0444);
    // On Linux, renaming a new file over this one would need write permission on the folder only,
    // so a replacing save has to respect the protection of the file itself.
    EXPECT_EQ(Save(list, GetParam(), locked, {}), SaveFailed);
    EXPECT_EQ(Save(list, GetParam(), locked, {.Append = true}), SaveFailed);
    EXPECT_EQ(ReadWholeFile(locked), "[playlist]\r\nfile1=old.mp3\r\nNumberOfEntries=1\r\n");
    // On Linux this device can be opened, but writing to it fails for lack of space. It reaches
    // the case where the error comes after the file was opened.
    if (fs::exists("/dev/full")) {
        EXPECT_EQ(Save(list, GetParam(), "/dev/full", {.Append = true}), SaveFailed);
    }
}

// A replacing write stopped part way: by default the records before the stop
// stay written; whole-or-nothing leaves the old file as it was.
TEST_P(ListWriteRefusalTest, AStoppedWholeOrNothingWriteLeavesTheOldFile)
{
    TMPEGAudioList list;
    list.AddRecord(Song("/music/a.mp3"));
    list.AddRecord(Song("/music/b.mp3"));
    // Goes on at position 1 and stops at 2, so the save has something written by the time it is
    // cancelled.
    list.OnSaveProgress = [](TMPEGAudio&, int position) { return position < 2; };
    const std::string old = dir.Write("old", "old bytes");
    EXPECT_EQ(Save(list, GetParam(), old, {.WholeOrNothing = true}), SaveCancelled);
    EXPECT_EQ(ReadWholeFile(old), "old bytes");
    // One entry in the folder means that no temporary file was left behind by the cancelled save.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    // The same stop without the option: the result is the same, but the old content is gone.
    EXPECT_EQ(Save(list, GetParam(), old, {}), SaveCancelled);
    EXPECT_NE(ReadWholeFile(old), "old bytes");
}

INSTANTIATE_TEST_SUITE_P(Formats, ListWriteRefusalTest, testing::Values(Format::M3U, Format::PLS, Format::Catalogue),
                         [](const auto& row) {
                             return std::string(row.param == Format::M3U   ? "M3U"
                                                : row.param == Format::PLS ? "PLS"
                                                                           : "Catalogue");
                         });
