// A file whose full name is longer than the catalogue record's 255 bytes (a
// music folder in CJK script reaches that quickly): read, listed in a
// document and a playlist by its whole name; cut, with one warning per
// export, only in a catalogue.
#include "app/core/BatchRun.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "support/MpegFixture.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test gets a new object of this fixture, and with it a folder and a message log of its own,
// so playlists and catalogues written by one test are not seen by another.
class LongPath : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The macro table is program-wide, so another suite in the same test program may have
        // filled it already; the lookup keeps the built-in macros from being registered twice.
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
    }

    void SetUp() override
    {
        // Five nested folders of 63 bytes each (21 CJK characters).
        std::string folder = "music";
        // Each round appends a slash and 21 characters of three UTF-8 bytes, 64 bytes in all. Five
        // rounds after "music" give 325 bytes, while each single folder name stays at 63 bytes,
        // well under what a file system usually allows for one name.
        for (int i = 0; i < 5; ++i) {
            folder += '/';
            for (int c = 0; c < 21; ++c)
                folder += "音";
        }
        std::filesystem::create_directories(dir.File(folder));
        tagged = dir.File(folder + "/01 tagged song.mp3");
        untagged = dir.File(folder + "/02 Band - Untagged Song.mp3");
        // Guards the fixture itself: if the names were short, the checks for whole names would
        // pass without showing anything.
        ASSERT_GT(tagged.size(), 300u);
        MpegFileSpec spec;
        spec.FrameCount = 5;
        spec.Tag = Id3v1Spec{.Title = "Long Way", .Artist = "Far"};
        WriteMpegFile(tagged, spec);
        // The same spec is used again without its tag, so the two files differ in their tag and
        // name only.
        spec.Tag.reset();
        WriteMpegFile(untagged, spec);
    }

    TempDir dir;
    std::string tagged, untagged;
    ScriptedMessages messages;
};

TEST_F(LongPath, IsReadByItsWholeName)
{
    TMPEGAudioList list;
    // The expected results are the positions under which Items() finds the files below.
    ASSERT_EQ(list.AddFile(tagged), 0);
    ASSERT_EQ(list.AddFile(untagged), 1);
    EXPECT_EQ(list.Items(0).FileName(), tagged);
    EXPECT_TRUE(list.Items(0).IsValid());
    EXPECT_EQ(list.Items(0).Data.Title.Str(), "Long Way");
    EXPECT_EQ(list.Items(1).Data.Title.Str(), "02 Band - Untagged Song.mp3")
        << "the title of a file without tag is its whole name's last part";
    // The limit counts bytes, not characters, so in such a folder it is reached after far fewer
    // than 255 characters.
    EXPECT_EQ(list.Items(0).Data.FileName.Size(), 255u) << "the record's own field holds the cut name";
    EXPECT_THAT(messages.Texts(), ::testing::IsEmpty());
}

TEST_F(LongPath, IsListedWholeInADocumentAndAPlaylistAndCutWithAWarningInACatalogue)
{
    const std::string playlist = dir.Write("long.m3u", tagged + "\n" + untagged + "\n");
    // One selected playlist and one selected template make the run write one document. The body
    // prints folder, file name, a blank and %ET%, which is empty for the tagged file and "Untagged
    // Song" for the other; that is why the first expected line ends with a blank.
    const std::string settings =
        dir.Write("Tracklor.ini", "[Window]\nLastOutputFile=" + dir.File("songs.txt") + "\n[Input Files]\nFile0=" +
                                      playlist + "\nFile0Selected=1\n[Template0]\nName=Songs\nExtension=.txt\n"
                                      "BodyStyle1=\"%FP,T%%FN,T% %ET,T%\"\nSelected=1\n");
    TSpawnProcessStarter processes;
    ASSERT_EQ(RunBatchGeneration(settings, dir.Path().string() + "/", processes), 0);
    // Keeps its final slash, so that a file name can be appended directly for the last catalogue.
    const std::string folder = tagged.substr(0, tagged.rfind('/') + 1);
    EXPECT_EQ(ReadWholeFile(dir.File("songs.txt")),
              tagged + " \r\n" + untagged + " Untagged Song\r\n");

    TMPEGAudioList list;
    ASSERT_GE(list.LoadM3U(playlist), 0);
    ASSERT_EQ(list.SaveM3U(dir.File("out.m3u"), TListSaveOptions{}), 0);
    EXPECT_THAT(ReadWholeFile(dir.File("out.m3u")), ::testing::HasSubstr(tagged + "\r\n"));
    EXPECT_THAT(ReadWholeFile(dir.File("out.m3u")), ::testing::HasSubstr(untagged + "\r\n"));
    EXPECT_THAT(messages.Texts(), ::testing::IsEmpty()) << "a document and a playlist hold the whole names";

    // Version 2.0 keeps the whole names.
    ASSERT_EQ(list.SaveCatalogue(dir.File("whole.m3d"), CatalogueInfoWithTitle("long"), TListSaveOptions{}), 0);
    // The log is never emptied in this test, so it must still be empty here for the count of one
    // below to belong to the version 1.2 export alone.
    EXPECT_THAT(messages.Texts(), ::testing::IsEmpty());
    TMPEGAudioList whole;
    ASSERT_EQ(whole.LoadCatalogue(dir.File("whole.m3d")), 0);
    ASSERT_EQ(whole.Count(), 2);
    EXPECT_EQ(whole.Items(0).FileName(), tagged);

    // Version 1.2 cuts them, and says so.
    ASSERT_EQ(list.SaveCatalogue(dir.File("out.m3d"), CatalogueInfoWithTitle("long"),
                                 TListSaveOptions{.CatalogueVersion = CatalogueFormat::Version12}),
              0);
    ASSERT_EQ(messages.Texts().size(), 1u) << "one warning for the whole export";
    // Both files are cut, and the single message carries their number.
    EXPECT_THAT(messages.Texts()[0], ::testing::StartsWith("2 file names were longer than 255 bytes"));
    TMPEGAudioList stored;
    ASSERT_EQ(stored.LoadCatalogue(dir.File("out.m3d")), 0);
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored.Items(0).FileName(), tagged.substr(0, 255));

    // A relative name that fits is no cut name.
    ASSERT_EQ(list.SaveCatalogue(dir.File(folder.substr(dir.Path().string().size() + 1) + "here.m3d"),
                                 CatalogueInfoWithTitle("here"),
                                 TListSaveOptions{.RelativePaths = true, .CatalogueVersion = CatalogueFormat::Version12}),
              0);
    // This catalogue lies in the folder of the songs, so a relative name is as short as "01 tagged
    // song.mp3". The count is still the one from the export before, which means that no second
    // warning came.
    EXPECT_EQ(messages.Texts().size(), 1u);
}

} // namespace
