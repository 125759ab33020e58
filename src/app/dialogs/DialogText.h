// Bytes in edit fields: texts of the core are bytes, fields show QStrings.
// A field that the user has not changed gives back its original bytes, so
// bytes that are not valid UTF-8 survive a dialog that only shows them. The
// conversions themselves live in LocalText.h, shared with the main window.
#pragma once

#include "app/LocalText.h"

#include <QString>

#include <string>

inline QString BytesToQString(const std::string& bytes) { return FromLocal(bytes); }

inline std::string QStringToBytes(const QString& text) { return ToLocal(text); }
