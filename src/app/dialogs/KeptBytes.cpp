/*
 * Keeps the text shown in a box and the bytes behind it in step, one byte string per UTF-16 unit.
 * SetBytes splits the bytes into characters and fills both sides; after that the document's
 * contentsChange signal brings each edit to Changed, which replaces the matching span of units_,
 * and Bytes joins what is left. Positions in text_ serve as indexes into units_, so the two must
 * change together.
 */
#include "app/dialogs/KeptBytes.h"

#include "text/Utf8.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>

namespace {

// The result has as many entries as text has units: a letter followed by an emoji gives three
// entries, of 1, 4 and 0 bytes.
std::vector<std::string> UnitsOf(const QString& text)
{
    std::vector<std::string> units;
    units.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QByteArray utf8 = text.mid(i, pair ? 2 : 1).toUtf8();
        units.emplace_back(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        if (pair) {
            units.emplace_back();
            ++i;
        }
    }
    return units;
}

} // namespace

TKeptBytes::TKeptBytes(QPlainTextEdit* box) : QObject(box), box_(box)
{
    connect(box->document(), &QTextDocument::contentsChange, this, &TKeptBytes::Changed);
}

void TKeptBytes::SetBytes(const std::string& bytes)
{
    std::vector<std::string> units;
    QString text;
    for (std::size_t at = 0; at < bytes.size();) {
        if (bytes.compare(at, 2, "\r\n") == 0) {
            units.emplace_back("\r\n");
            text += QChar('\n');
            at += 2;
            continue;
        }
        const std::string_view character = FirstCharacter(std::string_view(bytes).substr(at));
        // A single byte of 0x80 or more is no UTF-8 character by itself. Such a byte, 0xE9 for
        // example, shows as U+FFFD while units keeps the 0xE9 that Bytes gives back.
        const bool valid = character.size() > 1 || static_cast<unsigned char>(character.front()) < 0x80;
        const QString shown = valid ? QString::fromUtf8(character.data(), static_cast<qsizetype>(character.size()))
                                    : QString(QChar::ReplacementCharacter);
        units.emplace_back(character);
        if (shown.size() == 2)
            units.emplace_back();
        text += shown;
        at += character.size();
    }
    // setPlainText fires contentsChange while units_ still describes the old text, so Changed has
    // to ignore that report.
    filling_ = true;
    box_->setPlainText(text);
    filling_ = false;
    units_ = std::move(units);
    text_ = box_->toPlainText();
}

std::string TKeptBytes::Bytes() const
{
    std::string bytes;
    for (const std::string& unit : units_)
        bytes += unit;
    return bytes;
}

void TKeptBytes::Changed(int position, int removed, int added)
{
    if (filling_)
        return;
    const QString text = box_->toPlainText();
    const auto from = static_cast<qsizetype>(position);
    // The document reports a change of its whole text now and then (a first
    // layout, a change of format); the report is trusted only where it
    // explains the new text, else the edit is the span between the longest
    // common start and end of the two texts.
    qsizetype start = from;
    qsizetype oldEnd = from + removed;
    qsizetype newEnd = from + added;
    // Typing X into "abc" at 2 reports removed 0, added 1: 3 - 0 + 1 is the new length 4, and "ab"
    // and "c" match on either side.
    const bool explained = from >= 0 && oldEnd <= text_.size() && newEnd <= text.size() &&
                           text_.size() - removed + added == text.size() &&
                           QStringView(text_).left(from) == QStringView(text).left(from) &&
                           QStringView(text_).mid(oldEnd) == QStringView(text).mid(newEnd);
    if (!explained) {
        start = 0;
        const qsizetype shorter = std::min(text_.size(), text.size());
        while (start < shorter && text_[start] == text[start])
            ++start;
        qsizetype tail = 0;
        // The limit shorter - start keeps the common end from overlapping the common start: "aa"
        // to "aaa" gives start 2 and tail 0, so one unit is inserted at 2.
        while (tail < shorter - start && text_[text_.size() - 1 - tail] == text[text.size() - 1 - tail])
            ++tail;
        oldEnd = text_.size() - tail;
        newEnd = text.size() - tail;
    }
    // An edit that splits a surrogate pair takes the whole pair.
    if (start > 0 && start < text.size() && text[start].isLowSurrogate())
        --start;
    std::vector<std::string> inserted = UnitsOf(text.mid(start, newEnd - start));
    units_.erase(units_.begin() + start, units_.begin() + std::min<qsizetype>(oldEnd, units_.size()));
    units_.insert(units_.begin() + start, inserted.begin(), inserted.end());
    text_ = text;
}
