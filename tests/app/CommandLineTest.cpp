/*
 * Checks what a start of the program is made of: the switches and file name its arguments give,
 * whether a window can be opened, what the version and usage texts say, and which settings file is
 * used in the end. Parsing and the portable-folder decision are tables, each run through one test
 * body, so a new case is a new row. The tests of ResolveSettingsFileName work on real folders in a
 * TempDir, because the answer depends on what exists and can be written to on disk. Together they
 * follow its order of preference: the given name, then the program folder, then the user's
 * configuration folder.
 */
#include "app/core/CommandLine.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// One row of arguments with the result expected from them. The rows are filled by position, so a
// new field belongs at the end with a default; put in the middle, it would shift the values of the
// rows below.
struct CommandLineCase {
    // Becomes the last part of the test's name, so it must be unique in the table and consist of
    // letters, digits or underscores, as GoogleTest demands.
    const char* name;
    std::vector<std::string> arguments;
    bool batch;
    std::string settingsFile;
    bool help = false;
    bool version = false;
    bool exportRun = false;
    bool quiet = false;
    std::vector<std::string> added = {};
    bool add = false;
};

class CommandLineParsing : public testing::TestWithParam<CommandLineCase> {};

// Compares all fields for each row, so a switch that also turns on something unrelated fails here
// as well.
TEST_P(CommandLineParsing, SwitchesAndSettingsFileNames)
{
    const CommandLineCase& c = GetParam();
    TCommandLine result = ParseCommandLine(c.arguments);
    EXPECT_EQ(result.BatchGenerate, c.batch);
    EXPECT_EQ(result.SettingsFileName, c.settingsFile);
    EXPECT_EQ(result.ShowHelp, c.help);
    EXPECT_EQ(result.ShowVersion, c.version);
    EXPECT_EQ(result.BatchExport, c.exportRun);
    EXPECT_EQ(result.Quiet, c.quiet);
    EXPECT_EQ(result.Add, c.add);
    // Vectors compare in order, so the paths must come out in the order they were given.
    EXPECT_EQ(result.AddPaths, c.added);
}

// Fields left out at the end of a row keep their defaults: the row SlashX reads as no batch, no
// name, no help, no version, but an export. A leading slash does not settle what an argument is:
// /z and /Export leave the name empty, while /srv/t.ini is taken as a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParsing,
    testing::Values(CommandLineCase{"Nothing", {}, false, ""},
                    CommandLineCase{"SlashE", {"/E"}, true, ""},
                    CommandLineCase{"LowerSlashE", {"/e"}, true, ""},
                    CommandLineCase{"DashLowerE", {"-e"}, true, ""},
                    CommandLineCase{"DashE", {"-E"}, true, ""},
                    CommandLineCase{"LongerSwitchIgnored", {"/Export"}, false, ""},
                    CommandLineCase{"DoubleDashEIgnored", {"--e"}, false, ""},
                    CommandLineCase{"OtherSwitchIgnored", {"-q", "/z"}, false, ""},
                    CommandLineCase{"Export", {"--export"}, false, "", false, false, true},
                    CommandLineCase{"SlashX", {"/X"}, false, "", false, false, true},
                    CommandLineCase{"DashLowerX", {"-x"}, false, "", false, false, true},
                    CommandLineCase{"ExportAfterName", {"/srv/t.ini", "/x"}, false, "/srv/t.ini", false, false, true},
                    CommandLineCase{"GenerateAndExport", {"/E", "--export"}, true, "", false, false, true},
                    CommandLineCase{"SingleDashExportIgnored", {"-export"}, false, ""},
                    CommandLineCase{"BatchStaysOn", {"/E", "/Export"}, true, ""},
                    CommandLineCase{"LastNameCounts", {"one.ini", "two.ini"}, false, "two.ini"},
                    CommandLineCase{"AbsolutePathIsAName", {"/home/me/lists/Tracklor.ini"}, false,
                                    "/home/me/lists/Tracklor.ini"},
                    CommandLineCase{"NameAndSwitchInAnyOrder", {"/srv/t.ini", "/e"}, true, "/srv/t.ini"},
                    CommandLineCase{"Help", {"--help"}, false, "", true, false},
                    CommandLineCase{"Version", {"--version"}, false, "", false, true},
                    CommandLineCase{"ShortHelp", {"-h"}, false, "", true, false},
                    CommandLineCase{"ShortVersion", {"-V"}, false, "", false, true},
                    // The short switches keep their letter case: -H and -v are unknown.
                    CommandLineCase{"ShortSwitchesKeepTheirCase", {"-H", "-v"}, false, ""},
                    CommandLineCase{"Quiet", {"t.ini", "/E", "--quiet"}, true, "t.ini", false, false, false, true},
                    CommandLineCase{"QuietNeedsBothDashes", {"-quiet"}, false, ""},
                    // After --add every argument is a path, even one that looks like a switch.
                    CommandLineCase{"AddTakesTheRest",
                                    {"t.ini", "--add", "/music/a.mp3", "/E", "x.ini", "/m"},
                                    false,
                                    "t.ini",
                                    false,
                                    false,
                                    false,
                                    false,
                                    {"/music/a.mp3", "/E", "x.ini", "/m"},
                                    true},
                    CommandLineCase{"AddNothing", {"--add"}, false, "", false, false, false, false, {}, true}),
    [](const testing::TestParamInfo<CommandLineCase>& row) { return row.param.name; });

// One non-empty value among the three is enough. The last row shows that empty strings count the
// same as unset variables.
TEST(CommandLine, AWindowNeedsADisplayOrAPlatformTheUserChose)
{
    struct Case {
        const char* display;
        const char* wayland;
        const char* platform;
        bool available;
    };
    // A failure prints the row's three values, with a dash for null to tell it from an empty
    // string.
    for (const Case& c : {Case{":0", nullptr, nullptr, true}, Case{nullptr, "wayland-0", nullptr, true},
                          Case{nullptr, nullptr, "offscreen", true}, Case{nullptr, nullptr, nullptr, false},
                          Case{"", "", "", false}})
        EXPECT_EQ(WindowSystemAvailable(c.display, c.wayland, c.platform), c.available)
            << (c.display ? c.display : "-") << (c.wayland ? c.wayland : "-") << (c.platform ? c.platform : "-");
}

TEST(CommandLineTexts, VersionAndUsage)
{
    // Compared whole, so this line has to change together with the version number. The usage text
    // below is only searched for pieces, which leaves its other wording free.
    EXPECT_EQ(VersionLine(), "Tracklore 4.23");
    EXPECT_NE(UsageText().find("/E"), std::string::npos);
    EXPECT_NE(UsageText().find("--export"), std::string::npos);
    EXPECT_NE(UsageText().find("--add PATH"), std::string::npos);
    EXPECT_NE(UsageText().find("--quiet"), std::string::npos);
    EXPECT_NE(UsageText().find("-h, --help"), std::string::npos);
    EXPECT_NE(UsageText().find("-V, --version"), std::string::npos);
    for (const char* listing : {"--style STYLE", "--template NAME", "--template-file", "--export-to", "--tags",
                                "--id3v1-encoding", "tracklore --style '%A% - %T%' ~/Music"})
        EXPECT_NE(UsageText().find(listing), std::string::npos) << listing;
}

// ---------------------------------------------------------------- the settings file's place

struct PortableCase {
    const char* name;
    // Rows spell the folder both with and without a slash at the end; the answer must not depend
    // on it.
    std::string programFolder;
    // A settings file already in the folder settles the matter: the rows that have one expect true
    // even for a read-only or a system folder.
    bool settingsFileThere;
    // Given as a flag and not probed, so a row can describe root's rights or a read-only disc on
    // any machine.
    bool writable;
    bool portable;
};

class PortableFolder : public testing::TestWithParam<PortableCase> {};

// Installed under /srv/tl/bin by the build; the user's home is /home/me.
TEST_P(PortableFolder, DecidesWhereTheSettingsFileLives)
{
    const PortableCase& c = GetParam();
    EXPECT_EQ(IsPortableFolder(c.programFolder, c.settingsFileThere, c.writable, "/srv/tl/bin", "/home/me"),
              c.portable);
}

// The near misses show that whole, normalised paths count and not their text: /srv/tl/./bin is the
// install folder /srv/tl/bin, its parent /srv/tl/ is not, and /usrx/bin/ merely begins with the
// same letters as /usr. An empty folder name is refused although the row calls it writable.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortableFolder,
    testing::Values(PortableCase{"UnpackedCopy", "/home/me/tracklore/", false, true, true},
                    PortableCase{"BuildFolder", "/home/me/src/build/src/app", false, true, true},
                    PortableCase{"ReadOnlyCopy", "/media/cd/tracklore/", false, false, false},
                    PortableCase{"ReadOnlyCopyWithItsFile", "/media/cd/tracklore/", true, false, true},
                    // Root may write anywhere; an installed program still keeps out of its folder.
                    PortableCase{"InstalledRunAsRoot", "/usr/bin/", false, true, false},
                    PortableCase{"InstalledLocal", "/usr/local/bin/", false, true, false},
                    PortableCase{"InstalledInOpt", "/opt/tracklore/bin", false, true, false},
                    PortableCase{"BuildsInstallFolder", "/srv/tl/bin/", false, true, false},
                    PortableCase{"BuildsInstallFolderSpelledOtherwise", "/srv/tl/./bin", false, true, false},
                    PortableCase{"BesideTheInstallFolder", "/srv/tl/", false, true, true},
                    PortableCase{"UsersLocalBin", "/home/me/.local/bin/", false, true, false},
                    PortableCase{"SystemFolderWithAFilePutThere", "/usr/bin/", true, true, true},
                    PortableCase{"NameOnlyLikeASystemFolder", "/usrx/bin/", false, true, true},
                    PortableCase{"NoFolder", "", false, true, false}),
    [](const testing::TestParamInfo<PortableCase>& row) { return row.param.name; });

TEST(SettingsFilePlace, AGivenAbsoluteNameWhoseFolderExistsIsUsedUnchanged)
{
    TempDir dir;
    // The folder has to exist, or the name would be passed over for the program folder, as a later
    // test checks with gone/x.ini.
    fs::create_directory(dir.File("lists"));
    std::string given = dir.File("lists/../lists/new.ini");  // need not exist, is not normalised
    EXPECT_EQ(ResolveSettingsFileName(given, dir.File("prog/"), dir.File("home"), ""), given);
}

// Switches to a folder for one test and back.
class InFolder {
public:
    // The initialiser remembers the old folder before the body leaves it. If the switch throws, no
    // object exists, so the destructor does not run and the folder is as before.
    explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(before_); }
    // A copy would switch the folder back a second time, at the end of its own life.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path before_;
};

TEST(SettingsFilePlace, ARelativeNameIsTakenInTheCurrentFolder)
{
    TempDir dir;
    fs::create_directories(dir.File("work/sub"));
    fs::create_directory(dir.File("prog"));  // a portable copy's folder, which must not win
    // Declared after dir and so destroyed before it: the test has left the folder by the time
    // TempDir cleans up.
    const InFolder here(dir.File("work"));
    // Asked from the system and not built from dir, since the current folder may be reported with
    // symbolic links resolved.
    const std::string work = fs::current_path().string();
    struct Case {
        std::string given;
        std::string expected;
    };
    // The current folder is put in front as plain text, so ./ and ../ stay in the result. The last
    // row names a missing folder and falls back to the program folder.
    for (const Case& c : {Case{"my.ini", work + "/my.ini"}, Case{"sub/my.ini", work + "/sub/my.ini"},
                          Case{"./my.ini", work + "/./my.ini"}, Case{"../work/my.ini", work + "/../work/my.ini"},
                          Case{"gone/my.ini", dir.File("prog/Tracklor.ini")}}) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(ResolveSettingsFileName(c.given, dir.File("prog/"), dir.File("home"), ""), c.expected);
    }
}

TEST(SettingsFilePlace, OtherwiseTheProgramFolderWhenWritable)
{
    TempDir dir;
    fs::create_directory(dir.File("prog"));
    std::string portable = dir.File("prog/Tracklor.ini");
    EXPECT_EQ(ResolveSettingsFileName("", dir.File("prog/"), dir.File("home"), ""), portable);
    EXPECT_EQ(ResolveSettingsFileName(dir.File("gone/x.ini"), dir.File("prog/"), dir.File("home"), ""), portable);
    // Looked at after both calls: as long as the program folder serves, nothing may be created in
    // the home folder.
    EXPECT_FALSE(fs::exists(dir.File("home")));
}

TEST(SettingsFilePlace, AnExistingFileInTheProgramFolderWinsOverHome)
{
    TempDir dir;
    std::string portable = dir.Write("prog/Tracklor.ini", "");
    // Comes after the file is written, as it takes away the right to write there. Without it the
    // folder could win by being writable, and the file's part in the decision would not show.
    fs::permissions(dir.File("prog"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ResolveSettingsFileName("", dir.File("prog/"), dir.File("home"), dir.File("config")), portable);
}

TEST(SettingsFilePlace, OtherwiseTheUsersConfigFolderWhichIsCreated)
{
    struct Case {
        const char* name;
        std::string configHome;  // $XDG_CONFIG_HOME, relative to the test's folder when not empty
        // Whether configHome is made a full path in the test's folder before the call; the third
        // row passes the bare word config.
        bool absolute;
        std::string expectedFolder;
    };
    for (const Case& c : {Case{"unset", "", false, "home/.config/tracklore"},
                          Case{"absolute", "config", true, "config/tracklore"},
                          Case{"relative is ignored", "config", false, "home/.config/tracklore"}}) {
        SCOPED_TRACE(c.name);
        // A new folder for each row: the first and third expect the same place, so a folder left
        // by one would satisfy the other's check.
        TempDir dir;
        const std::string configHome = c.absolute ? dir.File(c.configHome) : c.configHome;
        // A program folder that cannot take the file (here: one that does not exist).
        std::string result = ResolveSettingsFileName("", dir.File("nowhere/"), dir.File("home"), configHome);
        EXPECT_EQ(result, dir.File(c.expectedFolder + "/Tracklor.ini"));
        // The test creates neither home nor config, so the folder and its parents must come from
        // the call.
        EXPECT_TRUE(fs::is_directory(dir.File(c.expectedFolder)));
    }
}

} // namespace
