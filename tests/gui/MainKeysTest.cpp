// The main window from the keyboard: the quit and help keys, the menus'
// accelerators, and no Alt key shared between a menu and a control.
#include "Controls.h"
#include "MainWindowDriver.h"
#include "ScriptedFileChooser.h"
#include "support/ScriptedMessages.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MainKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &w && top->isVisible())
                top->close();
    }
    QMenu* Menu(const char* name) { return Control<QMenu>(w, name); }

    ScriptedMessages messages;
    TForm1 w;
};
} // namespace

// Each menu title opens with Alt and its letter, and no button, group box or
// label of the window claims the same letter (a shared key only moves the
// focus between its owners).
TEST_F(MainKeys, MenuAcceleratorsAreUniqueAndOpenTheirMenus)
{
    QList<QChar> controls;
    for (auto* button : w.findChildren<QAbstractButton*>())
        controls << Mnemonic(button->text());
    for (auto* box : w.findChildren<QGroupBox*>())
        controls << Mnemonic(box->title());
    for (auto* label : w.findChildren<QLabel*>())
        if (label->buddy())
            controls << Mnemonic(label->text());
    QList<QChar> menus;
    for (QAction* top : w.menuBar()->actions()) {
        const QChar key = Mnemonic(top->text());
        SCOPED_TRACE(top->text().toStdString());
        ASSERT_FALSE(key.isNull()) << "a menu without an accelerator";
        EXPECT_FALSE(controls.contains(key));
        EXPECT_FALSE(menus.contains(key));
        menus << key;
    }
}

class MainMenuKeys : public MainKeys, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainMenuKeys, AltAndTheLetterOpenTheMenu)
{
    QMenu* menu = Menu(GetParam());
    menu->setEnabled(true);  // Run waits for selected inputs and templates
    const QChar key = Mnemonic(menu->title());
    QTest::keyClick(&w, static_cast<Qt::Key>(key.toUpper().unicode()), Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 1000));
    menu->close();
}

INSTANTIATE_TEST_SUITE_P(Menus, MainMenuKeys,
                         ::testing::Values("miFile", "miInputFiles", "miTemplates", "miRun", "miHelp"),
                         [](const auto& row) { return std::string(row.param); });

// An item of an opened menu runs on its letter: Alt+U, then A, adds files.
TEST_F(MainKeys, MenuItemRunsOnItsLetter)
{
    ScriptedFileChooser files;
    QTest::keyClick(&w, Qt::Key_U, Qt::AltModifier);
    QMenu* menu = Menu("miInputFiles");
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 1000));
    QTest::keyClick(menu, Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([&] { return files.requests.size() == 1; }, 1000));
}

struct QuitKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class MainQuitKeys : public MainKeys, public ::testing::WithParamInterface<QuitKey> {};

// Alt+X (shown beside File > Exit) and Ctrl+Q close the window; they do not
// stop at moving the focus to the Exit button.
TEST_P(MainQuitKeys, CloseTheWindow)
{
    QTest::keyClick(&w, GetParam().key, GetParam().modifiers);
    EXPECT_FALSE(w.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Keys, MainQuitKeys,
                         ::testing::Values(QuitKey{"AltX", Qt::Key_X, Qt::AltModifier},
                                           QuitKey{"CtrlQ", Qt::Key_Q, Qt::ControlModifier}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MainKeys, F1OpensTheHelp)
{
    QTest::keyClick(&w, Qt::Key_F1);
    bool shown = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        shown = shown || (top != &w && top->isVisible() && top->objectName() == "frmHelp");
    EXPECT_TRUE(shown);
}

// Every button's Alt key is its own and presses it: no two controls and no
// control and menu share a letter.
TEST_F(MainKeys, EveryButtonHasItsOwnAltKeyThatPressesIt)
{
    QList<QChar> taken;
    for (QAction* top : w.menuBar()->actions())
        taken << Mnemonic(top->text());
    for (auto* box : w.findChildren<QGroupBox*>())
        if (!Mnemonic(box->title()).isNull())
            taken << Mnemonic(box->title());
    int pressed = 0;
    for (auto* button : w.findChildren<QAbstractButton*>()) {
        const QChar key = Mnemonic(button->text());
        if (key.isNull())
            continue;
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_FALSE(taken.contains(key)) << "Alt+" << key.toLatin1() << " is shared";
        taken << key;
        // The button's command would open dialogs: count the click instead.
        QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
        button->setEnabled(true);
        int clicks = 0;
        QObject::connect(button, &QAbstractButton::clicked, [&] { ++clicks; });
        QTest::keyClick(&w, static_cast<Qt::Key>(key.toUpper().unicode()), Qt::AltModifier);
        // A mnemonic animates the press: the click follows a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 1000)) << "Alt+" << key.toLatin1();
        pressed += clicks;
    }
    EXPECT_EQ(pressed, 14);  // every button but Help (F1) and Exit (Alt+X)
}
