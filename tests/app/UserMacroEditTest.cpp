// User macros written back by the editor: the sections, the registry update,
// the pad character, a restart, and the editor's table.

#include "app/core/UserMacroTable.h"
#include "app/core/UserMacros.h"

#include "app/core/BatchRun.h"
#include "sonotool/lists/MPEGAudioList.h"

#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "support/NoProcesses.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "text/IniFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Fields not passed in keep the defaults of TUserMacro. Length matters to callers: with 0 a bare
// item such as %X% gives the empty text, so tests that expand the bare item pass -1 to get the
// whole text.
TUserMacro Macro(std::string shortName, std::string contents, int length = 0)
{
    TUserMacro m;
    m.ShortName = std::move(shortName);
    m.Contents = std::move(contents);
    m.Length = length;
    return m;
}

// Gives each test its own registry with the built-in items and one tagged song, Abba's Waterloo,
// so macros added by one test can't show up in another.
class UserMacroEdit : public ::testing::Test {
protected:
    UserMacroEdit()
    {
        RegisterBuiltInMacros(defs);
        // Counted before any user macro is added. New definitions go behind the built-in ones, so
        // this is also the index of the first user macro in defs.
        builtIns = defs.Count();
        song.Clear();
        song.SetFileName("/music/Abba - Waterloo.mp3");
        song.Data.TagId = "TAG";
        song.Data.Artist = "Abba";
        song.Data.Title = "Waterloo";
    }
    // Takes the registry as a parameter so that a test can expand the same style and song against
    // a second registry, as the restart test does.
    std::string Expand(const TMacroDefinitions& d, std::string_view style) const { return d.ExpandText(style, song); }

    TMacroDefinitions defs;
    int builtIns = 0;
    TMPEGAudio song;
    TempDir dir;
    // Collects the warnings shown during a test. Tests check it for the exact text of a failed
    // write, or for being empty after a good one.
    ScriptedMessages messages;
};

TEST_F(UserMacroEdit, EveryFieldSurvivesAWriteAndARead)
{
    TUserMacro full;
    full.ShortName = " AT ";  // blanks at the ends are quoted, not lost
    full.LongName = "ArtistTitle";
    full.Group = "Mine";
    full.Align = 'R';
    full.Length = 60;
    full.PadChar = '.';
    full.Capitalization = 'U';
    full.Description = "\"Artist\" and title";
    // The contents come to 165 characters: 150 letters, 13 for the two items with their dash, and
    // two blanks that would be lost if the last piece were not quoted.
    full.Contents = std::string(150, 'x') + "%A,T% - %T,T%  ";  // two pieces, blanks at the end
    TUserMacro older;  // what an older version leaves: lower-case letters, no group
    older.ShortName = "old";
    older.Align = 'l';
    older.Capitalization = 'c';
    // A lone quote as contents and as pad is the hard case for the quoting, because the same
    // character encloses values in the file.
    TUserMacro quote = Macro("Q", "\"");
    quote.PadChar = '"';

    TBINIFile ini = TBINIFile::FromText(dir.File("Tracklor.ini"), "");
    WriteUserMacros(ini, {full, older, quote});
    // Parses the written text afresh, so the comparison covers quoting and splitting and not just
    // values still held by the first object.
    const TBINIFile reread = TBINIFile::FromText("x.ini", ini.Text());
    EXPECT_THAT(ReadUserMacros(reread), ::testing::ElementsAre(full, older, quote));
    EXPECT_FALSE(reread.ValueExists("UserMacro1", "Group")) << "an empty group keeps the default";
    EXPECT_FALSE(reread.ValueExists("UserMacro1", "PadChar")) << "a blank pad is the default";
}

TEST_F(UserMacroEdit, AnOlderFileReadsAsBefore)
{
    // Only the first letter of Align is kept, and it is not raised to upper case; a Length that is
    // no number reads as 0. The item below therefore states its own alignment and width: Abba plus
    // two blanks makes 6.
    const TBINIFile ini = TBINIFile::FromText("Tracklor.ini", "[UserMacro0]\nShortName=X\nLength=abc\nAlign=left\n"
                                                              "Contents1=\"%A,T%\"\n");
    EXPECT_EQ(LoadUserMacros(ini, defs), 1);
    const TMacro& m = defs.Item(builtIns);
    EXPECT_EQ(m.Category, "Custom");
    EXPECT_EQ(m.Align, 'l');
    EXPECT_EQ(m.Length, 0);
    EXPECT_EQ(m.Pad, ' ');
    EXPECT_EQ(Expand(defs, "[%X,L,6%]"), "[Abba  ]");
}

TEST_F(UserMacroEdit, PadCharFillsTheLengthWhenTheItemGivesNoPad)
{
    // Abba has four characters, so the macro's length of 8 leaves four places for the dot.
    // Alignment R puts them in front, and T gives the bare text with no padding.
    TUserMacro dotted = Macro("DOT", "%A,T%", 8);
    dotted.PadChar = '.';
    AddUserMacros({dotted}, defs);
    EXPECT_EQ(Expand(defs, "[%DOT%]"), "[Abba....]");
    EXPECT_EQ(Expand(defs, "[%DOT,R,8%]"), "[....Abba]");
    EXPECT_EQ(Expand(defs, "[%DOT,L,6,-%]"), "[Abba--]") << "the item's own pad wins";
    EXPECT_EQ(Expand(defs, "[%DOT,T%]"), "[Abba]");
    EXPECT_EQ(Expand(defs, "[%A,L,6%]"), "[Abba  ]") << "other items keep the blank";
}

// Sections in the file before the write, the number of macros written, and
// which sections hold a short name afterwards.
struct SectionCase {
    const char* name;
    std::vector<int> before;
    int written;
    // The section numbers expected to have a short name, in rising order, because the test
    // collects them by counting upwards.
    std::vector<int> after;
};

class UserMacroSections : public ::testing::TestWithParam<SectionCase> {};

TEST_P(UserMacroSections, AreRewrittenWithoutGapsAndNoOldSectionJoins)
{
    const SectionCase& c = GetParam();
    // Unrelated sections stand before and after the macro sections, to show that removing and
    // rewriting macros leaves their neighbours alone.
    std::string text = "[Window]\nMainWidth=700\n";
    // The old sections carry a LongName, which the new macros leave empty. A LongName found after
    // the write would mean that the new keys were merged into an old section.
    for (int n : c.before)
        text += "[UserMacro" + std::to_string(n) + "]\nShortName=OLD" + std::to_string(n) + "\nLongName=Old\n";
    text += "[Template0]\nName=Songs\n";
    TBINIFile ini = TBINIFile::FromText("Tracklor.ini", text);
    std::vector<TUserMacro> macros;
    for (int i = 0; i < c.written; ++i)
        macros.push_back(Macro("NEW" + std::to_string(i), "%A%"));
    WriteUserMacros(ini, macros);

    std::vector<int> after;
    // Asks for each section by number instead of using ReadUserMacros, which stops at the first
    // gap and so could not see a section 4 behind it.
    for (int n = 0; n <= 10; ++n)
        if (!ini.ReadString(UserMacroSectionName(n), "ShortName", "").empty())
            after.push_back(n);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(ReadUserMacros(ini).size(), static_cast<std::size_t>(c.written));
    for (int i = 0; i < c.written; ++i)
        EXPECT_FALSE(ini.ValueExists(UserMacroSectionName(i), "LongName")) << "no key of the old section stays";
    EXPECT_EQ(ini.ReadInteger("Window", "MainWidth", 0), 700);
    EXPECT_EQ(ini.ReadString("Template0", "Name", ""), "Songs");
}

// In Fewer, sections 1 and 2 have to go, or the reader would carry on from the new section 0 into
// OLD1. The name function supplies part of the test name, so case names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserMacroSections,
    ::testing::Values(SectionCase{"Fewer", {0, 1, 2}, 1, {0}}, SectionCase{"More", {0}, 3, {0, 1, 2}},
                      SectionCase{"None", {0, 1}, 0, {}},
                      // Section 4 lies behind a gap and is never read; writing two
                      // leaves it unread, writing four would make it a fifth macro.
                      SectionCase{"UnreadSectionKept", {0, 1, 4}, 2, {0, 1, 4}},
                      SectionCase{"UnreadSectionWouldJoin", {0, 1, 4}, 4, {0, 1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UserMacroEdit, ApplyUpdatesTheRegistryAndTheFileAndSurvivesARestart)
{
    // Written to disk, unlike the in-memory texts of the tests above, because the restart at the
    // end opens the same path again.
    const std::string path = dir.Write("Tracklor.ini", "[UserMacro0]\nShortName=AT\nLength=-1\nContents1=\"%A,T% - %T,T%\"\n"
                                                       "[UserMacro1]\nShortName=T\nLength=-1\nContents1=\"mine\"\n"
                                                       "[UserMacro2]\nShortName=GONE\nLength=-1\nContents1=\"x\"\n");
    TBINIFile ini(path);
    LoadUserMacros(ini, defs);
    // The item %T,T% inside AT also finds the user macro T, so AT gives "Abba - mine" and not the
    // song's title.
    ASSERT_EQ(Expand(defs, "%AT%|%T%|%GONE%"), "Abba - mine|mine|x");

    // AT changed, T (which hid the built-in title) and GONE deleted, NEW added.
    std::vector<TUserMacro> edited = ReadUserMacros(ini);
    edited[0].Contents = "%T,T% by %A,T%";
    // Erases from the second entry to the end, which leaves AT alone in the list.
    edited.erase(edited.begin() + 1, edited.end());
    // NEW refers to AT, so its expansion also shows that the nested item picks up AT's changed
    // contents.
    edited.push_back(Macro("NEW", "[%AT,T%]", -1));
    EXPECT_TRUE(ApplyUserMacros(ini, edited, defs));

    const char* style = "%AT%|%T,T%|%GONE%|%NEW%";
    // With the user macro T gone, %T,T% is the built-in title again. GONE is now unknown, and its
    // item stays in the text as written.
    const std::string expected = "Waterloo by Abba|Waterloo|%GONE%|[Waterloo by Abba]";
    EXPECT_EQ(Expand(defs, style), expected);
    // Two macros, AT and NEW: applying a list replaces the user macros loaded before and does not
    // add to them.
    EXPECT_EQ(defs.Count(), builtIns + 2);

    // Stands in for the next program start: an empty registry, the built-in items, then the macros
    // read back from disk.
    TMacroDefinitions restarted;
    RegisterBuiltInMacros(restarted);
    EXPECT_EQ(LoadUserMacros(TBINIFile(path), restarted), 2);
    EXPECT_EQ(Expand(restarted, style), expected);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(UserMacroEdit, ARefusedWriteWarnsAndKeepsTheChangeInMemory)
{
    const std::string folder = dir.File("locked");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/Tracklor.ini";
    TBINIFile ini(path);
    // Without write permission on the folder no file can be created in it. The folder itself has
    // to exist before this step.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The comma expression writes a value and then tries to save it. If that succeeds, the
    // permissions do not bind this user and the refusal can't be tested.
    if (TBINIFile probe(folder + "/probe.ini"); probe.WriteString("a", "b", "c"), probe.UpdateFile())
        GTEST_SKIP() << "the folder stays writable (running as root)";

    EXPECT_FALSE(ApplyUserMacros(ini, {Macro("X", "%A,T%", -1)}, defs));
    // Write access is restored as soon as the refused write is over, so that the folder can be
    // cleared away afterwards.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_THAT(messages.Texts(), ::testing::ElementsAre("Error writing INI file. Changes will not be saved.\r\n\r\n"
                                                         "File: \"" + path + "\"\r\nReason: Permission denied"));
    // The macro is both in the registry and in the settings object although nothing reached the
    // disk, so the user can go on working with it.
    EXPECT_EQ(Expand(defs, "%X%"), "Abba");
    EXPECT_EQ(ReadUserMacros(ini).size(), 1u);
}

// What a user does between runs: macros changed through the editor, then a
// batch run of the settings file (a fresh program each time) writes the
// document with them.
class UserMacroDocuments : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // These tests use the global registry, which outlives each test. Registering only when
        // Artist is not found (index below 0) avoids a second set of built-in items.
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
    }
    void SetUp() override
    {
        // Marks where the built-in items end in the global registry; Generate() cuts it back to
        // this size.
        builtIns = MacroDefinitions.Count();
        TMPEGAudioList list;
        for (const char* title : {"Waterloo", "SOS"}) {
            TMPEGAudioData data;
            data.TagId = "TAG";
            data.Artist = "ABBA";
            data.Title = title;
            data.FileName = "/music/" + std::string(title) + ".mp3";
            list.AddRecord(data);
        }
        const std::string catalogue = dir.File("songs.m3d");
        ASSERT_EQ(list.SaveCatalogue(catalogue, CatalogueInfoWithTitle("test"), TListSaveOptions{}), 0);
        // Holds all that the batch run is given: the output file, one selected catalogue with the
        // two songs, and one selected template whose body prints %AT% and a bar for each song.
        settings = dir.Write("Tracklor.ini", "[Window]\nLastOutputFile=" + dir.File("list.txt") +
                                                 "\n[Input Files]\nFile0=" + catalogue + "\nFile0Selected=1\n"
                                                 "[Template0]\nName=Songs\nExtension=.txt\n"
                                                 "BodyStyle1=\"%AT%|\"\nSelected=1\n");
    }
    // One run as a fresh program would make it: the registry holds the
    // built-in items only.
    std::string Generate()
    {
        NoProcesses processes;
        // Cut back before the run so that macros can come only from the settings file, and again
        // afterwards so that none remain in the global registry for later tests.
        MacroDefinitions.RemoveFrom(builtIns);
        // EXPECT and not ASSERT, because an ASSERT returns without a value and can't be used in a
        // function that returns a string.
        EXPECT_EQ(RunBatchGeneration(settings, dir.Path().string() + "/", processes), 0);
        MacroDefinitions.RemoveFrom(builtIns);
        return ReadWholeFile(dir.File("list.txt"));
    }
    void Edit(const std::vector<TUserMacro>& macros)
    {
        TBINIFile ini(settings);
        // The edit goes into a throwaway registry. The document can then change only if the macros
        // travel through the file on disk.
        TMacroDefinitions scratch;
        ASSERT_TRUE(ApplyUserMacros(ini, macros, scratch));
    }

    TempDir dir;
    ScriptedMessages messages;
    std::string settings;
    int builtIns = 0;
};

TEST_F(UserMacroDocuments, AddedChangedAndDeletedMacrosReachTheDocument)
{
    // The output with no user macro at all, kept to compare with the run after AT has been
    // deleted.
    const std::string without = Generate();
    EXPECT_EQ(without.find("ABBA"), std::string::npos) << "an unknown item gives no value";

    // "ABBA - Waterloo" has 15 characters and gets one dot to reach 16; "ABBA - SOS" has 10 and
    // gets six.
    TUserMacro at = Macro("AT", "%A,T% - %T,T%", 16);
    at.PadChar = '.';
    Edit({at});
    EXPECT_EQ(Generate(), "ABBA - Waterloo.|\r\nABBA - SOS......|\r\n");

    at.Contents = "%T,T%";
    at.Align = 'R';
    // OTHER is put first, which moves AT from section 0 to section 1. Right-aligned titles now
    // take 8 dots before Waterloo and 13 before SOS.
    Edit({Macro("OTHER", "x"), at});
    EXPECT_EQ(Generate(), "........Waterloo|\r\n.............SOS|\r\n");

    Edit({Macro("OTHER", "x")});
    EXPECT_EQ(Generate(), without);
    EXPECT_TRUE(messages.Shown().empty());
}

// --- The editor's table ------------------------------------------------------

struct CellCase {
    const char* name;
    TUserMacroColumn column;
    const char* typed;
    // The expected result of SetCell. A refused text leaves the cell as it was, so the refused
    // cases expect the starting length 12.
    bool accepted;
    const char* shown;  // what the cell shows afterwards
};

class UserMacroCells : public ::testing::TestWithParam<CellCase> {};

TEST_P(UserMacroCells, TakeWhatFitsTheirField)
{
    const CellCase& c = GetParam();
    // The starting values differ from those that an empty cell gives (L, N, a blank pad and 0), so
    // a cell that was not changed can't pass for one that was reset.
    TUserMacro start = Macro("AT", "%A%", 12);
    start.Align = 'R';
    start.PadChar = '*';
    start.Capitalization = 'U';
    TUserMacroTable table({start});
    EXPECT_EQ(table.SetCell(0, c.column, c.typed), c.accepted);
    EXPECT_EQ(table.Cell(0, c.column), c.shown);
}

// Alignment and capitals keep the first letter in upper case, so "center" shows C, while the pad
// keeps its case. A length must be a number as a whole: "4o" is refused and not read as 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserMacroCells,
    ::testing::Values(CellCase{"AlignLetterInUpperCase", TUserMacroColumn::Align, "center", true, "C"},
                      CellCase{"EmptyAlignIsLeft", TUserMacroColumn::Align, "", true, "L"},
                      CellCase{"CapsLetter", TUserMacroColumn::Caps, "f", true, "F"},
                      CellCase{"EmptyCapsIsNone", TUserMacroColumn::Caps, "", true, "N"},
                      CellCase{"PadFirstCharacter", TUserMacroColumn::PadChar, "-=", true, "-"},
                      CellCase{"PadKeepsItsCase", TUserMacroColumn::PadChar, "x", true, "x"},
                      CellCase{"EmptyPadIsBlank", TUserMacroColumn::PadChar, "", true, ""},
                      CellCase{"Length", TUserMacroColumn::Length, "40", true, "40"},
                      CellCase{"EmptyLengthIsZero", TUserMacroColumn::Length, "", true, "0"},
                      CellCase{"LengthNotANumber", TUserMacroColumn::Length, "4o", false, "12"},
                      CellCase{"LengthNegative", TUserMacroColumn::Length, "-3", false, "12"},
                      CellCase{"LengthTooWide", TUserMacroColumn::Length, "70000", false, "12"},
                      CellCase{"ContentsAsTyped", TUserMacroColumn::Contents, " %A% ", true, " %A% "}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProblemCase {
    const char* name;
    TUserMacro macro;
    std::string_view text;
    // Compared only when a problem is expected; the case without one just fills the field.
    TUserMacroColumn column;
};

class UserMacroProblems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(UserMacroProblems, StopTheListAtTheirCell)
{
    const ProblemCase& c = GetParam();
    // A faultless row comes first, so the check has to pass over it and report row 1.
    TUserMacroTable table({Macro("FINE", "%A%"), c.macro});
    const TUserMacroProblem problem = table.Check();
    EXPECT_EQ(problem.Text, c.text);
    if (!c.text.empty()) {
        EXPECT_EQ(problem.Row, 1);
        EXPECT_EQ(problem.Column, c.column);
    }
}

// Sets the one field that Macro() doesn't take. The short name is valid, so only the long name can
// cause the problem.
TUserMacro WithLongName(const char* name)
{
    TUserMacro m = Macro("OK", "");
    m.LongName = name;
    return m;
}

// Percent signs enclose an item and a comma ends its name, so neither may occur in a name. In
// contents a doubled percent sign is accepted, while "%A" has no closing one. A blank at the end
// is refused here although the file itself can store it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserMacroProblems,
    ::testing::Values(
        ProblemCase{"None", Macro("OK", "%A% %%"), "", TUserMacroColumn::ShortName},
        ProblemCase{"NoShortName", Macro("", "%A%"), EnterShortNameText, TUserMacroColumn::ShortName},
        ProblemCase{"PercentInName", Macro("A%B", ""), BadItemNameText, TUserMacroColumn::ShortName},
        ProblemCase{"CommaInLongName", WithLongName("Artist,Title"), BadItemNameText, TUserMacroColumn::LongName},
        ProblemCase{"BlankAtTheEnd", Macro("AB ", ""), BadItemNameText, TUserMacroColumn::ShortName},
        ProblemCase{"UnclosedItem", Macro("OK", "%A"), ItemSyntaxWarningText, TUserMacroColumn::Contents}),
    [](const auto& info) { return std::string(info.param.name); });

// Adding at 1 gives A, new, B, and adding without a position appends at 3. Once row 0 is deleted
// the order is new, B, new, so B is in row 1.
TEST(UserMacroTable, RowsAreAddedWhereAskedAndDeleted)
{
    TUserMacroTable table({Macro("A", ""), Macro("B", "")});
    EXPECT_EQ(table.AddRow(1), 1);
    EXPECT_EQ(table.AddRow(), 3);
    EXPECT_EQ(table.Cell(1, TUserMacroColumn::ShortName), "");
    EXPECT_EQ(table.Cell(1, TUserMacroColumn::Align), "L");
    EXPECT_EQ(table.Cell(1, TUserMacroColumn::Caps), "N");
    table.DeleteRow(0);
    table.DeleteRow(7);  // out of range: nothing
    ASSERT_EQ(table.RowCount(), 3);
    EXPECT_EQ(table.Cell(1, TUserMacroColumn::ShortName), "B");
}

} // namespace

namespace {

// A user macro named like a built-in item replaces that item everywhere (a
// ready template's genre column goes empty): the check names the item.
TEST_F(UserMacroEdit, ANameOfABuiltInItemIsFoundAndTheItemNamed)
{
    struct Case {
        const char* name;
        TUserMacro macro;
        // The row that has the clash, or -1 when the name is free.
        int row;
        TUserMacroColumn column;
        std::string named;  // part of the text
    };
    // The short name is free, so only the long name can clash. It is in lower case because names
    // are matched without regard to case.
    TUserMacro longClash = Macro("Mine", "%A%", -1);
    longClash.LongName = "genre";
    const std::vector<Case> cases = {
        {"short name", Macro("G", "%A%", -1), 0, TUserMacroColumn::ShortName, "\"G\" has the name of the built-in item\r\n%G% (%Genre%)"},
        {"long name in another case", longClash, 0, TUserMacroColumn::LongName, "\"genre\" has the name of the built-in item\r\n%G% (%Genre%)"},
        {"own name", Macro("AT", "%A%", -1), -1, TUserMacroColumn::ShortName, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TUserMacroProblem clash = TUserMacroTable({c.macro}).BuiltInClash(defs);
        EXPECT_EQ(clash.Row, c.row);
        if (c.named.empty()) {
            EXPECT_EQ(clash.Text, "");
            continue;
        }
        EXPECT_EQ(clash.Column, c.column);
        // Looks for a part of the message only, so other wording around it may change. The message
        // ends up as a question because the user may keep such a name.
        EXPECT_NE(clash.Text.find(c.named), std::string::npos) << clash.Text;
        EXPECT_NE(clash.Text.find("Do you want to keep this name?"), std::string::npos);
    }
}

} // namespace
