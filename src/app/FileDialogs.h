// The one seam for open and save file dialogs: the program asks through
// GetFileName, and tests install a hook that answers (and sees what was
// asked) instead of a dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct TFileDialogSpec {
    enum class Mode { Open, Save };
    Mode DialogMode = Mode::Open;
    QString Title;
    QStringList Filters;      // "Tracklore Templates (*.tlt)", ...
    QString FileName;         // preset name
    QString Directory;        // folder shown first when no name is preset
    QString SelectedFilter;   // the filter selected first (default: the first)
    QString DefaultSuffix;    // given to a name typed without extension
    bool ConfirmOverwrite = false;
    bool PromptCreate = false;  // ask before a save names a file that does not exist
    bool Multiple = false;      // an open dialog that picks several existing files
};

// Answers a dialog instead of showing it: the chosen names (one unless
// Multiple), empty for Cancel.
using TFileDialogHook = std::function<QStringList(const TFileDialogSpec&)>;
// Installs hook (empty: real dialogs) and returns the previous one.
TFileDialogHook SetFileDialogHook(TFileDialogHook hook);

// Shows the dialog (or asks the hook) and returns the chosen name, empty when
// cancelled; a name whose last component has no extension gets DefaultSuffix.
// With PromptCreate, a name of a missing file is confirmed through
// the message seam; No counts as Cancel.
// chosenFilter, when given, receives the filter selected when the dialog
// closed (a hook leaves SelectedFilter).
QString GetFileName(QWidget* parent, const TFileDialogSpec& spec, QString* chosenFilter = nullptr);

// The open dialog with Multiple set: every chosen name, empty when cancelled.
QStringList GetFileNames(QWidget* parent, const TFileDialogSpec& spec, QString* chosenFilter = nullptr);

// The text of that confirmation.
QString CreateFilePrompt(const QString& fileName);
