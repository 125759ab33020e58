// Names and texts between Qt and the core. The core keeps them as bytes; Qt
// shows QStrings. Bytes that are not valid UTF-8 (a Latin-1 "caf\xE9.mp3"
// from an old disc) do not survive a round trip through a QString, so
// whatever shows a name keeps its bytes beside the shown text and gives them
// back while that text is unchanged. Only a typed or picked name is
// converted to bytes, once, with QFile::encodeName.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QLineEdit>
#include <QString>
#include <QVariant>

#include <string>
#include <string_view>

inline std::string ToLocal(const QString& text)
{
    const QByteArray bytes = QFile::encodeName(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QString FromLocal(std::string_view text)
{
    return QFile::decodeName(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

// The bytes a control was filled with and the text it then showed.
struct TShownBytes {
    std::string Bytes;
    QString Shown;

    void Set(const std::string& bytes)
    {
        Bytes = bytes;
        Shown = FromLocal(bytes);
    }
    // The original bytes while the text is the one shown, else the text's bytes.
    std::string BytesOf(const QString& text) const { return text == Shown ? Bytes : ToLocal(text); }
};

// A line edit that shows a name; the name's bytes ride along as a property
// of the field, so no owner has to keep them in step.
inline constexpr char NameBytesProperty[] = "tracklore_nameBytes";

inline void SetShownName(QLineEdit& field, const std::string& bytes)
{
    field.setProperty(NameBytesProperty, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    field.setText(FromLocal(bytes));
}

inline std::string ShownName(const QLineEdit& field)
{
    const QByteArray bytes = field.property(NameBytesProperty).toByteArray();
    TShownBytes shown;
    shown.Set(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return shown.BytesOf(field.text());
}
