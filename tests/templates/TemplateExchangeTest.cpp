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

class TemplateExchange : public ::testing::Test {
protected:
    TemplateExchange() : settings(dir.File("Tracklor.ini")), model(settings) {}

    void Fill(std::initializer_list<TemplateRecord> records)
    {
        for (const TemplateRecord& r : records)
            model.Store().Add(std::make_unique<TemplateRecord>(r));
        model.SortTemplates();
        model.RefreshTemplateList();
    }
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
    EXPECT_EQ(written.ReadString("Template0", "Name", ""), "Pop");
    EXPECT_EQ(written.ReadString("Template1", "Name", ""), "Rock");
    EXPECT_FALSE(written.SectionExists("Template2"));
    EXPECT_FALSE(written.ValueExists("Template0", "Selected"));

    TBINIFile fresh(dir.File("fresh.ini"));
    TTemplateListModel empty(fresh);
    EXPECT_EQ(ImportTemplates(fresh, file, empty), 2);
    ASSERT_THAT(Names(empty), ElementsAre("Pop", "Rock"));
    EXPECT_EQ(empty.Template(0), Full("Pop", false));
    EXPECT_EQ(empty.Template(1), Full("Rock", true));
    EXPECT_EQ(empty.SelectedCount(), 0);
    EXPECT_TRUE(messages.Shown().empty());
}

TEST_F(TemplateExchange, ExportReplacesEveryTemplateOfTheFileAndKeepsItsOtherSections)
{
    std::string text = "[Notes]\nWho=me\n";
    for (int n = 0; n < 5; ++n)
        text += "[Template" + std::to_string(n) + "]\nName=Old" + std::to_string(n) + "\nBodyStyle1=\"x\"\n";
    const std::string file = dir.Write("five.tlt", text);
    Fill({Full("Pop", false)});
    SelectNamed({"Pop"});
    ASSERT_TRUE(ExportTemplates(settings, file, model));

    TBINIFile written(file);
    TTemplateListModel back(written);
    ReadTemplateSections(written, back.Store());
    EXPECT_THAT(Names(back), ElementsAre("Pop"));
    for (int n = 1; n < 5; ++n)
        EXPECT_FALSE(written.SectionExists("Template" + std::to_string(n))) << n;
    EXPECT_EQ(written.ReadString("Notes", "Who", ""), "me");
}

TEST_F(TemplateExchange, ImportAppendsWithoutComparingNamesAndStopsAtAGap)
{
    const std::string file = dir.Write("gap.tlt", "[Template0]\nName=Beta\n[Template1]\nName=Alpha\n"
                                                  "[Template5]\nName=Lost\n");
    Fill({Full("Beta", false)});
    EXPECT_EQ(ImportTemplates(settings, file, model), 2);
    EXPECT_EQ(ImportTemplates(settings, file, model), 2);
    const std::vector<std::string> names = Names(model);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Beta"), 3);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Alpha"), 2);
    EXPECT_EQ(names.front(), "Alpha");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Lost"), 0);
}

TEST_F(TemplateExchange, ImportedSectionsTakeTheDefaultsOfMissingKeys)
{
    const std::string file = dir.Write("bare.tlt", "[Template0]\nName=Bare\n");
    ASSERT_EQ(ImportTemplates(settings, file, model), 1);
    EXPECT_EQ(model.Template(0).SortDataStyle, "%Artist%%Title%");
    EXPECT_EQ(model.Template(0).GroupDataStyle, "%Artist%");
}

TEST_F(TemplateExchange, ImportIntoAnEmptyListEnablesItsCommands)
{
    const std::string file = dir.Write("one.tlt", "[Template0]\nName=One\n");
    ASSERT_FALSE(model.Commands().Export);
    ImportTemplates(settings, file, model);
    EXPECT_TRUE(model.Commands().Export);
    EXPECT_FALSE(model.Commands().Copy) << "no row is selected after an import";
}

TEST_F(TemplateExchange, TheFileNameIsRememberedBeforeTheFileIsTouched)
{
    const std::string missingFolder = dir.File("nowhere/mine.tlt");
    Fill({Full("Pop", false)});
    SelectNamed({"Pop"});
    EXPECT_FALSE(ExportTemplates(settings, missingFolder, model));
    EXPECT_THAT(messages.Texts(), ElementsAre("Error writing INI file. Changes will not be saved."));
    EXPECT_EQ(LastExchangeFile(settings), missingFolder);
    EXPECT_EQ(LastExchangeFile(TBINIFile(dir.File("Tracklor.ini"))), missingFolder) << "written to the file";

    const std::string blanks = dir.Write(" spaced .tlt", "");
    ImportTemplates(settings, blanks, model);
    EXPECT_EQ(LastExchangeFile(TBINIFile(dir.File("Tracklor.ini"))), blanks);
}

TEST_F(TemplateExchange, AnUnreadableFileAddsNothingAndIsReported)
{
    const std::string folder = dir.File("folder.tlt");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(ImportTemplates(settings, folder, model), -1);
    EXPECT_EQ(model.Count(), 0);
    EXPECT_THAT(messages.Texts(), ElementsAre("Cannot read template file \"" + folder + "\"."));
}

TEST_F(TemplateExchange, AFileWithoutTemplatesImportsNothing)
{
    const std::string file = dir.Write("none.tlt", "[Other]\nA=1\n");
    EXPECT_EQ(ImportTemplates(settings, file, model), 0);
    EXPECT_EQ(model.Count(), 0);
}

} // namespace
