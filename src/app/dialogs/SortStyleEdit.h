// Editing a style in a plain multi-line text dialog, for the dialogs that
// let a style be edited before the style editor is bound in.
#pragma once

#include <string>

class QWidget;

// Shows style for editing; true and the edited text in style when the user
// confirms, false (style unchanged) when the user cancels.
bool EditStyleText(QWidget* parent, std::string& style);
