// The user macro editor, the Templates menu's export and import, and the
// first start, driven on the offscreen platform.
#include "app/FileDialogs.h"
#include "app/Main.h"
#include "app/TemplateCommands.h"
#include "app/dialogs/frmumac.h"
#include "MainWindowDriver.h"
#include "sonotool/audio/MPEGAudio.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "templates/TemplateExchange.h"
#include "text/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using ::testing::ElementsAre;

namespace {

// Matches the exact texts, mnemonic ampersands included: "Export" finds nothing where "E&xport"
// does. The first match wins. A miss records a non-fatal failure naming both texts and returns
// null.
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

// Answers the file dialogs with the queued names and records what they asked.
class ScriptedFileDialogs {
public:
    ScriptedFileDialogs()
    {
        // The hook captures this object, so it has to go before the object does; the destructor
        // sees to that. SetFileDialogHook hands back the hook it replaces, which is kept for
        // restoring.
        previous_ = SetFileDialogHook([this](const TFileDialogSpec& spec) {
            asked.push_back(spec);
            // With no queued answer the dialog returns no file, which the code under test takes as
            // Cancel. The request was recorded above, so a cancelled dialog still counts in asked.
            if (answers.empty())
                return QStringList();
            // Answers are used up front to back, one for each dialog.
            const QString answer = answers.front();
            answers.erase(answers.begin());
            return QStringList{answer};
        });
    }
    ~ScriptedFileDialogs() { SetFileDialogHook(std::move(previous_)); }

    // Queue the names before triggering the action, because the hook answers while the action
    // runs.
    std::vector<QString> answers;
    std::vector<TFileDialogSpec> asked;

private:
    // The hook that was in force before this object, put back so that later tests don't call into
    // a destroyed one.
    TFileDialogHook previous_;
};

// Returns the rows in display order, so comparing with ElementsAre also checks the sorting.
std::vector<std::string> Rows(const QListWidget* list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list->count(); ++i)
        rows.push_back(list->item(i)->text().toStdString());
    return rows;
}

// Types text into the cell's editor and commits it with Enter.
void TypeIntoCell(QTableWidget* grid, int row, TUserMacroColumn column, const QString& text)
{
    // The cell must already hold an item, since QTableWidget::item gives null for an empty cell.
    QTableWidgetItem* item = grid->item(row, static_cast<int>(column));
    grid->setCurrentItem(item);
    grid->editItem(item);
    // Closed editors are hidden until they are deleted.
    QList<QLineEdit*> editors = grid->viewport()->findChildren<QLineEdit*>();
    // Without this filter, typing into several cells in a row could still find the previous cell's
    // editor and fail the count below.
    editors.removeIf([](QLineEdit* e) { return !e->isVisible(); });
    // A failed ASSERT leaves only this helper, which is why it returns void; the calling test runs
    // on.
    ASSERT_EQ(editors.size(), 1);
    QLineEdit* editor = editors.front();
    // The typed text has to replace the old text: "eight" typed over "8" would otherwise reach the
    // editor as "8eight" or similar.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits and closes the editor through a queued call.
    QApplication::processEvents();
}

// Reads what the grid shows, so that a test can compare it with the parsed values in the dialog's
// Table().
QString CellText(QTableWidget* grid, int row, TUserMacroColumn column)
{
    return grid->item(row, static_cast<int>(column))->text();
}

// --- User macro editor -----------------------------------------------------

TEST(UserMacroDialog, ShowsTheMacrosInTheNamedColumns)
{
    TUserMacro at;
    at.ShortName = "AT";
    at.LongName = "ArtistTitle";
    at.Length = 60;
    at.Contents = "%A,T% - %T,T%";
    TfrmUMac dialog({at});
    EXPECT_EQ(dialog.windowTitle(), "User Definable Macros");
    QTableWidget* grid = dialog.Grid();
    ASSERT_EQ(grid->objectName(), "sgMacros");
    // The widths are the least a column gets; a wider title widens it.
    const std::vector<std::pair<QString, int>> expected = {{"Group", 60},    {"Short Name", 60}, {"Long Name", 140},
                                                           {"Align", 30},    {"Length", 40},     {"Pad Char", 50},
                                                           {"Caps", 30},     {"Contents", 200}};
    for (int c = 0; c < static_cast<int>(expected.size()); ++c) {
        EXPECT_EQ(grid->horizontalHeaderItem(c)->text(), expected[static_cast<std::size_t>(c)].first);
        EXPECT_GE(grid->columnWidth(c), expected[static_cast<std::size_t>(c)].second);
        // The section size hint is the width the header needs for its title, so this proves that
        // no title is cut off, whatever font the platform uses.
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c));
    }
    // Column 8 is the ninth and last one checked; it has no least width here.
    EXPECT_EQ(grid->horizontalHeaderItem(8)->text(), "Description");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(CellText(grid, 0, TUserMacroColumn::ShortName), "AT");
    EXPECT_EQ(CellText(grid, 0, TUserMacroColumn::Length), "60");
    // The macro above doesn't set Align, so "L" is what a default alignment shows.
    EXPECT_EQ(CellText(grid, 0, TUserMacroColumn::Align), "L");
    EXPECT_EQ(CellText(grid, 0, TUserMacroColumn::Contents), "%A,T% - %T,T%");
}

// Types into real cell editors and follows each value to the grid and to the parsed table behind
// it. An entry may be changed on the way ("r" becomes "R") or refused.
TEST(UserMacroDialog, TypedCellsReachTheTableAndARefusedLengthGoesBack)
{
    TfrmUMac dialog({});
    dialog.show();
    // The window has to be shown: child widgets of a hidden window count as not visible, and
    // TypeIntoCell would then find no editor.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* add = dialog.findChild<QPushButton*>("btnAdd");
    auto* del = dialog.findChild<QPushButton*>("btnDelete");
    // There is no row to delete yet; the button comes alive once the table has one.
    EXPECT_FALSE(del->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    QTableWidget* grid = dialog.Grid();
    ASSERT_EQ(grid->rowCount(), 1);
    TypeIntoCell(grid, 0, TUserMacroColumn::ShortName, "DOT");
    TypeIntoCell(grid, 0, TUserMacroColumn::Align, "r");
    TypeIntoCell(grid, 0, TUserMacroColumn::Length, "8");
    // "eight" is no number, so the edit is dropped: the cell goes back to "8" and the table keeps
    // 8.
    TypeIntoCell(grid, 0, TUserMacroColumn::Length, "eight");
    TypeIntoCell(grid, 0, TUserMacroColumn::PadChar, ".");
    TypeIntoCell(grid, 0, TUserMacroColumn::Contents, "%A,T%");

    EXPECT_EQ(CellText(grid, 0, TUserMacroColumn::Align), "R");
    EXPECT_EQ(CellText(grid, 0, TUserMacroColumn::Length), "8");
    ASSERT_EQ(dialog.Table().RowCount(), 1);
    const TUserMacro& m = dialog.Table().Macros()[0];
    EXPECT_EQ(m.ShortName, "DOT");
    EXPECT_EQ(m.Align, 'R');
    EXPECT_EQ(m.Length, 8);
    EXPECT_EQ(m.PadChar, '.');
    EXPECT_EQ(m.Contents, "%A,T%");

    EXPECT_TRUE(del->isEnabled());
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(dialog.Table().RowCount(), 0);
}

// A macro named like the built-in %G% draws a Yes/No question on OK. No keeps the dialog open with
// the Short Name cell current, and Yes accepts the name and closes the dialog.
TEST(UserMacroDialog, ANameOfABuiltInItemIsAskedAbout)
{
    ScriptedMessages messages;
    TUserMacro g;
    g.ShortName = "G";
    g.Contents = "%A%";
    TfrmUMac dialog({g});
    dialog.show();
    // The answer is queued first because btnOKClick asks, and gets its reply, before it returns.
    messages.Answer(TMsgAnswer::No);
    dialog.btnOKClick();
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::YesNo);
    EXPECT_THAT(messages.Shown()[0].text, ::testing::HasSubstr("%G% (%Genre%): Genre description"));
    EXPECT_TRUE(dialog.isVisible()) << "No returns to the name";
    EXPECT_EQ(dialog.Grid()->currentColumn(), static_cast<int>(TUserMacroColumn::ShortName));
    messages.Answer(TMsgAnswer::Yes);
    // The earlier No isn't remembered as a decision: a second OK asks again and needs its own
    // answer.
    dialog.btnOKClick();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A freshly added row has an empty short name. OK then shows one message, stays open and moves the
// current cell to the column that needs filling in.
TEST(UserMacroDialog, OkRefusesARowWithoutShortName)
{
    ScriptedMessages messages;
    TfrmUMac dialog({});
    dialog.show();
    dialog.btnAddClick();
    dialog.btnOKClick();
    EXPECT_THAT(messages.Texts(), ElementsAre("You must enter short name."));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Grid()->currentColumn(), static_cast<int>(TUserMacroColumn::ShortName));
}

// Runs body on the modal dialog once it is shown.
void OnModalDialog(std::function<void(TfrmUMac&)> body)
{
    // The zero timer fires in the event loop that the modal dialog runs itself. Call this helper
    // before opening the dialog, because the opening call doesn't return until the dialog closes.
    QTimer::singleShot(0, [body] {
        // The cast gives null when nothing is modal as well as when some other kind of widget is,
        // and the assertion then keeps body from running on it.
        auto* dialog = qobject_cast<TfrmUMac*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        body(*dialog);
    });
}

TEST(UserMacroDialog, OkWritesTheSectionsAndUpdatesTheRegistryAtOnce)
{
    TempDir dir;
    // Three sections with different fates: Window has to survive untouched, KEEP stays as macro 0,
    // and DROP is deleted and its number taken by the new macro.
    const std::string path = dir.Write("Tracklor.ini", "[Window]\nMainWidth=700\n"
                                                       "[UserMacro0]\nShortName=KEEP\nLength=-1\nContents1=\"kept\"\n"
                                                       "[UserMacro1]\nShortName=DROP\nContents1=\"x\"\n");
    TBINIFile ini(path);
    // Registers KEEP and DROP before the dialog opens, so that the expansion below can show that
    // DROP has left the registry.
    LoadUserMacros(ini);
    OnModalDialog([](TfrmUMac& d) {
        // Row 1 is DROP. After the deletion only KEEP in row 0 is left, so the added row gets
        // index 1 again.
        d.Grid()->setCurrentCell(1, 0);
        d.btnDeleteClick();
        d.btnAddClick();
        d.Grid()->item(1, static_cast<int>(TUserMacroColumn::ShortName))->setText("GUIMACRO");
        d.Grid()->item(1, static_cast<int>(TUserMacroColumn::Length))->setText("6");
        d.Grid()->item(1, static_cast<int>(TUserMacroColumn::PadChar))->setText("~");
        d.Grid()->item(1, static_cast<int>(TUserMacroColumn::Contents))->setText("ab");
        QTest::mouseClick(d.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    // Blocks until the queued body clicks OK; true means the changes were accepted.
    EXPECT_TRUE(ShowUserMacroDialog(nullptr, ini));

    TMPEGAudio song;
    song.Clear();
    // KEEP has length -1 and comes out unpadded. GUIMACRO has length 6 and pad character "~", so
    // "ab" gets four of them. DROP is no longer known, and an unknown name stays in the text as it
    // was written.
    EXPECT_EQ(MacroDefinitions.ExpandText("%KEEP%|%GUIMACRO%|%DROP%", song), "kept|ab~~~~|%DROP%");
    // A new object reads the file from disk, so these checks don't rest on what the ini object
    // holds in memory.
    const TBINIFile written(path);
    EXPECT_EQ(written.ReadString("UserMacro1", "ShortName", ""), "GUIMACRO");
    EXPECT_EQ(written.ReadString("UserMacro1", "PadChar", ""), "~");
    // Two macros remain, numbered 0 and 1, so a section with number 2 must not appear.
    EXPECT_FALSE(written.SectionExists("UserMacro2"));
    EXPECT_EQ(written.ReadInteger("Window", "MainWidth", 0), 700);
}

TEST(UserMacroDialog, CancelChangesNothing)
{
    TempDir dir;
    const std::string text = "[UserMacro0]\nShortName=KEEP2\nContents1=\"kept\"\n";
    const std::string path = dir.Write("Tracklor.ini", text);
    TBINIFile ini(path);
    // The registry outlives a single test and may still hold macros from earlier ones, so its
    // count is compared with itself and not with a fixed number.
    const int before = MacroDefinitions.Count();
    OnModalDialog([](TfrmUMac& d) {
        d.btnDeleteClick();
        QTest::mouseClick(d.findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
    });
    EXPECT_FALSE(ShowUserMacroDialog(nullptr, ini));
    EXPECT_EQ(MacroDefinitions.Count(), before);
    EXPECT_EQ(ReadWholeFile(path), text);
}

// --- Templates menu ----------------------------------------------------------

class TemplateMenu : public ::testing::Test {
protected:
    // Writes the settings file before FormCreate reads it. Call it once, at the start of a test,
    // with the templates the window should begin with.
    void Start(const std::string& settingsText)
    {
        settings = dir.Write("Tracklor.ini", settingsText);
        window.FormCreate(settings, dir.Path().string() + "/");
    }

    // Members are destroyed in reverse order: the window goes first, while the scripted messages
    // and dialogs still answer for it, and the folder with its settings file goes last.
    TempDir dir;
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    std::string settings;
    TForm1 window;
};

TEST_F(TemplateMenu, HoldsExportImportAndUserMacros)
{
    // An empty but existing settings file counts as a later start, so no ready-made templates are
    // added.
    Start("");
    QStringList items;
    for (QAction* top : window.menuBar()->actions())
        if (top->text() == "&Templates")
            for (QAction* a : top->menu()->actions())
                items << a->text();
    // The empty strings are the separators, whose actions have no text.
    EXPECT_EQ(items, QStringList({"&New", "&Copy", "&Edit", "&Delete", "", "E&xport", "I&mport", "&User macros...", "",
                                  "&Select all", "&Remove selection", "&Invert selection"}));
}

TEST_F(TemplateMenu, ExportAsksWithItsDialogAndWritesTheSelectedTemplates)
{
    // Presets the last exchange file and two templates, of which only Pop is selected.
    Start("[Export]\nTemplateFile=" + dir.File("last.tlt") +
          "\n[Template0]\nName=Pop\nBodyStyle1=\"p\"\nSelected=1\n[Template1]\nName=Rock\n");
    // The name has no extension; the export adds it, so the file written is "mine.tlt".
    dialogs.answers = {QString::fromStdString(dir.File("mine"))};
    messages.Answer(TMsgAnswer::Yes);  // create the new file
    MenuItem(window, "&Templates", "E&xport")->trigger();

    ASSERT_EQ(dialogs.asked.size(), 1u);
    const TFileDialogSpec& spec = dialogs.asked[0];
    EXPECT_EQ(spec.DialogMode, TFileDialogSpec::Mode::Save);
    EXPECT_EQ(spec.Title, "Export Templates");
    EXPECT_EQ(spec.Filters, QStringList({"Tracklore Templates (*.tlt)", "All files (*)"}));
    EXPECT_EQ(spec.FileName.toStdString(), dir.File("last.tlt"));
    EXPECT_TRUE(spec.ConfirmOverwrite);
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].buttons, TMsgButtons::YesNo);
    EXPECT_EQ(messages.Shown()[1].kind, TMsgKind::Information) << "the export confirms";
    EXPECT_EQ(messages.Shown()[1].text, "Exported 1 template to\r\n\"" + dir.File("mine.tlt") + "\":\r\n    Pop");

    const TBINIFile written(dir.File("mine.tlt"));
    EXPECT_EQ(written.ReadString("Template0", "Name", ""), "Pop");
    // Rock wasn't selected and stays out of the file.
    EXPECT_FALSE(written.SectionExists("Template1"));
    // The file just written replaces "last.tlt" as the name the next dialog will start from.
    EXPECT_EQ(LastExchangeFile(TBINIFile(settings)), dir.File("mine.tlt"));
}

TEST_F(TemplateMenu, CancelledDialogsAndARefusedNewFileChangeNothing)
{
    const std::string text = "[Template0]\nName=Pop\nSelected=1\n";
    Start(text);
    // The answer queue is still empty, so this export and the import after it are cancelled. The
    // third dialog gets a name, but the question about creating the file is answered with No.
    MenuItem(window, "&Templates", "E&xport")->trigger();
    MenuItem(window, "&Templates", "I&mport")->trigger();
    dialogs.answers = {QString::fromStdString(dir.File("new.tlt"))};
    messages.Answer(TMsgAnswer::No);
    MenuItem(window, "&Templates", "E&xport")->trigger();
    EXPECT_EQ(dialogs.asked.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.tlt")));
    // The settings are unchanged to the byte, so not even the name of the refused file was
    // remembered.
    EXPECT_EQ(ReadWholeFile(settings), text);
    EXPECT_EQ(TemplateList(window)->count(), 1);
}

TEST_F(TemplateMenu, ImportAddsTheFilesTemplatesToTheList)
{
    const std::string file = dir.Write("in.tlt", "[Template0]\nName=Jazz\n[Template1]\nName=Blues\n");
    Start("[Template0]\nName=Pop\n");
    // The same file is imported twice. The second time both names are taken, so each template is
    // added under its name with " (2)".
    dialogs.answers = {QString::fromStdString(file), QString::fromStdString(file)};
    MenuItem(window, "&Templates", "I&mport")->trigger();
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].DialogMode, TFileDialogSpec::Mode::Open);
    EXPECT_EQ(dialogs.asked[0].Title, "Import Template");
    EXPECT_EQ(dialogs.asked[0].Filters, QStringList({"Tracklore Template (*.tlt)", "Any file (*)"}));
    // The list is sorted by name, whereas the message checked further down names the templates in
    // file order, Jazz before Blues.
    EXPECT_THAT(Rows(TemplateList(window)), ElementsAre("Blues", "Jazz", "Pop"));
    EXPECT_EQ(dialogs.asked.size(), 1u);
    MenuItem(window, "&Templates", "I&mport")->trigger();
    EXPECT_THAT(Rows(TemplateList(window)), ElementsAre("Blues", "Blues (2)", "Jazz", "Jazz (2)", "Pop"));
    EXPECT_EQ(dialogs.asked[1].FileName.toStdString(), file) << "the last file presets the dialog";
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Information);
    EXPECT_EQ(messages.Shown()[1].text, "Imported 2 templates from\r\n\"" + file +
                                            "\":\r\n    Jazz (2)\r\n    Blues (2)\r\n\r\n"
                                            "Renamed because the name was taken:\r\n    \"Jazz\" as \"Jazz (2)\""
                                            "\r\n    \"Blues\" as \"Blues (2)\"");
}

// --- First start ---------------------------------------------------------------

TEST(FirstStart, OffersTheReadyTemplatesWithTheHtmlListSelected)
{
    TempDir dir;
    // File only builds the path and creates nothing, and the absence of this settings file is what
    // makes it a first start.
    const std::string settings = dir.File("Tracklor.ini");
    {
        // The inner scope ends the first window completely before the second one reads the same
        // settings.
        TForm1 w;
        w.FormCreate(settings, dir.Path().string() + "/");
        EXPECT_THAT(Rows(TemplateList(w)), ElementsAre("CSV for spreadsheets", "HTML song list", "JSON Lines",
                                                       "JSON list", "Playlist with titles (M3U)", "Text table"));
        ASSERT_EQ(TemplateList(w)->selectedItems().size(), 1);
        EXPECT_EQ(TemplateList(w)->selectedItems()[0]->text(), "HTML song list");
        EXPECT_TRUE(OutputField(w)->text().endsWith("songs.html") || OutputField(w)->text().isEmpty());
        // The user deletes one; the rest are kept like any templates.
        w.Templates().SetSelected(1, false);
        // Deleting works on the selection. Index 1, the HTML list, was deselected above so that
        // only index 5, the text table, goes.
        w.Templates().SetSelected(5, true);
        ScriptedMessages messages;
        messages.Answer(TMsgAnswer::Yes);
        w.btnTemplateDelClick();
        w.close();
    }
    TForm1 again;
    // The settings file exists by now, so the ready-made templates aren't offered afresh and the
    // deleted one stays away.
    again.FormCreate(settings, dir.Path().string() + "/");
    EXPECT_THAT(Rows(TemplateList(again)), ElementsAre("CSV for spreadsheets", "HTML song list", "JSON Lines",
                                                        "JSON list", "Playlist with titles (M3U)"));
}

TEST(FirstStart, AnExistingSettingsFileIsLeftAsItIs)
{
    TempDir dir;
    // Even an empty file counts as existing settings. The second pass overwrites the file of the
    // first.
    for (const char* text : {"", "[Window]\nMainWidth=700\n"}) {
        const std::string settings = dir.Write("Tracklor.ini", text);
        TForm1 w;
        w.FormCreate(settings, dir.Path().string() + "/");
        EXPECT_EQ(TemplateList(w)->count(), 0);
        // Checked while the window still lives, so this covers what the start itself does to the
        // file.
        EXPECT_EQ(ReadWholeFile(settings), text);
    }
}

} // namespace
