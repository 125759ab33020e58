// The main window driven on the offscreen platform: lists, keys, enabling,
// drops and geometry.
#include "app/Main.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QPushButton* Button(TForm1& w, const char* name)
{
    auto* b = w.findChild<QPushButton*>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
}

QAction* MenuItem(TForm1& w, const QString& menu, const QString& item)
{
    for (QAction* top : w.menuBar()->actions()) {
        if (top->text() != menu)
            continue;
        for (QAction* a : top->menu()->actions())
            if (a->text() == item)
                return a;
    }
    ADD_FAILURE() << "no menu item " << menu.toStdString() << " / " << item.toStdString();
    return nullptr;
}

void AddEntries(TForm1& w, int n)
{
    for (int i = 0; i < n; ++i)
        w.AddInputEntry(QString("/music/song%1.mp3").arg(i));
    w.flbFileListChange();
}

// Fills the template store and selects every template.
void AddTemplates(TForm1& w, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        auto record = std::make_unique<TemplateRecord>();
        record->Name = name;
        w.Templates().Store().Add(std::move(record));
    }
    w.Templates().RefreshTemplateList();
    for (int i = 0; i < w.Templates().Count(); ++i)
        w.Templates().SetSelected(i, true);
    w.cbTemplatesChange();
}

void Select(QListWidget* list, std::initializer_list<int> rows)
{
    for (int r : rows)
        list->item(r)->setSelected(true);
}

struct InputEnabling {
    const char* name;
    int entries;
    std::vector<int> selected;
    bool remove, selectAll, invert, exportEnabled;
};

class InputListEnabling : public ::testing::TestWithParam<InputEnabling> {};

TEST_P(InputListEnabling, FollowsCountAndSelection)
{
    const InputEnabling& c = GetParam();
    TForm1 w;
    AddEntries(w, c.entries);
    for (int r : c.selected)
        w.InputList()->item(r)->setSelected(true);
    w.flbFileListChange();
    EXPECT_EQ(Button(w, "btnILRemove")->isEnabled(), c.remove);
    EXPECT_EQ(Button(w, "btnILRemoveSelection")->isEnabled(), c.remove);
    EXPECT_EQ(MenuItem(w, "Input files", "&Remove selected files")->isEnabled(), c.remove);
    EXPECT_EQ(Button(w, "btnILSelectAll")->isEnabled(), c.selectAll);
    EXPECT_EQ(MenuItem(w, "Input files", "&Select all")->isEnabled(), c.selectAll);
    EXPECT_EQ(Button(w, "btnILInvertSelection")->isEnabled(), c.invert);
    EXPECT_EQ(Button(w, "btnExport")->isEnabled(), c.exportEnabled);
    // No template is selected, so Generate stays off whatever the input says.
    EXPECT_FALSE(Button(w, "btnConvert")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InputListEnabling,
    ::testing::Values(InputEnabling{"Empty", 0, {}, false, false, false, false},
                      InputEnabling{"NoneSelected", 3, {}, false, true, true, false},
                      InputEnabling{"SomeSelected", 3, {1}, true, true, true, true},
                      InputEnabling{"AllSelected", 3, {0, 1, 2}, true, false, true, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MainWindow, CaptionAndMinimumSize)
{
    TForm1 w;
    EXPECT_EQ(w.windowTitle(), "Tracklore 4.23");
    w.resize(100, 100);
    EXPECT_GE(w.width(), 636);
    EXPECT_GE(w.height(), 370);
}

TEST(MainWindow, DeleteWithNothingSelectedStillAsks)
{
    TForm1 w;
    AddEntries(w, 3);
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Yes);
    w.InputList()->setFocus();
    QTest::keyClick(w.InputList(), Qt::Key_Delete);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Are you sure you want to remove selected files from list?");
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::YesNo);
    EXPECT_EQ(w.InputList()->count(), 3);
}

TEST(MainWindow, DeleteAnsweredNoChangesNothing)
{
    TForm1 w;
    AddEntries(w, 3);
    Select(w.InputList(), {0, 1});
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::No);
    w.btnILRemoveClick();
    EXPECT_EQ(w.InputList()->count(), 3);
}

TEST(MainWindow, DeletingTheLastThreeOfFiveKeepsFocusOnTheNewLast)
{
    TForm1 w;
    AddEntries(w, 5);
    Select(w.InputList(), {2, 3, 4});
    w.InputList()->setCurrentRow(4, QItemSelectionModel::NoUpdate);
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Yes);
    w.btnILRemoveClick();
    ASSERT_EQ(w.InputList()->count(), 2);
    EXPECT_EQ(w.InputList()->currentRow(), 1);
    EXPECT_EQ(w.InputEntries(), QStringList({"/music/song0.mp3", "/music/song1.mp3"}));
}

TEST(MainWindow, CtrlASelectsAllAndCtrlShiftADoesNothing)
{
    TForm1 w;
    AddEntries(w, 4);
    w.InputList()->setFocus();
    QTest::keyClick(w.InputList(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(w.InputList()->selectedItems().isEmpty());
    QTest::keyClick(w.InputList(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.InputList()->selectedItems().size(), 4);
    EXPECT_FALSE(Button(w, "btnILSelectAll")->isEnabled());
}

TEST(MainWindow, DuplicateNameWarnsOnceAndAddsNothing)
{
    TForm1 w;
    ScriptedMessages messages;
    w.AddInputFile("/music/a.mp3");
    w.AddInputFile("/music/a.mp3");
    // Letter case counts for file names on Linux: this is another file.
    w.AddInputFile("/music/A.MP3");
    ASSERT_EQ(messages.Texts(), std::vector<std::string>{"File: \"/music/a.mp3\" already in list.\r\nIt will not be appended."});
    EXPECT_EQ(w.InputList()->count(), 2);
}

std::vector<int> SelectedRowsOf(const QListWidget* list)
{
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            rows.push_back(i);
    }
    return rows;
}

// Invert selects exactly the rows that were not selected, keeps the focused
// row, and leaves one selection range per run of rows (not one per row, which
// made every later look at the selection of a long list take seconds).
TEST(MainWindow, InvertSelectsTheOtherRowsAsRuns)
{
    TForm1 w;
    AddEntries(w, 7);
    Select(w.InputList(), {1, 2, 4});
    w.InputList()->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    w.btnILInvertSelectionClick();
    EXPECT_EQ(SelectedRowsOf(w.InputList()), std::vector<int>({0, 3, 5, 6}));
    EXPECT_EQ(w.InputList()->selectionModel()->selection().size(), 3);
    EXPECT_EQ(w.InputList()->currentRow(), 2);
    EXPECT_TRUE(Button(w, "btnILSelectAll")->isEnabled());

    w.btnILInvertSelectionClick();
    EXPECT_EQ(SelectedRowsOf(w.InputList()), std::vector<int>({1, 2, 4}));
    w.btnILInvertSelectionClick();
    w.btnILInvertSelectionClick();
    Select(w.InputList(), {0, 3, 5, 6});
    EXPECT_FALSE(Button(w, "btnILSelectAll")->isEnabled()) << "every row selected";
    w.btnILInvertSelectionClick();
    EXPECT_TRUE(SelectedRowsOf(w.InputList()).empty());
}

// Select All selects the whole list as one range and keeps the focused row.
TEST(MainWindow, SelectAllLeavesOneRange)
{
    TForm1 w;
    AddEntries(w, 7);
    Select(w.InputList(), {1, 4});
    w.InputList()->setCurrentRow(4, QItemSelectionModel::NoUpdate);
    w.btnILSelectAllClick();
    EXPECT_EQ(SelectedRowsOf(w.InputList()), std::vector<int>({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(w.InputList()->selectionModel()->selection().size(), 1);
    EXPECT_EQ(w.InputList()->currentRow(), 4);
    EXPECT_FALSE(Button(w, "btnILSelectAll")->isEnabled());
    EXPECT_TRUE(Button(w, "btnILRemoveSelection")->isEnabled());
}

// Delete removes exactly the selected rows of a scattered selection.
TEST(MainWindow, DeleteRemovesEachSelectedRowOfAScatteredSelection)
{
    TForm1 w;
    AddEntries(w, 6);
    Select(w.InputList(), {0, 2, 3, 5});
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Yes);
    w.btnILRemoveClick();
    EXPECT_EQ(w.InputEntries(), QStringList({"/music/song1.mp3", "/music/song4.mp3"}));
    EXPECT_TRUE(SelectedRowsOf(w.InputList()).empty());
    EXPECT_FALSE(Button(w, "btnILRemove")->isEnabled());
}

TEST(MainWindow, DroppingThreeFilesEnablesSelectAllAndInvert)
{
    TempDir dir;
    TForm1 w;
    ScriptedMessages messages;
    QStringList files;
    for (const char* name : {"a.mp3", "b.mp3", "c.m3u"})
        files << QString::fromStdString(dir.Write(name, "x"));
    w.DropFiles(files);
    EXPECT_EQ(w.InputEntries(), files);
    EXPECT_TRUE(Button(w, "btnILSelectAll")->isEnabled());
    EXPECT_TRUE(Button(w, "btnILInvertSelection")->isEnabled());
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_FALSE(w.InputList()->item(0)->icon().isNull());
}

TEST(MainWindow, DroppedFolderGoesToTheFolderDialogAndDuplicatesWarnOncePerName)
{
    TempDir dir;
    TForm1 w;
    ScriptedMessages messages;
    QStringList opened;
    w.SetFolderHandler([&](const QString& folder) { opened << folder; });
    const QString folder = QString::fromStdString(dir.Path().string());
    const QString a = QString::fromStdString(dir.Write("a.mp3", "x"));
    const QString b = QString::fromStdString(dir.Write("b.mp3", "x"));
    w.AddInputFile(a);
    w.DropFiles({folder, a, b});
    EXPECT_EQ(opened, QStringList{folder});
    EXPECT_EQ(w.InputEntries(), QStringList({a, b}));
    EXPECT_EQ(messages.Shown().size(), 1u);
}

// The names a drop checks against follow the list as it grows: a name twice
// in one drop, and a name a folder dialog added part way through the drop,
// are each warned about once and not added again.
TEST(MainWindow, DropChecksNamesAddedEarlierInTheSameDrop)
{
    TempDir dir;
    TForm1 w;
    ScriptedMessages messages;
    const QString folder = QString::fromStdString(dir.Path().string());
    const QString a = QString::fromStdString(dir.Write("a.mp3", "x"));
    const QString b = QString::fromStdString(dir.Write("b.mp3", "x"));
    const QString fromFolder = QString::fromStdString(dir.Write("c.mp3", "x"));
    w.SetFolderHandler([&](const QString&) { w.AddInputFile(fromFolder); });
    w.DropFiles({a, a, folder, fromFolder, b, a});
    EXPECT_EQ(w.InputEntries(), QStringList({a, fromFolder, b}));
    EXPECT_EQ(messages.Shown().size(), 3u);
}

TEST(MainWindow, UriListDropGivesOnlyLocalFiles)
{
    TempDir dir;
    TForm1 w;
    const QString a = QString::fromStdString(dir.Write("a.mp3", "x"));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(a), QUrl("https://example.org/b.mp3")});
    EXPECT_EQ(LocalFilesOf(&mime), QStringList{a});
}

struct DragCase {
    const char* name;
    bool inputSelected;
    TDragSource source;
    const char* target;  // "input", "templates" or "generate"
    bool accepted;
};

class DragRules : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragRules, AcceptOrRefuse)
{
    const DragCase& c = GetParam();
    TForm1 w;
    AddEntries(w, 2);
    AddTemplates(w, {"Songs"});
    if (c.inputSelected)
        w.InputList()->item(0)->setSelected(true);
    w.flbFileListChange();
    w.cbTemplatesChange();

    QWidget* target = std::string(c.target) == "input"       ? static_cast<QWidget*>(w.InputList())
                      : std::string(c.target) == "templates" ? static_cast<QWidget*>(w.TemplateList())
                                                             : static_cast<QWidget*>(Button(w, "btnConvert"));
    std::unique_ptr<QMimeData> mime(MakeListDragData(c.source));
    const int before = w.GenerateCount();
    if (target == Button(w, "btnConvert")) {
        // As the window system delivers it: to the window, over the button
        // (a disabled button gets no drag events of its own).
        w.show();
        QApplication::processEvents();
        QPointF pos = target->mapTo(&w, target->rect().center());
        QWidget* receiver = target->isEnabled() ? target : static_cast<QWidget*>(&w);
        if (receiver == target)
            pos = target->rect().center();
        QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &enter);
        QDropEvent drop(pos, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &drop);
    } else {
        QWidget* viewport = static_cast<QAbstractScrollArea*>(target)->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
    }
    EXPECT_EQ(w.GenerateCount() - before, c.accepted ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DragRules,
    ::testing::Values(
        DragCase{"TemplateOntoGenerateWithoutInput", false, TDragSource::TemplateList, "generate", true},
        DragCase{"TemplateOntoInputWithoutInput", false, TDragSource::TemplateList, "input", false},
        DragCase{"TemplateOntoInputWithInput", true, TDragSource::TemplateList, "input", true},
        DragCase{"InputOntoTemplatesWithInput", true, TDragSource::InputList, "templates", true},
        DragCase{"InputOntoTemplatesWithoutInput", false, TDragSource::InputList, "templates", false},
        DragCase{"InputOntoGenerateWithInput", true, TDragSource::InputList, "generate", true},
        DragCase{"InputOntoGenerateWithoutInput", false, TDragSource::InputList, "generate", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MainWindow, SplitterKeepsBothSidesAboveTheirMinimum)
{
    TForm1 w;
    w.resize(800, 400);
    w.show();
    QApplication::processEvents();
    w.SetTemplateSideWidth(250);
    ASSERT_EQ(w.TemplateSideWidth(), 250);
    // Far to the right: the template side would fall under 186.
    w.MoveSplitter(200);
    EXPECT_EQ(w.TemplateSideWidth(), 186);
    // Far to the left: the input side would fall under 322.
    w.MoveSplitter(-1000);
    EXPECT_GE(w.InputList()->parentWidget()->width(), 322);
    // A move within the limits moves the splitter.
    w.SetTemplateSideWidth(250);
    w.MoveSplitter(-20);
    EXPECT_EQ(w.TemplateSideWidth(), 270);
}

TEST(MainWindow, DeletingEveryTemplateDisablesCopyEditDel)
{
    TForm1 w;
    AddTemplates(w, {"A", "B"});
    ASSERT_TRUE(w.TemplateList()->item(1)->isSelected());
    EXPECT_TRUE(Button(w, "btnTemplateEdit")->isEnabled());
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Yes);
    w.TemplateList()->setFocus();
    QTest::keyClick(w.TemplateList(), Qt::Key_Delete);
    EXPECT_EQ(w.TemplateList()->count(), 0);
    EXPECT_EQ(messages.Shown().at(0).text, "Are you sure you want to delete selected templates?");
    for (const char* name : {"btnTemplateCopy", "btnTemplateEdit", "btnTemplateDel"})
        EXPECT_FALSE(Button(w, name)->isEnabled()) << name;
    EXPECT_TRUE(Button(w, "btnTemplateNew")->isEnabled());
}

} // namespace
