// The export dialog driven through its controls.
#include "Controls.h"
#include "app/core/AppSettings.h"
#include "app/core/InputList.h"
#include "app/dialogs/Export.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "support/MpegFixture.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedMessages.h"
#include "support/TempDir.h"
#include "ScriptedFileChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Works the export dialog through its named controls and judges it by the settings, the files on
// disk, the messages and the progress log. Open builds the dialog from the fixture's settings, so
// a test changes those first. The dialog reads the input files through a callback into the
// fixture, and only when an export runs. Answers to message boxes and file choosers are queued
// before the click that asks for them, because click() returns only after the dialog has dealt
// with it.
class ExportDialog : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The macro table is shared by the whole process, so another suite may have filled it
        // already; the built-in macros are registered only when they are absent.
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
    }

    void SetUp() override
    {
        // The files are listed as b, then a, so an export that gives a first must have sorted
        // them.
        for (const char* name : {"b.mp3", "a.mp3"}) {
            MpegFileSpec spec;
            spec.FrameCount = 8;
            spec.Tag = Id3v1Spec{.Title = name, .Artist = name};
            fs::create_directories(dir.Path() / "music");
            WriteMpegFile(dir.File(std::string("music/") + name), spec);
            inputs.push_back({dir.File(std::string("music/") + name), true});
        }
    }

    std::unique_ptr<TfrmExport> Open()
    {
        // The callback holds this and reads inputs at the time of the export, so the dialog must
        // not outlive the fixture.
        auto dialog = std::make_unique<TfrmExport>(
            settings,
            [this](TMPEGAudioList& list, TReadProgress& reading) {
                return LoadInputList(inputs, list, false, reading);
            },
            &progress);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    static QString Name(QWidget& dialog) { return Control<QLineEdit>(dialog, "ebExportFileName")->text(); }
    // Works by key presses instead of setText, so the field reacts as it does to a user, including
    // the signals Qt sends only for edits. The old text is deleted first.
    static void Type(QWidget& dialog, const char* field, const QString& text)
    {
        QLineEdit* edit = Control<QLineEdit>(dialog, field);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    static void ChooseType(QWidget& dialog, int type)
    {
        QComboBox* box = Control<QComboBox>(dialog, "cbExportFileType");
        box->setCurrentIndex(type);
        // Qt sends activated only for a user's choice, not for setCurrentIndex, and the dialog's
        // reaction to a new type is what the tests are after.
        emit box->activated(type);
    }
    static bool ExportEnabled(QWidget& dialog) { return Control<QPushButton>(dialog, "btnExport")->isEnabled(); }

    TempDir dir;
    TAppSettings settings;
    std::vector<TInputEntry> inputs;
    RecordingProgress progress;
    ScriptedMessages messages;
};

TEST_F(ExportDialog, AnEmptyNameBecomesTheCatalogueExtensionAndCanBeExported)
{
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Tracklore Export");
    // With no stored name and the catalogue type, the extension alone is filled in; that is not
    // blank, so Export is enabled.
    EXPECT_EQ(Name(*dialog), ".m3d");
    EXPECT_TRUE(ExportEnabled(*dialog));
    EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>(*dialog, "ebExportFileName"));
}

// A Latin-1 export name keeps its bytes, also when the type changes its
// extension.
TEST_F(ExportDialog, ANameOfAnyBytesKeepsThemThroughATypeChange)
{
    // The byte E9 followed by '/' is not valid UTF-8, so a plain conversion to QString and back
    // would lose it. The '/' also ends the hex escape, which would otherwise take in further hex
    // digits.
    settings.ExportFile = "/music/caf\xE9/list.m3d";
    auto dialog = Open();
    EXPECT_EQ(dialog->Options().FileName, "/music/caf\xE9/list.m3d");
    ChooseType(*dialog, 1);
    EXPECT_EQ(dialog->Options().FileName, "/music/caf\xE9/list.m3u");
}

TEST_F(ExportDialog, ExportIsEnabledWhileTheNameIsNotBlank)
{
    auto dialog = Open();
    // Three blanks count as no name; a blank before a letter does not matter.
    Type(*dialog, "ebExportFileName", "   ");
    EXPECT_FALSE(ExportEnabled(*dialog));
    Type(*dialog, "ebExportFileName", " x");
    EXPECT_TRUE(ExportEnabled(*dialog));
}

TEST_F(ExportDialog, ThePlaylistTypesChangeTheNameAndHideTheCatalogueGroup)
{
    settings.ExportFile = "/lists/cd1.m3d";
    auto dialog = Open();
    QGroupBox* catalogue = Control<QGroupBox>(*dialog, "gbCatalogue");
    ASSERT_TRUE(catalogue->isVisible());
    // Taken while the catalogue group still shows, as the measure for the smaller dialog below.
    const int tall = dialog->height();

    ChooseType(*dialog, 2);
    // The layout reacts to the hidden group through posted events, so the new height is there only
    // after they are handled.
    QApplication::processEvents();
    EXPECT_EQ(Name(*dialog), "/lists/cd1.pls");
    EXPECT_FALSE(catalogue->isVisible());
    EXPECT_FALSE(Control<QLineEdit>(*dialog, "ebCatalogueTitle")->isEnabled());
    EXPECT_LT(dialog->height(), tall) << "the dialog ends below the sort group";

    ChooseType(*dialog, 1);
    EXPECT_EQ(Name(*dialog), "/lists/cd1.m3u");
    ChooseType(*dialog, 0);
    QApplication::processEvents();
    EXPECT_EQ(Name(*dialog), "/lists/cd1.m3d");
    EXPECT_TRUE(catalogue->isVisible());
    EXPECT_TRUE(Control<QLineEdit>(*dialog, "ebCatalogueTitle")->isEnabled());
}

TEST_F(ExportDialog, TheSortGroupFollowsSortData)
{
    settings.ExportSortData = false;
    auto dialog = Open();
    QGroupBox* sort = Control<QGroupBox>(*dialog, "gbSort");
    EXPECT_FALSE(sort->isEnabled());
    QCheckBox* sortData = Control<QCheckBox>(*dialog, "cbSortData");
    // A check box takes clicks only on its mark and text, and it may be wider than both, so the
    // click goes near the left edge instead of the middle.
    QTest::mouseClick(sortData, Qt::LeftButton, Qt::NoModifier, QPoint(4, sortData->height() / 2));
    EXPECT_TRUE(sort->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(*dialog, "ebSortStyle")->isEnabled());
}

TEST_F(ExportDialog, BrowseOffersTheTypesOwnFilesAndTakesTheChosenName)
{
    ScriptedFileChooser files;
    settings.ExportFile = dir.File("cd1.pls");
    settings.ExportType = 2;
    auto dialog = Open();
    // Both answers are for the one click below: first the chosen name, then the question about
    // creating it, since other.pls does not exist.
    files.Answer(QString::fromStdString(dir.File("other.pls")));
    messages.Answer(TMsgAnswer::Yes);  // create the new file
    Control<QPushButton>(*dialog, "btnBrowse")->click();
    EXPECT_EQ(Name(*dialog).toStdString(), dir.File("other.pls"));
    EXPECT_EQ(messages.Shown().size(), 1u) << "a new file is asked about, as in the template editor";
    ASSERT_EQ(files.requests.size(), 1u);
    const TFileDialogSpec& request = files.requests.front();
    EXPECT_EQ(request.DialogMode, TFileDialogSpec::Mode::Save);
    EXPECT_EQ(request.Title, "Select export file");
    // The chooser opens on the name in the field, and its filter and suffix follow type 2.
    EXPECT_EQ(request.FileName.toStdString(), dir.File("cd1.pls"));
    EXPECT_EQ(request.Filters, QStringList{"PLS List (*.pls)"});
    EXPECT_EQ(request.DefaultSuffix, "pls");
    EXPECT_TRUE(request.PromptCreate);

    // No answer is left for this second request, which counts as cancelled; the name chosen before
    // has to stay.
    Control<QPushButton>(*dialog, "btnBrowse")->click();  // cancelled
    EXPECT_EQ(Name(*dialog).toStdString(), dir.File("other.pls"));
}

TEST_F(ExportDialog, EditOpensTheStyleEditorOnTheSortStyle)
{
    auto dialog = Open();
    std::string seen;
    bool confirm = false;
    // The editor changes the style even when it returns false, so the first click shows that the
    // dialog drops the text of a cancelled edit. confirm is captured by reference, so setting it
    // later changes the second click.
    dialog->SetStyleEditor([&](QWidget*, std::string& style) {
        seen = style;
        style = "%Title%";
        return confirm;
    });
    Control<QPushButton>(*dialog, "btnSort")->click();
    EXPECT_EQ(seen, "%Artist%%Title%");
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebSortStyle")->text(), "%Artist%%Title%") << "cancelled";
    confirm = true;
    Control<QPushButton>(*dialog, "btnSort")->click();
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebSortStyle")->text(), "%Title%");
}

TEST_F(ExportDialog, ExportWritesTheFileStoresTheValuesAndCloses)
{
    auto dialog = Open();
    // The type comes before the name, because choosing a type rewrites the extension of the name
    // in the field.
    ChooseType(*dialog, 1);
    Type(*dialog, "ebExportFileName", QString::fromStdString(dir.File("songs.m3u")));
    Control<QPushButton>(*dialog, "btnExport")->click();

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    // The names are relative to the playlist's folder, and a.mp3 comes first although b.mp3 was
    // listed first.
    EXPECT_EQ(ReadWholeFile(dir.File("songs.m3u")), "music/a.mp3\r\nmusic/b.mp3\r\n");
    EXPECT_EQ(settings.ExportFile, dir.File("songs.m3u"));
    EXPECT_EQ(settings.ExportType, 1);
    EXPECT_THAT(messages.Texts(), ::testing::IsEmpty());
    EXPECT_EQ(progress.log.caption, "Exporting...");
}

TEST_F(ExportDialog, ReturningFromAQuestionKeepsTheDialogOpenWithItsValues)
{
    auto dialog = Open();
    Type(*dialog, "ebExportFileName", QString::fromStdString(dir.File("cd.m3d")));
    messages.Answer(TMsgAnswer::Yes);  // return and set the title
    Control<QPushButton>(*dialog, "btnExport")->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_EQ(Name(*dialog).toStdString(), dir.File("cd.m3d"));
    // The values are stored even though no file gets written: answering the question with a return
    // does not undo them.
    EXPECT_EQ(settings.ExportFile, dir.File("cd.m3d")) << "stored before the questions";
    EXPECT_FALSE(fs::exists(dir.File("cd.m3d")));
}

TEST_F(ExportDialog, CancelInTheReadingWindowKeepsTheDialogOpen)
{
    settings.ExportType = 1;
    settings.ExportFile = dir.File("songs.m3u");
    auto dialog = Open();
    // Cancels during the reading of the files, before any playlist is written.
    progress.log.cancelReadAt = 1;
    Control<QPushButton>(*dialog, "btnExport")->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isEnabled()) << "the dialog takes presses again";
    EXPECT_FALSE(fs::exists(dir.File("songs.m3u")));

    // The same dialog is pressed again and now finishes, so a cancelled reading leaves nothing
    // behind that blocks the next try.
    Control<QPushButton>(*dialog, "btnExport")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(fs::exists(dir.File("songs.m3u")));
}

TEST_F(ExportDialog, AFailedWriteShowsAnErrorAndKeepsTheDialogOpen)
{
    settings.ExportType = 1;
    // The folder "missing" is never made, so opening the file fails whatever rights the user
    // running the tests has.
    settings.ExportFile = dir.File("missing/songs.m3u");
    auto dialog = Open();
    Control<QPushButton>(*dialog, "btnExport")->click();
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Error);
    EXPECT_NE(messages.Shown()[0].text.find(dir.File("missing/songs.m3u")), std::string::npos);
}

TEST_F(ExportDialog, CancelLeavesTheSettingsAsTheyWere)
{
    auto dialog = Open();
    // Copied after Open, so that only changes made by typing and cancelling are compared.
    const TAppSettings before = settings;
    Type(*dialog, "ebExportFileName", "/elsewhere/x.m3d");
    Type(*dialog, "ebCatalogueTitle", "Changed");
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(settings, before);
}

TEST_F(ExportDialog, TheVolumeLabelTakesAtMost20Characters)
{
    auto dialog = Open();
    // Of the 26 letters typed the first 20, A to T, stay; the field refuses the rest, so the
    // options carry the same shortened text.
    Type(*dialog, "ebCatalogueVolumeLabel", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebCatalogueVolumeLabel")->text(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(dialog->Options().VolumeLabel, "ABCDEFGHIJKLMNOPQRST");
}

// The export reads its files with the program's tag choice from Setup.
TEST_F(ExportDialog, OptionsCarryTheSettingsTagSource)
{
    // Two different values, so a dialog that ignored the settings and kept one fixed choice would
    // fail for at least one. Each dialog lives only for its own comparison.
    for (const TTagSource source : {TTagSource::ID3v1Only, TTagSource::ID3v1First}) {
        settings.ReadOptions.TagSource = source;
        EXPECT_EQ(Open()->Options().ReadOptions.TagSource, source);
    }
}

} // namespace
