// The template editor's preview pane driven through the editor's controls.
#include "Controls.h"
#include "app/core/AppSettings.h"
#include "app/dialogs/Styleed.h"
#include "app/dialogs/TemplatePreview.h"
#include "app/dialogs/Tmplt.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "support/ScriptedMessages.h"
#include "templates/TemplateStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string Data(const std::string& name) { return std::string(TRACKLORE_TEST_DATA) + "/" + name; }

// Open must run first in a test: it fills `record`, shows the dialog and sets `preview`, which
// Shown and WaitForRender dereference unchecked. The tests keep the returned dialog in a local, so
// it is destroyed before the fixture members handed to it.
class TemplatePreviewPane : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The macro table outlives a single suite run, so a negative index for FileName serves as
        // the sign that registration is still due.
        if (MacroDefinitions.FindMacro("FileName") < 0)
            RegisterBuiltInMacros();
    }

    std::unique_ptr<TfrmTmpltEdit> Open(TPreviewInputs inputs = {})
    {
        record.Name = "Songs";
        record.Extension = ".txt";
        record.BodyStyle = "%Title,T%";
        auto dialog = std::make_unique<TfrmTmpltEdit>(nullptr, settings, store, record, TTemplateEditMode::New,
                                                      std::move(inputs));
        dialog->show();
        // EXPECT rather than ASSERT because ASSERT's bare return does not compile in a function
        // that returns a value. A failure here therefore doesn't stop the test.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        preview = dialog->findChild<TTemplatePreview*>();
        EXPECT_NE(preview, nullptr);
        return dialog;
    }
    QString Shown() const { return preview->findChild<QTextBrowser*>("tbPreview")->toPlainText(); }
    // Waits until the pane has rendered more often than before.
    bool WaitForRender(int before, int milliseconds = 2000) const
    {
        // qWaitFor keeps the event loop running, so timers can fire while waiting. Read `before`
        // ahead of the edit, or a quick render is already counted and the wait times out with
        // false.
        return QTest::qWaitFor([&] { return preview->RenderCount() > before; }, milliseconds);
    }

    ScriptedMessages messages;
    TAppSettings settings;
    TTemplateStore store;
    TemplateRecord record;
    // Not owned: it is found among the dialog's children and dangles once the dialog is gone.
    TTemplatePreview* preview = nullptr;
};

TEST_F(TemplatePreviewPane, TypingInTheBodyStyleChangesThePreviewAfterThePause)
{
    auto dialog = Open();
    // Lets the opening render finish, so that it can't be mistaken for the one the edit causes.
    ASSERT_TRUE(WaitForRender(0));
    EXPECT_TRUE(Shown().startsWith("Harbour Lights\n")) << Shown().toStdString();
    EXPECT_EQ(Control<QLabel>(*dialog, "lblPreviewNotice")->text().toStdString(), SampleRecordsNotice);

    QLineEdit* body = Control<QLineEdit>(*dialog, "ebBodyStyle");
    body->setFocus();
    // Puts the cursor at the end without selecting, so the keys extend the style to "%Title,T% by
    // %Artist,T%".
    body->end(false);
    const int before = preview->RenderCount();
    QTest::keyClicks(body, " by %Artist,T%");
    // Every key restarted the pause: nothing rendered while typing.
    EXPECT_EQ(preview->RenderCount(), before);
    ASSERT_TRUE(WaitForRender(before));
    EXPECT_EQ(preview->RenderCount(), before + 1) << "one render for the whole burst of keys";
    EXPECT_TRUE(Shown().startsWith("Harbour Lights by The Lanterns\nSlow River by Mara Quist\n"))
        << Shown().toStdString();
    EXPECT_TRUE(messages.Texts().empty()) << "the preview asks nothing";
}

TEST_F(TemplatePreviewPane, AnUnclosedItemIsMarkedWithItsStyleAndColumn)
{
    auto dialog = Open();
    ASSERT_TRUE(WaitForRender(0));
    auto* unclosed = Control<QLabel>(*dialog, "lblUnclosedItems");
    EXPECT_TRUE(unclosed->isHidden());

    const int before = preview->RenderCount();
    Control<QLineEdit>(*dialog, "ebBodyStyle")->setText("%Title,T% %Arti");
    ASSERT_TRUE(WaitForRender(before));

    EXPECT_FALSE(unclosed->isHidden());
    // Columns count from 1: "%Title,T%" fills 1 to 9, the space is 10, so the lone "%" stands at
    // 11.
    EXPECT_EQ(unclosed->text().toStdString(), "Item not closed (\"%\" missing) in Body style, column 11: %Arti");
    EXPECT_TRUE(Shown().contains(QString::fromUtf8(NoEndOfItemText.data(), NoEndOfItemText.size())));
    EXPECT_FALSE(preview->findChild<QTextBrowser*>("tbPreview")->extraSelections().isEmpty())
        << "the error text is highlighted where it stands";
}

TEST_F(TemplatePreviewPane, HtmlTemplatesShowAsAPageUntilTheUserAsksForTheSource)
{
    auto dialog = Open();
    ASSERT_TRUE(WaitForRender(0));
    auto* rendered = Control<QCheckBox>(*dialog, "cbRenderHtml");
    EXPECT_FALSE(rendered->isChecked());

    int before = preview->RenderCount();
    Control<QLineEdit>(*dialog, "ebBodyStyle")->setText("<p><b>%Title,T%</b></p>");
    ASSERT_TRUE(WaitForRender(before));
    // Nobody clicked the box: the body with tags switched it on.
    EXPECT_TRUE(rendered->isChecked());
    EXPECT_TRUE(Shown().startsWith("Harbour Lights")) << "the page shows text, not tags";

    // No wait follows, so the click itself has to swap the page for the source.
    rendered->click();
    EXPECT_TRUE(Shown().startsWith("<p><b>Harbour Lights</b></p>")) << Shown().toStdString();
    // Counted anew after the click, so a render made by the click can't satisfy the next wait.
    before = preview->RenderCount();
    Control<QLineEdit>(*dialog, "ebBodyStyle")->setText("<p>%Title,T%</p>");
    ASSERT_TRUE(WaitForRender(before));
    EXPECT_FALSE(rendered->isChecked()) << "the user's choice stays";
}

TEST_F(TemplatePreviewPane, ReadsTheInputsOnceInTheBackground)
{
    TPreviewInputs inputs;
    inputs.Entries = {{Data("formats/fields.flac"), false}, {Data("formats/flac16.flac"), false}};
    auto dialog = Open(inputs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->Source()->Reading() && preview->RenderCount() > 0; }, 5000));
    // The first render may precede the end of reading, so the notice gets its own wait. A find
    // result of 0 means the text starts with "2 records".
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->Document().Notice.find("2 records") == 0; }, 2000))
        << preview->Document().Notice;
    EXPECT_TRUE(Control<QPushButton>(*dialog, "btnStopReading")->isHidden());
    // One line per record, each ending in a newline.
    EXPECT_EQ(Shown().count('\n'), 2);
}

TEST_F(TemplatePreviewPane, TheStyleEditorOpenedFromTheTemplateShowsItsStyleInTheDocument)
{
    auto dialog = Open();
    ASSERT_TRUE(WaitForRender(0));
    std::string seen;
    // click() on the style button blocks while the modal editor is open, so a timer started
    // beforehand has to do the work inside it.
    auto* timer = new QTimer(&PendingModalActions());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
        auto* editor = qobject_cast<TfrmStyleEdit*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        // Stopped first because the wait below runs the event loop, where another tick would enter
        // this handler again.
        timer->stop();
        timer->deleteLater();
        auto* pane = editor->findChild<TTemplatePreview*>();
        if (pane) {
            auto* memo = editor->findChild<QPlainTextEdit*>("memoStyleEdit");
            const int before = pane->RenderCount();
            memo->setPlainText("[%Album,T%]");
            (void)QTest::qWaitFor([&] { return pane->RenderCount() > before; }, 2000);
            seen = pane->Document().Text.substr(0, pane->Document().Text.find('\n'));
        }
        // Outside the `if`, so the editor closes even without a pane; `seen` then stays empty and
        // the check fails instead of the test hanging.
        editor->reject();
    });
    timer->start();
    Control<QPushButton>(*dialog, "btnBodyStyle")->click();

    EXPECT_EQ(seen, "[Night Ferry]");
    EXPECT_EQ(Control<QLineEdit>(*dialog, "ebBodyStyle")->text(), "%Title,T%") << "Cancel keeps the style";
}

} // namespace
