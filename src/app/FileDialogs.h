// The one seam through which dialogs ask for a file name, so that tests can
// answer without a window: a dialog fills a request, the installed chooser
// answers it (QFileDialog by default).
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

struct TFileRequest {
    enum class TMode { OpenExisting, Save };
    TMode Mode = TMode::OpenExisting;
    QString Title;
    QString Start;            // the present name, or a folder
    QStringList Filters;      // "Name (*.ext)" entries, the first one selected
    QString DefaultSuffix;    // added to a saved name typed without extension
};

class TFileChooser {
public:
    virtual ~TFileChooser() = default;
    // The chosen file's full name; empty when the user cancelled.
    virtual QString Choose(QWidget* parent, const TFileRequest& request) = 0;
};

// Installs the program-wide chooser and returns the previous one (nullptr:
// the QFileDialog chooser).
TFileChooser* SetFileChooser(TFileChooser* chooser);
QString ChooseFile(QWidget* parent, const TFileRequest& request);
