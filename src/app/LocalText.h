// Texts between Qt and the core: the core keeps 8-bit texts in the local
// encoding, so a file name keeps its bytes both ways.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

inline std::string ToLocal(const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

inline QString FromLocal(std::string_view text)
{
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}
