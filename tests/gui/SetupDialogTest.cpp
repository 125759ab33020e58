// The setup dialog driven through its controls.
#include "Controls.h"
#include "app/core/AppSettings.h"
#include "app/dialogs/Setup.h"
#include "text/Formatting.h"
#include "ScriptedFileChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QApplication>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Drives the setup dialog through its named controls and checks what reaches the settings object
// it was opened on and the process-wide FormatConventions. A test that needs particular values
// puts them into settings before calling Open, then acts through Type, Click or key events. Edits
// stay in the dialog until it is confirmed; OK writes them to settings and puts the separators
// into force. Because of that, SetUp and TearDown bracket every test with a copy of the
// conventions. The derived fixture repeats one set of edits for each way of closing.
class SetupDialog : public testing::Test {
protected:
    // The copy has to be taken before the test body: a test that confirms "," as decimal separator
    // would otherwise change number formatting for the tests that run after it.
    void SetUp() override { saved_ = FormatConventions; }
    void TearDown() override { FormatConventions = saved_; }

    // The caller owns the dialog. It writes back into the settings member on OK, so that member
    // must outlive it, which holds for a local pointer in a test body. The failure check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<TfrmSetup> Open()
    {
        auto dialog = std::make_unique<TfrmSetup>(settings);
        dialog->show();
        // Focus checks and Alt accelerators work only in the active window, so showing the dialog
        // is not enough.
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    static void Type(QWidget& dialog, const char* field, const QString& text)
    {
        QLineEdit* edit = Control<QLineEdit>(dialog, field);
        // Cleared first so that the keys replace the old text instead of adding to it. An empty
        // text types nothing and leaves the field blank.
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static void Click(QWidget& dialog, const char* name)
    {
        QAbstractButton* button = Control<QAbstractButton>(dialog, name);
        // Aims near the left edge at half height: a check box reacts only over its indicator and
        // label, and the middle of a wide one can lie outside both.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
    }

    TAppSettings settings;

private:
    TFormatConventions saved_;
};

TEST_F(SetupDialog, OpensWithTheSettingsAndTheFocusOnTheFirstBox)
{
    settings.ThousandSeparator = ";";
    settings.TimeAMStringOverride = false;
    settings.ReadOptions.DefaultTitle = "Untitled";
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), "Tracklore Setup");
    EXPECT_EQ(dialog->Values(), SetupValuesOf(settings));
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebThousandSeparator")->text(), ";");
    EXPECT_FALSE(Control<QCheckBox>(*dialog, "cbTimeAMString")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>(*dialog, "cbShowOutputFile"));
}

TEST_F(SetupDialog, TagSourceIsChosenFromTheListAndAppliedByOK)
{
    settings.ReadOptions.TagSource = TTagSource::ID3v1Only;
    auto dialog = Open();
    QComboBox* list = Control<QComboBox>(*dialog, "cmbTagSource");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), "ID3v1 only");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentText(), "ID3v2, else ID3v1");
    // The new choice is visible in the list while the settings still hold the old one; only the
    // click on OK below carries it over.
    EXPECT_EQ(settings.ReadOptions.TagSource, TTagSource::ID3v1Only);
    Click(*dialog, "btnOK");
    EXPECT_EQ(settings.ReadOptions.TagSource, TTagSource::ID3v2First);
}

// The ID3v1 list offers the short list of 8-bit encodings; a stored name
// outside it shows as it is and stays chosen.
TEST_F(SetupDialog, ID3v1EncodingIsChosenFromTheListAndAppliedByOK)
{
    settings.ReadOptions.ID3v1Encoding = "";
    auto dialog = Open();
    QComboBox* list = Control<QComboBox>(*dialog, "cmbID3v1Encoding");
    // Collects the stored values, not the visible texts. The order counts as well: Key_Down from
    // entry 0 must land on "Windows-1252".
    QStringList values;
    for (int i = 0; i < list->count(); ++i)
        values << list->itemData(i).toString();
    EXPECT_EQ(values, (QStringList{"", "Windows-1252", "ISO-8859-1", "ISO-8859-2", "ISO-8859-15", "Windows-1250",
                                   "Windows-1251", "KOI8-R"}));
    EXPECT_EQ(list->currentText(), "As stored (no conversion)");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentText(), "Windows-1252 (Western European)");
    Click(*dialog, "btnOK");
    EXPECT_EQ(settings.ReadOptions.ID3v1Encoding, "Windows-1252");

    settings.ReadOptions.ID3v1Encoding = "CP437";
    auto again = Open();
    QComboBox* other = Control<QComboBox>(*again, "cmbID3v1Encoding");
    // The eight standard entries plus the stored name make nine.
    EXPECT_EQ(other->count(), 9);
    EXPECT_EQ(other->currentText(), "CP437");
    Click(*again, "btnOK");
    EXPECT_EQ(settings.ReadOptions.ID3v1Encoding, "CP437");
}

// Every way of closing the dialog, and whether the edits reach the settings.
struct CloseRoute {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits only.
    const char* name;
    std::function<void(TfrmSetup&)> close;
    bool applied;
};

class SetupDialogClosing : public SetupDialog, public testing::WithParamInterface<CloseRoute> {};

TEST_P(SetupDialogClosing, OnlyOKAppliesTheEdits)
{
    auto dialog = Open();
    Type(*dialog, "ebUnknownArtist", "Nobody");
    Type(*dialog, "ebDecimalSeparator", ",");
    Click(*dialog, "cbShowHints");
    // Taken after the edits and before the close, so the comparison below shows what closing alone
    // changed.
    const TAppSettings before = settings;
    const std::string decimal = FormatConventions.DecimalSeparator;

    GetParam().close(*dialog);

    EXPECT_FALSE(dialog->isVisible());
    if (GetParam().applied) {
        EXPECT_EQ(settings.ReadOptions.DefaultArtist, "Nobody");
        EXPECT_EQ(settings.DecimalSeparator, ",");
        EXPECT_EQ(FormatConventions.DecimalSeparator, ",") << "the overrides are put into force";
        EXPECT_FALSE(settings.ShowHints);
    } else {
        EXPECT_EQ(settings, before);
        EXPECT_EQ(FormatConventions.DecimalSeparator, decimal);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Routes, SetupDialogClosing,
    testing::Values(
        CloseRoute{"OK", [](TfrmSetup& d) { d.findChild<QPushButton*>("btnOK")->click(); }, true},
        CloseRoute{"EnterPressesOK", [](TfrmSetup& d) { QTest::keyClick(&d, Qt::Key_Return); }, true},
        CloseRoute{"Cancel", [](TfrmSetup& d) { d.findChild<QPushButton*>("btnCancel")->click(); }, false},
        CloseRoute{"Escape", [](TfrmSetup& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        CloseRoute{"CloseBox", [](TfrmSetup& d) { d.close(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts that are not valid UTF-8 come back byte for byte from fields the
// user did not touch.
TEST_F(SetupDialog, UntouchedFieldsGiveBackTheirBytes)
{
    // The byte 0xE9 followed by a blank is not valid UTF-8. Decoding it to a QString and encoding
    // it again would give EF BF BD, so an untouched field has to return the original bytes, not
    // its displayed text.
    settings.ReadOptions.DefaultArtist = "Caf\xE9 ohne K\xFCnstler";
    settings.TextViewer = "/opt/\xE9diteur/bin/view";
    auto dialog = Open();
    EXPECT_EQ(dialog->Values().ReadOptions.DefaultArtist, settings.ReadOptions.DefaultArtist);
    EXPECT_EQ(dialog->Values().TextViewer, settings.TextViewer);
}

TEST_F(SetupDialog, AnEmptySeparatorFieldGivesABlankAndFieldsTakeOneCharacter)
{
    auto dialog = Open();
    Type(*dialog, "ebThousandSeparator", "");
    // Two keys are sent and the field keeps the first: ".-" leaves ".".
    Type(*dialog, "ebTimeSeparator", ".-");
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebTimeSeparator")->text(), ".");
    Control<QPushButton>(*dialog, "btnOK")->click();
    // An emptied separator turns into one blank, both in the settings and in the conventions in
    // force.
    EXPECT_EQ(settings.ThousandSeparator, " ");
    EXPECT_EQ(FormatConventions.ThousandSeparator, " ");
    EXPECT_EQ(settings.TimeSeparator, ".");
}

// Typed text is stored as UTF-8, a separator as its whole character.
TEST_F(SetupDialog, TypedTextIsStoredAsUtf8)
{
    auto dialog = Open();
    // QTest types ASCII only: these keys carry their text as a keyboard
    // layout delivers it.
    auto typeText = [&](const char* field, const QString& text) {
        QLineEdit* edit = Control<QLineEdit>(*dialog, field);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        for (const QChar c : text) {
            // The field inserts the text carried by the event, so the key code does not matter.
            // One event is sent per QChar, which suits characters that fit in a single UTF-16
            // unit, as these do.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    };
    typeText("ebThousandSeparator", QString::fromUtf8("\u2019"));
    typeText("ebUnknownArtist", QString::fromUtf8("Unbekannter K\u00FCnstler"));
    Control<QPushButton>(*dialog, "btnOK")->click();
    // One typed character, three bytes in UTF-8 (E2 80 99): the one-character limit of the field
    // must not cut it.
    EXPECT_EQ(settings.ThousandSeparator, "\u2019");
    EXPECT_EQ(FormatConventions.ThousandSeparator, "\u2019");
    EXPECT_EQ(settings.ReadOptions.DefaultArtist, "Unbekannter K\u00FCnstler");
}

TEST_F(SetupDialog, HintsFollowTheBoxAtOnce)
{
    auto dialog = Open();
    QLineEdit* viewer = Control<QLineEdit>(*dialog, "ebTextViewer");
    // Sends the help event directly instead of waiting for the pointer to rest, and returns an
    // empty string when no hint is on the screen.
    auto askHint = [viewer] {
        QToolTip::hideText();
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), viewer->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewer, &event);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(askHint(), viewer->toolTip());
    Click(*dialog, "cbShowHints");
    EXPECT_FALSE(dialog->HintsShown());
    EXPECT_EQ(askHint(), "");
    EXPECT_TRUE(settings.ShowHints) << "the main window follows only when the dialog is confirmed";
    Click(*dialog, "cbShowHints");
    EXPECT_EQ(askHint(), viewer->toolTip());
    QToolTip::hideText();
}

TEST_F(SetupDialog, TheViewerButtonPutsTheChosenProgramIntoTheField)
{
    ScriptedFileChooser files;
    auto dialog = Open();
    // No answer has been queued yet, so the chooser reports a cancel and the field keeps its
    // default.
    Control<QPushButton>(*dialog, "btnTextViewer")->click();  // cancelled
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebTextViewer")->text(), "xdg-open");
    files.Answer("/usr/bin/less");
    Control<QPushButton>(*dialog, "btnTextViewer")->click();
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebTextViewer")->text(), "/usr/bin/less");
    // The cancelled request is recorded too, hence two entries for one answer.
    ASSERT_EQ(files.requests.size(), 2u);
    EXPECT_EQ(files.requests[0].Title, "Select application for text viewer");
    EXPECT_EQ(files.requests[0].DialogMode, TFileDialogSpec::Mode::Open);
}

TEST_F(SetupDialog, ALabelsAcceleratorMovesTheFocusIntoItsField)
{
    auto dialog = Open();
    QTest::keyClick(dialog.get(), Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>(*dialog, "ebUnknownArtist"));
    QTest::keyClick(dialog.get(), Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control<QWidget>(*dialog, "ebTextViewer"));
}

} // namespace
