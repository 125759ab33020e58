// The batch export: the remembered selection written with the remembered
// options, without questions, and the same bytes as the dialog's export.
#include "app/core/BatchExport.h"

#include "app/core/AppSettings.h"
#include "app/core/ExportRun.h"
#include "app/core/InputList.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "support/MpegFixture.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::IsEmpty;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh fixture object, so songs and settings from one test do not reach the
// next; only the macro registry outlives them.
class BatchExport : public testing::Test {
protected:
    // Runs once before the suite's first test. The registry is global, so the lookup avoids
    // registering the built-in macros again when another suite in the same program has already
    // done so.
    static void SetUpTestSuite()
    {
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
    }

    void SetUp() override
    {
        // The songs sit one folder below the exported playlists, which is why the expected lines
        // read "music/k.mp3" and not a bare name.
        fs::create_directories(dir.Path() / "music");
        // The artists sort as Kraftwerk, Madness, Zappa, the reverse of the list order z, m, k
        // that the settings use. A sorted export can therefore be told from an unsorted one.
        for (const auto& [name, artist] : {std::pair{"z.mp3", "Zappa"}, std::pair{"m.mp3", "Madness"},
                                           std::pair{"k.mp3", "Kraftwerk"}}) {
            MpegFileSpec spec;
            spec.FrameCount = 12;
            spec.Tag = Id3v1Spec{.Title = name, .Artist = artist};
            WriteMpegFile(dir.File(std::string("music/") + name), spec);
        }
    }

    // A settings file as the program leaves it: z and k selected, m not.
    std::string Settings(const std::string& exportSection, bool anySelected = true)
    {
        // The export section is joined directly to the next header, so a caller must end it with a
        // line break. Key numbers follow the list order: File0 is z, File1 is m, File2 is k.
        std::string text = "[Export]\r\n" + exportSection + "[Input Files]\r\nFile0=" + dir.File("music/z.mp3") +
                           "\r\nFile1=" + dir.File("music/m.mp3") + "\r\nFile2=" + dir.File("music/k.mp3") +
                           "\r\n";
        // These keys must be added while [Input Files] is still the last section. An entry without
        // its key counts as not selected, which is how m stays out.
        if (anySelected)
            text += "File0Selected=1\r\nFile2Selected=1\r\n";
        return dir.Write("Tracklor.ini", text);
    }

    int Run(const std::string& settings) { return RunBatchExport(settings, dir.Path().string() + "/"); }

    TempDir dir;
    // Keeps what a run reports, so a test can check for silence as well as for a certain text.
    ScriptedMessages messages;
};

TEST_F(BatchExport, WritesTheSameBytesAsTheDialogForEveryType)
{
    for (int type : {ExportTypeCatalogue, ExportTypeM3U, ExportTypePLS}) {
        SCOPED_TRACE(type);
        const std::string extension(ExportExtension(type));
        const std::string batchFile = dir.File("batch." + extension);
        // The sort key is the artist, and the title has 37 characters, so both ways of exporting
        // must treat an overlong title alike.
        const std::string settings = Settings("ExportFile=" + batchFile + "\r\nExportType=" +
                                              std::to_string(type) +
                                              "\r\nExportSortDataStyle1=\"%Artist% \"\r\n"
                                              "ExportCatalogueTitle=A title longer than thirty characters\r\n");
        const std::string before = ReadWholeFile(settings);
        ASSERT_EQ(Run(settings), 0);
        EXPECT_EQ(ReadWholeFile(settings), before) << "the settings file is not written";

        // The dialog with the same stored options, its questions answered.
        TBINIFile ini(settings);
        // This half takes its options and inputs from the same settings file, so a difference in
        // the bytes can only come from the two export paths.
        TAppSettings app;
        LoadSettings(ini, app, 0, 0);
        TExportOptions options = ExportOptionsOf(app);
        // Only the file name differs, so that both results exist for the comparison. The folder
        // stays the same because playlist entries are written relative to it.
        options.FileName = dir.File("dialog." + extension);
        const std::vector<TInputEntry> inputs = ReadInputList(ini);
        RecordingProgress progress;
        // Holds the inputs by reference, which is enough because the export finishes within this
        // round of the loop.
        const TInputLoader load = [&inputs](TMPEGAudioList& list, TReadProgress& reading) {
            return LoadInputList(inputs, list, false, reading);
        };
        ASSERT_TRUE(ExportFromDialog(options, app, load, progress));
        EXPECT_EQ(ReadWholeFile(batchFile), ReadWholeFile(options.FileName));
    }
    // The loop only shows that both exports agree; this fixed text also shows that the shared
    // result is right. Kraftwerk comes before Zappa, and m is not selected.
    const std::string m3u = ReadWholeFile(dir.File("batch.m3u"));
    EXPECT_EQ(m3u, "music/k.mp3\r\nmusic/z.mp3\r\n") << "sorted by artist, selected entries only";
}

TEST_F(BatchExport, SortsByAUserMacroAsTheDialogDoes)
{
    // Titles give the order m, k, z: neither the list's order (z, m, k), nor
    // the names' in either direction, so only the macro can give it.
    // The macro needs a length: one of 0 gives an empty value.
    for (const auto& [name, title] : {std::pair{"m.mp3", "1"}, std::pair{"k.mp3", "2"}, std::pair{"z.mp3", "3"}}) {
        // Replaces the songs from SetUp. One artist for all of them leaves only the title to
        // decide the order.
        MpegFileSpec spec;
        spec.FrameCount = 12;
        spec.Tag = Id3v1Spec{.Title = title, .Artist = "Abba"};
        WriteMpegFile(dir.File(std::string("music/") + name), spec);
    }
    const std::string out = dir.File("out.m3u");
    // Written out here because all three songs are selected and a macro section follows. %ByTitle%
    // expands to the title, giving 3 for z, 1 for m and 2 for k, hence the order m, k, z.
    const std::string settings =
        dir.Write("Tracklor.ini", "[Export]\r\nExportFile=" + out +
                                      "\r\nExportType=1\r\nExportSortDataStyle1=\"%ByTitle%\"\r\n"
                                      "[Input Files]\r\nFile0=" + dir.File("music/z.mp3") +
                                      "\r\nFile1=" + dir.File("music/m.mp3") + "\r\nFile2=" + dir.File("music/k.mp3") +
                                      "\r\nFile0Selected=1\r\nFile1Selected=1\r\nFile2Selected=1\r\n"
                                      "[UserMacro0]\r\nShortName=ByTitle\r\nLength=10\r\nContents1=\"%Title,T%\"\r\n");
    // The run adds the macro from the settings to the registry. The count taken beforehand marks
    // where the built-in ones end, so exactly the additions are removed again.
    const int before = MacroDefinitions.Count();
    const int status = Run(settings);
    MacroDefinitions.RemoveFrom(before);  // the registry is shared by every test
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadWholeFile(out), "music/m.mp3\r\nmusic/k.mp3\r\nmusic/z.mp3\r\n");
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_F(BatchExport, AsksNothingAndOverwritesOrAppendsAsTheOptionsSay)
{
    const std::string out = dir.Write("out.m3u", "old.mp3\r\n");
    // With sorting off the entries keep their list order, z before k. The old line must be gone,
    // since nothing asks for appending.
    EXPECT_EQ(Run(Settings("ExportFile=" + out + "\r\nExportType=1\r\nExportSortData=0\r\n")), 0);
    EXPECT_EQ(ReadWholeFile(out), "music/z.mp3\r\nmusic/k.mp3\r\n");

    // Builds on the file left by the run above: its two lines stay and the same two follow, four
    // in all.
    EXPECT_EQ(Run(Settings("ExportFile=" + out + "\r\nExportType=1\r\nExportSortData=0\r\nExportAppend=1\r\n")), 0);
    EXPECT_EQ(ReadWholeFile(out), "music/z.mp3\r\nmusic/k.mp3\r\nmusic/z.mp3\r\nmusic/k.mp3\r\n");

    const std::string catalogue = dir.File("cd.m3d");
    EXPECT_EQ(Run(Settings("ExportFile=" + catalogue + "\r\nExportType=0\r\n")), 0)
        << "no title, no volume label: written as it is";
    EXPECT_TRUE(fs::exists(catalogue));
    EXPECT_THAT(messages.Texts(), IsEmpty());
}

TEST_F(BatchExport, StatusTellsWhetherTheFileWasWritten)
{
    // The folder does not exist, so the file cannot be created: status 1 and one message naming
    // the path. The message is checked before the later runs can add theirs.
    EXPECT_EQ(Run(Settings("ExportFile=" + dir.File("no/such/folder/x.m3u") + "\r\nExportType=1\r\n")), 1);
    EXPECT_THAT(messages.Texts(),
                ::testing::ElementsAre(ExportWriteErrorText(dir.File("no/such/folder/x.m3u"))));

    EXPECT_EQ(Run(Settings("ExportType=1\r\n")), 1) << "no file name";
    // Status 2 means there was nothing to export, as opposed to an export that failed. A missing
    // settings file counts the same, as it selects nothing.
    EXPECT_EQ(Run(Settings("ExportFile=" + dir.File("x.m3u") + "\r\n", false)), 2) << "nothing selected";
    EXPECT_EQ(Run(dir.File("absent.ini")), 2);
    EXPECT_FALSE(fs::exists(dir.File("x.m3u")));
}

TEST_F(BatchExport, SelectedEntriesWithoutSongsWriteNoFileAndFail)
{
    // The playlist is selected but holds no songs, so this is not the "nothing selected" case with
    // status 2. The earlier export must survive, so the target may not be emptied before the songs
    // are known.
    const std::string out = dir.Write("out.m3u", "old.mp3\r\n");
    const std::string empty = dir.Write("empty.m3u", "");
    const std::string settings = dir.Write("Tracklor.ini", "[Export]\r\nExportFile=" + out +
                                                              "\r\nExportType=1\r\n[Input Files]\r\nFile0=" +
                                                              empty + "\r\nFile0Selected=1\r\n");
    EXPECT_EQ(Run(settings), 1);
    EXPECT_EQ(ReadWholeFile(out), "old.mp3\r\n");
    // Stops the test here if no message came, because the next line reads the first one.
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Information) << messages.Shown()[0].text;
}

// A batch run answers Ignore, and Ignore skips an unreadable entry, the
// first one too: the rest is exported.
TEST_F(BatchExport, AnUnreadableFirstEntryIsSkipped)
{
    const std::string out = dir.File("out.m3u");
    // z is File0, the first selected entry. Its loss costs one message, while k is still exported
    // and the status stays 0.
    fs::remove(dir.File("music/z.mp3"));
    EXPECT_EQ(Run(Settings("ExportFile=" + out + "\r\nExportType=1\r\n")), 0);
    const std::string written = ReadWholeFile(out);
    EXPECT_NE(written.find("k.mp3"), std::string::npos);
    EXPECT_EQ(written.find("z.mp3"), std::string::npos);
    ASSERT_EQ(messages.Shown().size(), 1u);
}

} // namespace
