/*
 * Runs TTemplateListModel through a whole session: loading templates from a settings file,
 * selecting, creating, copying, editing and deleting them, and saving for the next start. Most
 * tests build a Fixture from INI text, act on its model and then compare the rows in memory with
 * the file on disk. The two can differ on purpose, since rows are sorted after a save and a delete
 * is not written at once. FakeEditor stands in for the edit dialog, and ScriptedMessages supplies
 * the answers to questions and records the texts shown.
 */
#include "templates/TemplateListModel.h"

#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

namespace {

TemplateRecord Named(const std::string& name, const std::string& extension = ".out")
{
    TemplateRecord record;
    record.Name = name;
    record.Extension = extension;
    return record;
}

// A settings file with the given templates, in the given section order.
std::string SettingsWith(const std::vector<std::string>& names, const std::vector<int>& selected = {})
{
    // The INI text is built in memory, and its sections are numbered in the order of names without
    // sorting. This lets tests load files whose section order differs from the row order.
    TBINIFile ini = TBINIFile::FromText("x.ini", "");
    for (std::size_t i = 0; i < names.size(); ++i)
        WriteTemplateSection(ini, TemplateSectionName(static_cast<int>(i)), Named(names[i]));
    // These are section numbers, not rows: the model sorts the templates on loading, so the two
    // need not agree.
    for (int n : selected)
        ini.WriteBool(TemplateSectionName(n), "Selected", true);
    return ini.Text();
}

// The model over a settings file in a temporary folder.
struct Fixture {
    // Each of the first four members is built from the one before it: the folder, the file written
    // into it, the INI object reading that file and the model using that object. Their order must
    // stay as it is.
    TempDir dir;
    std::string fileName;
    TBINIFile ini;
    TTemplateListModel model;
    int rowsChanged = 0;
    int templatesChanged = 0;

    explicit Fixture(const std::string& settings)
        : fileName(dir.Write("Tracklor.ini", settings)), ini(fileName), model(ini)
    {
        // The callbacks are set before loading, so the notification sent by the load is counted as
        // well. A test interested in a later one has to compare with the count before its own
        // action.
        model.OnRowsChanged = [this] { ++rowsChanged; };
        model.OnTemplatesChange = [this] { ++templatesChanged; };
        model.LoadTemplates();
    }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < model.Count(); ++i)
            rows.push_back(model.Template(i).Name);
        return rows;
    }
    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        for (int i = 0; i < model.Count(); ++i)
            if (model.Selected(i))
                rows.push_back(i);
        return rows;
    }
    // Reads the file from disk into a separate store. The names come back in section order as last
    // saved, which may differ from the sorted rows of the model.
    std::vector<std::string> NamesInFile() const
    {
        TBINIFile file(fileName);
        TTemplateStore store;
        ReadTemplateSections(file, store);
        std::vector<std::string> names;
        for (int i = 0; i < store.Count(); ++i)
            names.push_back(store[i].Name);
        return names;
    }
};

// An editor that sets the name (and records how it was opened) and confirms.
struct FakeEditor {
    FakeEditor(std::string name, bool confirmed = true) : newName(std::move(name)), confirm(confirmed) {}

    std::string newName;
    bool confirm;
    int opened = 0;
    TTemplateEditMode mode = TTemplateEditMode::Edit;
    TemplateRecord seen;

    // The returned function refers to this object, so the FakeEditor must live for as long as the
    // function may be called. It counts the call and notes the mode in any case, but changes the
    // record only when it confirms.
    TTemplateEditor Function()
    {
        return [this](TemplateRecord& record, TTemplateEditMode m) {
            ++opened;
            mode = m;
            // Taken before the name is changed, so tests see the record as the model handed it
            // over.
            seen = record;
            if (confirm)
                record.Name = newName;
            return confirm;
        };
    }
};

// ---------------------------------------------------------------- loading

TEST(TemplateListLoad, SortsAndRestoresTheSelectionBySectionNumber)
{
    // Written at the last exit in store order, with the flags by row.
    Fixture f(SettingsWith({"Alpha", "beta", "Gamma"}, {0, 2}));
    // Letter case does not count in the sort: by plain character codes "beta" would come after
    // "Gamma".
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{0, 2}));
    // Loading puts the focus on the first row.
    EXPECT_EQ(f.model.FocusedRow(), 0);
    EXPECT_TRUE(f.model.Commands().Edit);
    // Loading, sorting and restoring the selection together give a single notification.
    EXPECT_EQ(f.templatesChanged, 1);
}

// Sections in any order (hand-written or merged): each template keeps its own
// "Selected" through the sort.
TEST(TemplateListLoad, TheSelectionFollowsItsTemplateThroughTheSort)
{
    // selectedSections counts sections as written in the file, while selectedNames lists the
    // templates in row order after the sort.
    struct Case {
        std::vector<std::string> sections;
        std::vector<int> selectedSections;
        std::vector<std::string> selectedNames;
    };
    // In the third case the flags stand at sections 0 and 2, "zeta" and "alpha". Sorted, the rows
    // are alpha, beta, Gamma, zeta, so rows 0 and 3 must be selected. Applying the section numbers
    // to the sorted rows would select "alpha" and "Gamma" instead.
    const std::vector<Case> cases = {
        {{"Beta", "alpha"}, {0}, {"Beta"}},
        {{"Beta", "alpha"}, {1}, {"alpha"}},
        {{"zeta", "Gamma", "alpha", "beta"}, {0, 2}, {"alpha", "zeta"}},
        {{"zeta", "Gamma", "alpha", "beta"}, {1, 3}, {"beta", "Gamma"}},
    };
    for (const Case& c : cases) {
        Fixture f(SettingsWith(c.sections, c.selectedSections));
        std::vector<std::string> selected;
        for (int row : f.SelectedRows())
            selected.push_back(f.model.Template(row).Name);
        EXPECT_EQ(selected, c.selectedNames) << c.sections.front() << " " << c.selectedSections.front();
    }
}

TEST(TemplateListLoad, SectionsZeroOneAndThreeGiveTwoTemplates)
{
    // Reading ends at the missing Template2, so "Three" is not loaded.
    Fixture f("[Template0]\nName=zeta\n[Template1]\nName=Alpha\n[Template3]\nName=Three\n");
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"Alpha", "zeta"}));
}

TEST(TemplateListLoad, MissingFileGivesAnEmptyList)
{
    TempDir dir;
    TBINIFile ini(dir.File("Tracklor.ini"));
    TTemplateListModel model(ini);
    model.LoadTemplates();
    EXPECT_EQ(model.Count(), 0);
    // A focused row of -1 means that no row has the focus, the only possible value for an empty
    // list.
    EXPECT_EQ(model.FocusedRow(), -1);
    EXPECT_EQ(model.Commands(), TTemplateCommands{});
}

// ---------------------------------------------------------------- enabling

struct EnablingCase {
    // A list of the given length, the rows selected in it and the commands that must be enabled
    // then.
    const char* name;
    int rows;
    std::vector<int> selected;
    TTemplateCommands expected;
};

class TemplateCommandEnabling : public testing::TestWithParam<EnablingCase> {};

TEST_P(TemplateCommandEnabling, FollowsRowsAndSelection)
{
    const EnablingCase& c = GetParam();
    std::vector<std::string> names;
    for (int i = 0; i < c.rows; ++i)
        names.push_back("T" + std::to_string(i));
    Fixture f(SettingsWith(names));
    for (int row : c.selected)
        f.model.SetSelected(row, true);
    // The commands are compared after the change handler has run, once the whole selection is in
    // place.
    f.model.cbTemplatesChange();
    EXPECT_EQ(f.model.Commands(), c.expected);
}

// Copy, Edit, Delete and Remove need a selected row. SelectAll needs a row that is not selected
// yet, so it goes off once all three are. Invert and Export need only a row in the list, selected
// or not.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateCommandEnabling,
    testing::Values(
        //                          Copy   Edit   Del    SelAll Remove Invert Export
        EnablingCase{"EmptyList", 0, {}, {false, false, false, false, false, false, false}},
        EnablingCase{"NothingSelected", 3, {}, {false, false, false, true, false, true, true}},
        EnablingCase{"OneSelected", 3, {1}, {true, true, true, true, true, true, true}},
        EnablingCase{"AllSelected", 3, {0, 1, 2}, {true, true, true, false, true, true, true}}),
    [](const testing::TestParamInfo<EnablingCase>& row) { return row.param.name; });

TEST(TemplateSelectionCommands, SelectRemoveAndInvert)
{
    Fixture f(SettingsWith({"A", "B", "C"}));
    f.model.SetSelected(1, true);
    // Row 1 of three was selected, so the other two are afterwards.
    f.model.InvertSelection();
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{0, 2}));
    f.model.SelectAll();
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{0, 1, 2}));
    // The commands are up to date after SelectAll without an explicit call of cbTemplatesChange.
    EXPECT_FALSE(f.model.Commands().SelectAll);
    f.model.RemoveSelection();
    EXPECT_TRUE(f.SelectedRows().empty());
    EXPECT_FALSE(f.model.Commands().Copy);
}

// ---------------------------------------------------------------- New, Copy, Edit

TEST(TemplateNew, ConfirmedTemplateIsSortedInSelectedAndSaved)
{
    Fixture f(SettingsWith({"beta", "delta"}));
    FakeEditor editor{"Charlie"};
    // A selection made beforehand must give way: later only the new template's row is selected.
    f.model.SetSelected(0, true);
    f.model.NewTemplate(editor.Function());
    EXPECT_EQ(editor.mode, TTemplateEditMode::New);
    // A new template starts from a default record and takes nothing over from the selected row.
    EXPECT_EQ(editor.seen, TemplateRecord{});
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"beta", "Charlie", "delta"}));
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{1}));
    EXPECT_EQ(f.model.FocusedRow(), 1);
    EXPECT_TRUE(f.model.Commands().Edit);
    // Saved before sorting: the file holds the new template at the end.
    EXPECT_EQ(f.NamesInFile(), (std::vector<std::string>{"beta", "delta", "Charlie"}));
}

TEST(TemplateNew, CancelChangesNothing)
{
    Fixture f(SettingsWith({"beta"}));
    // The text is taken from disk, so any write at all that alters the file would show up below.
    std::string before = ReadWholeFile(f.fileName);
    f.model.SetSelected(0, true);
    FakeEditor editor{"x", false};
    f.model.NewTemplate(editor.Function());
    EXPECT_EQ(editor.opened, 1);
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"beta"}));
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{0}));
    EXPECT_EQ(ReadWholeFile(f.fileName), before);
}

TEST(TemplateCopy, CopyKeepsEverySettingUnderItsNewName)
{
    // The source template goes through INI text, so the copy is made from a record as it is after
    // loading.
    TBINIFile source = TBINIFile::FromText("x.ini", "");
    TemplateRecord songs = Named("Songs", ".htm");
    songs.SortData = true;
    songs.BodyStyle = "%Artist% - %Title%";
    WriteTemplateSection(source, "Template0", songs);
    Fixture f(source.Text());
    f.model.SetFocusedRow(0);
    f.model.SetSelected(0, true);

    FakeEditor editor{"Songs 2"};
    f.model.CopyTemplate(editor.Function());
    EXPECT_EQ(editor.mode, TTemplateEditMode::New);
    // The copy is opened as a new template but still carries the name of its source. In that mode
    // the name counts as taken, so the user has to choose another one.
    EXPECT_EQ(editor.seen.Name, "Songs");
    // The editor refuses the source's name in any letter case.
    EXPECT_TRUE(DuplicateTemplateName(f.model.Store(), "Songs", "Songs", TTemplateEditMode::New));
    EXPECT_TRUE(DuplicateTemplateName(f.model.Store(), "SONGS", "Songs", TTemplateEditMode::New));

    ASSERT_EQ(f.Rows(), (std::vector<std::string>{"Songs", "Songs 2"}));
    TemplateRecord expected = songs;
    expected.Name = "Songs 2";
    expected.SortDataStyle = "";  // saved empty, stays empty
    expected.GroupDataStyle = "";
    EXPECT_EQ(f.model.Template(1), expected);
    // The selection moves from the source to the copy.
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{1}));
    EXPECT_EQ(f.NamesInFile(), (std::vector<std::string>{"Songs", "Songs 2"}));
}

TEST(TemplateCopy, CancelledCopyIsDiscarded)
{
    Fixture f(SettingsWith({"Songs"}));
    f.model.SetFocusedRow(0);
    FakeEditor editor{"Other", false};
    // Loading has already sent a notification, so only the difference counts.
    int changesBefore = f.templatesChanged;
    f.model.CopyTemplate(editor.Function());
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"Songs"}));
    // A cancelled copy leaves the rows as they were, yet one change notification is still sent.
    EXPECT_EQ(f.templatesChanged, changesBefore + 1);
}

TEST(TemplateCopyEdit, NeedAFocusedRow)
{
    Fixture f(SettingsWith({"Songs"}));
    // Loading put the focus on row 0, so it has to be taken away first. Copy and Edit then return
    // without opening the editor.
    f.model.SetFocusedRow(-1);
    FakeEditor editor{"Other"};
    f.model.CopyTemplate(editor.Function());
    f.model.EditTemplate(editor.Function());
    EXPECT_EQ(editor.opened, 0);
}

TEST(TemplateEdit, RenamedTemplateMovesAndStaysSelected)
{
    Fixture f(SettingsWith({"Mike", "Zulu"}));
    f.model.SetFocusedRow(1);
    f.model.SetSelected(1, true);
    // "Able" sorts ahead of "Mike", so the template moves from row 1 to row 0, and both the
    // selection and the focus have to move with it.
    FakeEditor editor{"Able"};
    f.model.EditTemplate(editor.Function());
    EXPECT_EQ(editor.mode, TTemplateEditMode::Edit);
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"Able", "Mike"}));
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{0}));
    EXPECT_EQ(f.model.FocusedRow(), 0);
    // Saved before sorting, at the template's old position.
    EXPECT_EQ(f.NamesInFile(), (std::vector<std::string>{"Mike", "Able"}));
}

// A section that already reads back as the template keeps the user's text.
TEST(TemplateEdit, ConfirmedEditWithoutChangesLeavesTheSectionAsWritten)
{
    // The comment line and the key "name" in lower case are marks of a file written by hand.
    // Rewriting the section could change them, so the whole text is compared afterwards.
    Fixture f("; rock\n[Template0]\nname=Rock\nGroupData=1\n");
    f.model.SetFocusedRow(0);
    FakeEditor editor{"Rock"};
    f.model.EditTemplate(editor.Function());
    EXPECT_EQ(ReadWholeFile(f.fileName), "; rock\n[Template0]\nname=Rock\nGroupData=1\n");
}

TEST(TemplateEdit, CancelWritesNothing)
{
    Fixture f(SettingsWith({"Rock"}));
    std::string before = ReadWholeFile(f.fileName);
    f.model.SetFocusedRow(0);
    FakeEditor editor{"Pop", false};
    f.model.EditTemplate(editor.Function());
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"Rock"}));
    EXPECT_EQ(ReadWholeFile(f.fileName), before);
}

TEST(DuplicateTemplateName, EditMayKeepItsOwnNameInAnyCase)
{
    TTemplateStore store;
    store.Add(std::make_unique<TemplateRecord>(Named("Rock")));
    store.Add(std::make_unique<TemplateRecord>(Named("Pop")));
    // When editing, the third argument is the template's present name. A match with it is allowed
    // in any letter case, so "Rock" may become "ROCK".
    EXPECT_FALSE(DuplicateTemplateName(store, "ROCK", "Rock", TTemplateEditMode::Edit));
    EXPECT_TRUE(DuplicateTemplateName(store, "pop", "Rock", TTemplateEditMode::Edit));
    // The same two names in New mode are a duplicate, because the existing "Rock" stays in the
    // store next to the new template.
    EXPECT_TRUE(DuplicateTemplateName(store, "rock", "Rock", TTemplateEditMode::New));
    EXPECT_FALSE(DuplicateTemplateName(store, "Jazz", "Rock", TTemplateEditMode::New));
}

TEST(TemplateSave, RefusedWriteWarnsOnceAndKeepsTheStore)
{
    Fixture f(SettingsWith({"Rock"}));
    // Leaves the file with read permission only, so the save fails. This relies on the tests not
    // running as root, for whom file permissions do not prevent writing.
    std::filesystem::permissions(f.fileName, std::filesystem::perms::owner_read);
    ScriptedMessages messages;
    FakeEditor editor{"Jazz"};
    f.model.NewTemplate(editor.Function());
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Error writing INI file. Changes will not be saved.\r\n\r\n"
                                                          "File: \"" + f.fileName + "\"\r\nReason: Permission denied"}));
    // The failed save does not undo the change: the new template stays in the list and is sorted
    // in.
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"Jazz", "Rock"}));
}

// ---------------------------------------------------------------- Delete

struct DeleteCase {
    // The rows to select and the focus before a delete, with the names and the focus expected
    // after it.
    const char* name;
    std::vector<int> selected;
    int focused;
    std::vector<std::string> rows;  // left after the delete
    int focusAfter;
};

class TemplateDelete : public testing::TestWithParam<DeleteCase> {};

TEST_P(TemplateDelete, RemovesSelectedRowsAndKeepsTheFocusRule)
{
    const DeleteCase& c = GetParam();
    Fixture f(SettingsWith({"A", "B", "C", "D", "E"}));
    std::string before = ReadWholeFile(f.fileName);
    for (int row : c.selected)
        f.model.SetSelected(row, true);
    f.model.SetFocusedRow(c.focused);
    ScriptedMessages messages;
    // The answer has to be ready before the call, because DeleteTemplates asks its question while
    // it runs.
    messages.Answer(TMsgAnswer::Yes);
    std::string question = "Are you sure you want to delete selected templates?";
    std::vector<int> selected = c.selected;
    // The question lists the templates in row order, whatever order they were selected in.
    std::sort(selected.begin(), selected.end());
    for (int row : selected)
        question += "\r\n    " + std::string(1, static_cast<char>('A' + row));  // the rows hold "A" to "E"
    EXPECT_TRUE(f.model.DeleteTemplates());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{question}) << "the question names the templates";
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::YesNo);
    EXPECT_EQ(f.Rows(), c.rows);
    EXPECT_EQ(f.model.FocusedRow(), c.focusAfter);
    // No row that moves up into a deleted one's place may inherit its selection.
    EXPECT_TRUE(f.SelectedRows().empty());
    EXPECT_FALSE(f.model.Commands().Delete);
    // A delete changes only the list in memory, so the file still holds all five templates.
    EXPECT_EQ(ReadWholeFile(f.fileName), before);  // written by the next save only
}

// The focus keeps its row number and is cut back to the last row if the list got too short. In
// "LastThreeWithFocusOnLast" row 4 is gone and two rows remain, so the focus goes to 1. In
// "FocusKeepsItsNumber" it stays at 3, which now holds "E" and no longer "D". With no focus it
// stays at -1. "NothingSelected" still asks the question, without any names, and removes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateDelete,
    testing::Values(DeleteCase{"LastThreeWithFocusOnLast", {2, 3, 4}, 4, {"A", "B"}, 1},
                    DeleteCase{"FocusKeepsItsNumber", {0}, 3, {"B", "C", "D", "E"}, 3},
                    DeleteCase{"Scattered", {0, 2, 4}, 2, {"B", "D"}, 1},
                    DeleteCase{"NothingSelected", {}, 2, {"A", "B", "C", "D", "E"}, 2},
                    DeleteCase{"NoFocus", {1}, -1, {"A", "C", "D", "E"}, -1}),
    [](const testing::TestParamInfo<DeleteCase>& row) { return row.param.name; });

TEST(TemplateDeleteAll, DisablesCopyEditAndDel)
{
    Fixture f(SettingsWith({"A", "B"}));
    f.model.SelectAll();
    f.model.SetFocusedRow(1);
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Yes);
    f.model.DeleteTemplates();
    EXPECT_EQ(f.model.Count(), 0);
    // With no rows left, the focus falls back to -1, and the commands are the same as for a list
    // that was empty from the start.
    EXPECT_EQ(f.model.FocusedRow(), -1);
    EXPECT_EQ(f.model.Commands(), TTemplateCommands{});
}

TEST(TemplateDeleteNo, ChangesNothing)
{
    Fixture f(SettingsWith({"A", "B"}));
    f.model.SetSelected(0, true);
    f.model.SetFocusedRow(0);
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::No);
    // The result tells the caller whether the user agreed; after No, rows and selection stay as
    // they were.
    EXPECT_FALSE(f.model.DeleteTemplates());
    EXPECT_EQ(f.Rows(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(f.SelectedRows(), (std::vector<int>{0}));
}

// ---------------------------------------------------------------- exit and next start

TEST(TemplateExit, StoreAndSelectionComeBackAtTheNextStart)
{
    Fixture f(SettingsWith({"Rock", "Pop", "Jazz"}));
    // The sections hold Rock, Pop and Jazz, but the sorted rows are Jazz, Pop and Rock, which
    // makes Rock row 2.
    f.model.SetSelected(2, true);  // Rock
    // The templates are written first in their sorted order, then the selection by row, and
    // UpdateFile puts both on disk. Section 2 held "Jazz" at the start, so a flag for row 2 would
    // select the wrong template if the sections had not been renumbered.
    f.model.WriteTemplates();
    f.model.SaveTemplateSelection();
    ASSERT_TRUE(f.ini.UpdateFile());

    // A second INI object and model over the same file play the next start; they share nothing
    // with the first but the file.
    TBINIFile next(f.fileName);
    TTemplateListModel model(next);
    model.LoadTemplates();
    ASSERT_EQ(model.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(model.Template(i), f.model.Template(i));
    EXPECT_FALSE(model.Selected(0));
    EXPECT_FALSE(model.Selected(1));
    EXPECT_TRUE(model.Selected(2));
}

} // namespace
