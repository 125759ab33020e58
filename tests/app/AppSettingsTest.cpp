/*
 * Tests how settings travel between the INI file, the settings object and the global format
 * conventions. Loading fills in defaults that depend on the screen, on stored values and on
 * whether the settings file already exists, and it puts the chosen conventions in force. Writing
 * is checked down to key order and exact bytes, then by reading the result back. The last groups
 * cover a file that refuses to be written and the numbered list of input files. Most tests work on
 * INI text in memory; those about saving or file existence use a temporary folder.
 */
#include "app/core/AppSettings.h"

#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "templates/TemplateListModel.h"
#include "text/Formatting.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The expected geometry below is worked out from this screen size, so changing it means
// recalculating the literal numbers too.
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

// System conventions unlike every OSIF default, so a test sees which one is in force.
TFormatConventions CommaSystem()
{
    TFormatConventions c;
    c.DecimalSeparator = ",";
    c.ThousandSeparator = ".";
    c.ShortDateFormat = "yyyy-mm-dd";
    c.LongTimeFormat = "hh:nn";
    c.TimeSeparator = ".";
    c.TimeAMString = "vm";
    c.TimePMString = "nm";
    return c;
}

// Installs CommaSystem() as the system's conventions for one test and
// restores the conventions afterwards.
class SettingsTest : public testing::Test {
protected:
    // Loading settings overwrites the global FormatConventions, so that is saved along with the
    // system formats, before either is touched.
    void SetUp() override
    {
        savedSystem_ = SystemFormats();
        savedConventions_ = FormatConventions;
        // Starts from a copy of the real system formats, so only the conventions change and the
        // rest stays as it was.
        TSystemFormats system = savedSystem_;
        system.Conventions = CommaSystem();
        SetSystemFormats(system);
    }
    // Both globals outlive the fixture, so leaving either changed would leak into the next test of
    // the same process.
    void TearDown() override
    {
        SetSystemFormats(savedSystem_);
        FormatConventions = savedConventions_;
    }

    // Loads from INI text without a file of that content on disk. Besides the returned settings,
    // the call leaves the global FormatConventions as the load set them, and some tests check
    // those afterwards.
    TAppSettings Load(const std::string& text)
    {
        TBINIFile ini = TBINIFile::FromText("x.ini", text);
        TAppSettings settings;
        LoadSettings(ini, settings, ScreenWidth, ScreenHeight);
        return settings;
    }

    TempDir dir;

private:
    TSystemFormats savedSystem_;
    TFormatConventions savedConventions_;
};

// ---------------------------------------------------------------- defaults

TEST_F(SettingsTest, EveryDefaultWithoutASettingsFile)
{
    // Nothing has been written to the folder, so this name stands for a first start.
    TBINIFile ini(dir.File("Tracklor.ini"));
    TAppSettings settings;
    LoadSettings(ini, settings, ScreenWidth, ScreenHeight);

    // Fields not assigned below are expected to keep the value that TAppSettings itself gives
    // them.
    TAppSettings expected;
    expected.ScreenWidth = ScreenWidth;
    expected.ScreenHeight = ScreenHeight;
    // 1024 * 2 / 3 is 682 with the fraction dropped, and 768 * 2 / 3 is 512. Centring then gives
    // left 171 and top 128.
    expected.MainWidth = 682;  // two thirds of the screen
    expected.MainHeight = 512;
    expected.MainLeft = (1024 - 682) / 2;
    expected.MainTop = (768 - 512) / 2;
    expected.Separation = 186;
    expected.TemplateEditorLeft = (1024 - 639) / 2;
    expected.TemplateEditorTop = (768 - 453) / 2;
    expected.TemplateEditorPage = 0;
    expected.StyleEditorHeight = 226;
    expected.StyleEditorWidth = 634;
    expected.StyleEditorLeft = (1024 - 634) / 2;
    // Ten pixels above the lower edge of the main window: 128 + 512 - 226 - 10 = 404.
    expected.StyleEditorTop = expected.MainTop + 512 - 226 - 10;
    expected.ItemLength = "0";
    expected.ExportRelativePath = true;
    expected.ExportSortData = true;
    expected.ExportSortDataStyle = "%Artist%%Title%";
    expected.InsertSubfolders = expected.InsertSelectedTypes = expected.SelectedMPEGAudio = true;
    expected.DecimalSeparator = ".";
    expected.ThousandSeparator = ",";
    expected.ShortDateFormat = "dd.mm.yyyy";
    expected.LongTimeFormat = "HH:nn:ss";
    expected.TimeSeparator = ":";
    expected.TimeAMString = "AM";
    expected.TimePMString = "PM";
    expected.ReadOptions.DefaultArtist = "UNKNOWN ARTIST";
    expected.ReadOptions.DefaultTitle = "Unknown Title";
    expected.ReadOptions.TagSource = TTagSource::ID3v2First;  // a first start reads both tags
    expected.ReadOptions.ID3v1Encoding = "Windows-1252";      // and old tags as most writers wrote them
    expected.TextViewer = "xdg-open";
    // These fields record what the system offers, which is the set installed by SetUp, even though
    // the program's own defaults are in force.
    expected.SystemDecimalSeparator = ",";
    expected.SystemThousandSeparator = ".";
    expected.SystemShortDateFormat = "yyyy-mm-dd";
    expected.SystemLongTimeFormat = "hh:nn";
    expected.SystemTimeSeparator = ".";
    expected.SystemTimeAMString = "vm";
    expected.SystemTimePMString = "nm";
    EXPECT_EQ(settings, expected);
    // The comparison above cannot catch a wrong default inside TAppSettings, because both objects
    // would share it. These flags are therefore checked by value.
    EXPECT_TRUE(settings.ShowOutputFile && settings.ShowHints && settings.RememberInputList);
    EXPECT_FALSE(settings.IgnoreErrors || settings.ExportAppend || settings.ExportValid);

    // The OSIF defaults are in force whatever the system says.
    EXPECT_EQ(FormatConventions, TFormatConventions{});
}

// A fresh start sizes the window to the screen; a small screen still gets the
// window's smallest size; a stored size stands as it is.
// A new settings file reads ID3v2 tags first; an existing file without the
// key keeps the ID3v1-only reading its documents were made with.
TEST_F(SettingsTest, TagSourceOfNewAndExistingFiles)
{
    // Only this name exists on disk; new.ini never does. The text to parse comes from each case,
    // so the file's presence alone separates a new settings file from an existing one.
    const std::string existing = dir.File("Tracklor.ini");
    dir.Write("Tracklor.ini", "[Misc]\nTextViewer=less\n");
    struct Case {
        std::string fileName, text;
        TTagSource expected;
    };
    // Stored 0, 1 and 2 select ID3v1 only, ID3v2 first and ID3v1 first. In an existing file,
    // numbers outside that range, 3 and -1, fall back to ID3v1 only. A value that is no number
    // counts as absent, so the new file gets its own default.
    const Case cases[] = {
        {dir.File("new.ini"), "", TTagSource::ID3v2First},
        {existing, "[Misc]\nTextViewer=less\n", TTagSource::ID3v1Only},
        {existing, "[Misc]\nTagSource=0\n", TTagSource::ID3v1Only},
        {existing, "[Misc]\nTagSource=1\n", TTagSource::ID3v2First},
        {existing, "[Misc]\nTagSource=2\n", TTagSource::ID3v1First},
        {existing, "[Misc]\nTagSource=3\n", TTagSource::ID3v1Only},
        {existing, "[Misc]\nTagSource=-1\n", TTagSource::ID3v1Only},
        {dir.File("new.ini"), "[Misc]\nTagSource=two\n", TTagSource::ID3v2First},
    };
    for (const Case& c : cases) {
        TBINIFile ini = TBINIFile::FromText(c.fileName, c.text);
        TAppSettings settings;
        LoadSettings(ini, settings, ScreenWidth, ScreenHeight);
        EXPECT_EQ(settings.ReadOptions.TagSource, c.expected) << c.fileName << " " << c.text;
    }
}

// A new settings file reads ID3v1 texts as Windows-1252; an existing file
// without the key keeps their bytes as stored, an empty value too.
TEST_F(SettingsTest, ID3v1EncodingOfNewAndExistingFiles)
{
    const std::string existing = dir.File("Tracklor.ini");
    dir.Write("Tracklor.ini", "[Misc]\nTextViewer=less\n");
    struct Case {
        std::string fileName, text, expected;
    };
    // A stored encoding wins in both kinds of file; only a missing key makes the file's age
    // matter.
    const Case cases[] = {
        {dir.File("new.ini"), "", "Windows-1252"},
        {existing, "[Misc]\nTextViewer=less\n", ""},
        {existing, "[Misc]\nID3v1Encoding=\n", ""},
        {existing, "[Misc]\nID3v1Encoding=KOI8-R\n", "KOI8-R"},
        {existing, "[Misc]\nID3v1Encoding=CP437\n", "CP437"},
        {dir.File("new.ini"), "[Misc]\nID3v1Encoding=ISO-8859-2\n", "ISO-8859-2"},
    };
    for (const Case& c : cases) {
        TBINIFile ini = TBINIFile::FromText(c.fileName, c.text);
        TAppSettings settings;
        LoadSettings(ini, settings, ScreenWidth, ScreenHeight);
        EXPECT_EQ(settings.ReadOptions.ID3v1Encoding, c.expected) << c.fileName << " " << c.text;
    }
}

TEST_F(SettingsTest, UnstoredMainWindowSizeIsTwoThirdsOfTheScreen)
{
    struct Case {
        int screenWidth, screenHeight;
        const char* text;
        int width, height;
    };
    // Two thirds of 1920 x 1080 is 1280 x 720. For 800 x 480 it would be 533 x 320, which is
    // raised to the minimum of 636 x 370. The stored 700 x 400 lies above the minimum and is not
    // scaled.
    for (const Case& c : {Case{1920, 1080, "", 1280, 720}, Case{800, 480, "", 636, 370},
                          Case{1920, 1080, "[Window]\nMainWidth=700\nMainHeight=400\n", 700, 400}}) {
        TAppSettings s;
        LoadSettings(TBINIFile::FromText("x.ini", c.text), s, c.screenWidth, c.screenHeight);
        EXPECT_EQ(s.MainWidth, c.width) << c.screenWidth << " " << c.text;
        EXPECT_EQ(s.MainHeight, c.height) << c.screenWidth << " " << c.text;
        // An unstored size is centred after it was raised to the minimum: (800 - 636) / 2 = 82.
        EXPECT_EQ(s.MainLeft, (c.screenWidth - c.width) / 2);
    }
}

// For a stored size the order matters: the position is centred with the number from the file, and
// only then is the size raised to its minimum. Width 500 gives left 262, although the window ends
// up 636 wide.
TEST_F(SettingsTest, MainWindowDefaultsUseTheSizeAsStoredThenTheLimits)
{
    TAppSettings s = Load("[Window]\nMainWidth=500\nMainHeight=300\nSeparation=100\n");
    EXPECT_EQ(s.MainWidth, 636);
    EXPECT_EQ(s.MainHeight, 370);
    EXPECT_EQ(s.MainLeft, (1024 - 500) / 2);
    EXPECT_EQ(s.MainTop, (768 - 300) / 2);
    // The stored 100 lies below the smallest separation, which is also its default.
    EXPECT_EQ(s.Separation, 186);
    // Below the main window after its height was raised.
    EXPECT_EQ(s.StyleEditorTop, (768 - 300) / 2 + 370 - 226 - 10);
}

// On a screen smaller than the windows the differences turn negative, and integer division drops
// the fraction toward zero. 601 - 700 = -99 gives -49; rounding down would give -50.
TEST_F(SettingsTest, CentringRoundsTowardZero)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "[Window]\nMainWidth=700\nStyleEditorWidth=701\n");
    TAppSettings s;
    LoadSettings(ini, s, 601, 371);
    EXPECT_EQ(s.MainLeft, -49);            // -99 / 2
    EXPECT_EQ(s.StyleEditorLeft, -50);     // -100 / 2
    EXPECT_EQ(s.TemplateEditorLeft, -19);  // -38 / 2
    EXPECT_EQ(s.TemplateEditorTop, -41);   // -82 / 2
    // Two thirds of 371 is 247, which is raised to 370 before centring; (371 - 370) / 2 is 0.
    EXPECT_EQ(s.MainTop, 0);
}

// Subtracting the smallest int from the screen width does not fit an int, so the defaults need
// wider arithmetic.
TEST_F(SettingsTest, ExtremeStoredNumbersDoNotOverflowTheDefaults)
{
    TAppSettings s = Load("[Window]\nMainWidth=-2147483648\nMainHeight=-2147483648\nMainTop=2147483647\n"
                          "StyleEditorHeight=-2147483648\nStyleEditorWidth=-2147483648\n");
    EXPECT_EQ(s.MainWidth, 636);
    // The difference is 2147484672, too large for an int, but half of it, 1073742336, fits again.
    EXPECT_EQ(s.MainLeft, (1024 + 2147483648LL) / 2);
    EXPECT_EQ(s.StyleEditorLeft, (1024 + 2147483648LL) / 2);
    // 2147483647 + 370 + 2147483648 - 10 lies far beyond the int range even as a final result, so
    // it is held at the largest int.
    EXPECT_EQ(s.StyleEditorTop, INT_MAX);
}

// Positions that are not stored follow from sizes that are: left is (1024 - 800) / 2 = 112 and top
// is 20 + 500 - 300 - 10 = 210.
TEST_F(SettingsTest, StyleEditorDefaultsFollowItsStoredSize)
{
    TAppSettings s = Load("[Window]\nMainTop=20\nMainHeight=500\nStyleEditorHeight=300\nStyleEditorWidth=800\n");
    EXPECT_EQ(s.StyleEditorLeft, (1024 - 800) / 2);
    EXPECT_EQ(s.StyleEditorTop, 20 + 500 - 300 - 10);
}

// ---------------------------------------------------------------- values read

TEST_F(SettingsTest, ExportSortStyle)
{
    // The style may be spread over two keys. They are joined and the blanks at the outer ends
    // dropped.
    EXPECT_EQ(Load("[Export]\nExportSortDataStyle1=\"  %Album%\"\nExportSortDataStyle2=\"%Title%  \"\n")
                  .ExportSortDataStyle,
              "%Album%%Title%");
    // A quoted blank is a present key with an empty style, which differs from a missing key and so
    // does not bring the default back.
    EXPECT_EQ(Load("[Export]\nExportSortDataStyle1=\" \"\n").ExportSortDataStyle, "");
    // Without the first key the second is ignored and the default style applies.
    EXPECT_EQ(Load("[Export]\nExportSortDataStyle2=\"%Album%\"\n").ExportSortDataStyle, "%Artist%%Title%");
}

TEST_F(SettingsTest, OverridesOffTakeTheSystemValues)
{
    // Covers the combinations of value and flag: a value with its override off, a value without a
    // flag, a value with its override on, and an override off without a value.
    TAppSettings s = Load("[OSIF]\nDecimalSeparator=;\nDecimalSeparatorOverride=0\nThousandSeparator=\" \"\n"
                          "ShortDateFormat=d/m/yy\nShortDateFormatOverride=1\nTimePMStringOverride=0\n");
    // Switching the override off does not discard the stored separator; it stays in the settings
    // while the system's is in force.
    EXPECT_EQ(s.DecimalSeparator, ";");
    EXPECT_FALSE(s.DecimalSeparatorOverride);
    EXPECT_EQ(FormatConventions.DecimalSeparator, ",");   // the system's
    EXPECT_EQ(FormatConventions.ThousandSeparator, " ");  // a quoted blank
    EXPECT_EQ(FormatConventions.ShortDateFormat, "d/m/yy");
    EXPECT_EQ(FormatConventions.TimePMString, "nm");
    // Neither a value nor a flag is stored, so the override counts as on and the default text is
    // used rather than the system's "vm".
    EXPECT_EQ(FormatConventions.TimeAMString, "AM");
}

// An empty value, an unquoted blank and an empty pair of quotes all count as no character. Only a
// blank inside quotes is a real separator, as the test above shows.
TEST_F(SettingsTest, EmptyCharacterKeysTakeTheirDefaults)
{
    TAppSettings s = Load("[OSIF]\nDecimalSeparator=\nThousandSeparator= \nTimeSeparator=\"\"\n");
    EXPECT_EQ(s.DecimalSeparator, ".");
    EXPECT_EQ(s.ThousandSeparator, ",");
    EXPECT_EQ(s.TimeSeparator, ":");
}

// A separator is one character: a whole UTF-8 sequence, or the one byte of
// a file written by an 8-bit system, as before.
TEST_F(SettingsTest, CharacterKeysTakeTheirFirstCharacter)
{
    // The first value is a lone byte that is not valid UTF-8, the second a three-byte character
    // followed by a letter to be dropped, and the third a lead byte without the rest of its
    // sequence.
    TAppSettings s = Load("[OSIF]\nDecimalSeparator=\xA0\nThousandSeparator=\u2019x\nTimeSeparator=\"\xE2\"\n");
    EXPECT_EQ(s.DecimalSeparator, "\xA0");
    EXPECT_EQ(s.ThousandSeparator, "\u2019");
    EXPECT_EQ(s.TimeSeparator, "\xE2");
}

// Works on a settings object directly, without an INI file. Every own value differs from its
// system counterpart, so a convention taken from the wrong side shows.
TEST_F(SettingsTest, ApplyFormatOverridesTakesEachConventionByItsFlag)
{
    TAppSettings s;
    s.DecimalSeparator = "#";
    s.ThousandSeparator = "'";
    s.ShortDateFormat = "yy";
    s.LongTimeFormat = "hh";
    s.TimeSeparator = "-";
    s.TimeAMString = "a";
    s.TimePMString = "p";
    s.SystemDecimalSeparator = ",";
    s.SystemThousandSeparator = ".";
    s.SystemShortDateFormat = "sd";
    s.SystemLongTimeFormat = "lt";
    s.SystemTimeSeparator = ".";
    s.SystemTimeAMString = "sa";
    s.SystemTimePMString = "sp";

    // The override flags of a new settings object are on, so the first call takes all seven own
    // values.
    ApplyFormatOverrides(s);
    EXPECT_EQ(FormatConventions, (TFormatConventions{"#", "'", "yy", "hh", "-", "a", "p"}));

    s.DecimalSeparatorOverride = s.ThousandSeparatorOverride = s.ShortDateFormatOverride = false;
    s.LongTimeFormatOverride = s.TimeSeparatorOverride = s.TimeAMStringOverride = s.TimePMStringOverride = false;
    ApplyFormatOverrides(s);
    EXPECT_EQ(FormatConventions, (TFormatConventions{",", ".", "sd", "lt", ".", "sa", "sp"}));

    // With a single flag back on, only that convention changes sides. Each call decides afresh
    // from the flags, so nothing of the earlier calls remains.
    s.DecimalSeparatorOverride = true;
    ApplyFormatOverrides(s);
    EXPECT_EQ(FormatConventions.DecimalSeparator, "#");
    EXPECT_EQ(FormatConventions.ThousandSeparator, ".");
}

TEST_F(SettingsTest, RememberedPathsMustStillExist)
{
    fs::create_directory(dir.File("out"));
    // Builds an INI text with both remembered paths, so each case below differs only in what
    // exists on disk.
    auto load = [&](const std::string& output, const std::string& input) {
        return Load("[Window]\nLastOutputFile=" + output + "\nLastInputPath=" + input + "\n");
    };
    // list.txt is never created: for an output file it is enough that its folder exists.
    TAppSettings kept = load(dir.File("out/list.txt"), dir.File("out"));
    EXPECT_EQ(kept.LastOutputFile, dir.File("out/list.txt"));
    EXPECT_EQ(kept.LastInputPath, dir.File("out"));

    TAppSettings gone = load(dir.File("deleted/list.txt"), dir.File("deleted"));
    EXPECT_EQ(gone.LastOutputFile, "");
    EXPECT_EQ(gone.LastInputPath, "");

    // A name without a folder counts as missing; so does a file taken for a folder.
    TAppSettings bare = load("list.txt", dir.Write("file.txt", "x"));
    EXPECT_EQ(bare.LastOutputFile, "");
    EXPECT_EQ(bare.LastInputPath, "");
}

// ---------------------------------------------------------------- writing

// Every stored field away from its default.
TAppSettings ChangedSettings(const TempDir& dir)
{
    // The remembered paths below lie in this folder. Loading drops paths whose folder is gone, so
    // a round trip would fail without it.
    fs::create_directories(dir.File("music"));
    TAppSettings s;
    s.MainWidth = 800;
    s.MainHeight = 600;
    s.MainLeft = 10;
    s.MainTop = -5;
    s.Separation = 250;
    s.TemplateEditorLeft = 11;
    s.TemplateEditorTop = 12;
    s.TemplateEditorPage = 2;
    s.StyleEditorHeight = 300;
    s.StyleEditorWidth = 700;
    s.StyleEditorLeft = 13;
    s.StyleEditorTop = 14;
    s.LastInputPath = dir.File("music");
    s.LastOutputFile = dir.File("music/songs list.htm");
    s.LastFileType = 3;
    s.ShowOutputFile = false;
    s.IgnoreErrors = true;
    s.ShowHints = false;
    s.RememberInputList = false;
    s.ItemListLeft = 15;
    s.ItemListTop = 16;
    s.LastItem = 17;
    s.ItemCathegory = 1;
    s.ItemType = 2;
    s.ItemAlignment = 1;
    s.ItemLength = "12";
    // A lone blank would be lost as a plain value, so it can only come back if it is written in
    // quotes.
    s.PadCharacters = " ";
    s.ItemPadChar = 3;
    s.ItemCapitalization = 2;
    s.ExportFile = "/music/all.m3u";
    s.ExportType = 1;
    s.ExportAppend = true;
    s.ExportRelativePath = false;
    s.ExportValid = true;
    s.ExportSortData = false;
    s.ExportSortDataStyle = "";
    s.ExportSortDescending = true;
    // Quotes inside the value and a blank at its end test that reading removes only the pair that
    // writing added.
    s.ExportCatalogueTitle = "\"My\" music ";
    s.InsertSubfolders = false;
    s.InsertSelectedTypes = false;
    s.SelectedMPEGAudio = false;
    s.SelectedWinAmp = true;
    s.SelectedMPEGDataFile = true;
    s.SelectedOtherAudio = false;
    s.DecimalSeparator = ",";
    s.DecimalSeparatorOverride = false;
    s.ThousandSeparator = " ";
    s.ThousandSeparatorOverride = false;
    s.ShortDateFormat = "yyyy/mm/dd";
    s.ShortDateFormatOverride = false;
    s.LongTimeFormat = "hh:nn ampm";
    s.LongTimeFormatOverride = false;
    s.TimeSeparator = ".";
    s.TimeSeparatorOverride = false;
    s.TimeAMString = "am";
    s.TimeAMStringOverride = false;
    s.TimePMString = "pm";
    s.TimePMStringOverride = false;
    s.ReadOptions.DefaultArtist = "?";
    s.ReadOptions.DefaultTitle = "";
    s.TextViewer = "mousepad";
    s.ReadOptions.TagSource = TTagSource::ID3v1First;
    s.ReadOptions.ID3v1Encoding = "KOI8-R";
    return s;
}

// Saves through one set of objects and loads through another, so that only what reached the file
// can make the two sides equal.
TEST_F(SettingsTest, WrittenSettingsAndTemplatesReadBackTheSame)
{
    std::string name = dir.File("Tracklor.ini");
    TAppSettings written = ChangedSettings(dir);
    // The load fills in the screen size from its arguments, so the expected object needs the same
    // numbers.
    written.ScreenWidth = ScreenWidth;
    written.ScreenHeight = ScreenHeight;
    {
        TBINIFile ini(name);
        TTemplateListModel templates(ini);
        TemplateRecord rock;
        rock.Name = "Rock";
        rock.GroupData = rock.SortData = true;
        rock.GroupDataStyle = "%Album%";
        // Long enough to show that a long style comes back whole.
        rock.BodyStyle = std::string(250, 'b');
        templates.Store().Add(std::make_unique<TemplateRecord>(rock));
        TemplateRecord pop;
        pop.Name = "Pop";
        templates.Store().Add(std::make_unique<TemplateRecord>(pop));
        // Sorting puts Pop before Rock, so the selection below must come after it: index 1 means
        // Rock only in the sorted list.
        templates.SortTemplates();  // the store is sorted whenever the program runs
        templates.RefreshTemplateList();
        templates.SetSelected(1, true);  // Rock
        ASSERT_TRUE(SaveSettings(ini, written, {}, templates, true));
    }
    // A new object on the same name reads the file from disk, not the state left in the first one.
    TBINIFile ini(name);
    TAppSettings read;
    LoadSettings(ini, read, ScreenWidth, ScreenHeight);
    // The system fields are not stored in the file; the load takes them from the system. Copying
    // them leaves the comparison to judge the stored fields.
    written.SystemDecimalSeparator = read.SystemDecimalSeparator;  // taken from the system at start
    written.SystemThousandSeparator = read.SystemThousandSeparator;
    written.SystemShortDateFormat = read.SystemShortDateFormat;
    written.SystemLongTimeFormat = read.SystemLongTimeFormat;
    written.SystemTimeSeparator = read.SystemTimeSeparator;
    written.SystemTimeAMString = read.SystemTimeAMString;
    written.SystemTimePMString = read.SystemTimePMString;
    EXPECT_EQ(read, written);

    TTemplateListModel templates(ini);
    templates.LoadTemplates();
    ASSERT_EQ(templates.Count(), 2);
    EXPECT_EQ(templates.Template(0).Name, "Pop");
    EXPECT_EQ(templates.Template(1).Name, "Rock");
    EXPECT_EQ(templates.Template(1).BodyStyle, std::string(250, 'b'));
    EXPECT_EQ(templates.Template(1).GroupDataStyle, "%Album%");
    EXPECT_EQ(templates.Template(0).SortDataStyle, "");
    // The selection was saved with the templates and returns to the right one.
    EXPECT_FALSE(templates.Selected(0));
    EXPECT_TRUE(templates.Selected(1));
}

// Starting from an empty file, sections and keys appear in the order in which they are written, so
// these lists pin that order. A new key has to be added to the list at the place where the writer
// puts it.
TEST_F(SettingsTest, SectionsAndKeysAreWrittenInShutdownOrder)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    WriteSettings(ini, TAppSettings{}, {{"/a.mp3", true}}, true);
    EXPECT_EQ(ini.ReadSections(),
              (std::vector<std::string>{"Window", "Input Files", "Items", "Export", "FolderSelection", "OSIF", "Misc"}));
    EXPECT_EQ(ini.ReadSection("Window"),
              (std::vector<std::string>{"MainLeft", "MainTop", "MainWidth", "MainHeight", "Separation", "LastInputPath",
                                        "LastFileType", "LastOutputFile", "ShowOutputFile", "IgnoreErrors",
                                        "ShowHints", "RememberInputList", "TemplateEditorLeft", "TemplateEditorTop",
                                        "TemplateEditorPage", "StyleEditorLeft", "StyleEditorTop",
                                        "StyleEditorHeight", "StyleEditorWidth"}));
    EXPECT_EQ(ini.ReadSection("Items"),
              (std::vector<std::string>{"ItemListLeft", "ItemListTop", "LastItem", "ItemCathegory", "ItemType",
                                        "ItemAlignment", "ItemLength", "ItemPadCharacters", "ItemPadChar",
                                        "ItemCapitalization"}));
    // Only the first of the two sort style keys is written; the second is merely read, from files
    // that still have it.
    EXPECT_EQ(ini.ReadSection("Export"),
              (std::vector<std::string>{"ExportFile", "ExportType", "ExportAppend", "ExportRelativePath",
                                        "ExportValid", "ExportSortData", "ExportSortDataStyle1",
                                        "ExportSortDescending", "ExportCatalogueTitle",
                                        "ExportCatalogueCompatible"}));
    EXPECT_EQ(ini.ReadSection("OSIF"),
              (std::vector<std::string>{"DecimalSeparator", "DecimalSeparatorOverride", "ThousandSeparator",
                                        "ThousandSeparatorOverride", "ShortDateFormat", "ShortDateFormatOverride",
                                        "LongTimeFormat", "LongTimeFormatOverride", "TimeSeparator",
                                        "TimeSeparatorOverride", "TimeAMString", "TimeAMStringOverride",
                                        "TimePMString", "TimePMStringOverride"}));
    EXPECT_EQ(ini.ReadSection("Misc"),
              (std::vector<std::string>{"UnknownArtistSubstitution", "UnknownTitleSubstitution", "TextViewer",
                                        "TagSource", "ID3v1Encoding"}));
    // The style is stored with one blank added, which loading trims off again. An empty style
    // thereby becomes a single blank instead of an empty value.
    EXPECT_EQ(ini.ReadString("Export", "ExportSortDataStyle1", ""), "%Artist%%Title% ");
}

// The bytes of a new settings file and of one rewritten over an older file
// with other keys in it: what existing files and users' scripts rely on.
TEST_F(SettingsTest, WrittenFileHoldsExactlyTheseBytes)
{
    TAppSettings s = ChangedSettings(dir);
    // Fixed paths replace those in the temporary folder, whose name would otherwise end up in the
    // expected bytes.
    s.LastInputPath = "/music";
    s.LastOutputFile = "/music/songs list.htm";
    const std::vector<TInputEntry> inputs{{"/music/a b.mp3", true}, {"/music/c.m3u", false}};
    TBINIFile fresh = TBINIFile::FromText("x.ini", "");
    WriteSettings(fresh, s, inputs, true);
    // Quotes are added where a value has a blank at an end, as in the pad characters, but not for
    // a blank inside, as in the file names. Inner quotes are not escaped: the title simply gains
    // an outer pair. An input entry that is not selected gets no Selected key.
    EXPECT_EQ(fresh.Text(), R"([Window]
MainLeft=10
MainTop=-5
MainWidth=800
MainHeight=600
Separation=250
LastInputPath=/music
LastFileType=3
LastOutputFile=/music/songs list.htm
ShowOutputFile=0
IgnoreErrors=1
ShowHints=0
RememberInputList=0
TemplateEditorLeft=11
TemplateEditorTop=12
TemplateEditorPage=2
StyleEditorLeft=13
StyleEditorTop=14
StyleEditorHeight=300
StyleEditorWidth=700
[Input Files]
File0=/music/a b.mp3
File0Selected=1
File1=/music/c.m3u
[Items]
ItemListLeft=15
ItemListTop=16
LastItem=17
ItemCathegory=1
ItemType=2
ItemAlignment=1
ItemLength=12
ItemPadCharacters=" "
ItemPadChar=3
ItemCapitalization=2
[Export]
ExportFile=/music/all.m3u
ExportType=1
ExportAppend=1
ExportRelativePath=0
ExportValid=1
ExportSortData=0
ExportSortDataStyle1=" "
ExportSortDescending=1
ExportCatalogueTitle=""My" music "
ExportCatalogueCompatible=0
[FolderSelection]
InsertSubfolders=0
InsertSelectedTypes=0
SelectedMPEGAudio=0
SelectedWinAmp=1
SelectedPLS=0
SelectedMPEGDataFile=1
SelectedOtherAudio=0
[OSIF]
DecimalSeparator=,
DecimalSeparatorOverride=0
ThousandSeparator=" "
ThousandSeparatorOverride=0
ShortDateFormat=yyyy/mm/dd
ShortDateFormatOverride=0
LongTimeFormat=hh:nn ampm
LongTimeFormatOverride=0
TimeSeparator=.
TimeSeparatorOverride=0
TimeAMString=am
TimeAMStringOverride=0
TimePMString=pm
TimePMStringOverride=0
[Misc]
UnknownArtistSubstitution=?
UnknownTitleSubstitution=
TextViewer=mousepad
TagSource=2
ID3v1Encoding=KOI8-R
)");

    // Holds a key and a section that the program does not write, a stored window position, and its
    // sections in another order than a new file would have.
    TBINIFile older = TBINIFile::FromText("x.ini", "[Misc]\nTagSource=0\nOwnKey=1\n[Window]\nMainLeft=3\n"
                                                   "[Input Files]\nFile0=/x.mp3\n[Other]\nA=b\n");
    TAppSettings firstStart;
    firstStart.ReadOptions.TagSource = TTagSource::ID3v2First;
    // The last argument says whether the main window's geometry may be stored; here it may not.
    WriteSettings(older, firstStart, inputs, false);
    // Known keys are changed where they stand and new ones join the end of their section, while
    // sections that were absent follow at the end of the file. OwnKey and [Other] survive.
    // MainLeft keeps its 3, and no other main window position or size is added. The editor
    // positions are 0 because these settings never went through a load that would have centred
    // them.
    EXPECT_EQ(older.Text(), R"([Misc]
TagSource=1
OwnKey=1
UnknownArtistSubstitution=UNKNOWN ARTIST
UnknownTitleSubstitution=Unknown Title
TextViewer=xdg-open
ID3v1Encoding=
[Window]
MainLeft=3
Separation=186
LastInputPath=
LastFileType=0
LastOutputFile=
ShowOutputFile=1
IgnoreErrors=0
ShowHints=1
RememberInputList=1
TemplateEditorLeft=0
TemplateEditorTop=0
TemplateEditorPage=0
StyleEditorLeft=0
StyleEditorTop=0
StyleEditorHeight=226
StyleEditorWidth=634
[Input Files]
File0=/music/a b.mp3
File0Selected=1
File1=/music/c.m3u
[Other]
A=b
[Items]
ItemListLeft=0
ItemListTop=0
LastItem=0
ItemCathegory=0
ItemType=0
ItemAlignment=0
ItemLength=0
ItemPadCharacters=
ItemPadChar=0
ItemCapitalization=0
[Export]
ExportFile=
ExportType=0
ExportAppend=0
ExportRelativePath=1
ExportValid=0
ExportSortData=1
ExportSortDataStyle1="%Artist%%Title% "
ExportSortDescending=0
ExportCatalogueTitle=
ExportCatalogueCompatible=0
[FolderSelection]
InsertSubfolders=1
InsertSelectedTypes=1
SelectedMPEGAudio=1
SelectedWinAmp=0
SelectedPLS=0
SelectedMPEGDataFile=0
SelectedOtherAudio=1
[OSIF]
DecimalSeparator=.
DecimalSeparatorOverride=1
ThousandSeparator=,
ThousandSeparatorOverride=1
ShortDateFormat=dd.mm.yyyy
ShortDateFormatOverride=1
LongTimeFormat=HH:nn:ss
LongTimeFormatOverride=1
TimeSeparator=:
TimeSeparatorOverride=1
TimeAMString=AM
TimeAMStringOverride=1
TimePMString=PM
TimePMStringOverride=1
)");
}

// An empty style must survive a save and a load without turning into the default style.
TEST_F(SettingsTest, EmptyExportSortStyleIsAQuotedBlank)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "[Export]\nExportSortDataStyle1=\"%Album%\"\nExportSortDataStyle2=\"x\"\n");
    TAppSettings s;
    s.ExportSortDataStyle = "";
    WriteSettings(ini, s, {}, true);
    EXPECT_NE(ini.Text().find("ExportSortDataStyle1=\" \"\n"), std::string::npos);
    // The leftover second key has to go. The next load would otherwise append its "x" to the
    // style.
    EXPECT_FALSE(ini.ValueExists("Export", "ExportSortDataStyle2"));
    TAppSettings read;
    LoadSettings(ini, read, ScreenWidth, ScreenHeight);
    EXPECT_EQ(read.ExportSortDataStyle, "");
}

// With the last argument false, the full-screen numbers must not replace the size and position the
// window returns to. The separation is not part of that and is still written.
TEST_F(SettingsTest, MaximisedWindowKeepsTheStoredGeometry)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "[Window]\nMainLeft=1\nMainTop=2\nMainWidth=700\nMainHeight=400\n");
    TAppSettings s;
    s.MainLeft = s.MainTop = 0;
    s.MainWidth = 1920;
    s.MainHeight = 1080;
    s.Separation = 300;
    WriteSettings(ini, s, {}, false);
    EXPECT_EQ(ini.ReadInteger("Window", "MainLeft", 0), 1);
    EXPECT_EQ(ini.ReadInteger("Window", "MainTop", 0), 2);
    EXPECT_EQ(ini.ReadInteger("Window", "MainWidth", 0), 700);
    EXPECT_EQ(ini.ReadInteger("Window", "MainHeight", 0), 400);
    EXPECT_EQ(ini.ReadInteger("Window", "Separation", 0), 300);
}

// Settings, input list and templates all have something to write, yet the refusal is reported in a
// single message.
TEST_F(SettingsTest, ReadOnlySettingsFileWarnsOnceAndKeepsTheFile)
{
    std::string name = dir.Write("Tracklor.ini", "[Window]\nMainWidth=700\n");
    // Replaces the whole mode, so the file can be read by the program but not written.
    fs::permissions(name, fs::perms::owner_read | fs::perms::group_read);
    TBINIFile ini(name);
    TTemplateListModel templates(ini);
    templates.Store().Add(std::make_unique<TemplateRecord>());
    templates.RefreshTemplateList();
    ScriptedMessages messages;
    // Without a chooser argument there is nothing to offer the user, so the result is a plain
    // warning with an OK button and false.
    EXPECT_FALSE(SaveSettings(ini, TAppSettings{}, {{"/a.mp3", false}}, templates, true));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Warning);
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::OK);
    EXPECT_EQ(messages.Shown()[0].text, "Error writing INI file. Changes will not be saved.\r\n\r\nFile: \"" + name +
                                            "\"\r\nReason: Permission denied");
    EXPECT_EQ(ReadWholeFile(name), "[Window]\nMainWidth=700\n");
}

// At exit a refused write asks until the settings are written somewhere or
// the user lets them go: Retry, Save As (a cancelled chooser asks again),
// Discard.
TEST_F(SettingsTest, AtExitARefusedWriteOffersRetryAndSaveAs)
{
    std::string name = dir.Write("Tracklor.ini", "[Window]\nMainWidth=700\n");
    fs::permissions(name, fs::perms::owner_read | fs::perms::group_read);
    TBINIFile ini(name);
    TTemplateListModel templates(ini);
    ScriptedMessages messages;
    // An empty name stands for a chooser that was cancelled.
    std::vector<std::string> chooserAnswers = {"", dir.File("elsewhere.ini")};
    int chooserCalls = 0;
    const auto chooser = [&] { return chooserAnswers[static_cast<std::size_t>(chooserCalls++)]; };
    // The answers play out in order. Retry meets the same read-only file and asks again; the first
    // Save As is cancelled and asks a third time; the second one gets a usable name and succeeds.
    // That makes three messages and two chooser calls.
    messages.Answer(TMsgAnswer::Retry);
    messages.Answer(TMsgAnswer::SaveAs);
    messages.Answer(TMsgAnswer::SaveAs);
    EXPECT_TRUE(SaveSettings(ini, TAppSettings{}, {{"/a.mp3", false}}, templates, true, chooser));
    ASSERT_EQ(messages.Shown().size(), 3u);
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::RetrySaveAsDiscard);
    EXPECT_EQ(messages.Shown()[0].text, "Error writing INI file. Changes will not be saved.\r\n\r\nFile: \"" + name +
                                            "\"\r\nReason: Permission denied\r\n\r\n"
                                            "Retry, save the settings to another file, or quit without saving them?");
    EXPECT_EQ(chooserCalls, 2);
    EXPECT_EQ(ReadWholeFile(name), "[Window]\nMainWidth=700\n");
    // The file under the new name must contain the settings, while the refused one above keeps its
    // old content.
    EXPECT_EQ(TBINIFile(dir.File("elsewhere.ini")).ReadString("Input Files", "File0", ""), "/a.mp3");

    // Discard leaves the refused file as it was; so does a run without a person.
    TBINIFile again(name);
    TTemplateListModel none(again);
    // Only one answer is queued for two saves. The first is discarded, and the second finds no
    // answer and must also give up instead of asking forever. Neither may call the chooser, whose
    // two names are used up.
    messages.Answer(TMsgAnswer::Discard);
    EXPECT_FALSE(SaveSettings(again, TAppSettings{}, {}, none, true, chooser));
    EXPECT_FALSE(SaveSettings(again, TAppSettings{}, {}, none, true, chooser));
    EXPECT_EQ(ReadWholeFile(name), "[Window]\nMainWidth=700\n");
}

// ---------------------------------------------------------------- input list

TEST_F(SettingsTest, InputListOf5000EntriesIsWrittenAndRestoredWhole)
{
    std::vector<TInputEntry> inputs;
    // Every third entry is selected, starting with the first, so both kinds are spread over the
    // list.
    for (int i = 0; i < 5000; ++i)
        inputs.push_back({"/music/" + std::to_string(i) + ".mp3", i % 3 == 0});
    TempDir dir;
    // The new list ends at File4999, so this stale entry sits directly behind it. If it stayed,
    // reading would run on into it.
    const std::string name = dir.Write("Tracklor.ini", "[Input Files]\nFile5000=/stale.mp3\nFile5000Selected=1\n");
    {
        TBINIFile ini(name);
        WriteInputList(ini, inputs);
        EXPECT_FALSE(ini.ValueExists("Input Files", "File5000"));
        // An unselected entry has no key at all, and a missing key reads as not selected.
        EXPECT_FALSE(ini.ValueExists("Input Files", "File1Selected"));
        EXPECT_TRUE(ini.ReadBool("Input Files", "File3Selected", false));
        ASSERT_TRUE(ini.UpdateFile());
    }
    // Read from the file, saved again unchanged, and read once more.
    for (int round = 0; round < 2; ++round) {
        TBINIFile ini(name);
        const std::vector<TInputEntry> restored = ReadInputList(ini);
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same number.
        ASSERT_EQ(restored.size(), inputs.size()) << "round " << round;
        for (std::size_t i = 0; i < restored.size(); ++i) {
            EXPECT_EQ(restored[i].Text, inputs[i].Text);
            EXPECT_EQ(restored[i].Selected, inputs[i].Selected) << i;
        }
        WriteInputList(ini, restored);
        ASSERT_TRUE(ini.UpdateFile());
    }
}

TEST_F(SettingsTest, InputListStopsAtTheFirstEmptyEntryAndKeepsNamesAsTheyStand)
{
    // File2 is missing, so File3 is never reached. File0 names a file that does not exist, which
    // is no reason to drop it: unlike the remembered paths, entries are not checked against the
    // disk.
    TBINIFile ini = TBINIFile::FromText(
        "x.ini", "[Input Files]\nFile0=/gone/missing.mp3\nFile0Selected=1\nFile1=rel.m3u\nFile3=/after/gap.mp3\n");
    std::vector<TInputEntry> restored = ReadInputList(ini);
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0].Text, "/gone/missing.mp3");
    EXPECT_TRUE(restored[0].Selected);
    // A relative name is returned as it stands, without being made absolute.
    EXPECT_EQ(restored[1].Text, "rel.m3u");
    EXPECT_FALSE(restored[1].Selected);

    // Names with blanks at their ends come back unchanged.
    TBINIFile written = TBINIFile::FromText("x.ini", "");
    // The blanks belong to the name, so writing must protect them from being trimmed on the next
    // read.
    WriteInputList(written, {{" /music/a.mp3 ", true}});
    EXPECT_EQ(ReadInputList(written)[0].Text, " /music/a.mp3 ");
}

// A merged file holds "Input Files" twice: a shorter list must not come
// back with the stale entries of the second block; a 3,000-byte name and a
// name with a tab at its end come back whole.
TEST_F(SettingsTest, ShorterInputListLeavesNothingOfADuplicatedSection)
{
    // The second block differs in case only and counts as the same section. Its old entries must
    // not return, and the [Window] section between the two blocks must survive.
    TBINIFile ini = TBINIFile::FromText(
        "x.ini", "[Input Files]\nFile0=/a.mp3\n[Window]\nMainWidth=700\n[INPUT FILES]\nFile0=/old.mp3\nFile1=/stale.mp3\n");
    const std::string longName = "/" + std::string(3000, 'n') + ".mp3";
    WriteInputList(ini, {{longName, true}, {"/tab.mp3\t", false}});
    // Parsing the resulting text again tests what a later start would read, not what the first
    // object still has in memory.
    TBINIFile reread = TBINIFile::FromText("x.ini", ini.Text());
    const std::vector<TInputEntry> restored = ReadInputList(reread);
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[0].Text, longName);
    EXPECT_EQ(restored[1].Text, "/tab.mp3\t");
    EXPECT_EQ(reread.ReadInteger("Window", "MainWidth", 0), 700);
}

// The flag is only stored beside the list. Writing does not consult it, so both entries are in the
// file although remembering is off.
TEST_F(SettingsTest, InputListIsWrittenAlsoWhenNotRemembered)
{
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    TAppSettings s;
    s.RememberInputList = false;
    WriteSettings(ini, s, {{"/a.mp3", true}, {"/b.mp3", false}}, true);
    EXPECT_EQ(ReadInputList(ini).size(), 2u);
    EXPECT_FALSE(ini.ReadBool("Window", "RememberInputList", true));
}

} // namespace
