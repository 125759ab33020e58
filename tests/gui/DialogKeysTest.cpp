// The dialogs from the keyboard: every Alt key of what a dialog shows at one
// time belongs to one control, so the key acts instead of moving the focus
// between the controls that share it.
#include "Controls.h"
#include "app/core/AppSettings.h"
#include "app/dialogs/Export.h"
#include "app/dialogs/Setup.h"
#include "app/dialogs/Tmplt.h"
#include "sonotool/lists/MPEGAudioList.h"
#include "support/ScriptedMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {


// Every control of dialog that shows now, with its Alt key: buttons, check
// boxes, labels with a buddy, group box titles and tab titles.
std::vector<std::pair<QChar, QString>> ShownKeys(QWidget& dialog)
{
    // A list rather than a map, so that two controls with the same key both stay in it for the
    // caller to compare.
    std::vector<std::pair<QChar, QString>> keys;
    auto add = [&keys](const QString& text) {
        if (const QChar key = Mnemonic(text); !key.isNull())
            keys.emplace_back(key, text);
    };
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // Asks about visibility relative to the dialog, which leaves out controls on tab pages
        // that are not current and in hidden groups. Their keys may repeat those shown.
        if (!w->isVisibleTo(&dialog))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            add(button->text());
        else if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy())
            add(label->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            add(group->title());
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
    }
    return keys;
}

// The first control with a key becomes its owner. emplace does not replace an entry, so for
// "&Sort" followed by "&Style" the second call gives added == false and at still names "&Sort";
// the message can quote both.
void ExpectOneControlPerKey(QWidget& dialog, const char* shown)
{
    std::map<QChar, QString> owner;
    for (const auto& [key, text] : ShownKeys(dialog)) {
        const auto [at, added] = owner.emplace(key, text);
        EXPECT_TRUE(added) << shown << ": Alt+" << key.toLatin1() << " is \"" << at->second.toStdString()
                           << "\" and \"" << text.toStdString() << "\"";
    }
}

template <class Dialog>
void Show(Dialog& dialog)
{
    // Alt keys reach a control only in the active window, so being shown is not enough. A failed
    // wait ends this function alone; the calling test goes on.
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

class DialogKeys : public ::testing::Test {
protected:
    ScriptedMessages messages;
    TAppSettings settings;
};

TEST_F(DialogKeys, SetupHasOneControlPerKeyAndAltOConfirms)
{
    TfrmSetup dialog(settings);
    Show(dialog);
    ExpectOneControlPerKey(dialog, "Setup");
    QTest::keyClick(&dialog, Qt::Key_O, Qt::AltModifier);
    // A button pressed by its Alt key is clicked with a short animation, so the dialog closes some
    // time after keyClick returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 1000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(DialogKeys, ExportHasOneControlPerKeyForEveryType)
{
    // The loader is never needed, as nothing is exported here; it only fills the constructor's
    // argument.
    TfrmExport dialog(settings, [](TMPEGAudioList&, TReadProgress&) { return false; });
    Show(dialog);
    for (int type : {0, 1, 2}) {
        auto* box = Control<QComboBox>(dialog, "cbExportFileType");
        box->setCurrentIndex(type);
        // setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so the
        // signal is sent by hand. Each type can show other controls and is checked separately.
        emit box->activated(type);
        ExpectOneControlPerKey(dialog, "Export");
    }
    QTest::keyClick(&dialog, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>(dialog, "ebExportFileName"));
}

TEST_F(DialogKeys, TheTemplateEditorHasOneControlPerKeyOnEveryPage)
{
    TTemplateStore store;
    TemplateRecord record;
    record.Name = "Mine";
    TfrmTmpltEdit dialog(nullptr, settings, store, record, TTemplateEditMode::Edit);
    Show(dialog);
    auto* pages = Control<QTabWidget>(dialog, "tnbTemplateEditor");
    // Only the current page's controls count as shown, while the tab titles show on every page, so
    // each page is checked against the tabs too.
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        ExpectOneControlPerKey(dialog, pages->tabText(page).toUtf8().constData());
    }
    // On the Files page Alt+S still reaches "&Sort data".
    auto* sort = Control<QCheckBox>(dialog, "cbSortData");
    // Compared with the state before the key, so the test does not depend on how the record sets
    // the box.
    const bool before = sort->isChecked();
    QTest::keyClick(&dialog, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sort->isChecked() != before; }, 1000));
}

} // namespace
