// The help window: the program's manual in a text browser, opened at a topic.
#pragma once

#include <QDialog>

class QTextBrowser;

class TfrmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHelp(QWidget* parent = nullptr);
    // Shows the section of the manual with that anchor (HelpTopic).
    void ShowTopic(const QString& anchor);
    QTextBrowser* Browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};

// Opens the one help window of the program at a topic (creating it on first use).
void ShowHelp(QWidget* parent, const char* topic);
