// Template exchange files: export of the selected rows, import into the
// store, and the remembered file name.

#include "templates/TemplateExchange.h"

#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::ElementsAre;

namespace {

// Builds a record from values that are easily damaged on the way through an INI file: percent
// signs, a body style with blanks at both ends, a header style of 130 characters and an empty
// group style. For "Pop" the sort style becomes "%Y%%Pop%". Two calls with the same arguments give
// equal records, so tests can compare an imported template with a newly built one.
TemplateRecord Full(const std::string& name, bool descending)
{
    TemplateRecord t;
    t.Name = name;
    t.Extension = name + ".txt";
    t.IncludeHeaderAndFooter = true;
    t.SortData = true;
    t.SortDataStyle = "%Y%%" + name + "%";
    t.SortDescending = descending;
    t.GroupData = true;
    t.GroupDataStyle = "";  // an empty group style stays empty
    t.RunProgram = true;
    t.HeaderFile = "/t/head.txt";
    t.FooterFile = "/t/foot.txt";
    t.HeaderStyle = std::string(130, 'h');
    t.GroupHeaderStyle = "gh";
    t.BodyStyle = " %A% ";
    t.GroupFooterStyle = "gf";
    t.FooterStyle = "f";
    t.ProgramFile = "player";
    t.ProgramStyle = "%OD%";
    return t;
}

// Holds a settings file in a temporary folder and a list model over it. The members are built in
// the order of their declaration: dir has to exist before settings takes a path from it, and
// settings before model refers to it. Messages shown during a test are collected in messages.
class TemplateExchange : public ::testing::Test {
protected:
    TemplateExchange() : settings(dir.File("Tracklor.ini")), model(settings) {}

    // The store takes ownership of its records, hence a copy of each. Sorting and refreshing
    // afterwards make the rows match the sorted store, so tests may pass the records in any order.
    void Fill(std::initializer_list<TemplateRecord> records)
    {
        for (const TemplateRecord& r : records)
            model.Store().Add(std::make_unique<TemplateRecord>(r));
        model.SortTemplates();
        model.RefreshTemplateList();
    }
    // Selects by name because Fill has sorted the rows, so their numbers differ from the order
    // given. A name that is not in the list is passed over without a failure.
    void SelectNamed(std::initializer_list<const char*> names)
    {
        for (int row = 0; row < model.Count(); ++row)
            for (const char* name : names)
                if (model.Template(row).Name == name)
                    model.SetSelected(row, true);
    }
    std::vector<std::string> Names(const TTemplateListModel& m) const
    {
        std::vector<std::string> names;
        for (int row = 0; row < m.Count(); ++row)
            names.push_back(m.Template(row).Name);
        return names;
    }

    TempDir dir;
    ScriptedMessages messages;
    TBINIFile settings;
    TTemplateListModel model;
};

TEST_F(TemplateExchange, ExportWritesSelectedRowsInListOrderAndImportGivesThemBack)
{
    Fill({Full("Rock", true), Full("Jazz", false), Full("Pop", false)});
    SelectNamed({"Rock", "Pop"});
    const std::string file = dir.File("mine.tlt");
    ASSERT_TRUE(ExportTemplates(settings, file, model));

    const TBINIFile written(file);
    // The rows are Jazz, Pop and Rock. The two selected ones are numbered anew from 0, with no gap
    // where Jazz was left out; a gap would end the import early.
    EXPECT_EQ(written.ReadString("Template0", "Name", ""), "Pop");
    EXPECT_EQ(written.ReadString("Template1", "Name", ""), "Rock");
    EXPECT_FALSE(written.SectionExists("Template2"));
    // The selection belongs to the user's own list and does not travel with the templates.
    EXPECT_FALSE(written.ValueExists("Template0", "Selected"));

    // The import goes into a second, empty list, where no name is taken and nothing needs
    // renaming.
    TBINIFile fresh(dir.File("fresh.ini"));
    TTemplateListModel empty(fresh);
    EXPECT_THAT(ImportTemplates(fresh, file, empty).Added, ElementsAre("Pop", "Rock"));
    ASSERT_THAT(Names(empty), ElementsAre("Pop", "Rock"));
    EXPECT_EQ(empty.Template(0), Full("Pop", false));
    EXPECT_EQ(empty.Template(1), Full("Rock", true));
    EXPECT_EQ(empty.SelectedCount(), 0);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(TemplateExchange, ExportReplacesEveryTemplateOfTheFileAndKeepsItsOtherSections)
{
    std::string text = "[Notes]\nWho=me\n";
    // Five old templates stand against a single exported one, so the sections Template1 to
    // Template4 have to be removed. If they stayed, the next import would bring the old templates
    // back along with "Pop".
    for (int n = 0; n < 5; ++n)
        text += "[Template" + std::to_string(n) + "]\nName=Old" + std::to_string(n) + "\nBodyStyle1=\"x\"\n";
    const std::string file = dir.Write("five.tlt", text);
    Fill({Full("Pop", false)});
    SelectNamed({"Pop"});
    ASSERT_TRUE(ExportTemplates(settings, file, model));

    TBINIFile written(file);
    TTemplateListModel back(written);
    // Reading stops at the first missing section number, so this alone would not notice a leftover
    // behind a gap; the loop below looks for each old section by its number.
    ReadTemplateSections(written, back.Store());
    EXPECT_THAT(Names(back), ElementsAre("Pop"));
    for (int n = 1; n < 5; ++n)
        EXPECT_FALSE(written.SectionExists("Template" + std::to_string(n))) << n;
    EXPECT_EQ(written.ReadString("Notes", "Who", ""), "me");
}

TEST_F(TemplateExchange, ImportRenamesATakenNameAndSkipsSectionsBehindAGap)
{
    // Template2 to Template4 are missing, so reading ends after Template1 and "Lost" is only
    // reported.
    const std::string file = dir.Write("gap.tlt", "[Template0]\nName=Beta\n[Template1]\nName=Alpha\n"
                                                  "[Template5]\nName=Lost\n");
    // The existing name differs from "Beta" only in its letter case, which is enough for it to
    // count as taken.
    Fill({Full("beta", false)});
    TTemplateImport first = ImportTemplates(settings, file, model);
    EXPECT_TRUE(first.Read);
    EXPECT_THAT(first.Added, ElementsAre("Beta (2)", "Alpha"));
    EXPECT_THAT(first.Renamed, ElementsAre("\"Beta\" as \"Beta (2)\""));
    EXPECT_THAT(first.Problems, ElementsAre("Skipped 1 template section(s) behind the missing section "
                                            "\"Template2\" (from \"Template5\")."));
    // On the second import "beta" and "Beta (2)" are both taken, so the next free number is 3.
    // "Alpha" now meets the copy from the first import and becomes "Alpha (2)".
    EXPECT_THAT(ImportTemplates(settings, file, model).Added, ElementsAre("Beta (3)", "Alpha (2)"));
    EXPECT_THAT(Names(model), ElementsAre("Alpha", "Alpha (2)", "beta", "Beta (2)", "Beta (3)"));
    EXPECT_TRUE(messages.Shown().empty()) << "the caller tells the user";
}

// Files that import "successfully" but are not what the user meant: each is
// named in the problems.
TEST_F(TemplateExchange, ImportNamesUnclosedItemsAndAFileCutShort)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> added;
        std::vector<std::string> problems;
    };
    // "%Artist% - %Title" has three percent signs, so the last one opens an item that is never
    // closed. The second text also stops inside a line, which adds a second problem naming the
    // last template. The random bytes are given with an explicit length, because the zero bytes
    // among them would otherwise end the string early; they yield neither templates nor problems.
    const std::vector<Case> cases = {
        {"unclosed item", "[Template0]\r\nName=Odd\r\nBodyStyle1=\"%Artist% - %Title\"\r\n", {"Odd"},
         {"\"Odd\": an item of its body style is not closed (a \"%\" sign is missing)."}},
        {"cut short", "[Template0]\r\nName=Whole\r\n[Template1]\r\nName=Cut\r\nBodyStyle1=\"<tr><td>%Ar",
         {"Whole", "Cut"},
         {"\"Cut\": an item of its body style is not closed (a \"%\" sign is missing).",
          "The file ends in the middle of a line: it may be cut short, and \"Cut\" may be incomplete."}},
        {"random bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe[", 20), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case keeps names from an earlier case from causing renames.
        TTemplateListModel fresh(settings);
        const TTemplateImport import = ImportTemplates(settings, dir.Write("case.tlt", c.text), fresh);
        EXPECT_EQ(import.Added, c.added);
        EXPECT_EQ(import.Problems, c.problems);
    }
}

TEST_F(TemplateExchange, TheSummarySaysWhatWasImportedRenamedAndFound)
{
    TTemplateImport import;
    import.Read = true;
    // The file was read but nothing was added, which gets a sentence of its own instead of a count
    // of zero.
    EXPECT_EQ(ImportSummaryText("/t/x.tlt", import), "No template was found in file\r\n\"/t/x.tlt\".");
    import.Added = {"Pop", "Rock (2)"};
    import.Renamed = {"\"Rock\" as \"Rock (2)\""};
    import.Problems = {"one"};
    // The lists of renamed templates and problems follow the imported names, each under its own
    // heading after an empty line.
    EXPECT_EQ(ImportSummaryText("/t/x.tlt", import),
              "Imported 2 templates from\r\n\"/t/x.tlt\":\r\n    Pop\r\n    Rock (2)"
              "\r\n\r\nRenamed because the name was taken:\r\n    \"Rock\" as \"Rock (2)\""
              "\r\n\r\nPlease check:\r\n    one");
}

TEST_F(TemplateExchange, ImportedSectionsTakeTheDefaultsOfMissingKeys)
{
    const std::string file = dir.Write("bare.tlt", "[Template0]\nName=Bare\n");
    ASSERT_EQ(ImportTemplates(settings, file, model).Added.size(), 1u);
    // A missing key takes the default style. A key that is present but empty stays empty, as the
    // group style from Full shows in the export test.
    EXPECT_EQ(model.Template(0).SortDataStyle, "%Artist%%Title%");
    EXPECT_EQ(model.Template(0).GroupDataStyle, "%Artist%");
}

TEST_F(TemplateExchange, ImportIntoAnEmptyListEnablesItsCommands)
{
    const std::string file = dir.Write("one.tlt", "[Template0]\nName=One\n");
    ASSERT_FALSE(model.Commands().Export);
    ImportTemplates(settings, file, model);
    // Export needs only rows in the list, while Copy needs a selected one.
    EXPECT_TRUE(model.Commands().Export);
    EXPECT_FALSE(model.Commands().Copy) << "no row is selected after an import";
}

TEST_F(TemplateExchange, TheFileNameIsRememberedBeforeTheFileIsTouched)
{
    // The folder "nowhere" does not exist, so the export is bound to fail when it writes.
    const std::string missingFolder = dir.File("nowhere/mine.tlt");
    Fill({Full("Pop", false)});
    SelectNamed({"Pop"});
    EXPECT_FALSE(ExportTemplates(settings, missingFolder, model));
    EXPECT_THAT(messages.Texts(), ElementsAre("Error writing INI file. Changes will not be saved.\r\n\r\nFile: \"" +
                                              missingFolder + "\"\r\nReason: No such file or directory"));
    // The name is kept although the export failed, so the user finds it again at the next try.
    EXPECT_EQ(LastExchangeFile(settings), missingFolder);
    // A second TBINIFile reads the settings from disk, which proves that the name was saved and is
    // not just held in memory.
    EXPECT_EQ(LastExchangeFile(TBINIFile(dir.File("Tracklor.ini"))), missingFolder) << "written to the file";

    // Blanks at the start and before the extension of the file name must survive the trip through
    // the settings.
    const std::string blanks = dir.Write(" spaced .tlt", "");
    ImportTemplates(settings, blanks, model);
    EXPECT_EQ(LastExchangeFile(TBINIFile(dir.File("Tracklor.ini"))), blanks);
}

TEST_F(TemplateExchange, AnUnreadableFileAddsNothingAndIsReported)
{
    // A folder in place of the file makes reading fail although the path exists.
    const std::string folder = dir.File("folder.tlt");
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(ImportTemplates(settings, folder, model).Read);
    EXPECT_EQ(model.Count(), 0);
    EXPECT_THAT(messages.Texts(), ElementsAre("Cannot read template file \"" + folder + "\"."));
}

TEST_F(TemplateExchange, AFileWithoutTemplatesImportsNothing)
{
    const std::string file = dir.Write("none.tlt", "[Other]\nA=1\n");
    const TTemplateImport import = ImportTemplates(settings, file, model);
    // Read tells a file without templates from one that could not be read: here it is true and
    // Added is empty.
    EXPECT_TRUE(import.Read);
    EXPECT_TRUE(import.Added.empty());
    EXPECT_EQ(model.Count(), 0);
}

} // namespace
