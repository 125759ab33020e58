// The export: the dialog's rules, its questions, and the run that reads,
// labels, sorts and writes the list.
#include "app/core/ExportRun.h"

#include "app/core/AppSettings.h"
#include "app/core/InputList.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/audio/TagFields.h"
#include "sonotool/lists/Catalogue.h"
#include "support/Id3v2Fixture.h"
#include "support/MpegFixture.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

namespace {

// Checks the export from its single rules up to whole runs on real files. The first tests call
// free functions directly, with plain values and scripted answers. The fixture then writes three
// tagged songs into a temporary folder; Run hands the options, a loader over the inputs and a
// recording progress to RunExport, and the tests read the written file and the progress log. The
// last tests go through ExportFromDialog, which stores the values, asks its questions and only
// then reads and writes. Answers have to be queued before the call that asks for them.
struct NameCase {
    const char* name;
    std::string fileName;
    int type;
    std::string expected;
};

class ExportFileName : public testing::TestWithParam<NameCase> {};

TEST_P(ExportFileName, TakesTheTypesExtension)
{
    EXPECT_EQ(ExportFileNameForType(GetParam().fileName, GetParam().type), GetParam().expected);
}

// An extension is replaced, or added when the file part has none. In "/my.lists/cd1" the last dot
// belongs to the folder, so cutting there would give "/my.m3d"; the expected name keeps the whole
// path and adds ".m3d". An empty name becomes the bare extension, and the unlisted type 7 falls
// back to the catalogue's.
INSTANTIATE_TEST_SUITE_P(
    Types, ExportFileName,
    testing::Values(NameCase{"EmptyCatalogue", "", ExportTypeCatalogue, ".m3d"},
                    NameCase{"CatalogueToPLS", "/lists/cd1.m3d", ExportTypePLS, "/lists/cd1.pls"},
                    NameCase{"PLSToM3U", "/lists/cd1.pls", ExportTypeM3U, "/lists/cd1.m3u"},
                    NameCase{"NoExtension", "/lists/cd1", ExportTypeM3U, "/lists/cd1.m3u"},
                    NameCase{"DotInFolderOnly", "/my.lists/cd1", ExportTypeCatalogue, "/my.lists/cd1.m3d"},
                    NameCase{"UnknownTypeIsCatalogue", "cd1.txt", 7, "cd1.m3d"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportDialogRules, ExportNeedsANameThatIsNotBlank)
{
    EXPECT_FALSE(ExportNameUsable(""));
    EXPECT_FALSE(ExportNameUsable("   "));
    // A bare extension counts as a name. It is also what ExportFileNameForType makes of an empty
    // name, so changing the type on an empty box yields a name that passes this rule.
    EXPECT_TRUE(ExportNameUsable(".m3d"));
    EXPECT_TRUE(ExportNameUsable(" a "));
}

TEST(ExportDialogRules, OnlyTheCatalogueShowsItsGroupAndEachTypeBrowsesForItsOwnFiles)
{
    EXPECT_TRUE(CatalogueGroupShown(ExportTypeCatalogue));
    EXPECT_FALSE(CatalogueGroupShown(ExportTypeM3U));
    EXPECT_FALSE(CatalogueGroupShown(ExportTypePLS));
    EXPECT_EQ(ExportBrowseOf(ExportTypeCatalogue).Filter, "Mp3 Datafile (*.m3d)");
    EXPECT_EQ(ExportBrowseOf(ExportTypeCatalogue).DefaultExtension, "m3d");
    EXPECT_EQ(ExportBrowseOf(ExportTypeM3U).Filter, "WinAmp List (*.m3u)");
    EXPECT_EQ(ExportBrowseOf(ExportTypeM3U).DefaultExtension, "m3u");
    EXPECT_EQ(ExportBrowseOf(ExportTypePLS).Filter, "PLS List (*.pls)");
    EXPECT_EQ(ExportBrowseOf(ExportTypePLS).DefaultExtension, "pls");
}

// A round trip: options are stored into the settings, read back and compared as a whole. A new
// option needs a value here that differs from the one fresh settings give, or a forgotten copy
// would go unnoticed.
TEST(ExportOptionsTest, TheSettingsKeepEverythingButTheVolumeLabel)
{
    TAppSettings settings;
    EXPECT_EQ(ExportOptionsOf(settings).SortStyle, "%Artist%%Title%");
    EXPECT_TRUE(ExportOptionsOf(settings).RelativePath);

    TExportOptions options;
    options.FileName = "/lists/cd.pls";
    options.Type = ExportTypePLS;
    options.Append = true;
    options.RelativePath = false;
    options.ValidOnly = true;
    options.SortData = false;
    // The blanks around the style have to survive the round trip, so trimming while storing would
    // fail the comparison.
    options.SortStyle = " %Title% ";
    options.SortDescending = true;
    // Longer than the 30 characters a written catalogue keeps, which shows that the cut belongs to
    // the writing and not to the settings.
    options.CatalogueTitle = std::string(40, 'T');
    options.VolumeLabel = "CD1";
    EXPECT_FALSE(options.CatalogueCompatible) << "version 2.0 unless asked";
    options.CatalogueCompatible = true;
    StoreExportOptions(options, settings);

    TExportOptions back = ExportOptionsOf(settings);
    EXPECT_EQ(back.VolumeLabel, "");
    // The label does not come back from the settings, so it is put in by hand to let the
    // comparison below cover the remaining fields.
    back.VolumeLabel = "CD1";
    // The read options are the program-wide settings, not the dialog's.
    EXPECT_EQ(back.ReadOptions, settings.ReadOptions);
    back.ReadOptions = options.ReadOptions;
    EXPECT_EQ(back, options) << "the 40-character title is stored whole";
}

// The questions before an export: which are asked, in which order, and
// whether the user returns to the dialog.
struct QuestionCase {
    const char* name;
    int type;
    std::string title;
    std::string label;
    // Handed to ReturnBeforeExport as a plain value, so the path in the options needs no file
    // behind it.
    bool exists;
    bool append;
    // Used up in the order of the questions; a case lists as many answers as questions it expects.
    std::vector<TMsgAnswer> answers;
    std::vector<std::string> asked;  // "title", "label", "overwrite"
    bool back;
};

class ExportQuestions : public testing::TestWithParam<QuestionCase> {};

// Runs the questions once, then translates the shown texts back into the short names of the table,
// so that one comparison covers both which questions came and their order.
TEST_P(ExportQuestions, AreAskedInOrderUntilTheUserReturns)
{
    const QuestionCase& c = GetParam();
    ScriptedMessages messages;
    for (TMsgAnswer answer : c.answers)
        messages.Answer(answer);
    int beeps = 0;
    // The hook holds a reference to the local counter, so it has to be removed before this test
    // returns.
    SetBeepHook([&beeps] { ++beeps; });
    TExportOptions options;
    options.FileName = "/lists/cd1.m3d";
    options.Type = c.type;
    options.CatalogueTitle = c.title;
    options.VolumeLabel = c.label;
    options.Append = c.append;

    // EXPECT rather than ASSERT: a failure here must still reach the line that removes the hook.
    EXPECT_EQ(ReturnBeforeExport(options, c.exists), c.back);
    SetBeepHook(nullptr);

    std::vector<std::string> asked;
    for (const ShownMessage& m : messages.Shown()) {
        EXPECT_EQ(m.kind, TMsgKind::Warning);
        EXPECT_EQ(m.buttons, TMsgButtons::YesNo);
        // The texts are compared with the program's own functions and constants, so rewording a
        // question does not break the test. A text that matches none is kept as it is and shows up
        // in the failure output.
        if (m.text == NoTitleQuestion)
            asked.push_back("title");
        else if (m.text == NoVolumeLabelQuestion(options.FileName))
            asked.push_back("label");
        else if (m.text == OverwriteQuestion(options.FileName))
            asked.push_back("overwrite");
        else
            asked.push_back(m.text);
    }
    EXPECT_EQ(asked, c.asked);
    // The overwrite question is the last one asked, so looking at the end of the list is enough.
    const bool overwriteAsked = !asked.empty() && asked.back() == "overwrite";
    EXPECT_EQ(beeps, overwriteAsked ? 1 : 0) << "the overwrite question comes with a beep";
}

using A = TMsgAnswer;
// Yes has two meanings: after the title or label question it returns to the dialog, after the
// overwrite question it goes on. CatalogueThenOverwrite shows both sides: the title is set, No to
// the missing label goes on, Yes to overwriting goes on, and the result is false. Blank text
// counts as missing, as with the title " ". Types 1 and 2 skip the title and label questions, and
// appending skips the overwrite question.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportQuestions,
    testing::Values(
        QuestionCase{"NoTitleNoLabelGoOn", 0, "", "", false, false, {A::No, A::No}, {"title", "label"}, false},
        QuestionCase{"YesToTitleReturns", 0, " ", "", true, false, {A::Yes}, {"title"}, true},
        QuestionCase{"YesToLabelReturns", 0, "", "  ", false, false, {A::No, A::Yes}, {"title", "label"}, true},
        QuestionCase{"TitleAndLabelSet", 0, "Cd", "CD1", false, false, {}, {}, false},
        QuestionCase{"CatalogueThenOverwrite", 0, "Cd", "", true, false, {A::No, A::Yes}, {"label", "overwrite"},
                     false},
        QuestionCase{"PlaylistAsksNeither", 1, "", "", false, false, {}, {}, false},
        QuestionCase{"NoToOverwriteReturns", 2, "", "", true, false, {A::No}, {"overwrite"}, true},
        QuestionCase{"YesToOverwriteGoesOn", 1, "", "", true, false, {A::Yes}, {"overwrite"}, false},
        QuestionCase{"AppendAsksNoOverwrite", 1, "", "", true, true, {}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Three tagged songs read in the order c, a, b.
class ExportRunTest : public testing::Test {
protected:
    // The macro table is shared by the whole process, and this function runs again for
    // ExportSorting, which inherits it. The lookup keeps the macros from being registered a second
    // time.
    static void SetUpTestSuite()
    {
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
    }

    // The values are picked so that the orders differ: input gives c, a, b, artist gives a, b, c
    // and title gives b, c, a. A test can therefore tell from the file names alone which order was
    // used.
    void SetUp() override
    {
        for (const auto& [name, artist, title] : {std::tuple{"c.mp3", "Cher", "Believe"},
                                                  std::tuple{"a.mp3", "ABBA", "Waterloo"},
                                                  std::tuple{"b.mp3", "Blondie", "Atomic"}}) {
            MpegFileSpec spec;
            spec.FrameCount = 20;
            spec.Tag = Id3v1Spec{.Title = title, .Artist = artist};
            const std::string path = dir.File(std::string("music/") + name);
            fs::create_directories(dir.Path() / "music");
            WriteMpegFile(path, spec);
            inputs.push_back({path, true});
        }
        options.FileName = dir.File("out.m3u");
        options.Type = ExportTypeM3U;
        // Sorting is off while a style is set, so the tests see the input order unless they switch
        // sorting on.
        options.SortData = false;
        options.SortStyle = "%Artist%%Title%";
        options.CatalogueTitle = "Title";
        options.VolumeLabel = "CD1";
    }

    // The loader captures the fixture and looks at inputs when it is called, so songs added after
    // SetUp are read too. It must not outlive the fixture.
    TInputLoader Loader()
    {
        return [this](TMPEGAudioList& list, TReadProgress& reading) {
            return LoadInputList(inputs, list, false, reading);
        };
    }

    TExportResult Run() { return RunExport(options, Loader(), progress); }

    // The songs named in a written M3U, in order.
    std::vector<std::string> M3USongs() const
    {
        // Splits at the line breaks. For "old.mp3\r\nmusic/c.mp3\r\n" the first break is found at
        // 7 and the next name starts at 9. A break at the very end adds no empty name, but a blank
        // line in between would appear as an empty string.
        std::vector<std::string> songs;
        std::string text = ReadWholeFile(options.FileName);
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find("\r\n", at);
            // Without a further break, end is npos; the length is then still larger than the rest,
            // and substr stops at the end of the text.
            songs.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 2;
        }
        return songs;
    }

    // Declared first and therefore destroyed last, so the folder outlasts the other members.
    TempDir dir;
    std::vector<TInputEntry> inputs;
    TExportOptions options;
    RecordingProgress progress;
    // Not passed to the code under test: its existence is enough for the messages to arrive here.
    ScriptedMessages messages;
};

TEST_F(ExportRunTest, WritesAnM3UInInputOrderWhileTheGenerationWindowShowsExporting)
{
    EXPECT_EQ(Run(), TExportResult::Written);
    // The names are relative to the folder of the list: out.m3u lies beside the music folder.
    EXPECT_THAT(M3USongs(), ElementsAre("music/c.mp3", "music/a.mp3", "music/b.mp3"));
    EXPECT_EQ(progress.log.caption, "Exporting...");
    EXPECT_EQ(progress.log.outputFile, options.FileName);
    // One step of the generation window for each of the three songs.
    EXPECT_EQ(progress.log.writeMaximum, 3);
    EXPECT_EQ(progress.log.sortWindows, 0);
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

struct SortCase {
    const char* name;
    bool sortData;
    std::string style;
    bool descending;
    std::vector<std::string> songs;
    int sortWindows;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ExportSorting : public ExportRunTest, public testing::WithParamInterface<SortCase> {};

TEST_P(ExportSorting, SortsOnlyWhenCheckedWithAStyle)
{
    const SortCase& c = GetParam();
    options.SortData = c.sortData;
    options.SortStyle = c.style;
    options.SortDescending = c.descending;
    options.RelativePath = true;
    EXPECT_EQ(Run(), TExportResult::Written);
    EXPECT_EQ(M3USongs(), c.songs);
    EXPECT_EQ(progress.log.sortWindows, c.sortWindows);
    // Three songs give a maximum of 2, one less than the count. Without a sort window there is no
    // maximum to check.
    if (c.sortWindows)
        EXPECT_EQ(progress.log.sortMaximum, 2);
}

// ByTitle puts Atomic, Believe, Waterloo in order, which is b, c, a. The last two cases show that
// the box and the style are both needed: if either is missing, the input order stays and no sort
// window opens.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportSorting,
    testing::Values(
        SortCase{"ByArtist", true, "%Artist%", false, {"music/a.mp3", "music/b.mp3", "music/c.mp3"}, 1},
        SortCase{"Descending", true, "%Artist%", true, {"music/c.mp3", "music/b.mp3", "music/a.mp3"}, 1},
        SortCase{"ByTitle", true, "%Title%", false, {"music/b.mp3", "music/c.mp3", "music/a.mp3"}, 1},
        SortCase{"CheckedWithEmptyStyle", true, "", false, {"music/c.mp3", "music/a.mp3", "music/b.mp3"}, 0},
        SortCase{"NotChecked", false, "%Artist%", false, {"music/c.mp3", "music/a.mp3", "music/b.mp3"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExportRunTest, AbsoluteNamesWhenRelativeIsOff)
{
    options.RelativePath = false;
    ASSERT_EQ(Run(), TExportResult::Written);
    EXPECT_EQ(M3USongs().front(), dir.File("music/c.mp3"));
}

// The catalogue as written: its header title and every record's label.
struct WrittenCatalogue {
    std::string title;
    std::vector<std::string> labels;
};

// Reads the file back through the list's own loader. The function returns a value, so it cannot
// use ASSERT; a failed load is recorded by EXPECT and the function goes on with whatever was
// loaded.
WrittenCatalogue ReadCatalogue(const std::string& fileName)
{
    TMPEGAudioList list;
    TCatalogueInfo info;
    EXPECT_EQ(list.LoadCatalogue(fileName, &info), 0);
    WrittenCatalogue written;
    // The block starts with a length byte, followed by that many characters of the title. The
    // check for empty comes first because substr(1) on an empty string throws, and the cast keeps
    // lengths above 127 from turning negative.
    if (!info.HeaderBlock.empty())
        written.title = info.HeaderBlock.substr(1, static_cast<unsigned char>(info.HeaderBlock[0]));
    for (int i = 0; i < list.Count(); ++i)
        written.labels.push_back(list.Items(i).Data.VolumeLabel.Str());
    return written;
}

TEST_F(ExportRunTest, ACatalogueCarriesTheTitlesFirst30CharactersAndTheLabelOnEveryRecord)
{
    options.Type = ExportTypeCatalogue;
    options.FileName = dir.File("cd.m3d");
    options.CatalogueTitle = "0123456789012345678901234567890123456789";
    ASSERT_EQ(Run(), TExportResult::Written);
    const WrittenCatalogue written = ReadCatalogue(options.FileName);
    EXPECT_EQ(written.title, options.CatalogueTitle.substr(0, 30));
    EXPECT_THAT(written.labels, ElementsAre("CD1", "CD1", "CD1"));
}

// Writes the same four songs in both versions. The list loaded from the 2.0 file then serves as
// the source for the bytes expected in the 1.2 file.
TEST_F(ExportRunTest, ACatalogueIsVersion20WithEveryTagFieldUnlessOlderProgramsAreToReadIt)
{
    // 45 characters long, so a title cut to thirty would be noticed.
    const std::string longTitle = "A title of well over thirty bytes, kept whole";
    MpegFileSpec spec;
    spec.FrameCount = 20;
    spec.Lead = Id3v2Tag({.Version = 3,
                          .Frames = {TextFrame("TIT2", longTitle), TextFrame("TPE1", "Various"),
                                     TextFrame("TPE2", "Album Artist"), TextFrame("TPOS", "2/3")}});
    const std::string song = dir.File("music/v2.mp3");
    WriteMpegFile(song, spec);
    inputs.push_back({song, true});
    options.Type = ExportTypeCatalogue;
    options.RelativePath = false;
    options.SortData = true;
    // Sorting by title brings the new song to a known index: "A title" precedes "Atomic" because
    // the blank comes before the t.
    options.SortStyle = "%Title%";
    options.FileName = dir.File("cd.m3d");
    options.ReadOptions.TagSource = TTagSource::ID3v2First;

    ASSERT_EQ(Run(), TExportResult::Written);
    TMPEGAudioList list;
    TCatalogueInfo info;
    ASSERT_EQ(list.LoadCatalogue(options.FileName, &info), 0);
    EXPECT_EQ(info.Version, CatalogueFormat::Version20);
    ASSERT_EQ(list.Count(), 4);
    const TMPEGAudio& v2 = list.Items(0);  // "A title..." sorts first
    EXPECT_EQ(v2.Whole.Title, longTitle);
    // ASSERT, because the lines below go through this pointer.
    ASSERT_TRUE(v2.Fields);
    EXPECT_EQ(v2.Fields->Value("ALBUMARTIST"), "Album Artist");
    EXPECT_EQ(v2.Fields->Value("DISCNUMBER"), "2/3");
    EXPECT_EQ(v2.Fields->Value("ARTIST"), "Various") << "every field, not only those a style named";

    // Version 1.2: the head and the fixed records of the same songs, nothing more.
    options.CatalogueCompatible = true;
    // Replaces the 2.0 file under the same name. The list above keeps what it loaded, in the same
    // sorted order.
    ASSERT_EQ(Run(), TExportResult::Written);
    std::string expected;
    // "Title" has to match the catalogue title set in SetUp, or the two heads differ.
    TCatalogueInfo head = CatalogueInfoWithTitle("Title");
    head.Version = CatalogueFormat::Version12;
    TCatalogueWriter writer(head);
    // Begin puts the head into expected; the records are appended to it below.
    ASSERT_TRUE(writer.Begin(nullptr, false, expected));
    for (int i = 0; i < list.Count(); ++i) {
        const TMPEGAudioRecordBytes record = ToBytes(list.Items(i).Data);
        expected.append(reinterpret_cast<const char*>(record.data()), record.size());
    }
    // The first byte, 9, counts what follows it: the seven letters of MP3DATA and the two version
    // bytes 1 and 2.
    EXPECT_EQ(expected.substr(0, 10), std::string("\x09MP3DATA\x01\x02", 10));
    // Comparing the whole file also proves that nothing follows the last record.
    EXPECT_EQ(ReadWholeFile(options.FileName), expected);
}

// The run with an empty label gives the reference. A label of three blanks has to give the same
// records, so blanks must not be written as if they were a label.
TEST_F(ExportRunTest, ABlankVolumeLabelLeavesEachRecordsOwnLabel)
{
    options.Type = ExportTypeCatalogue;
    options.FileName = dir.File("own.m3d");
    options.VolumeLabel = "";
    ASSERT_EQ(Run(), TExportResult::Written);
    const std::vector<std::string> own = ReadCatalogue(options.FileName).labels;

    options.FileName = dir.File("blank.m3d");
    options.VolumeLabel = "   ";
    ASSERT_EQ(Run(), TExportResult::Written);
    EXPECT_EQ(ReadCatalogue(options.FileName).labels, own);
}

TEST_F(ExportRunTest, CancelInTheReadingWindowWritesNothing)
{
    // Stops in the middle of the three songs, after reading has begun.
    progress.log.cancelReadAt = 2;
    EXPECT_EQ(Run(), TExportResult::ReadStopped);
    EXPECT_FALSE(fs::exists(options.FileName));
    EXPECT_EQ(progress.log.writeWindows, 0);

    // A fresh log also drops the cancel request, so the second run completes, and the 3 read calls
    // below belong to that run alone.
    progress.log = {};
    EXPECT_EQ(Run(), TExportResult::Written) << "a second press reads the input again";
    EXPECT_EQ(progress.log.readCalls, 3);
}

TEST_F(ExportRunTest, CancelInTheGenerationWindowLeavesTheOldFileWhole)
{
    const std::string old = "old.mp3\r\n";
    dir.Write("out.m3u", old);
    progress.log.cancelWriteAt = 2;
    EXPECT_EQ(Run(), TExportResult::WriteCancelled);
    EXPECT_EQ(ReadWholeFile(options.FileName), old);
    // The two entries are the music folder and out.m3u; a leftover temporary file would be a
    // third.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator{}), 2)
        << "no file is left beside it";
}

TEST_F(ExportRunTest, AppendAddsToTheEndOfTheFile)
{
    dir.Write("out.m3u", "old.mp3\r\n");
    options.Append = true;
    ASSERT_EQ(Run(), TExportResult::Written);
    EXPECT_THAT(M3USongs(), ElementsAre("old.mp3", "music/c.mp3", "music/a.mp3", "music/b.mp3"));
}

// With the usual umask of 022 a new file gets 0644, so 0640 is found afterwards only if the old
// file's mode is carried over.
TEST_F(ExportRunTest, AReplacedFileKeepsItsPermissions)
{
    dir.Write("out.m3u", "old.mp3\r\n");
    ::chmod(options.FileName.c_str(), 0640);
    ASSERT_EQ(Run(), TExportResult::Written);
    struct stat written {};
    ASSERT_EQ(::stat(options.FileName.c_str(), &written), 0);
    // The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(written.st_mode & 0777, 0640u);
}

// An existing file in a folder this process cannot write to; root writes
// everywhere it has permission bits, but not into /proc.
std::string FileInUnwritableFolder(const TempDir& dir)
{
    const std::string file = dir.Write("locked/list.m3u", "old.mp3\r\n");
    ::chmod(dir.File("locked").c_str(), 0555);
    // The permission bits do not stop root, so access succeeds there and the /proc file is used
    // instead. It exists and can be read, which the before and after comparison needs.
    if (::access(dir.File("locked").c_str(), W_OK) != 0)
        return file;
    return "/proc/version";
}

TEST_F(ExportRunTest, AFailedWriteIsReportedAndTheDialogStaysWithTheOldFileWhole)
{
    options.FileName = FileInUnwritableFolder(dir);
    const std::string before = ReadWholeFile(options.FileName);
    TAppSettings settings;
    messages.Answer(TMsgAnswer::Yes);  // overwrite

    EXPECT_FALSE(ExportFromDialog(options, settings, Loader(), progress));

    EXPECT_EQ(ReadWholeFile(options.FileName), before);
    EXPECT_EQ(settings.ExportFile, options.FileName) << "the values are kept";
    // The overwrite question comes first and the error second; the size is checked before the
    // second one is accessed.
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[1].kind, TMsgKind::Error);
    EXPECT_EQ(messages.Shown()[1].text, ExportWriteErrorText(options.FileName));
    ::chmod(dir.File("locked").c_str(), 0755);
}

TEST_F(ExportRunTest, AFolderThatDoesNotExistIsReported)
{
    options.FileName = dir.File("no/such/folder/out.m3u");
    TAppSettings settings;
    EXPECT_FALSE(ExportFromDialog(options, settings, Loader(), progress));
    // No file exists under that name, so there is no overwrite question and the error is the only
    // message.
    EXPECT_THAT(messages.Texts(), ElementsAre(ExportWriteErrorText(options.FileName)));
}

// Yes to the missing title returns to the dialog. The settings already hold the name and type by
// then, while reading has not started.
TEST_F(ExportRunTest, TheDialogsExportStoresTheValuesBeforeTheQuestions)
{
    options.Type = ExportTypeCatalogue;
    options.FileName = dir.File("cd.m3d");
    options.CatalogueTitle = "";
    messages.Answer(TMsgAnswer::Yes);  // return and set the title
    TAppSettings settings;
    EXPECT_FALSE(ExportFromDialog(options, settings, Loader(), progress));
    EXPECT_EQ(settings.ExportFile, options.FileName);
    EXPECT_EQ(settings.ExportType, ExportTypeCatalogue);
    EXPECT_FALSE(fs::exists(options.FileName));
    EXPECT_EQ(progress.log.readWindows, 0);

    options.CatalogueTitle = "Disc";
    // With the title filled in, a label from SetUp and no file yet, no question is left, so no
    // further answer is queued.
    EXPECT_TRUE(ExportFromDialog(options, settings, Loader(), progress));
    EXPECT_TRUE(fs::exists(options.FileName));
}

} // namespace

namespace {

// Entries that give no song to write leave the old file as it was, say so
// and keep the dialog open, also after Yes to the overwrite question.
TEST_F(ExportRunTest, EntriesWithoutASongToWriteAreReportedAndKeepTheDialogOpen)
{
    struct Case {
        const char* name;
        std::vector<TInputEntry> inputs;
        bool validOnly;
    };
    // Two ways to end up without songs: a playlist that names none, and a file of 600 letters x
    // that is no MPEG audio and is dropped because only valid files are wanted.
    const std::vector<Case> cases = {
        {"an empty playlist", {{dir.Write("empty.m3u", ""), true}}, false},
        {"only invalid files, valid only", {{dir.Write("noise.mp3", std::string(600, 'x')), true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder in each round lets the message count start at zero and leaves no answer
        // over from the round before.
        ScriptedMessages told;
        inputs = c.inputs;
        options.ValidOnly = c.validOnly;
        // The old file has to exist, as it triggers the overwrite question that the queued Yes
        // answers.
        dir.Write("out.m3u", "old.mp3\r\n");
        told.Answer(TMsgAnswer::Yes);  // overwrite
        TAppSettings settings;
        const TInputLoader quiet = [this](TMPEGAudioList& list, TReadProgress& reading) {
            return LoadInputList(inputs, list, true, reading);
        };
        EXPECT_FALSE(ExportFromDialog(options, settings, quiet, progress));
        EXPECT_EQ(ReadWholeFile(options.FileName), "old.mp3\r\n");
        EXPECT_EQ(progress.log.writeWindows, 0);
        // Exactly two messages, the overwrite question and the notice. A message from the loader
        // would change this count.
        ASSERT_EQ(told.Shown().size(), 2u);
        EXPECT_EQ(told.Shown()[1].kind, TMsgKind::Information);
        EXPECT_EQ(told.Shown()[1].text, NothingToExportText);
    }
}

} // namespace
