// A control of a window or dialog found by its object name; a test fails
// (and gets nullptr) when there is none.
#pragma once

#include <QObject>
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
