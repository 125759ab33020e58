// A control of a window or dialog found by its object name; a test fails
// (and gets nullptr) when there is none.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// The parent of every timer a test leaves waiting for a modal dialog: they
// all end with the test (main.cpp), so one that never met its dialog cannot
// act on a dialog of a later test.
inline QObject& PendingModalActions()
{
    static QObject* owner = new QObject;
    return *owner;
}

template <typename T>
T* Control(QWidget& window, const char* name)
{
    T* control = window.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}

// The Alt key of a control's text: the letter after its single '&', lower
// case; 0 when there is none.
inline QChar Mnemonic(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return QChar();
}
