// The input list's rules without widgets: adding with the duplicate test,
// Delete with its question and focus rule, the selection commands and the
// enabling of the input-list commands.
#include "app/core/InputListModel.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a list of count entries named song0.mp3, song1.mp3 and so on. The selected rows index the
// flags without a check, so each must lie from 0 to count - 1.
TInputListModel ModelOf(int count, std::vector<int> selectedRows = {})
{
    TInputListModel model;
    for (int i = 0; i < count; ++i)
        model.AddEntry("/music/song" + std::to_string(i) + ".mp3");
    // SetSelection takes one flag per row, not row numbers. For count 3 and selected row 1 the
    // flags are 0, 1, 0.
    std::vector<char> selection(static_cast<std::size_t>(count), 0);
    for (int row : selectedRows)
        selection[static_cast<std::size_t>(row)] = 1;
    // This sets the flags of the whole list. Without selected rows they are all zero, so the model
    // starts with nothing selected.
    model.SetSelection(selection);
    return model;
}

std::vector<std::string> Names(const TInputListModel& model)
{
    std::vector<std::string> names;
    for (int row = 0; row < model.Count(); ++row)
        names.push_back(model.Text(row));
    return names;
}

// Turns the flags back into row numbers in rising order, the counterpart of what ModelOf does, so
// that tests can compare with a plain list such as {0, 3, 5}.
std::vector<int> SelectedRows(const TInputListModel& model)
{
    std::vector<int> rows;
    for (int row = 0; row < model.Count(); ++row)
        if (model.Selected(row))
            rows.push_back(row);
    return rows;
}

struct EnablingCase {
    // Becomes the last part of the gtest name, so it must be unique within the table and consist
    // of letters, digits and underscores.
    const char* name;
    int entries;
    std::vector<int> selected;
    TInputCommands commands;
};

class InputCommandsEnabling : public ::testing::TestWithParam<EnablingCase> {};

TEST_P(InputCommandsEnabling, FollowCountAndSelection)
{
    const EnablingCase& c = GetParam();
    // Comparing the whole struct checks the three flags at once, so a wrong one cannot hide behind
    // two right ones.
    EXPECT_EQ(ModelOf(c.entries, c.selected).Commands(), c.commands);
}

// Remove needs a selected entry, SelectAll an entry not yet selected, and Invert any entry at all.
// With one of three selected all three are enabled; with three of three SelectAll drops out.
INSTANTIATE_TEST_SUITE_P(
    Rows, InputCommandsEnabling,
    ::testing::Values(EnablingCase{"Empty", 0, {}, {.Remove = false, .SelectAll = false, .Invert = false}},
                      EnablingCase{"NoneSelected", 3, {}, {.Remove = false, .SelectAll = true, .Invert = true}},
                      EnablingCase{"SomeSelected", 3, {1}, {.Remove = true, .SelectAll = true, .Invert = true}},
                      EnablingCase{"AllSelected", 3, {0, 1, 2}, {.Remove = true, .SelectAll = false, .Invert = true}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(InputListAdd, DuplicateNameWarnsOnceAndAddsNothing)
{
    // The model is not handed this object, yet its messages arrive here. It therefore has to exist
    // before the first call that may show one.
    ScriptedMessages messages;
    TInputListModel model;
    EXPECT_TRUE(model.AddFile("/music/a.mp3"));
    EXPECT_FALSE(model.AddFile("/music/a.mp3"));
    // File names compare byte for byte: these are other files.
    EXPECT_TRUE(model.AddFile("/music/A.MP3"));
    // The trailing blank makes this a different file name, so it must not be trimmed before the
    // comparison.
    EXPECT_TRUE(model.AddFile("/music/a.mp3 "));
    // Comparing with a list of one text checks the wording and also that the two other names gave
    // no warning.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"File: \"/music/a.mp3\" already in list.\r\nIt will not be appended."});
    EXPECT_EQ(Names(model), (std::vector<std::string>{"/music/a.mp3", "/music/A.MP3", "/music/a.mp3 "}));
    EXPECT_TRUE(SelectedRows(model).empty()) << "added entries are not selected";
}

// Adding many names at once asks nothing per name: the names held already,
// and a name given twice, are named in one warning after the rest are added.
TEST(InputListAdd, SeveralNamesGiveOneWarningForEveryDuplicate)
{
    ScriptedMessages messages;
    TInputListModel model;
    std::vector<std::string> folder;
    for (int i = 0; i < 2000; ++i)
        folder.push_back("/music/" + std::to_string(i) + ".mp3");
    EXPECT_EQ(model.AddFiles(folder).size(), 2000u);
    EXPECT_TRUE(messages.Shown().empty());

    // The first copy is new and gets added. The second is a duplicate within the same call,
    // although the list did not hold the name when the call began.
    folder.push_back("/music/new.mp3");
    folder.push_back("/music/new.mp3");
    const std::vector<std::string> added = model.AddFiles(folder);
    // AddFiles returns the names it really added, so the name given twice appears once.
    EXPECT_EQ(added, std::vector<std::string>{"/music/new.mp3"});
    EXPECT_EQ(model.Count(), 2001);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Warning);
    // The count is 2000 names held before plus the one repeated in the call, 2001. Five are
    // written out, which leaves 2001 - 5 = 1996 for the last line. That the list also has 2001
    // entries is a coincidence of these numbers.
    EXPECT_EQ(messages.Texts()[0], "2001 files are already in list.\r\nThey will not be appended:\r\n/music/0.mp3\r\n"
                                   "/music/1.mp3\r\n/music/2.mp3\r\n/music/3.mp3\r\n/music/4.mp3\r\n... and 1996 more.");
}

TEST(InputListAdd, OneSkippedNameOfSeveralKeepsTheSingleFileWarning)
{
    ScriptedMessages messages;
    TInputListModel model;
    // AddEntry puts the name in without the duplicate test, which makes it fit for setting up a
    // list.
    model.AddEntry("/music/a.mp3");
    bool shownFirst = false;
    // The callback has to run between adding and warning. It sees two entries, the old a.mp3 and
    // the new b.mp3, and no message yet. The empty name is neither added nor counted as a
    // duplicate, so the warning keeps its wording for one file.
    EXPECT_EQ(model.AddFiles({"/music/a.mp3", "", "/music/b.mp3"},
                             [&] { shownFirst = model.Count() == 2 && messages.Shown().empty(); }),
              std::vector<std::string>{"/music/b.mp3"});
    EXPECT_TRUE(shownFirst) << "the added rows are shown before the warning";
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{AlreadyInListText("/music/a.mp3")});
}

TEST(InputListAdd, EmptyNameDoesNothing)
{
    ScriptedMessages messages;
    TInputListModel model;
    EXPECT_FALSE(model.AddFile(""));
    EXPECT_EQ(model.Count(), 0);
    EXPECT_TRUE(messages.Shown().empty());
}

// The duplicate test follows the list as it changes: a removed name may come
// back, and a name a restored list holds twice stays known after one of the
// two is removed.
TEST(InputListAdd, DuplicateTestFollowsRemovals)
{
    ScriptedMessages messages;
    TInputListModel model;
    model.AddEntry("/music/a.mp3");
    model.AddEntry("/music/b.mp3");
    // A second entry of the same name is possible because AddEntry does not test for duplicates.
    // The list is now a, b, a.
    model.AddEntry("/music/a.mp3");
    // Rows 0 and 1 go, and the second a.mp3 stays behind.
    model.SetSelection({1, 1, 0});
    // The answer has to be queued before DeleteSelected, which asks its question during the call.
    messages.Answer(TMsgAnswer::Yes);
    ASSERT_TRUE(model.DeleteSelected());
    EXPECT_EQ(Names(model), std::vector<std::string>{"/music/a.mp3"});
    // Merely striking a name from a set of known names on removal would forget a.mp3 here,
    // although one copy is still listed. The name b.mp3 has really gone and may return.
    EXPECT_FALSE(model.AddFile("/music/a.mp3"));
    EXPECT_TRUE(model.AddFile("/music/b.mp3"));
    EXPECT_EQ(model.Count(), 2);
}

TEST(InputListDelete, AsksAlsoWhenNothingIsSelectedAndYesRemovesNothing)
{
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Yes);
    TInputListModel model = ModelOf(3);
    // The result reports that the user agreed, not that rows were removed: it is true although no
    // row was selected.
    EXPECT_TRUE(model.DeleteSelected());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Are you sure you want to remove selected files from list?");
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Confirmation);
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::YesNo);
    EXPECT_EQ(model.Count(), 3);
}

TEST(InputListDelete, AnsweredNoChangesNothing)
{
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::No);
    TInputListModel model = ModelOf(3, {0, 1});
    // The focus is placed on a selected row, where an unwanted removal would be most likely to
    // move it.
    model.SetFocusedRow(1);
    bool removedRun = false;
    // The handler must stay silent after No. A call with no rows flagged would also count as wrong
    // here.
    model.OnRowsRemoved = [&](const std::vector<char>&) { removedRun = true; };
    EXPECT_FALSE(model.DeleteSelected());
    EXPECT_EQ(model.Count(), 3);
    EXPECT_EQ(SelectedRows(model), (std::vector<int>{0, 1}));
    EXPECT_EQ(model.FocusedRow(), 1);
    EXPECT_FALSE(removedRun);
}

// Delete removes exactly the selected rows of a scattered selection, keeps
// the order of the rest, leaves nothing selected and tells which rows went.
TEST(InputListDelete, RemovesEachSelectedRowOfAScatteredSelection)
{
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Yes);
    // The selection includes the first and last rows and the neighbours 2 and 3. Removing rows one
    // by one from the front without correcting the numbers would skip or hit the wrong ones.
    TInputListModel model = ModelOf(6, {0, 2, 3, 5});
    std::vector<char> removed;
    model.OnRowsRemoved = [&](const std::vector<char>& rows) { removed = rows; };
    EXPECT_TRUE(model.DeleteSelected());
    EXPECT_EQ(Names(model), (std::vector<std::string>{"/music/song1.mp3", "/music/song4.mp3"}));
    EXPECT_TRUE(SelectedRows(model).empty());
    // The flags follow the row numbers from before the removal, one for each of the six old rows.
    // A listener can use them to drop the same rows from data of its own.
    EXPECT_EQ(removed, (std::vector<char>{1, 0, 1, 1, 0, 1}));
    EXPECT_FALSE(model.Commands().Remove);
}

struct FocusCase {
    const char* name;
    int entries;
    std::vector<int> selected;
    // Row numbers count from 0, and -1 stands for no focus, both here and in the expected result.
    int focusBefore;
    int focusAfter;
};

class InputListDeleteFocus : public ::testing::TestWithParam<FocusCase> {};

TEST_P(InputListDeleteFocus, KeepsTheRowNumberWithinTheList)
{
    const FocusCase& c = GetParam();
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Yes);
    TInputListModel model = ModelOf(c.entries, c.selected);
    model.SetFocusedRow(c.focusBefore);
    // Without the removal the focus would say nothing about the rule, so the test stops here when
    // it did not happen.
    ASSERT_TRUE(model.DeleteSelected());
    EXPECT_EQ(model.FocusedRow(), c.focusAfter);
}

// The focus keeps its row number but is limited to the new last row. In the first case two of five
// rows remain, so focus 4 becomes 1. When the first of three goes, focus 0 stays 0 and now means
// the next entry. An emptied list has no last row, which gives -1.
INSTANTIATE_TEST_SUITE_P(
    Rows, InputListDeleteFocus,
    ::testing::Values(FocusCase{"LastThreeOfFiveFocusOnFifth", 5, {2, 3, 4}, 4, 1},
                      FocusCase{"FocusBeforeTheRemovedRowsStays", 5, {3, 4}, 1, 1},
                      FocusCase{"FocusedFirstRowRemoved", 3, {0}, 0, 0},
                      FocusCase{"EveryRowRemoved", 3, {0, 1, 2}, 2, -1},
                      FocusCase{"NoFocus", 3, {1}, -1, -1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(InputListSelection, SelectAllRemoveSelectionAndInvertKeepTheFocus)
{
    TInputListModel model = ModelOf(7, {1, 2, 4});
    model.SetFocusedRow(2);
    int changes = 0;
    // The counter is attached after the list has been set up, so the selection made by ModelOf is
    // not counted.
    model.OnSelectionChanged = [&] { ++changes; };

    model.InvertSelection();
    EXPECT_EQ(SelectedRows(model), (std::vector<int>{0, 3, 5, 6}));
    model.InvertSelection();
    EXPECT_EQ(SelectedRows(model), (std::vector<int>{1, 2, 4}));
    model.SelectAll();
    EXPECT_EQ(model.SelectedCount(), 7);
    EXPECT_FALSE(model.Commands().SelectAll);
    // Inverting a full selection must empty it, the border case of the two inversions above.
    model.InvertSelection();
    EXPECT_TRUE(SelectedRows(model).empty());
    model.SelectAll();
    model.RemoveSelection();
    EXPECT_TRUE(SelectedRows(model).empty());
    EXPECT_TRUE(model.Commands().SelectAll);

    EXPECT_EQ(model.FocusedRow(), 2);
    // Three inversions, two calls of SelectAll and one of RemoveSelection make six, so each
    // command reports its change once, not once per row.
    EXPECT_EQ(changes, 6);
}

TEST(InputListSelection, SetSelectionAndFocusStayWithinTheList)
{
    TInputListModel model = ModelOf(3);
    // The flag 5 also shows that any value other than zero selects a row.
    model.SetSelection({0, 5});  // short: the rest counts as not selected
    EXPECT_EQ(SelectedRows(model), std::vector<int>{1});
    model.SetSelection({1, 1, 1, 1, 1});  // long: flags past the end are dropped
    EXPECT_EQ(model.SelectedCount(), 3);
    // Asking about a row behind the last one gives false and must not read past the flags.
    EXPECT_FALSE(model.Selected(3));
    // With three rows the last is 2. A focus beyond it becomes -1 and is not moved to the last
    // row, unlike the focus after a removal.
    model.SetFocusedRow(3);
    EXPECT_EQ(model.FocusedRow(), -1);
    model.SetFocusedRow(2);
    EXPECT_EQ(model.FocusedRow(), 2);
}

TEST(InputListEntries, KeepOrderAndSelection)
{
    TInputListModel model;
    // The second argument sets the selection of the new entry. The names are added against
    // alphabetical order, so sorting would be noticed.
    model.AddEntry("/b.mp3", true);
    model.AddEntry("/a.m3u", false);
    const std::vector<TInputEntry> entries = model.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Text, "/b.mp3");
    EXPECT_TRUE(entries[0].Selected);
    EXPECT_EQ(entries[1].Text, "/a.m3u");
    EXPECT_FALSE(entries[1].Selected);
}

} // namespace
