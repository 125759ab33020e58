// The insert-files-from-folder logic: enabled states, the folder check, the
// scan order by type and the options written back.
#include "app/core/AppSettings.h"
#include "app/core/FolderSelect.h"
#include "sonotool/Messages.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks the logic behind the folder dialog without opening a window. A TFolderSelection takes its
// options from the settings, and the tests then set its public fields as the dialog's controls
// would. UpdateEnabledStates works out what is enabled, Patterns turns the checked types into an
// ordered list of name patterns, and CheckFolder reports a folder that cannot be used. Insert
// scans a real temporary tree, passes the names it finds to a callback and writes the options back
// to the settings.
TEST(FolderSelection, StartsWithTheSettingsOptions)
{
    TAppSettings settings;
    settings.InsertSubfolders = false;
    settings.InsertSelectedTypes = false;
    settings.SelectedMPEGAudio = false;
    settings.SelectedWinAmp = true;
    settings.SelectedMPEGDataFile = true;
    const TFolderSelection model(settings);
    EXPECT_FALSE(model.InsertSubfolders);
    EXPECT_FALSE(model.SelectedTypes);
    EXPECT_FALSE(model.MPEGAudio);
    EXPECT_TRUE(model.WinAmp);
    EXPECT_TRUE(model.MPEGData);
}

struct EnabledCase {
    const char* name;
    const char* folder;
    bool selectedTypes;
    bool mpeg, winAmp, data;
    bool typeBoxesEnabled;
    bool insertEnabled;
};

// Runs one row per combination of folder, mode and checked types; the enabled states are computed
// once, after the fields are set.
class FolderSelectionEnabled : public ::testing::TestWithParam<EnabledCase> {};

TEST_P(FolderSelectionEnabled, FollowsModeTypesAndFolder)
{
    const EnabledCase& c = GetParam();
    TFolderSelection model{TAppSettings{}};
    model.Folder = c.folder;
    model.SelectedTypes = c.selectedTypes;
    model.MPEGAudio = c.mpeg;
    model.WinAmp = c.winAmp;
    model.MPEGData = c.data;
    // This box is checked by default and counts as a type, so left on it would enable inserting in
    // the NoTypeChecked row.
    model.OtherAudio = false;
    model.UpdateEnabledStates();
    EXPECT_EQ(model.TypeBoxesEnabled, c.typeBoxesEnabled);
    EXPECT_EQ(model.InsertEnabled, c.insertEnabled);
}

// Inserting needs a folder that is not blank and, in the mode for selected types, at least one
// checked type. "  /music " passes despite its blanks, while EmptyFolder fails with every type in
// the row checked. The type boxes follow the mode alone, whatever the folder holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderSelectionEnabled,
    ::testing::Values(EnabledCase{"NoTypeChecked", "/music", true, false, false, false, true, false},
                      EnabledCase{"MpegChecked", "/music", true, true, false, false, true, true},
                      EnabledCase{"PlaylistsChecked", "/music", true, false, true, false, true, true},
                      EnabledCase{"DataFilesChecked", "/music", true, false, false, true, true, true},
                      EnabledCase{"EmptyFolder", "", true, true, true, true, true, false},
                      EnabledCase{"BlankFolder", "   ", true, true, false, false, true, false},
                      EnabledCase{"FolderWithBlanksAround", "  /music ", true, true, false, false, true, true},
                      // Every file: the type boxes do not count and are disabled.
                      EnabledCase{"AllFilesNoTypeChecked", "/music", false, false, false, false, false, true},
                      EnabledCase{"AllFilesBlankFolder", " ", false, true, false, false, false, false}),
    [](const auto& row) { return std::string(row.param.name); });

// The states are stored values, not computed on reading: setting Folder leaves InsertEnabled as it
// was. Code that changes a field has to call UpdateEnabledStates before it relies on them.
TEST(FolderSelection, TypingDoesNotChangeTheEnabledStatesUntilTheyAreComputed)
{
    TFolderSelection model{TAppSettings{}};
    model.UpdateEnabledStates();
    // A new model has no folder yet, so inserting starts out disabled.
    ASSERT_FALSE(model.InsertEnabled);
    model.Folder = "/music";
    EXPECT_FALSE(model.InsertEnabled);
    model.UpdateEnabledStates();
    EXPECT_TRUE(model.InsertEnabled);
}

struct PatternsCase {
    const char* name;
    bool selectedTypes;
    bool mpeg, winAmp, data;
    // Views of string literals, which live as long as the program.
    std::vector<std::string_view> patterns;
};

class FolderSelectionPatterns : public ::testing::TestWithParam<PatternsCase> {};

TEST_P(FolderSelectionPatterns, InTypeOrder)
{
    const PatternsCase& c = GetParam();
    TFolderSelection model{TAppSettings{}};
    model.SelectedTypes = c.selectedTypes;
    model.MPEGAudio = c.mpeg;
    model.WinAmp = c.winAmp;
    model.MPEGData = c.data;
    // Switched off because its many extensions would otherwise follow the patterns listed in the
    // rows.
    model.OtherAudio = false;
    EXPECT_EQ(model.Patterns(), c.patterns);
}

TEST(FolderSelectionPatterns, OtherAudioScansEachOfItsExtensionsAfterTheOtherTypes)
{
    TFolderSelection model{TAppSettings{}};
    model.SelectedTypes = true;
    model.MPEGAudio = true;
    model.WinAmp = model.MPEGData = false;
    ASSERT_TRUE(model.OtherAudio);  // checked by default
    const std::vector<std::string_view> patterns = model.Patterns();
    // One pattern for MPEG audio and eighteen for the other audio types. The count changes with
    // the table of extensions, and the checks below fix the first two patterns and the last.
    ASSERT_EQ(patterns.size(), 19u);
    EXPECT_EQ(patterns.front(), "*.mp?");
    EXPECT_EQ(patterns[1], "*.flac");
    EXPECT_EQ(patterns.back(), "*.mpc");
    model.UpdateEnabledStates();
    model.Folder = "/music";
    model.MPEGAudio = false;
    model.UpdateEnabledStates();
    // With the three other types off, other audio alone is enough to enable inserting.
    EXPECT_TRUE(model.InsertEnabled);
}

// The order is MPEG audio, playlists, data files, and an unchecked type leaves no gap. No checked
// type gives an empty list, not a pattern for everything; "*.*" comes only from the mode for all
// files, which ignores the boxes.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderSelectionPatterns,
    ::testing::Values(PatternsCase{"AllThree", true, true, true, true, {"*.mp?", "*.m3u", "*.m3d"}},
                      PatternsCase{"PlaylistsAndData", true, false, true, true, {"*.m3u", "*.m3d"}},
                      PatternsCase{"MpegOnly", true, true, false, false, {"*.mp?"}},
                      PatternsCase{"NoneChecked", true, false, false, false, {}},
                      PatternsCase{"AllFilesIgnoresTypes", false, true, true, false, {"*.*"}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FolderSelection, MissingFolderIsReportedOnce)
{
    TempDir dir;
    const std::string file = dir.Write("song.mp3", "data");
    // A missing path, an existing file that is no folder, and an empty name are all refused in the
    // same way.
    for (const std::string& folder : {dir.File("absent"), file, std::string()}) {
        // Created anew for each folder, so that the count of one message holds per call.
        ScriptedMessages messages;
        TFolderSelection model{TAppSettings{}};
        model.Folder = folder;
        EXPECT_FALSE(model.CheckFolder()) << folder;
        ASSERT_EQ(messages.Shown().size(), 1u);
        EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Error);
        EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::OK);
        EXPECT_EQ(messages.Shown()[0].text, "Folder \"" + folder + "\" does not exist.\r\nSelect existing folder.");
    }
}

TEST(FolderSelection, ExistingFolderPassesSilently)
{
    TempDir dir;
    ScriptedMessages messages;
    TFolderSelection model{TAppSettings{}};
    // A slash at the end does not make the folder invalid.
    model.Folder = dir.Path().string() + "/";
    EXPECT_TRUE(model.CheckFolder());
    EXPECT_TRUE(messages.Shown().empty());
}

// A tree with every kind of file at two levels.
class FolderInsert : public ::testing::Test {
protected:
    // The scan goes by names, so the content "data" will do. The cover.jpg matches none of the
    // three types and shows up only when all files are taken.
    void SetUp() override
    {
        for (const char* name : {"a.mp3", "list.m3u", "all.m3d", "cover.jpg", "sub/b.mp2", "sub/more.m3u",
                                 "sub/deep/c.mpg", "sub/deep/old.m3d"})
            dir.Write(name, "data");
    }

    // Turns the short names into the full paths the callback receives, with a single slash after
    // the folder.
    std::vector<std::string> Full(const std::vector<std::string>& names) const
    {
        std::vector<std::string> full;
        for (const std::string& name : names)
            full.push_back(dir.Path().string() + "/" + name);
        return full;
    }

    // Collects the names in the order of the callbacks, so the tests can compare the order as well
    // as the set.
    std::vector<std::string> Insert(TFolderSelection& model, TAppSettings& settings)
    {
        std::vector<std::string> added;
        model.Insert(settings, [&](const std::string& name) { added.push_back(name); });
        return added;
    }

    TempDir dir;
};

TEST_F(FolderInsert, AllThreeTypesWholeTreeOneTypeAfterTheOther)
{
    TAppSettings settings;
    TFolderSelection model(settings);
    model.Folder = dir.Path().string();
    model.InsertSubfolders = true;
    model.MPEGAudio = model.WinAmp = model.MPEGData = true;
    int repaints = 0;
    // The hook refers to a local counter and is cleared right after the scan, before the counter
    // goes out of scope.
    SetProcessMessagesHook([&] { ++repaints; });
    const std::vector<std::string> added = Insert(model, settings);
    SetProcessMessagesHook({});

    // The whole tree is walked for one type before the next begins: sub/deep/c.mpg comes before
    // list.m3u from the top folder. "*.mp?" takes the mp3, mp2 and mpg files alike.
    EXPECT_EQ(added, Full({"a.mp3", "sub/b.mp2", "sub/deep/c.mpg", "list.m3u", "sub/more.m3u", "all.m3d",
                           "sub/deep/old.m3d"}));
    // One call of the hook for each of the seven names added.
    EXPECT_EQ(repaints, 7);
    EXPECT_EQ(settings.LastInputPath, dir.Path().string());
    EXPECT_TRUE(settings.SelectedWinAmp);
    EXPECT_TRUE(settings.SelectedMPEGDataFile);
}

TEST_F(FolderInsert, AllFilesWithoutSubfoldersAndTheOptionsKept)
{
    TAppSettings settings;
    TFolderSelection model(settings);
    model.Folder = dir.Path().string() + "/";
    model.InsertSubfolders = false;
    model.SelectedTypes = false;
    // Has no effect on a scan of all files, but the value is still stored, as the checks at the
    // end show.
    model.MPEGAudio = false;
    const std::vector<std::string> added = Insert(model, settings);

    // Sorted by name, with one slash after the folder although the folder was given with its own.
    EXPECT_EQ(added, Full({"a.mp3", "all.m3d", "cover.jpg", "list.m3u"}));
    // The folder is stored as typed, including the slash.
    EXPECT_EQ(settings.LastInputPath, dir.Path().string() + "/");
    EXPECT_FALSE(settings.InsertSubfolders);
    EXPECT_FALSE(settings.InsertSelectedTypes);
    EXPECT_FALSE(settings.SelectedMPEGAudio);
    EXPECT_FALSE(settings.SelectedWinAmp);
    EXPECT_FALSE(settings.SelectedMPEGDataFile);
}

TEST_F(FolderInsert, RelativeFolderAddsAbsoluteNames)
{
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process. It is put back before the checks, so later
    // tests and the removal of the temporary folder are not affected.
    fs::current_path(dir.Path());
    TAppSettings settings;
    TFolderSelection model(settings);
    model.Folder = "sub/../sub";
    model.InsertSubfolders = false;
    const std::vector<std::string> added = Insert(model, settings);
    fs::current_path(before);

    // The ".." is resolved in the added name, while the settings keep the text as typed. The
    // playlist in sub is missing because its type is off by default.
    EXPECT_EQ(added, Full({"sub/b.mp2"}));
    EXPECT_EQ(settings.LastInputPath, "sub/../sub");
}

} // namespace
