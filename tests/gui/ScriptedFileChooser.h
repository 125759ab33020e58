// A file chooser for GUI tests: records each request and answers from a
// queue (empty: the user cancelled). Installs itself for its lifetime.
#pragma once

#include "app/FileDialogs.h"

#include <QString>
#include <deque>
#include <vector>

class ScriptedFileChooser {
public:
    ScriptedFileChooser()
        : previous_(SetFileDialogHook([this](const TFileDialogSpec& request) { return Choose(request); }))
    {
    }
    ~ScriptedFileChooser() { SetFileDialogHook(previous_); }
    ScriptedFileChooser(const ScriptedFileChooser&) = delete;
    ScriptedFileChooser& operator=(const ScriptedFileChooser&) = delete;

    void Answer(const QString& fileName) { answers_.push_back(fileName); }

    std::vector<TFileDialogSpec> requests;

private:
    QString Choose(const TFileDialogSpec& request)
    {
        requests.push_back(request);
        if (answers_.empty())
            return {};
        QString answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    TFileDialogHook previous_;
    std::deque<QString> answers_;
};
