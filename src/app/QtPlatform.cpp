#include "app/QtPlatform.h"

#include "app/LocalText.h"
#include <QApplication>
#include <QPushButton>
#include <QMessageBox>
#include <QString>

TMsgAnswer TQtMessageSink::Show(TMsgKind kind, TMsgButtons buttons, const std::string& text)
{
    QMessageBox box(parent_);
    QAbstractButton* ignoreAll = nullptr;
    QAbstractButton* saveAs = nullptr;
    box.setWindowTitle("Tracklore");
    box.setText(FromLocal(text).replace("\r\n", "\n"));
    switch (kind) {
    case TMsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMsgKind::Error: box.setIcon(QMessageBox::Critical); break;
    case TMsgKind::Information: box.setIcon(QMessageBox::Information); break;
    case TMsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case TMsgButtons::OK:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case TMsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case TMsgButtons::CancelRetryIgnore:
    case TMsgButtons::CancelRetryIgnoreAll:
        box.setStandardButtons(QMessageBox::Cancel | QMessageBox::Retry | QMessageBox::Ignore);
        if (buttons == TMsgButtons::CancelRetryIgnoreAll)
            ignoreAll = box.addButton("Ignore &All", QMessageBox::AcceptRole);
        box.setEscapeButton(QMessageBox::Cancel);
        // Enter goes on rather than repeating the step that failed.
        box.setDefaultButton(QMessageBox::Ignore);
        break;
    case TMsgButtons::RetrySaveAsDiscard:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Discard);
        saveAs = box.addButton("&Save As...", QMessageBox::AcceptRole);
        box.button(QMessageBox::Discard)->setText("&Quit Without Saving");
        box.setDefaultButton(QMessageBox::Retry);
        break;
    }
    const int result = box.exec();
    if (ignoreAll && box.clickedButton() == ignoreAll)
        return TMsgAnswer::IgnoreAll;
    if (saveAs && box.clickedButton() == saveAs)
        return TMsgAnswer::SaveAs;
    switch (result) {
    case QMessageBox::Yes: return TMsgAnswer::Yes;
    case QMessageBox::No: return TMsgAnswer::No;
    case QMessageBox::Retry: return TMsgAnswer::Retry;
    case QMessageBox::Ignore: return TMsgAnswer::Ignore;
    case QMessageBox::Cancel: return TMsgAnswer::Cancel;
    case QMessageBox::Ok: return TMsgAnswer::OK;
    case QMessageBox::Discard: return TMsgAnswer::Discard;
    default:
        // Closing the box counts as its most cautious answer; for a failed
        // save that is asking again, since going on would lose the changes.
        return buttons == TMsgButtons::YesNo                ? TMsgAnswer::No
               : buttons == TMsgButtons::OK                 ? TMsgAnswer::OK
               : buttons == TMsgButtons::RetrySaveAsDiscard ? TMsgAnswer::Retry
                                                            : TMsgAnswer::Cancel;
    }
}

TQtMessageSink& QtMessageSink()
{
    static TQtMessageSink sink;
    return sink;
}

void KeepWindowsAlive()
{
    // About 60 times a second: a repaint and a click on Cancel still come at
    // once, and a read of thousands of files spends little of its time
    // polling the window system.
    static TMessagePace pace(std::chrono::milliseconds(15));
    if (pace.Due())
        QCoreApplication::processEvents();
}

void InstallQtPlatform()
{
    SetProcessMessagesHook(&KeepWindowsAlive);
    SetMessageSink(&QtMessageSink());
    SetBeepHook([] { QApplication::beep(); });
}
