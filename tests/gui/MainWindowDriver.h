// The main window as a test drives it: controls found by their object names,
// and the modal dialogs the window opens answered from a timer inside their
// own event loops.
#pragma once

#include "Controls.h"
#include "app/Main.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>


inline QListWidget* InputList(TForm1& w) { return Control<QListWidget>(w, "flbFileList"); }
inline QListWidget* TemplateList(TForm1& w) { return Control<QListWidget>(w, "cbTemplates"); }
inline QLineEdit* OutputField(TForm1& w) { return Control<QLineEdit>(w, "edOutputFile"); }
inline QPushButton* Button(TForm1& w, const char* name) { return Control<QPushButton>(w, name); }
// A menu item: the action that the item shows (and its button, if any, runs).
inline QAction* MenuItem(TForm1& w, const char* name) { return Control<QAction>(w, name); }

// The texts of the input list's rows, top to bottom.
inline QStringList InputTexts(TForm1& w)
{
    QStringList texts;
    for (int row = 0; row < InputList(w)->count(); ++row)
        texts << InputList(w)->item(row)->text();
    return texts;
}

// While it lives, every modal dialog that opens is handed to answer and then
// closed (rejected unless answer closed it).
class ModalAnswers {
public:
    explicit ModalAnswers(std::function<void(QDialog&)> answer) : answer_(std::move(answer))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    int Answered() const { return answered_; }

private:
    void Poll()
    {
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || busy_)
            return;
        busy_ = true;
        ++answered_;
        answer_(*dialog);
        if (dialog && dialog->isVisible())
            dialog->reject();
        busy_ = false;
    }

    std::function<void(QDialog&)> answer_;
    QTimer timer_;
    int answered_ = 0;
    bool busy_ = false;
};
