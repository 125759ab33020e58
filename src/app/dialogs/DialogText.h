// Bytes in edit fields: texts of the core are bytes, fields show QStrings.
// A field that the user has not changed gives back its original bytes, so
// bytes that are not valid UTF-8 survive a dialog that only shows them.
#pragma once

#include <QString>

#include <string>

class QLineEdit;

inline QString BytesToQString(const std::string& bytes)
{
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

inline std::string QStringToBytes(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The bytes a field was filled with and the text it then showed.
struct TShownBytes {
    std::string Bytes;
    QString Shown;

    void Set(const std::string& bytes)
    {
        Bytes = bytes;
        Shown = BytesToQString(bytes);
    }
    // The original bytes while the text is the one shown, else the text's bytes.
    std::string BytesOf(const QString& text) const { return text == Shown ? Bytes : QStringToBytes(text); }
};
