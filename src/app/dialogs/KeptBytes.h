// A multi-line text box over bytes that need not be UTF-8 (a style of an old
// template written on Windows holds Windows-1252 bytes). Each character shown
// keeps the bytes it stands for; an edit replaces only the characters it
// touches, so bytes the user did not touch come back unchanged, wherever
// else the user typed.
#pragma once

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class QPlainTextEdit;

class TKeptBytes : public QObject {
    Q_OBJECT
public:
    // Follows the edits of box from now on.
    explicit TKeptBytes(QPlainTextEdit* box);

    // Fills the box with bytes: valid UTF-8 sequences show as their
    // characters, every other byte as U+FFFD; CR LF shows as one line break.
    void SetBytes(const std::string& bytes);
    // The bytes of the present text: the kept bytes of untouched characters,
    // UTF-8 for typed ones.
    std::string Bytes() const;

private:
    void Changed(int position, int removed, int added);

    QPlainTextEdit* box_;
    // One entry per UTF-16 unit of the box's text; the second unit of a
    // surrogate pair holds no bytes.
    std::vector<std::string> units_;
    QString text_;  // the text units_ stands for
    bool filling_ = false;
};
