// The splash window, the about box and the help window.
#include "app/core/HelpText.h"
#include "app/dialogs/About.h"
#include "app/dialogs/Frmsplsh.h"
#include "app/dialogs/Help.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMainWindow>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Checks how the splash window, the about box and the help window behave towards the user and the
// main window. A splash disables the main window when it is built; a click, a key, its timer or a
// dialog that opens hides it and gives the main window back. The tests build the windows directly
// and trigger each ending by hand. The help text is built from an item registry and tested as
// HTML, then the help window is read back as plain text.
TEST(Splash, DisablesTheMainWindowUntilAClickAndIsCentredOverIt)
{
    QMainWindow main;
    main.setGeometry(-200, 100, 700, 400);  // partly off the screen
    TfrmSplash splash(&main);
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(splash.Timer()->isActive());
    EXPECT_EQ(splash.Timer()->interval(), 16000);
    // The expected place comes from CentredOver itself, so this checks only that the splash uses
    // it with the main window's frame; the arithmetic has its own test below.
    EXPECT_EQ(splash.pos(), CentredOver(main.frameGeometry(), QSize(158, 159)));
    EXPECT_EQ(splash.findChild<QLabel*>("lblVersion")->text(), "Version 4.23");
    splash.show();
    QTest::mouseClick(&splash, Qt::LeftButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(splash.Timer()->isActive());
    EXPECT_FALSE(splash.isVisible());
}

TEST(Splash, TheTimerEnablesTheMainWindowOnce)
{
    QMainWindow main;
    TfrmSplash splash(&main);
    // Calls the timer's handler directly, which spares the test the wait of 16000 ms.
    splash.Timer1Timer();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(splash.Dismissed());
    // A later tick does nothing, even when the window was disabled since.
    main.setEnabled(false);
    splash.Timer1Timer();
    EXPECT_FALSE(main.isEnabled());
}

// Any key ends the splash, and so does any dialog that opens meanwhile (a
// message box must never stand under it).
TEST(Splash, AnyKeyOrAnOpeningDialogEndsIt)
{
    struct Case {
        const char* name;
        // Gets both windows, since a key may go to either of them.
        std::function<void(QMainWindow&, TfrmSplash&)> act;
    };
    const std::vector<Case> cases = {
        {"a key on the main window", [](QMainWindow& main, TfrmSplash&) { QTest::keyClick(&main, Qt::Key_Space); }},
        {"a key on the splash", [](QMainWindow&, TfrmSplash& splash) { QTest::keyClick(&splash, Qt::Key_Escape); }},
        {"a message box", [](QMainWindow& main, TfrmSplash&) {
             QMessageBox box(QMessageBox::Warning, "Tracklore", "Settings?", QMessageBox::Ok, &main);
             // Shown without exec(), so the lambda returns at once and the box is destroyed with
             // it. The splash must already have ended by then.
             box.show();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMainWindow main;
        main.show();
        TfrmSplash splash(&main);
        splash.show();
        // Without this the later check for an invisible splash could pass on a window that never
        // appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
        c.act(main, splash);
        EXPECT_FALSE(splash.isVisible());
        EXPECT_TRUE(main.isEnabled());
        EXPECT_FALSE(splash.Timer()->isActive());
    }
}

TEST(Splash, CentringHalvesTowardZero)
{
    // (101 - 50) / 2 is 25.5 and gives 25.
    EXPECT_EQ(CentredOver(QRect(0, 0, 101, 101), QSize(50, 50)), QPoint(25, 25));
    // A window larger than its owner gives negative offsets: (100 - 158) / 2 is -29, and (100 -
    // 159) / 2 is -29.5, which becomes -29 and not -30.
    EXPECT_EQ(CentredOver(QRect(-300, -10, 100, 100), QSize(158, 159)), QPoint(-300 - 29, -10 - 29));
}

TEST(AboutBox, ShowsVersionBuildAndDateAndAnyClickCloses)
{
    QMainWindow main;
    main.setGeometry(50, 60, 640, 400);
    TAboutBox box(&main);
    EXPECT_EQ(box.findChild<QLabel*>("versionLabel")->text(), "Version 4.23");
    EXPECT_EQ(box.findChild<QLabel*>("lblSubVersion")->text(), "Build 7355");
    EXPECT_EQ(box.findChild<QLabel*>("lblVersionDate")->text(), "November 1999.");
    EXPECT_EQ(box.size(), QSize(278, 207));
    EXPECT_EQ(box.pos(), CentredOver(main.frameGeometry(), box.size()));
    box.show();
    // The click goes to a label inside the box, so it has to close the box from a child control as
    // well.
    QTest::mouseClick(box.findChild<QLabel*>("versionLabel"), Qt::LeftButton);
    EXPECT_EQ(box.result(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

TEST(HelpText, ListsEveryItemOfTheRegistryEscaped)
{
    // A registry of its own, so the added item does not reach the global one.
    TMacroDefinitions definitions;
    RegisterBuiltInMacros(definitions);
    // The name and the description hold the characters with a meaning in HTML: <, >, & and the
    // double quote.
    definitions.AddMacro({.ShortName = "XQ", .LongName = "Quote<&>", .Length = 5, .Description = "a \"user\" item",
                          .Category = "User", .Kind = mkComposite, .Contents = "%A%"});
    const std::string html = BuildHelpHtml(definitions);
    for (const char* item : {"%FileName%", "%FN%", "%GroupDurationForm%", "%TemplateName%", "%ProgramVersion%"})
        EXPECT_NE(html.find(item), std::string::npos) << item;
    EXPECT_NE(html.find("%Quote&lt;&amp;&gt;%"), std::string::npos);
    EXPECT_NE(html.find("a &quot;user&quot; item"), std::string::npos);
    // The escaped form being present is not enough; the raw name must appear nowhere, or it would
    // be read as a tag.
    EXPECT_EQ(html.find("Quote<&>"), std::string::npos);
    EXPECT_NE(html.find("name=\"start\""), std::string::npos);
    // Item names are not broken across lines in the table.
    EXPECT_NE(html.find("<td nowrap><code>%GroupDurationForm%</code>"), std::string::npos);
}

TEST(HelpWindow, OpensTheManualInABrowser)
{
    TfrmHelp help;
    const QString text = help.Browser()->toPlainText();
    EXPECT_TRUE(text.contains("Getting started"));
    EXPECT_TRUE(text.contains("Every item"));
    // The browser widget must not pass links on to the desktop by itself.
    EXPECT_FALSE(help.Browser()->openExternalLinks());
}

} // namespace
