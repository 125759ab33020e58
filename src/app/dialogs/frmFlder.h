// The insert-files-from-folder dialog: adds the MPEG audio files, playlists
// and catalogues (or all files) of a folder tree to the input list. The logic
// lives in TFolderSelection; this class builds the widgets and wires them.
#pragma once

#include "app/core/FolderSelect.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

struct TAppSettings;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The folder browser: (parent, start folder) -> the picked folder, or an
// empty text when the user cancelled.
using TFolderBrowser = std::function<QString(QWidget* parent, const QString& start)>;
// Replaces the browser (tests answer without blocking); an empty one restores
// QFileDialog::getExistingDirectory. Returns the previous one.
TFolderBrowser SetFolderBrowser(TFolderBrowser browser);

class TfrmFolderSelect : public QDialog {
    Q_OBJECT
public:
    // Reads its options from settings; Insert writes them and LastInputPath
    // back and hands every file found to addFile.
    TfrmFolderSelect(QWidget* parent, TAppSettings& settings, TAddFileCallback addFile);

    void SetFolder(const std::string& folder);

    void btnSelectFolderClick();
    // Insert: a missing folder is reported and the dialog stays open;
    // otherwise the dialog closes and the files are added.
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Copies the controls into the model, computes the enabled states and shows them.
    void UpdateEnabledStates();
    void ReadControls();
    // The type box of a kind the dialog offers (FolderChoices).
    QCheckBox* TypeBox(int kind) const;

    TAppSettings& settings_;
    TAddFileCallback addFile_;
    TFolderSelection selection_;

    QLineEdit* ebSelectedFolder;
    QPushButton* btnSelectFolder;
    QCheckBox* cbInsertSubfolders;
    QRadioButton* rbImportSelectedTypes;
    QCheckBox* cbMPEGAudio;
    QCheckBox* cbWinAmp;
    QCheckBox* cbPLS;
    QCheckBox* cbMPEGData;
    QCheckBox* cbOtherAudio;
    QRadioButton* rbImportAll;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};
