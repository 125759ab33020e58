// The main window driven on the offscreen platform: the list widgets and the
// input model kept in step, keys, commands shared by buttons and menu items,
// drops and geometry. The input list's rules themselves are tested on the
// model (tests/app/InputListModelTest.cpp).
#include "MainWindowDriver.h"
#include "ScriptedFileChooser.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QSplitter>
#include <QScrollBar>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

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

std::vector<int> SelectedRowsOf(const QListWidget* list)
{
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            rows.push_back(i);
    }
    return rows;
}

std::vector<int> SelectedRowsOf(const TInputListModel& model)
{
    std::vector<int> rows;
    for (int i = 0; i < model.Count(); ++i) {
        if (model.Selected(i))
            rows.push_back(i);
    }
    return rows;
}

QStringList ModelTexts(TForm1& w)
{
    QStringList texts;
    for (int row = 0; row < w.Inputs().Count(); ++row)
        texts << QString::fromStdString(w.Inputs().Text(row));
    return texts;
}

// Each input command is one action: its button and its menu item are enabled
// together, as the model's commands say, and Export follows the selection.
TEST(MainWindow, ButtonsAndMenuItemsFollowTheInputSelectionTogether)
{
    struct Pair {
        const char* button;
        const char* item;
        bool TInputCommands::*rule;
    };
    const Pair pairs[] = {{"btnILRemove", "miILRemove", &TInputCommands::Remove},
                          {"btnILRemoveSelection", "miILRemoveSelection", &TInputCommands::Remove},
                          {"btnILSelectAll", "miILSelectAll", &TInputCommands::SelectAll},
                          {"btnILInvertSelection", "miILInvert", &TInputCommands::Invert}};
    TForm1 w;
    const auto check = [&](const char* state) {
        const TInputCommands c = w.Inputs().Commands();
        for (const Pair& p : pairs) {
            EXPECT_EQ(Button(w, p.button)->isEnabled(), c.*p.rule) << state << " " << p.button;
            EXPECT_EQ(MenuItem(w, p.item)->isEnabled(), c.*p.rule) << state << " " << p.item;
        }
        const bool exportable = w.Inputs().SelectedCount() > 0;
        EXPECT_EQ(Button(w, "btnExport")->isEnabled(), exportable) << state;
        EXPECT_EQ(MenuItem(w, "miRunExport")->isEnabled(), exportable) << state;
        // No template is selected, so Generate stays off whatever the input says.
        EXPECT_FALSE(Button(w, "btnConvert")->isEnabled()) << state;
        EXPECT_FALSE(MenuItem(w, "miRunGenerate")->isEnabled()) << state;
    };
    check("empty");
    AddEntries(w, 3);
    check("none selected");
    Select(InputList(w), {1});
    check("one selected");
    Select(InputList(w), {0, 2});
    check("all selected");
    EXPECT_FALSE(Button(w, "btnILSelectAll")->isEnabled());
}

// Clicks in the list widget reach the model: the selection and the focused row.
TEST(MainWindow, ClicksInTheListReachTheModel)
{
    TForm1 w;
    AddEntries(w, 5);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QListWidget* list = InputList(w);
    const auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
    };
    click(1, Qt::NoModifier);
    click(3, Qt::ControlModifier);
    EXPECT_EQ(SelectedRowsOf(w.Inputs()), std::vector<int>({1, 3}));
    EXPECT_EQ(w.Inputs().FocusedRow(), 3);
    // Shift extends the last run from its anchor and keeps the others.
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRowsOf(w.Inputs()), std::vector<int>({1, 3, 4}));
    click(0, Qt::NoModifier);
    EXPECT_EQ(SelectedRowsOf(w.Inputs()), std::vector<int>({0}));
    EXPECT_EQ(w.Inputs().FocusedRow(), 0);
    click(2, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRowsOf(w.Inputs()), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(SelectedRowsOf(w.Inputs()), SelectedRowsOf(list));
    EXPECT_EQ(w.Inputs().FocusedRow(), 2);
    EXPECT_TRUE(Button(w, "btnILRemove")->isEnabled());
}

TEST(MainWindow, CaptionAndMinimumSize)
{
    TForm1 w;
    EXPECT_EQ(w.windowTitle(), "Tracklore 4.23");
    w.resize(100, 100);
    EXPECT_GE(w.width(), 636);
    EXPECT_GE(w.height(), 370);
}

TEST(MainWindow, DeleteKeyWithNothingSelectedStillAsks)
{
    TForm1 w;
    AddEntries(w, 3);
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Yes);
    InputList(w)->setFocus();
    QTest::keyClick(InputList(w), Qt::Key_Delete);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Are you sure you want to remove selected files from list?");
    EXPECT_EQ(InputList(w)->count(), 3);
}

// The Remove button deletes through the model; the widget loses the same
// rows, keeps the rest in order and shows the model's focused row.
TEST(MainWindow, RemoveTakesTheSelectedRowsOutOfTheWidget)
{
    TForm1 w;
    AddEntries(w, 6);
    Select(InputList(w), {0, 2, 5});
    InputList(w)->setCurrentRow(5, QItemSelectionModel::NoUpdate);
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Yes);
    QTest::mouseClick(Button(w, "btnILRemove"), Qt::LeftButton);
    EXPECT_EQ(InputTexts(w), QStringList({"/music/song1.mp3", "/music/song3.mp3", "/music/song4.mp3"}));
    EXPECT_EQ(InputTexts(w), ModelTexts(w));
    EXPECT_EQ(InputList(w)->currentRow(), 2);
    EXPECT_EQ(w.Inputs().FocusedRow(), 2);
    EXPECT_TRUE(SelectedRowsOf(InputList(w)).empty());
    EXPECT_FALSE(Button(w, "btnILRemove")->isEnabled());
    EXPECT_FALSE(MenuItem(w, "miILRemove")->isEnabled());
}

TEST(MainWindow, CtrlASelectsAllAndCtrlShiftADoesNothing)
{
    TForm1 w;
    AddEntries(w, 4);
    InputList(w)->setFocus();
    QTest::keyClick(InputList(w), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(InputList(w)->selectedItems().isEmpty());
    QTest::keyClick(InputList(w), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(InputList(w)->selectedItems().size(), 4);
    EXPECT_EQ(w.Inputs().SelectedCount(), 4);
    EXPECT_FALSE(Button(w, "btnILSelectAll")->isEnabled());
}

// Invert, from the button and from the menu item, selects exactly the rows
// that were not selected, keeps the focused row, and leaves one selection
// range per run of rows (not one per row, which made every later look at the
// selection of a long list take seconds).
TEST(MainWindow, InvertSelectsTheOtherRowsAsRuns)
{
    TForm1 w;
    AddEntries(w, 7);
    Select(InputList(w), {1, 2, 4});
    InputList(w)->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    QTest::mouseClick(Button(w, "btnILInvertSelection"), Qt::LeftButton);
    EXPECT_EQ(SelectedRowsOf(InputList(w)), std::vector<int>({0, 3, 5, 6}));
    EXPECT_EQ(InputList(w)->selectionModel()->selection().size(), 3);
    EXPECT_EQ(InputList(w)->currentRow(), 2);
    EXPECT_TRUE(Button(w, "btnILSelectAll")->isEnabled());

    MenuItem(w, "miILInvert")->trigger();
    EXPECT_EQ(SelectedRowsOf(InputList(w)), std::vector<int>({1, 2, 4}));
    EXPECT_EQ(SelectedRowsOf(w.Inputs()), std::vector<int>({1, 2, 4}));
}

// Select All selects the whole list as one range and keeps the focused row.
TEST(MainWindow, SelectAllLeavesOneRange)
{
    TForm1 w;
    AddEntries(w, 7);
    Select(InputList(w), {1, 4});
    InputList(w)->setCurrentRow(4, QItemSelectionModel::NoUpdate);
    QTest::mouseClick(Button(w, "btnILSelectAll"), Qt::LeftButton);
    EXPECT_EQ(SelectedRowsOf(InputList(w)), std::vector<int>({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(InputList(w)->selectionModel()->selection().size(), 1);
    EXPECT_EQ(InputList(w)->currentRow(), 4);
    EXPECT_FALSE(Button(w, "btnILSelectAll")->isEnabled());
    EXPECT_TRUE(Button(w, "btnILRemoveSelection")->isEnabled());

    MenuItem(w, "miILRemoveSelection")->trigger();
    EXPECT_TRUE(SelectedRowsOf(InputList(w)).empty());
    EXPECT_EQ(w.Inputs().SelectedCount(), 0);
}

// "&Add File" and its menu item open one dialog; the chosen file is added
// with the duplicate test and its folder is remembered, and a cancelled
// dialog adds nothing.
TEST(MainWindow, AddFileAddsTheChosenFileAndRemembersItsFolder)
{
    TempDir dir;
    const QString a = QString::fromStdString(dir.Write("sub/a.mp3", "x"));
    TForm1 w;
    ScriptedMessages messages;
    ScriptedFileChooser files;
    files.Answer(a);
    files.Answer(a);
    QTest::mouseClick(Button(w, "btnILAdd"), Qt::LeftButton);
    EXPECT_EQ(InputTexts(w), QStringList{a});
    EXPECT_EQ(w.Settings().LastInputPath, dir.Path().string() + "/sub/");
    EXPECT_TRUE(Button(w, "btnILSelectAll")->isEnabled());

    MenuItem(w, "miILAdd")->trigger();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{AlreadyInListText(a.toStdString())});
    MenuItem(w, "miILAdd")->trigger();  // cancelled: no answer left
    EXPECT_EQ(InputTexts(w), QStringList{a});
    ASSERT_EQ(files.requests.size(), 3u);
    for (const TFileDialogSpec& request : files.requests) {
        EXPECT_EQ(request.Title, "Add new file(s) to input list.");
        EXPECT_EQ(request.DialogMode, TFileDialogSpec::Mode::Open);
    }
    EXPECT_EQ(files.requests[1].Directory.toStdString(), dir.Path().string() + "/sub/");
}

// Add File picks several files at once; those held already give one warning,
// and the filters show their patterns once.
TEST(MainWindow, AddFileAddsSeveralChosenFiles)
{
    TempDir dir;
    const QString a = QString::fromStdString(dir.Write("a.mp3", "x"));
    const QString b = QString::fromStdString(dir.Write("b.mp3", "x"));
    const QString c = QString::fromStdString(dir.Write("c.m3u", "x"));
    TForm1 w;
    ScriptedMessages messages;
    ScriptedFileChooser files;
    files.Answer(QStringList{a, b});
    files.Answer(QStringList{a, b, c});
    MenuItem(w, "miILAdd")->trigger();
    EXPECT_EQ(InputTexts(w), QStringList({a, b}));
    EXPECT_TRUE(messages.Shown().empty());
    MenuItem(w, "miILAdd")->trigger();
    EXPECT_EQ(InputTexts(w), QStringList({a, b, c}));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{SkippedInListText({a.toStdString(), b.toStdString()})});
    ASSERT_EQ(files.requests.size(), 2u);
    EXPECT_TRUE(files.requests[0].Multiple);
    for (const QString& filter : files.requests[0].Filters)
        EXPECT_EQ(filter.count('('), 1) << filter.toStdString();
}

// A missing file's row keeps an icon's room, so its name lines up with the rest.
TEST(MainWindow, RowsOfMissingFilesLineUpAndTheWindowHasItsIcon)
{
    TempDir dir;
    TForm1 w;
    EXPECT_FALSE(w.windowIcon().isNull());
    // The installed icon's picture (the theme's, or the same one built in),
    // not one painted at run time.
    if (!QIcon::hasThemeIcon("tracklore")) {
        EXPECT_TRUE(w.windowIcon().availableSizes().contains(QSize(256, 256)));
        EXPECT_FALSE(QImage(":/icons/tracklore-64.png").isNull());
    }
    w.AddInputEntry(QString::fromStdString(dir.Write("a.mp3", "x")));
    w.AddInputEntry(QString::fromStdString(dir.File("gone.mp3")));
    const QSize size = InputList(w)->iconSize();
    EXPECT_EQ(InputList(w)->item(1)->icon().actualSize(size), InputList(w)->item(0)->icon().actualSize(size));

    // A Latin-1 name of an existing file gets its type's icon, not the
    // blank one of a missing file.
    const std::string latin1 = dir.Write("caf\xE9.mp3", "x");
    w.AddInputBytes({latin1});
    ASSERT_EQ(InputList(w)->count(), 3);
    const QImage missing = InputList(w)->item(1)->icon().pixmap(size).toImage();
    EXPECT_EQ(InputList(w)->item(2)->icon().pixmap(size).toImage(), InputList(w)->item(0)->icon().pixmap(size).toImage());
    EXPECT_NE(InputList(w)->item(2)->icon().pixmap(size).toImage(), missing);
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
    EXPECT_EQ(InputTexts(w), files);
    EXPECT_EQ(ModelTexts(w), files);
    EXPECT_TRUE(Button(w, "btnILSelectAll")->isEnabled());
    EXPECT_TRUE(Button(w, "btnILInvertSelection")->isEnabled());
    EXPECT_TRUE(messages.Shown().empty());
    EXPECT_FALSE(InputList(w)->item(0)->icon().isNull());
}

TEST(MainWindow, DroppedFolderGoesToTheFolderDialogAndDuplicatesWarnOncePerName)
{
    TempDir dir;
    TForm1 w;
    ScriptedMessages messages;
    QStringList opened;
    ModalAnswers folderDialog([&](QDialog& dialog) { opened << Control<QLineEdit>(dialog, "ebSelectedFolder")->text(); });
    const QString folder = QString::fromStdString(dir.Path().string());
    const QString a = QString::fromStdString(dir.Write("a.mp3", "x"));
    const QString b = QString::fromStdString(dir.Write("b.mp3", "x"));
    w.AddInputFile(a);
    w.DropFiles({folder, a, b});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(std::filesystem::path(opened[0].toStdString()), std::filesystem::path(folder.toStdString()));
    EXPECT_EQ(InputTexts(w), QStringList({a, b}));
    EXPECT_EQ(messages.Shown().size(), 1u);
}

// The names a drop checks against follow the list as it grows: a name twice
// in one drop, and a name the folder dialog found part way through the drop,
// are not added again; the whole drop gives one warning.
TEST(MainWindow, DropChecksNamesAddedEarlierInTheSameDrop)
{
    TempDir dir;
    TForm1 w;
    ScriptedMessages messages;
    const QString folder = QString::fromStdString(dir.Path().string() + "/sub");
    const QString a = QString::fromStdString(dir.Write("a.mp3", "x"));
    const QString b = QString::fromStdString(dir.Write("b.mp3", "x"));
    const QString fromFolder = QString::fromStdString(dir.Write("sub/c.mp3", "x"));
    ModalAnswers folderDialog([&](QDialog& dialog) { QTest::mouseClick(Control<QPushButton>(dialog, "btnOK"), Qt::LeftButton); });
    w.DropFiles({a, a, folder, fromFolder, b, a});
    EXPECT_EQ(folderDialog.Answered(), 1);
    EXPECT_EQ(InputTexts(w), QStringList({a, fromFolder, b}));
    EXPECT_EQ(ModelTexts(w), InputTexts(w));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], SkippedInListText({a.toStdString(), fromFolder.toStdString(), a.toStdString()}));
}

// Adding a folder twice: the second time every file is held already, and the
// user presses OK once.
TEST(MainWindow, FolderOfListedFilesGivesOneWarning)
{
    TempDir dir;
    TForm1 w;
    ScriptedMessages messages;
    for (int i = 0; i < 40; ++i)
        dir.Write("f" + std::to_string(i) + ".mp3", "x");
    ModalAnswers folderDialog([&](QDialog& dialog) { QTest::mouseClick(Control<QPushButton>(dialog, "btnOK"), Qt::LeftButton); });
    const QString folder = QString::fromStdString(dir.Path().string());
    w.DropFiles({folder});
    EXPECT_EQ(InputTexts(w).size(), 40);
    EXPECT_TRUE(messages.Shown().empty());
    w.DropFiles({folder});
    EXPECT_EQ(folderDialog.Answered(), 2);
    EXPECT_EQ(InputTexts(w).size(), 40);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Texts()[0].substr(0, 32), "40 files are already in list.\r\nT");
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

// A file manager sends a name that is not UTF-8 percent-encoded: the drop
// adds the file's own bytes, and the entry still names the file.
TEST(MainWindow, DroppedNameThatIsNotUtf8KeepsItsBytes)
{
    TempDir dir;
    const std::string latin1 = dir.Write("caf\xE9.mp3", "x");
    TForm1 w;
    QMimeData mime;
    const std::string folder = dir.Path().string();
    mime.setData("text/uri-list", QByteArray::fromStdString("file://" + folder + "/caf%E9.mp3\r\n"));
    ASSERT_EQ(LocalFileNamesOf(&mime), std::vector<std::string>{latin1});
    w.DropFileNames(LocalFileNamesOf(&mime));
    ASSERT_EQ(w.Inputs().Count(), 1);
    EXPECT_EQ(w.Inputs().Text(0), latin1);
}

struct DragCase {
    const char* name;
    bool inputSelected;
    TDragSource source;
    const char* target;  // "input", "templates" or "generate"
    bool accepted;
};

class DragRules : public ::testing::TestWithParam<DragCase> {};

// An accepted drop runs Generate. Generate then reads the selected input, a
// missing file, and reports it: the report shows that Generate ran. With no
// input selected, Generate is disabled and an accepted drop does nothing more.
TEST_P(DragRules, AcceptOrRefuse)
{
    const DragCase& c = GetParam();
    TForm1 w;
    ScriptedMessages messages;
    AddEntries(w, 2);
    AddTemplates(w, {"Songs"});
    if (c.inputSelected)
        InputList(w)->item(0)->setSelected(true);
    w.flbFileListChange();
    w.cbTemplatesChange();

    QPushButton* generate = Button(w, "btnConvert");
    QWidget* target = std::string(c.target) == "input"       ? static_cast<QWidget*>(InputList(w))
                      : std::string(c.target) == "templates" ? static_cast<QWidget*>(TemplateList(w))
                                                             : static_cast<QWidget*>(generate);
    std::unique_ptr<QMimeData> mime(MakeListDragData(c.source));
    bool accepted = false;
    if (target == generate) {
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
        accepted = drop.isAccepted();
    } else {
        QWidget* viewport = static_cast<QAbstractScrollArea*>(target)->viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        accepted = drop.isAccepted();
    }
    EXPECT_EQ(accepted, c.accepted);
    const bool generated = !messages.Shown().empty() && messages.Shown()[0].text == "Error openning file: /music/song0.mp3\r\nNo such file or directory";
    EXPECT_EQ(generated, c.accepted && c.inputSelected);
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
    EXPECT_GE(InputList(w)->parentWidget()->width(), 322);
    // A move within the limits moves the splitter.
    w.SetTemplateSideWidth(250);
    w.MoveSplitter(-20);
    EXPECT_EQ(w.TemplateSideWidth(), 270);
}

// Shrinking the window judges the input side by the template side as it was:
// too narrow an input side puts the template side back to 186.
TEST(MainWindow, ResizeKeepsTheTemplateSideOrPutsItBackTo186)
{
    struct Case {
        const char* name;
        int from, templateSide, to, expected;
    };
    const Case cases[] = {
        {"shrinking leaves the input side too narrow", 1200, 600, 900, 186},
        {"shrinking leaves room for the input side", 1000, 300, 900, 300},
        {"growing keeps the template side", 700, 200, 1000, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1 w;
        w.resize(c.from, 400);
        w.show();
        QApplication::processEvents();
        w.SetTemplateSideWidth(c.templateSide);
        ASSERT_EQ(w.TemplateSideWidth(), c.templateSide);
        w.resize(c.to, 400);
        QApplication::processEvents();
        EXPECT_EQ(w.TemplateSideWidth(), c.expected);
    }
}

// The divider between the button rows stands under the splitter's handle
// wherever the handle is: the input side is never narrower than its buttons.
TEST(MainWindow, ButtonDividerStaysUnderTheSplitterHandle)
{
    TForm1 w;
    w.resize(900, 400);
    w.show();
    QApplication::processEvents();
    auto* splitter = Control<QSplitter>(w, "Splitter1");
    auto* divider = Control<QWidget>(w, "pnlDivider");
    for (int templateSide : {186, 300, 450, 900}) {
        SCOPED_TRACE(templateSide);
        w.SetTemplateSideWidth(templateSide);
        QApplication::processEvents();
        const int handle = splitter->handle(1)->mapTo(&w, QPoint(0, 0)).x();
        EXPECT_EQ(divider->mapTo(&w, QPoint(0, 0)).x(), handle);
        EXPECT_GE(InputList(w)->parentWidget()->width(), w.MinInputSide());
    }
}

// Rows are as wide as the widest name, so a long name that is not the last
// can be scrolled to its end.
TEST(MainWindow, LongNamesCanBeScrolledToTheirEnd)
{
    TForm1 w;
    w.resize(700, 400);
    w.show();
    const QString longName = "/music/" + QString("very long folder name/").repeated(12) + "song.mp3";
    w.AddInputEntry("/music/a.mp3");
    w.AddInputEntry(longName);
    w.AddInputEntry("/music/b.mp3");
    w.UpdateInputListExtent();
    QApplication::processEvents();
    QListWidget* list = InputList(w);
    QScrollBar* bar = list->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    const int textWidth = list->fontMetrics().horizontalAdvance(longName);
    const QRect row = list->visualItemRect(list->item(1));
    EXPECT_GE(row.width(), textWidth);
    EXPECT_LE(row.right(), list->viewport()->width() + 2) << "the end of the row is in view";
}

// Files dragged from a file manager with text beside their URLs land in the
// input list, not as text in the output field.
TEST(MainWindow, OutputFieldLeavesFileDropsToTheWindow)
{
    TempDir dir;
    const std::string file = dir.Write("song.mp3", "x");
    TForm1 w;
    w.show();
    OutputField(w)->setText("/out/songs.txt");
    // A drop goes to the nearest widget under the cursor that accepts drops.
    QWidget* target = OutputField(w);
    while (target && !target->acceptDrops())
        target = target->parentWidget();
    ASSERT_EQ(target, &w);
    // A file manager offers the URLs as plain text too.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    mime.setText(QUrl::fromLocalFile(QString::fromStdString(file)).toString());
    const QPoint at = OutputField(w)->mapTo(&w, OutputField(w)->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    ASSERT_TRUE(drop.isAccepted());
    EXPECT_EQ(InputTexts(w), QStringList({QString::fromStdString(file)}));
    // The field keeps its name (the output naming may change its extension);
    // no URL was typed into it.
    EXPECT_TRUE(OutputField(w)->text().startsWith("/out/songs.")) << OutputField(w)->text().toStdString();
    EXPECT_FALSE(OutputField(w)->text().contains("file:"));
}

// Moving through the templates with the keyboard names the output after the
// focused template, as a click does.
TEST(MainWindow, KeyboardMovesInTheTemplateListNameTheOutput)
{
    TForm1 w;
    w.show();
    for (const char* ext : {".aaa", ".bbb", ".ccc", ".ddd"}) {
        auto record = std::make_unique<TemplateRecord>();
        record->Name = std::string("T") + ext;
        record->Extension = ext;
        w.Templates().Store().Add(std::move(record));
    }
    w.Templates().RefreshTemplateList();
    OutputField(w)->setText("/out/songs.aaa");
    QListWidget* list = TemplateList(w);
    list->setFocus();
    list->setCurrentRow(0);
    struct Move {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* expected;
    };
    const Move moves[] = {
        {Qt::Key_Down, Qt::NoModifier, "/out/songs.bbb"},
        {Qt::Key_Down, Qt::ControlModifier, "/out/songs.ccc"},
        {Qt::Key_End, Qt::NoModifier, "/out/songs.ddd"},
        {Qt::Key_Up, Qt::ControlModifier, "/out/songs.ccc"},
        {Qt::Key_Home, Qt::NoModifier, "/out/songs.aaa"},
        {Qt::Key_PageDown, Qt::NoModifier, "/out/songs.ddd"},
    };
    for (const Move& m : moves) {
        QTest::keyClick(list, m.key, m.modifiers);
        EXPECT_EQ(OutputField(w)->text().toStdString(), m.expected) << m.key;
    }
}

TEST(MainWindow, DeletingEveryTemplateDisablesCopyEditDel)
{
    TForm1 w;
    AddTemplates(w, {"A", "B"});
    ASSERT_TRUE(TemplateList(w)->item(1)->isSelected());
    EXPECT_TRUE(Button(w, "btnTemplateEdit")->isEnabled());
    ScriptedMessages messages;
    messages.Answer(TMsgAnswer::Yes);
    TemplateList(w)->setFocus();
    QTest::keyClick(TemplateList(w), Qt::Key_Delete);
    EXPECT_EQ(TemplateList(w)->count(), 0);
    EXPECT_EQ(messages.Shown().at(0).text, "Are you sure you want to delete selected templates?\r\n    A\r\n    B");
    for (const char* name : {"btnTemplateCopy", "btnTemplateEdit", "btnTemplateDel"})
        EXPECT_FALSE(Button(w, name)->isEnabled()) << name;
    EXPECT_TRUE(Button(w, "btnTemplateNew")->isEnabled());
}

} // namespace
