// The insert-files-from-folder dialog driven through its controls.
#include "Controls.h"
#include "app/core/AppSettings.h"
#include "app/dialogs/frmFlder.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Writes a small folder tree for each test, opens the dialog on it, clicks controls found by
// object name, and checks what comes out. Results leave the dialog by two routes: file names go
// through the callback into one list, and the remembered choices go into the settings object. Both
// belong to the fixture, so they outlive a dialog and a second one opened in the same test sees
// what the first stored. The folder browser is replaced by a scripted one where a test needs it.
class FolderSelectDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three folder levels hold audio files, playlists and catalogues. No type box matches
        // cover.jpg, so it shows up only when all files are taken.
        for (const char* name : {"a.mp3", "list.m3u", "all.m3d", "cover.jpg", "sub/b.mp2", "sub/more.m3u",
                                 "sub/deep/c.mpg", "sub/deep/old.m3d"})
            dir.Write(name, "data");
    }

    // A dialog as the main window opens it, preset to folder and shown.
    std::unique_ptr<TfrmFolderSelect> Open(const std::string& folder)
    {
        // The callback captures the fixture, so the dialog must not outlive the test body.
        auto dialog = std::make_unique<TfrmFolderSelect>(
            nullptr, settings, [this](const std::string& name) { added.push_back(name); });
        dialog->SetFolder(folder);
        dialog->show();
        // ASSERT_TRUE would not compile here, because it returns no value from a function that
        // must return the dialog.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // Clicks near the left edge: check boxes and radio buttons take clicks
    // only on their indicator and text, not on the empty rest of their width.
    static void Click(QWidget& dialog, const char* name)
    {
        QAbstractButton* button = Control<QAbstractButton>(dialog, name);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
    }
    static bool InsertEnabled(QWidget& dialog) { return Control<QPushButton>(dialog, "btnOK")->isEnabled(); }

    // Keeps the order of the names, so comparing the result with the added list checks the order
    // of insertion too.
    std::vector<std::string> Full(const std::vector<std::string>& names) const
    {
        std::vector<std::string> full;
        for (const std::string& name : names)
            full.push_back(dir.Path().string() + "/" + name);
        return full;
    }

    TempDir dir;
    TAppSettings settings;
    std::vector<std::string> added;
};

TEST_F(FolderSelectDialog, InsertNeedsATypeInSelectedTypesMode)
{
    auto dialog = Open(dir.Path().string());
    ASSERT_TRUE(InsertEnabled(*dialog));  // MPEG and other audio are checked by default
    Click(*dialog, "cbMPEGAudio");
    EXPECT_TRUE(InsertEnabled(*dialog));
    Click(*dialog, "cbOtherAudio");
    EXPECT_FALSE(InsertEnabled(*dialog));
    Click(*dialog, "cbWinAmp");
    EXPECT_TRUE(InsertEnabled(*dialog));
    // Every file needs no type; the type boxes are then disabled.
    Click(*dialog, "cbWinAmp");
    // No type is checked at this point, so only the change of mode can enable the button.
    Click(*dialog, "rbImportAll");
    EXPECT_TRUE(InsertEnabled(*dialog));
    EXPECT_FALSE(Control<QCheckBox>(*dialog, "cbMPEGData")->isEnabled());
}

TEST_F(FolderSelectDialog, BlankFolderKeepsInsertDisabled)
{
    auto dialog = Open("   ");
    EXPECT_FALSE(InsertEnabled(*dialog));
    // This mode needs no type, which leaves the blank folder as the only reason for the button to
    // stay disabled.
    Click(*dialog, "rbImportAll");
    EXPECT_FALSE(InsertEnabled(*dialog));
}

TEST_F(FolderSelectDialog, TypingEnablesInsertOnlyAtTheNextClick)
{
    auto dialog = Open("");
    QTest::keyClicks(Control<QLineEdit>(*dialog, "ebSelectedFolder"), "/music");
    EXPECT_FALSE(InsertEnabled(*dialog));
    // This mode is already on, so the click alters no choice; it only makes the dialog look at the
    // typed text again.
    Click(*dialog, "rbImportSelectedTypes");
    EXPECT_TRUE(InsertEnabled(*dialog));
}

TEST_F(FolderSelectDialog, MissingFolderShowsTheErrorAndStaysOpen)
{
    ScriptedMessages messages;
    const std::string missing = dir.File("absent");
    auto dialog = Open(missing);
    Click(*dialog, "btnOK");
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Folder \"" + missing + "\" does not exist.\r\nSelect existing folder."});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(added.empty());
    // A refused insert stores nothing, not even the folder.
    EXPECT_EQ(settings, TAppSettings{});
}

TEST_F(FolderSelectDialog, AllTypesWithSubfoldersAddMpegThenPlaylistsThenCatalogues)
{
    auto dialog = Open(dir.Path().string());
    // The other two types and the subfolders are on from the start, so these two clicks complete
    // the set.
    Click(*dialog, "cbWinAmp");
    Click(*dialog, "cbMPEGData");
    Click(*dialog, "btnOK");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Files are grouped by type first, and within a group a folder's own files come before those
    // of its subfolders.
    EXPECT_EQ(added, Full({"a.mp3", "sub/b.mp2", "sub/deep/c.mpg", "list.m3u", "sub/more.m3u", "all.m3d",
                           "sub/deep/old.m3d"}));
    EXPECT_EQ(settings.LastInputPath, dir.Path().string());
    EXPECT_TRUE(settings.SelectedWinAmp);
    EXPECT_TRUE(settings.SelectedMPEGDataFile);
}

TEST_F(FolderSelectDialog, CancelChangesNothing)
{
    auto dialog = Open(dir.Path().string());
    // Two choices are changed before cancelling, so settings stored by mistake would differ from
    // the defaults.
    Click(*dialog, "cbInsertSubfolders");
    Click(*dialog, "rbImportAll");
    Click(*dialog, "btnCancel");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(settings, TAppSettings{});
}

TEST_F(FolderSelectDialog, AllFilesModeIsRememberedForTheNextOpening)
{
    {
        // The inner scope destroys this dialog before the next opens, so the choices can only
        // travel through the settings.
        auto dialog = Open(dir.Path().string());
        Click(*dialog, "cbInsertSubfolders");
        Click(*dialog, "rbImportAll");
        Click(*dialog, "btnOK");
    }
    // One pass in name order, not grouped by type: all.m3d now comes before list.m3u.
    EXPECT_EQ(added, Full({"a.mp3", "all.m3d", "cover.jpg", "list.m3u"}));
    auto dialog = Open(dir.Path().string());
    EXPECT_TRUE(Control<QRadioButton>(*dialog, "rbImportAll")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(*dialog, "rbImportSelectedTypes")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(*dialog, "cbInsertSubfolders")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(*dialog, "cbMPEGAudio")->isEnabled());
}

// Installs a scripted folder browser for one test.
class ScriptedBrowser {
public:
    // The lambda writes to starts, which is declared before previous_ and so is already
    // constructed when the browser is installed.
    explicit ScriptedBrowser(QString answer)
        : previous_(SetFolderBrowser([this, answer](QWidget*, const QString& start) {
              starts.push_back(start);
              return answer;
          }))
    {
    }
    ~ScriptedBrowser() { SetFolderBrowser(previous_); }
    // A copy would put the previous browser back a second time, and the installed lambda points to
    // this very object.
    ScriptedBrowser(const ScriptedBrowser&) = delete;
    ScriptedBrowser& operator=(const ScriptedBrowser&) = delete;

    QStringList starts;

private:
    TFolderBrowser previous_;
};

TEST_F(FolderSelectDialog, BrowsingStartsAtTheTextAndTakesAnExistingFolder)
{
    const QString sub = QString::fromStdString(dir.File("sub"));
    ScriptedBrowser browser(sub);
    auto dialog = Open("");
    QTest::keyClicks(Control<QLineEdit>(*dialog, "ebSelectedFolder"), "/music/");
    Click(*dialog, "btnSelectFolder");
    // The trailing slash of the typed text is dropped before the browser gets it.
    EXPECT_EQ(browser.starts, QStringList{"/music"});
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebSelectedFolder")->text(), sub);
    EXPECT_TRUE(InsertEnabled(*dialog));
}

TEST_F(FolderSelectDialog, BrowsingKeepsTheTextWhenNothingUsableIsPicked)
{
    // The null string stands for a browser closed without a choice, the other answer for a folder
    // that does not exist.
    for (const QString& answer : {QString(), QString::fromStdString(dir.File("absent"))}) {
        ScriptedBrowser browser(answer);
        auto dialog = Open("/music");
        Click(*dialog, "btnSelectFolder");
        EXPECT_EQ(Control<QLineEdit>(*dialog, "ebSelectedFolder")->text(), "/music");
    }
}

} // namespace
