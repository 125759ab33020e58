// The export dialog: writes the selected input entries to a data catalogue,
// an M3U or a PLS playlist. The rules and the run live in app/core/ExportRun;
// the dialog shows the options and hands them over.
#pragma once

#include "app/core/ExportRun.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct TAppSettings;

class TfrmExport : public QDialog {
    Q_OBJECT
public:
    // progress: the windows shown while reading, sorting and writing; nullptr
    // gives the program's progress windows, stacked above this dialog.
    TfrmExport(TAppSettings& settings, TInputLoader load, TProgressFactory* progress = nullptr,
               QWidget* parent = nullptr);
    ~TfrmExport() override;

    // Replaces the editor that "Edit..." opens on the sort style: gets the
    // text, returns true with the edited text when the user confirms.
    void SetStyleEditor(std::function<bool(QWidget*, std::string&)> editor) { styleEditor_ = std::move(editor); }

    // The controls' present values.
    TExportOptions Options() const;

    void cbExportFileTypeChange();
    void SortEnabling();
    void ebExportFileNameChange();
    void btnBrowseClick();
    void btnSortClick();
    void btnExportClick();

private:
    void FormActivate();

    TAppSettings& settings_;
    TInputLoader load_;
    std::unique_ptr<TProgressFactory> ownProgress_;
    TProgressFactory* progress_;
    std::function<bool(QWidget*, std::string&)> styleEditor_;

    QComboBox* cbExportFileType_ = nullptr;
    QLineEdit* ebExportFileName_ = nullptr;
    QCheckBox* cbRelativePath_ = nullptr;
    QCheckBox* cbExportValid_ = nullptr;
    QRadioButton* rbAppendToExistingFile_ = nullptr;
    QRadioButton* rbOverwriteExistingFile_ = nullptr;
    QCheckBox* cbSortData_ = nullptr;
    QGroupBox* gbSort_ = nullptr;
    QLineEdit* ebSortStyle_ = nullptr;
    QCheckBox* cbSortDescending_ = nullptr;
    QGroupBox* gbCatalogue_ = nullptr;
    QLineEdit* ebCatalogueTitle_ = nullptr;
    QLineEdit* ebCatalogueVolumeLabel_ = nullptr;
    QCheckBox* cbCatalogueCompatible_ = nullptr;
    QPushButton* btnExport_ = nullptr;
};
