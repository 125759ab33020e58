// The template editor, the style editor and the item picker driven through
// their controls.
#include "Controls.h"
#include "app/Main.h"
#include "app/core/AppSettings.h"
#include "app/dialogs/Itemlst.h"
#include "app/dialogs/Styleed.h"
#include "app/dialogs/Tmplt.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "ScriptedFileChooser.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "templates/TemplateListModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the template editor, the style editor and the item picker by their control names and
// checks the records, settings and items they leave behind. Each fixture holds the settings its
// dialogs share, which is how remembered places and choices pass from one dialog to the next, and
// a ScriptedMessages that records warnings instead of showing them. Open shows a dialog without
// exec(), so the test keeps control. Where the tested code opens a modal dialog itself, OnModal
// has to be armed beforehand. The style editor and the picker also need the global item registry
// to be filled.
const std::string SyntaxWarning(ItemSyntaxWarningText);


void Click(QWidget& dialog, const char* name)
{
    QAbstractButton* button = Control<QAbstractButton>(dialog, name);
    // Near the left edge, because a check box ignores clicks to the right of its label.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
}

// Runs action on the next modal dialog of type T once it is shown (the code
// under test is then inside its exec()).
template <typename T>
void OnModal(std::function<void(T*)> action)
{
    // The parent owns the timer for as long as no fitting dialog has turned up.
    auto* timer = new QTimer(&PendingModalActions());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // Polled every 10 ms from inside the dialog's own event loop. A modal dialog of another
        // type is passed over and the timer goes on waiting.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the action runs: the action may process events itself, and another
            // tick would then start it a second time. The timer is inside its own signal here, so
            // it is deleted later and not at once.
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

// The program registers its items before any window exists.
void EnsureBuiltInItems()
{
    // The registry is global and every SetUp comes through here, so the items are registered only
    // when a known one is absent; a negative index means not found.
    if (MacroDefinitions.FindMacro("FileName") < 0)
        RegisterBuiltInMacros();
}

std::unique_ptr<TemplateRecord> Named(const char* name)
{
    auto record = std::make_unique<TemplateRecord>();
    record->Name = name;
    return record;
}

// ---- template editor --------------------------------------------------------

class TemplateEditorDialog : public ::testing::Test {
protected:
    // These two names are the ones the uniqueness test collides with.
    TemplateEditorDialog()
    {
        store.Add(Named("Pop"));
        store.Add(Named("Rock"));
    }

    std::unique_ptr<TfrmTmpltEdit> Open(TemplateRecord& record, TTemplateEditMode mode)
    {
        // The editor writes into the record when it is confirmed, so the record must outlive the
        // dialog. Tests declare it first for that reason.
        auto dialog = std::make_unique<TfrmTmpltEdit>(nullptr, settings, store, record, mode);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static bool Enabled(QWidget& dialog, const char* name) { return Control<QWidget>(dialog, name)->isEnabled(); }
    static bool Checked(QWidget& dialog, const char* name) { return Control<QCheckBox>(dialog, name)->isChecked(); }
    // Controls on a hidden page cannot be reached by the mouse, so a test turns to the page before
    // it clicks there.
    static void ShowPage(QWidget& dialog, int page) { Control<QTabWidget>(dialog, "tnbTemplateEditor")->setCurrentIndex(page); }

    ScriptedMessages messages;
    TAppSettings settings;
    TTemplateStore store;
};

TEST_F(TemplateEditorDialog, FieldsFollowTheirBoxes)
{
    // A fresh record has every option off, so the fields that depend on one start disabled.
    TemplateRecord record;
    auto dialog = Open(record, TTemplateEditMode::New);
    for (const char* name : {"ebHeaderStyle", "btnHeader", "ebFooterStyle", "ebHeaderFile", "btnBrowseFooter",
                             "cbGroupData", "ebSortStyle", "cbSortDescending", "ebGroupHeaderStyle",
                             "ebGroupDataStyle", "ebProgramFile", "ebProgramStyle", "btnProgramStyle"})
        EXPECT_FALSE(Enabled(*dialog, name)) << name;
    for (const char* name : {"edTemplateName", "ebExtension", "ebBodyStyle", "btnBodyStyle", "cbHdrFtr",
                             "cbSortData", "cbRunProgram"})
        EXPECT_TRUE(Enabled(*dialog, name)) << name;

    Click(*dialog, "cbHdrFtr");
    EXPECT_TRUE(Enabled(*dialog, "ebHeaderStyle"));
    EXPECT_TRUE(Enabled(*dialog, "ebFooterFile"));
    Click(*dialog, "cbRunProgram");
    EXPECT_TRUE(Enabled(*dialog, "ebProgramFile"));
    EXPECT_TRUE(Enabled(*dialog, "btnBrowseExecutable"));
    Click(*dialog, "cbSortData");
    EXPECT_TRUE(Enabled(*dialog, "cbGroupData"));
    EXPECT_TRUE(Enabled(*dialog, "ebSortStyle"));
    // Two levels of dependence: sorting frees the grouping box, but the group fields wait until
    // that box is ticked as well.
    EXPECT_FALSE(Enabled(*dialog, "ebGroupDataStyle"));
    Click(*dialog, "cbGroupData");
    EXPECT_TRUE(Enabled(*dialog, "ebGroupHeaderStyle"));
    EXPECT_TRUE(Enabled(*dialog, "btnGroupFooter"));
    EXPECT_TRUE(Enabled(*dialog, "ebGroupDataStyle"));
    // Clearing sorting clears and disables grouping and its fields.
    Click(*dialog, "cbSortData");
    EXPECT_FALSE(Checked(*dialog, "cbGroupData"));
    EXPECT_FALSE(Enabled(*dialog, "cbGroupData"));
    EXPECT_FALSE(Enabled(*dialog, "ebGroupHeaderStyle"));
    EXPECT_FALSE(Enabled(*dialog, "ebGroupDataStyle"));
}

TEST_F(TemplateEditorDialog, GroupingWithoutSortingIsClearedAndStoredOff)
{
    TemplateRecord record;
    record.Name = "Odd";
    // A state the controls cannot produce, since grouping needs sorting. Opening the record
    // already clears the box, and confirming stores the cleared state.
    record.GroupData = true;
    record.GroupDataStyle = "%Album%";
    auto dialog = Open(record, TTemplateEditMode::Edit);
    EXPECT_FALSE(Checked(*dialog, "cbGroupData"));
    Click(*dialog, "btnOK");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(record.GroupData);
    EXPECT_EQ(record.GroupDataStyle, "%Album%");  // disabled fields are stored too
}

TEST_F(TemplateEditorDialog, ConfirmWritesEveryControlAsTyped)
{
    TemplateRecord record;
    auto dialog = Open(record, TTemplateEditMode::New);
    // The blanks around the name must survive; the name is stored as typed and not trimmed.
    Control<QLineEdit>(*dialog, "edTemplateName")->setText(" Jazz ");
    Control<QLineEdit>(*dialog, "ebBodyStyle")->setText("%A% - %T%%NL%");
    Control<QLineEdit>(*dialog, "ebExtension")->setText(".txt");
    // The order matters: the grouping box accepts a click only once sorting is on.
    Click(*dialog, "cbSortData");
    Click(*dialog, "cbGroupData");
    Control<QLineEdit>(*dialog, "ebGroupHeaderStyle")->setText("%GA%%NL%");
    Click(*dialog, "btnOK");
    // The percent signs in both styles pair up, so confirming gives no warning.
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(record.Name, " Jazz ");
    EXPECT_EQ(record.BodyStyle, "%A% - %T%%NL%");
    EXPECT_EQ(record.Extension, ".txt");
    EXPECT_TRUE(record.SortData);
    EXPECT_TRUE(record.GroupData);
    EXPECT_EQ(record.GroupHeaderStyle, "%GA%%NL%");
}

TEST_F(TemplateEditorDialog, EscapeValuesShowsAndStoresTheChoice)
{
    const struct {
        // The value in the record before the editor opens; 7 is none of the three known ones and
        // must show as the first entry.
        int stored;
        int shown;
        // Used both as position in the list and as expected result, because the position of an
        // entry equals the value it stores.
        int chosen;
    } rows[] = {{EscapeNone, 0, EscapeHtml}, {EscapeHtml, 1, EscapeCsvField}, {EscapeCsvField, 2, EscapeNone},
                {7, 0, EscapeCsvField}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        TemplateRecord record;
        record.Name = "Songs";
        record.ValueEscaping = row.stored;
        auto dialog = Open(record, TTemplateEditMode::Edit);
        auto* box = Control<QComboBox>(*dialog, "cbValueEscaping");
        EXPECT_TRUE(box->isEnabled());
        EXPECT_EQ(box->currentIndex(), row.shown);
        box->setCurrentIndex(row.chosen);
        Click(*dialog, "btnOK");
        EXPECT_EQ(record.ValueEscaping, row.chosen);
    }
    // The same edit once more, closed by Cancel: the record keeps its value although the box
    // showed another.
    TemplateRecord record;
    record.Name = "Songs";
    record.ValueEscaping = EscapeHtml;
    auto dialog = Open(record, TTemplateEditMode::Edit);
    Control<QComboBox>(*dialog, "cbValueEscaping")->setCurrentIndex(EscapeCsvField);
    Click(*dialog, "btnCancel");
    EXPECT_EQ(record.ValueEscaping, EscapeHtml);
}

TEST_F(TemplateEditorDialog, NameMustBeGivenAndUnique)
{
    struct Case {
        // New counts every stored name as taken, Edit leaves out the record's own name.
        TTemplateEditMode mode;
        const char* starting;
        const char* typed;
        const char* refusal;  // nullptr: accepted
    };
    // Names are compared without regard to case against the stored "Pop" and "Rock". A new "ROCK"
    // collides with "Rock"; renaming "Rock" to "ROCK" meets only itself and passes; renaming it to
    // "pop" collides with "Pop".
    const Case cases[] = {
        {TTemplateEditMode::New, "", "", "You must enter template name."},
        {TTemplateEditMode::New, "", "ROCK", "Duplicate template name.\r\nYou must enter different template name."},
        {TTemplateEditMode::Edit, "Rock", "ROCK", nullptr},
        {TTemplateEditMode::Edit, "Rock", "pop", "Duplicate template name.\r\nYou must enter different template name."},
        {TTemplateEditMode::New, "", "Blues", nullptr},
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so the texts of one refusal are not counted in the next.
        ScriptedMessages local;
        TemplateRecord record;
        record.Name = c.starting;
        auto dialog = Open(record, c.mode);
        Control<QLineEdit>(*dialog, "edTemplateName")->setText(c.typed);
        Click(*dialog, "btnOK");
        if (c.refusal) {
            EXPECT_EQ(local.Texts(), std::vector<std::string>{c.refusal}) << c.typed;
            EXPECT_TRUE(dialog->isVisible()) << c.typed;
            // After a refusal the user is put back into the field that has to be corrected.
            EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>(*dialog, "edTemplateName"));
            // A refused confirmation must not write anything into the record, not even the fields
            // that were in order.
            EXPECT_EQ(record.Name, c.starting);
        } else {
            EXPECT_TRUE(local.Texts().empty()) << c.typed;
            EXPECT_FALSE(dialog->isVisible()) << c.typed;
            EXPECT_EQ(record.Name, c.typed);
        }
    }
}

TEST_F(TemplateEditorDialog, CancelKeepsTheRecordAndRemembersPlaceAndPage)
{
    TemplateRecord record;
    record.Name = "Rock";
    record.BodyStyle = "%A%";
    const TemplateRecord before = record;
    auto dialog = Open(record, TTemplateEditMode::Edit);
    // An empty name would be refused by OK. Cancel has to close without checking it, hence no
    // message below.
    Control<QLineEdit>(*dialog, "edTemplateName")->setText("");
    Control<QLineEdit>(*dialog, "ebBodyStyle")->setText("changed");
    ShowPage(*dialog, 2);
    // Moved away from the opening place, so the stored position can only come from the close. It
    // is kept on Cancel too, unlike the edits.
    dialog->move(120, 90);
    Click(*dialog, "btnCancel");
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(record, before);
    EXPECT_EQ(settings.TemplateEditorPage, 2);
    EXPECT_EQ(settings.TemplateEditorLeft, dialog->pos().x());

    // The second dialog shares nothing with the first but the settings, so place and page must
    // have travelled through them.
    auto again = Open(record, TTemplateEditMode::Edit);
    EXPECT_EQ(Control<QTabWidget>(*again, "tnbTemplateEditor")->currentIndex(), 2);
    EXPECT_EQ(again->pos(), dialog->pos());
}

TEST_F(TemplateEditorDialog, FirstOpensCentredOnTheScreenWithTheFirstPage)
{
    TemplateRecord record;
    auto dialog = Open(record, TTemplateEditMode::New);
    // Measures the distance between the two centres; up to two pixels are accepted because halving
    // odd sizes rounds.
    const QPoint offset = dialog->frameGeometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2);
    EXPECT_EQ(Control<QTabWidget>(*dialog, "tnbTemplateEditor")->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>(*dialog, "edTemplateName"));
}

TEST_F(TemplateEditorDialog, LeavingAStyleFieldChecksItsPercentSigns)
{
    TemplateRecord record;
    auto dialog = Open(record, TTemplateEditMode::New);
    QLineEdit* body = Control<QLineEdit>(*dialog, "ebBodyStyle");
    QLineEdit* name = Control<QLineEdit>(*dialog, "edTemplateName");
    body->setFocus();
    // The pair "%%" is complete in itself, while the sign before "Artist" has no partner. That
    // open item is what the warning is about.
    body->setText("100%% of %Artist");
    name->setFocus(Qt::TabFocusReason);
    // Gives the event loop a moment, so that the warning and the return of the focus are done
    // before they are checked.
    QTest::qWait(20);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{SyntaxWarning});
    EXPECT_EQ(QApplication::focusWidget(), body);

    body->setText("100%% of %Artist%");
    name->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    // Still the single message from the first attempt: the closed item passes and the focus may
    // stay on the name.
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), name);
}

TEST_F(TemplateEditorDialog, StyleButtonEditsTheFieldAndKeepsTheTypedName)
{
    std::string seen;
    // Puts a function in place of the style editor, so no second dialog opens. The setting is
    // global and the function refers to a local variable, so the earlier one must be restored
    // before the test ends.
    const TStyleEditFunction previous = SetStyleEditFunction([&](QWidget*, TAppSettings&, std::string& style) {
        seen = style;
        // Three items in a row: %A%, %#% and %T%.
        style = "%A%%#%%T%";
        return true;
    });
    TemplateRecord record;
    record.Name = "Rock";
    record.BodyStyle = "%A%";
    auto dialog = Open(record, TTemplateEditMode::Edit);
    Control<QLineEdit>(*dialog, "edTemplateName")->setText("Rock and Roll");
    Click(*dialog, "btnBodyStyle");
    EXPECT_EQ(seen, "%A%");
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebBodyStyle")->text(), "%A%%#%%T%");
    // Only the edited style field is refreshed. Reloading the whole record would have brought back
    // "Rock" and lost the typed name.
    EXPECT_EQ(Control<QLineEdit>(*dialog, "edTemplateName")->text(), "Rock and Roll");

    // A cancelled style edit leaves the field as it was.
    SetStyleEditFunction([](QWidget*, TAppSettings&, std::string& style) {
        // Changes the text and still reports a cancel: the editor has to go by the result and drop
        // the change.
        style = "ignored";
        return false;
    });
    Click(*dialog, "btnBodyStyle");
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebBodyStyle")->text(), "%A%%#%%T%");
    SetStyleEditFunction(previous);
}

TEST_F(TemplateEditorDialog, FileButtonsOfferChoosersStartingAtTheField)
{
    ScriptedFileChooser files;
    // One answer for three clicks: the header button takes it, and the other two requests end as
    // cancelled.
    files.Answer("/music/head.htm");
    TemplateRecord record;
    // Both options have to be on, or the three buttons would be disabled and the clicks would do
    // nothing.
    record.IncludeHeaderAndFooter = true;
    record.RunProgram = true;
    record.FooterFile = "/music/foot.htm";
    auto dialog = Open(record, TTemplateEditMode::New);
    ShowPage(*dialog, 2);
    Click(*dialog, "btnBrowseHeader");
    Click(*dialog, "btnBrowseFooter");
    Click(*dialog, "btnBrowseExecutable");
    const std::vector<TFileDialogSpec>& calls = files.requests;
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Title, "Choose header file");
    // The chooser starts at the field's present text: nothing for the empty header field, the
    // stored path for the footer.
    EXPECT_EQ(calls[0].FileName, "");
    EXPECT_EQ(calls[1].FileName, "/music/foot.htm");
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebHeaderFile")->text(), "/music/head.htm");
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebFooterFile")->text(), "/music/foot.htm");  // cancelled
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebProgramFile")->text(), "");
}

TEST_F(TemplateEditorDialog, BytesThatAreNotUtf8SurviveAnUnchangedField)
{
    TemplateRecord record;
    record.Name = "Caf\xe9";
    // Neither byte is valid UTF-8 here, so confirming without an edit must return the stored bytes
    // and not a converted display text.
    record.BodyStyle = "%A% \xe9\xff";
    auto dialog = Open(record, TTemplateEditMode::Edit);
    Click(*dialog, "btnOK");
    EXPECT_EQ(record.Name, "Caf\xe9");
    EXPECT_EQ(record.BodyStyle, "%A% \xe9\xff");
}

// New and Copy of the template list open the editor; a copy cannot be
// confirmed under its source's name.
TEST_F(TemplateEditorDialog, CopyIsRefusedUnderItsSourcesName)
{
    TemplateRecord songs;
    songs.Name = "Songs";
    songs.Extension = ".htm";
    songs.BodyStyle = "%A%";
    songs.SortData = true;
    TempDir dir;
    // Built from an empty text, so the model starts with just the section written on the next
    // line.
    TBINIFile ini = TBINIFile::FromText((dir.Path() / "Tracklor.ini").string(), "");
    WriteTemplateSection(ini, TemplateSectionName(0), songs);
    TTemplateListModel model(ini);
    model.LoadTemplates();
    model.SetSelected(0, true);
    model.SetFocusedRow(0);
    int rounds = 0;
    // Tries three names in one visit: the source's own name, the same name in capitals, then a
    // free one. The first two are refused and leave the dialog open.
    std::function<void(TfrmTmpltEdit*)> answer = [&](TfrmTmpltEdit* dialog) {
        ++rounds;
        QLineEdit* name = Control<QLineEdit>(*dialog, "edTemplateName");
        EXPECT_EQ(name->text(), "Songs");
        Click(*dialog, "btnOK");
        EXPECT_TRUE(dialog->isVisible());
        name->setText("SONGS");
        Click(*dialog, "btnOK");
        EXPECT_TRUE(dialog->isVisible());
        name->setText("Songs 2");
        Click(*dialog, "btnOK");
    };
    // Armed before the copy starts, because CopyTemplate does not return until the editor has been
    // closed.
    OnModal(answer);
    ScriptedMessages local;
    model.CopyTemplate(TemplateEditorFor(nullptr, settings, model.Store()));
    // One visit in all: the refusals kept the same editor open instead of opening another.
    EXPECT_EQ(rounds, 1);
    const std::string duplicate = "Duplicate template name.\r\nYou must enter different template name.";
    EXPECT_EQ(local.Texts(), (std::vector<std::string>{duplicate, duplicate}));
    ASSERT_EQ(model.Count(), 2);
    EXPECT_EQ(model.Template(1).Name, "Songs 2");
    // The other fields come from the source; only the name had to change.
    EXPECT_EQ(model.Template(1).Extension, ".htm");
    EXPECT_EQ(model.Template(1).BodyStyle, "%A%");
    EXPECT_TRUE(model.Template(1).SortData);
}

// New and Edit of the main window open the editor; what it confirms reaches
// the template list and the settings file.
TEST_F(TemplateEditorDialog, MainWindowNewAndEditWriteTheSettingsFile)
{
    TempDir dir;
    // An existing (empty) settings file: no ready templates are offered.
    dir.Write("Tracklor.ini", "");
    TForm1 w;
    w.FormCreate(dir.File("Tracklor.ini"), dir.Path().string() + "/");
    OnModal<TfrmTmpltEdit>([](TfrmTmpltEdit* dialog) {
        Control<QLineEdit>(*dialog, "edTemplateName")->setText("Zulu");
        Control<QLineEdit>(*dialog, "ebBodyStyle")->setText("%A%");
        Click(*dialog, "btnOK");
    });
    // Blocks until the action armed above has confirmed the editor.
    w.btnTemplateNewClick();
    ASSERT_EQ(w.Templates().Count(), 1);
    // The new template ends up selected, which gives the Edit button below its target.
    EXPECT_TRUE(w.Templates().Selected(0));
    // Read while the window is still open: a confirmed template is written at once, not only at
    // exit.
    std::string ini = ReadWholeFile(dir.File("Tracklor.ini"));
    EXPECT_NE(ini.find("Name=Zulu"), std::string::npos) << ini;
    EXPECT_NE(ini.find("BodyStyle1=\"%A%\""), std::string::npos) << ini;

    OnModal<TfrmTmpltEdit>([](TfrmTmpltEdit* dialog) {
        Control<QLineEdit>(*dialog, "edTemplateName")->setText("Able");
        Click(*dialog, "btnOK");
    });
    w.btnTemplateEditClick();
    EXPECT_EQ(w.Templates().Template(0).Name, "Able");
    EXPECT_EQ(w.Templates().Template(0).BodyStyle, "%A%");
    ini = ReadWholeFile(dir.File("Tracklor.ini"));
    EXPECT_NE(ini.find("Name=Able"), std::string::npos) << ini;
    // The rename replaces the stored section; the old name must not remain anywhere in the file.
    EXPECT_EQ(ini.find("Zulu"), std::string::npos) << ini;
}

// ---- style editor -----------------------------------------------------------

class StyleEditorDialog : public ::testing::Test {
protected:
    void SetUp() override { EnsureBuiltInItems(); }
    std::unique_ptr<TfrmStyleEdit> Open(const std::string& style)
    {
        auto dialog = std::make_unique<TfrmStyleEdit>(nullptr, settings);
        // The text is set before the dialog is shown, so the check made on opening already sees
        // it.
        dialog->SetStyleText(style);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // A short turn of the event loop, since a test may expect the warning about an unclosed
        // item right after this call.
        QTest::qWait(10);
        return dialog;
    }
    static QPlainTextEdit* Memo(QWidget& dialog) { return Control<QPlainTextEdit>(dialog, "memoStyleEdit"); }

    ScriptedMessages messages;
    TAppSettings settings;
};

TEST_F(StyleEditorDialog, ShowsSoftNewLinesAsLinesAndStoresThemShort)
{
    // The long name %SoftNewLine% and the short %#% mean the same item. Either shows as a line
    // break, and the short form is what gets stored.
    auto dialog = Open("%A%%SoftNewLine%%T%");
    EXPECT_EQ(Memo(*dialog)->toPlainText(), "%A%\n%T%");
    Click(*dialog, "btnOk");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->StyleText(), "%A%%#%%T%");
}

TEST_F(StyleEditorDialog, TypedLineBreakBecomesASoftNewLine)
{
    auto dialog = Open("<tr><td>");
    QPlainTextEdit* memo = Memo(*dialog);
    QTextCursor cursor = memo->textCursor();
    // Right behind "<tr>". textCursor() returns a copy, so the new position counts only after
    // setTextCursor.
    cursor.setPosition(4);
    memo->setTextCursor(cursor);
    QTest::keyClick(memo, Qt::Key_Return);
    Click(*dialog, "btnOk");
    EXPECT_EQ(dialog->StyleText(), "<tr>%#%<td>");
}

// A style of an old template holds Windows-1252 bytes. Typing, deleting or
// pasting elsewhere keeps them; only the characters the user replaced change.
TEST_F(StyleEditorDialog, KeepsTheBytesTheUserDidNotTouch)
{
    struct Case {
        const char* name;
        std::function<void(QPlainTextEdit*)> edit;
        std::string expected;
    };
    // Mixes two lone Windows-1252 bytes (E9 and FC) with valid UTF-8: an emoji of four bytes and a
    // quotation mark of three. The editor has to show all of it as characters and still know which
    // bytes each one came from.
    const std::string style = "Caf\xE9 %A%%#%M\xFCller \xF0\x9F\x8E\xB5 \xE2\x80\x99s";
    const std::vector<Case> cases = {
        {"typing at the end",
         [](QPlainTextEdit* memo) {
             memo->moveCursor(QTextCursor::End);
             QTest::keyClick(memo, Qt::Key_X);
             // QTest types ASCII only: the key carries its text as a layout gives it.
             QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\u00E4"));
             QApplication::sendEvent(memo, &umlaut);
         },
         "Caf\xE9 %A%%#%M\xFCller \xF0\x9F\x8E\xB5 \xE2\x80\x99sx\xC3\xA4"},
        {"deleting the first byte's character",
         [](QPlainTextEdit* memo) {
             QTextCursor cursor = memo->textCursor();
             // Position 4 lies behind the character shown for the byte E9, so Backspace removes
             // that one byte and nothing around it.
             cursor.setPosition(4);
             memo->setTextCursor(cursor);
             QTest::keyClick(memo, Qt::Key_Backspace);
         },
         "Caf %A%%#%M\xFCller \xF0\x9F\x8E\xB5 \xE2\x80\x99s"},
        {"a line break between two kept bytes",
         [](QPlainTextEdit* memo) {
             QTextCursor cursor = memo->textCursor();
             // Position 3 lies between "f" and the byte E9. The break goes in front of the kept
             // byte, which has to move along unchanged.
             cursor.setPosition(3);
             memo->setTextCursor(cursor);
             QTest::keyClick(memo, Qt::Key_Return);
         },
         "Caf%#%\xE9 %A%%#%M\xFCller \xF0\x9F\x8E\xB5 \xE2\x80\x99s"},
        {"a paste after the emoji",
         [](QPlainTextEdit* memo) {
             memo->moveCursor(QTextCursor::End);
             // Three steps back from the end pass the "s", the quotation mark and the blank, which
             // puts the cursor directly behind the emoji.
             memo->moveCursor(QTextCursor::Left);
             memo->moveCursor(QTextCursor::Left);
             memo->moveCursor(QTextCursor::Left);
             memo->insertPlainText("%T%");
         },
         "Caf\xE9 %A%%#%M\xFCller \xF0\x9F\x8E\xB5%T% \xE2\x80\x99s"},
        {"undo of an edit", [](QPlainTextEdit* memo) {
             memo->moveCursor(QTextCursor::Start);
             QTest::keyClicks(memo, "ab");
             // Takes back both typed letters. The record of the original bytes has to follow the
             // undo as well, or the result would differ from the style although the text looks the
             // same.
             memo->undo();
         },
         style},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = Open(style);
        c.edit(Memo(*dialog));
        Click(*dialog, "btnOk");
        EXPECT_EQ(dialog->StyleText(), c.expected);
    }
}

TEST_F(StyleEditorDialog, EveryCloseIsRefusedWhileAnItemIsUnclosed)
{
    auto dialog = Open("abc %FN");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{SyntaxWarning});  // on opening
    // The warning on opening does not alter the text; the open item stays for the user to
    // complete.
    EXPECT_EQ(Memo(*dialog)->toPlainText(), "abc %FN");
    Click(*dialog, "btnOk");
    Click(*dialog, "btnCancel");
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    // One message on opening and one for each of the three refused closes. Even Cancel is refused
    // while the item is open.
    EXPECT_EQ(messages.Texts().size(), 4u);
    EXPECT_EQ(QApplication::focusWidget(), Memo(*dialog));

    Memo(*dialog)->moveCursor(QTextCursor::End);
    // The missing sign completes "%FN%", after which Cancel closes the dialog without a further
    // message.
    QTest::keyClick(Memo(*dialog), '%');
    Click(*dialog, "btnCancel");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(messages.Texts().size(), 4u);
}

TEST_F(StyleEditorDialog, RemembersItsGeometry)
{
    settings.StyleEditorLeft = 50;
    settings.StyleEditorTop = 60;
    auto dialog = Open("%A%");
    // Differs from the stored place in every value, so the numbers below can only have been
    // written by the close, which here is a Cancel.
    dialog->setGeometry(70, 80, 500, 300);
    Click(*dialog, "btnCancel");
    EXPECT_EQ(settings.StyleEditorLeft, 70);
    EXPECT_EQ(settings.StyleEditorTop, 80);
    EXPECT_EQ(settings.StyleEditorWidth, 500);
    EXPECT_EQ(settings.StyleEditorHeight, 300);
}

// The item picker's item replaces the selection; a picker closed without
// inserting changes nothing.
TEST_F(StyleEditorDialog, InsertButtonAndRightClickOpenTheItemPicker)
{
    auto dialog = Open("<b></b>");
    QPlainTextEdit* memo = Memo(*dialog);
    QTextCursor cursor = memo->textCursor();
    // Between "<b>" and "</b>", with nothing selected, so the item is inserted there.
    cursor.setPosition(3);
    memo->setTextCursor(cursor);
    // Armed before the click below, which does not return until the picker has closed.
    OnModal<TfrmItemList>([](TfrmItemList* picker) {
        QListWidget* items = Control<QListWidget>(*picker, "lbItemList");
        const QList<QListWidgetItem*> found = items->findItems("Mpeg audio file name [", Qt::MatchStartsWith);
        ASSERT_FALSE(found.isEmpty());
        items->setCurrentItem(found.first());
        // The short type gives "FN" in place of the long name, and the trim alignment adds ",T":
        // together %FN,T%.
        Control<QComboBox>(*picker, "cbItemType")->setCurrentIndex(itShort);
        Control<QComboBox>(*picker, "cbItemAlignment")->setCurrentIndex(iaTrim);
        Click(*picker, "btnInsert");
    });
    Click(*dialog, "btnInsertTagItem");
    EXPECT_EQ(memo->toPlainText(), "<b>%FN,T%</b>");

    OnModal<TfrmItemList>([](TfrmItemList* picker) { Click(*picker, "btnClose"); });
    // Sent to the viewport, since a scrolling text control receives its mouse events there and not
    // on its frame.
    QTest::mouseClick(memo->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(memo->toPlainText(), "<b>%FN,T%</b>");
    EXPECT_TRUE(messages.Texts().empty());
}

// ---- item picker ------------------------------------------------------------

class ItemPickerDialog : public ::testing::Test {
protected:
    void SetUp() override { EnsureBuiltInItems(); }
    std::unique_ptr<TfrmItemList> Open()
    {
        auto dialog = std::make_unique<TfrmItemList>(nullptr, settings);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    static void SelectItem(TfrmItemList& dialog, const char* description)
    {
        QListWidget* items = Control<QListWidget>(dialog, "lbItemList");
        // Matches the beginning only, because the list text goes on after the description. The
        // tests end the search text with "[" so that a longer description with the same start does
        // not match.
        const QList<QListWidgetItem*> found = items->findItems(description, Qt::MatchStartsWith);
        // In a helper this leaves only the helper; the calling test goes on with whatever item was
        // current.
        ASSERT_FALSE(found.isEmpty()) << description;
        items->setCurrentItem(found.first());
    }

    ScriptedMessages messages;
    TAppSettings settings;
};

TEST_F(ItemPickerDialog, InsertWithoutAnItemWarnsAndStaysOpen)
{
    // The picker normally opens on the item used last; -1 makes it open with none selected.
    settings.LastItem = -1;
    auto dialog = Open();
    Click(*dialog, "btnInsert");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"You must select item first!"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->InsertedItem().empty());
    // The button is off because no user macro editor has been installed.
    EXPECT_FALSE(Control<QPushButton>(*dialog, "btnUser")->isEnabled());
}

TEST_F(ItemPickerDialog, LengthAndPadFollowTheAlignment)
{
    auto dialog = Open();
    auto* alignment = Control<QComboBox>(*dialog, "cbItemAlignment");
    auto* length = Control<QLineEdit>(*dialog, "meItemLength");
    auto* pad = Control<QComboBox>(*dialog, "cbItemPadChar");
    EXPECT_FALSE(length->isEnabled());
    alignment->setCurrentIndex(iaLeft);
    EXPECT_TRUE(length->isEnabled());
    EXPECT_TRUE(pad->isEnabled());  // the length "0" is kept from the settings
    // Padding needs a length to fill up to, so an empty length switches the pad box off even
    // though the alignment would allow it.
    length->clear();
    EXPECT_FALSE(pad->isEnabled());
    // Trimming takes no length, so that field goes off again.
    alignment->setCurrentIndex(iaTrim);
    EXPECT_FALSE(length->isEnabled());
}

TEST_F(ItemPickerDialog, TypedPadCharacterIsOfferedAgainAndUsed)
{
    {
        auto dialog = Open();
        SelectItem(*dialog, "Mpeg audio file name [");
        Control<QComboBox>(*dialog, "cbItemType")->setCurrentIndex(itShort);
        Control<QComboBox>(*dialog, "cbItemAlignment")->setCurrentIndex(iaLeft);
        auto* length = Control<QLineEdit>(*dialog, "meItemLength");
        // Selects the old "0" so that the typed number replaces it.
        length->selectAll();
        QTest::keyClicks(length, "30");
        auto* pad = Control<QComboBox>(*dialog, "cbItemPadChar");
        pad->lineEdit()->selectAll();
        QTest::keyClicks(pad->lineEdit(), "$");
        // A character not yet in the list is added at its end and becomes the current entry.
        EXPECT_EQ(pad->itemText(pad->count() - 1), "$");
        EXPECT_EQ(pad->currentIndex(), pad->count() - 1);
        Click(*dialog, "btnInsert");
        // The parts in order: short name, left alignment, length 30, pad character.
        EXPECT_EQ(dialog->InsertedItem(), "%FN,L,30,$%");
    }
    // The typed character is kept in the settings, from where the next picker offers it again as
    // its last entry.
    EXPECT_EQ(settings.PadCharacters, "$");
    auto dialog = Open();
    auto* pad = Control<QComboBox>(*dialog, "cbItemPadChar");
    EXPECT_EQ(pad->itemText(pad->count() - 1), "$");
    EXPECT_EQ(pad->currentText(), "$");
    // The item chosen last is remembered too. The 22 characters compared are exactly the length of
    // the search text.
    EXPECT_EQ(Control<QListWidget>(*dialog, "lbItemList")->currentItem()->text().left(22), "Mpeg audio file name [");
}

TEST_F(ItemPickerDialog, ACharacterTypedIntoTheFieldReplacesItsText)
{
    // An alignment that uses padding, so the pad box is enabled from the start.
    settings.ItemAlignment = iaLeft;
    auto dialog = Open();
    auto* pad = Control<QComboBox>(*dialog, "cbItemPadChar");
    ASSERT_EQ(pad->currentText(), "<Default>");
    // Puts the cursor behind "<Default>" with nothing selected. Ordinary typing would give
    // "<Default>#"; the box has to replace the text instead.
    pad->lineEdit()->end(false);
    QTest::keyClicks(pad->lineEdit(), "#");
    EXPECT_EQ(pad->currentText(), "#");
    // "#" is already in the list, so its entry is selected and no second one is added.
    EXPECT_EQ(pad->currentIndex(), 7);
    QTest::keyClicks(pad->lineEdit(), "%");  // would break the item: refused
    EXPECT_EQ(pad->currentText(), "#");
    // The count proves both points: the known character was not added again, and the refused
    // percent sign left no entry.
    EXPECT_EQ(pad->count(), 10);
}

// The field box serves the tag field by name alone; a name chosen from its
// list or typed goes into the item.
TEST_F(ItemPickerDialog, ATagFieldIsInsertedByTheNameChosenOrTyped)
{
    auto dialog = Open();
    auto* field = Control<QComboBox>(*dialog, "cbTagField");
    SelectItem(*dialog, "Mpeg audio file name [");
    // An ordinary item has no use for a tag field name, so the box stays off until the entry for a
    // field by name is chosen.
    EXPECT_FALSE(field->isEnabled());
    SelectItem(*dialog, "Tag field by name (Tag:NAME) [");
    ASSERT_TRUE(field->isEnabled());
    field->setCurrentIndex(field->findText("REPLAYGAIN_TRACK_GAIN"));
    Click(*dialog, "btnInsert");
    EXPECT_EQ(dialog->InsertedItem(), "%Tag:REPLAYGAIN_TRACK_GAIN%");

    auto again = Open();
    SelectItem(*again, "Tag field by name (Tag:NAME) [");
    auto* typed = Control<QComboBox>(*again, "cbTagField");
    // The box accepts free text; what is typed goes into the item after "Tag:" just like a chosen
    // name.
    typed->lineEdit()->clear();
    QTest::keyClicks(typed->lineEdit(), "MOOD");
    Click(*again, "btnInsert");
    EXPECT_EQ(again->InsertedItem(), "%Tag:MOOD%");
}

TEST_F(ItemPickerDialog, DoubleClickInsertsTheItem)
{
    auto dialog = Open();
    QListWidget* items = Control<QListWidget>(*dialog, "lbItemList");
    const QList<QListWidgetItem*> found = items->findItems("Percent sign", Qt::MatchStartsWith);
    ASSERT_FALSE(found.isEmpty());
    // Scrolled into view first, because the rectangle below is in viewport coordinates and the
    // clicks must fall inside the visible part.
    items->scrollToItem(found.first());
    const QRect rect = items->visualItemRect(found.first());
    // A real double click begins with a single one, which also makes the item current before the
    // second event.
    QTest::mouseClick(items->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(items->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    // The percent sign's item is the bare pair, without a name between the signs.
    EXPECT_EQ(dialog->InsertedItem(), "%%");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ItemPickerDialog, ACategoryListsOnlyItsItems)
{
    auto dialog = Open();
    QListWidget* categories = Control<QListWidget>(*dialog, "lbItemCathegory");
    EXPECT_EQ(categories->item(0)->text(), "All");
    // Every registry entry, and the tag field by name.
    EXPECT_EQ(Control<QListWidget>(*dialog, "lbItemList")->count(), MacroDefinitions.Count() + 1);
    const QList<QListWidgetItem*> special = categories->findItems("Special", Qt::MatchExactly);
    ASSERT_EQ(special.size(), 1);
    // Choosing the category refills the item list at once, so the checks below need no further
    // step.
    categories->setCurrentItem(special.first());
    QListWidget* items = Control<QListWidget>(*dialog, "lbItemList");
    EXPECT_LT(items->count(), MacroDefinitions.Count());
    EXPECT_FALSE(items->findItems("Percent sign", Qt::MatchStartsWith).isEmpty());
    EXPECT_TRUE(items->findItems("Mpeg audio file name [", Qt::MatchStartsWith).isEmpty());
    Click(*dialog, "btnClose");
    // The row of the chosen category is stored when the picker closes, even though nothing was
    // inserted.
    EXPECT_EQ(settings.ItemCathegory, categories->row(special.first()));
}

// "&User..." opens the user macro editor the window installed; what it
// adds is listed at once, under the category the picker showed.
TEST_F(ItemPickerDialog, UserButtonListsTheEditedUserItems)
{
    // The registry is global; this count marks where the items added by the test begin.
    const int before = MacroDefinitions.Count();
    // Stands in for the user macro editor: it adds one item under a new category and returns true
    // to report a change.
    SetUserMacroEditor([](QWidget*) {
        MacroDefinitions.AddMacro({.ShortName = "ZQ", .LongName = "ZzQuiz", .Length = 5, .Description = "Quiz item",
                                   .Category = "Custom", .Kind = mkComposite, .Contents = "%A%"});
        return true;
    });
    auto dialog = Open();
    QListWidget* items = Control<QListWidget>(*dialog, "lbItemList");
    ASSERT_TRUE(Control<QPushButton>(*dialog, "btnUser")->isEnabled());
    EXPECT_TRUE(items->findItems("Quiz item", Qt::MatchStartsWith).isEmpty());
    Click(*dialog, "btnUser");
    // The count is read after the click, so it includes the new item; the extra one is the tag
    // field by name.
    EXPECT_EQ(items->count(), MacroDefinitions.Count() + 1);
    EXPECT_FALSE(items->findItems("Quiz item", Qt::MatchStartsWith).isEmpty());
    EXPECT_FALSE(Control<QListWidget>(*dialog, "lbItemCathegory")->findItems("Custom", Qt::MatchExactly).isEmpty());
    // Removes the installed editor, and the next line drops the registry entries from the marked
    // index on. Both are global, and later tests expect neither.
    SetUserMacroEditor({});
    MacroDefinitions.RemoveFrom(before);
    Click(*dialog, "btnClose");
}

} // namespace
