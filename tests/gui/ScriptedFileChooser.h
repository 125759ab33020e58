// A file chooser for GUI tests: records each request and answers from a
// queue (empty: the user cancelled). Installs itself for its lifetime.
#pragma once

#include "app/FileDialogs.h"

#include <QString>
#include <QStringList>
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

    void Answer(const QString& fileName) { answers_.push_back({fileName}); }
    // Several names picked at once.
    void Answer(const QStringList& fileNames) { answers_.push_back(fileNames); }

    std::vector<TFileDialogSpec> requests;

private:
    QStringList Choose(const TFileDialogSpec& request)
    {
        requests.push_back(request);
        if (answers_.empty())
            return {};
        QStringList answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    TFileDialogHook previous_;
    std::deque<QStringList> answers_;
};
