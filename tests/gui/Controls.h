// A control of a window or dialog found by its object name; a test fails
// (and gets nullptr) when there is none.
#pragma once

#include <QWidget>
#include <gtest/gtest.h>

template <typename T>
T* Control(QWidget& window, const char* name)
{
    T* control = window.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
}
