// The template editor: one template record on three pages (styles, sorting
// and grouping, files), opened by New, Copy and Edit of the template list.
// Enabling and the closing checks live in app/core/TemplateEditor.
#pragma once

#include "app/core/TemplateEditor.h"
#include "app/core/TemplatePreview.h"
#include "app/dialogs/DialogText.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

struct TAppSettings;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TTemplatePreview;

// Edits a style, true (and style replaced) when the user confirmed.
using TStyleEditFunction = std::function<bool(QWidget* parent, TAppSettings& settings, std::string& style)>;
// Replaces the style editor that the "..." buttons open; an empty one
// restores the real one. Returns the previous one.
TStyleEditFunction SetStyleEditFunction(TStyleEditFunction edit);

class TfrmTmpltEdit : public QDialog {
    Q_OBJECT
public:
    // store is the template store the name is checked against; record is
    // written from the controls only when the user confirms. The preview
    // reads the inputs' records.
    TfrmTmpltEdit(QWidget* parent, TAppSettings& settings, const TTemplateStore& store, TemplateRecord& record,
                  TTemplateEditMode mode, TPreviewInputs inputs = {});

    void ApplyEnabling();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A text field with the record field it shows, its label and its "..." button.
    struct TTextField {
        QLineEdit* Edit;
        std::string TemplateRecord::*Field;
        QLabel* Label;
        QPushButton* Button;
        TShownBytes Shown;
    };

    QLineEdit* AddField(QWidget* page, QGridLayout* grid, int row, const char* name, const char* label,
                        const char* hint, std::string TemplateRecord::*field, const char* buttonName = nullptr,
                        const char* buttonHint = nullptr);
    TTextField& FieldOf(QLineEdit* edit);
    void EditStyleOf(QLineEdit* field);
    void BrowseFile(QLineEdit* field, const QString& title, const QStringList& filters);
    void CheckStyleField(QLineEdit* field);
    void WriteRecord();
    void WriteControlsTo(TemplateRecord& record) const;
    // The template as the controls hold it now.
    TemplateRecord ControlsRecord() const;
    // Enables a field with its label and "..." button.
    void EnableField(QLineEdit* field, bool enabled);

    TAppSettings& settings_;
    const TTemplateStore& store_;
    TemplateRecord& record_;
    TTemplateEditMode mode_;
    std::string startingName_;
    std::vector<TTextField> texts_;
    std::vector<QLineEdit*> styleFields_;
    bool centred_ = false;

    QLineEdit* edTemplateName;
    QCheckBox* cbHdrFtr;
    QCheckBox* cbSortData;
    QCheckBox* cbGroupData;
    QCheckBox* cbRunProgram;
    QCheckBox* cbSortDescending;
    QComboBox* cbValueEscaping;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QTabWidget* tnbTemplateEditor;
    QLineEdit* ebHeaderStyle;
    QLineEdit* ebGroupHeaderStyle;
    QLineEdit* ebBodyStyle;
    QLineEdit* ebGroupFooterStyle;
    QLineEdit* ebFooterStyle;
    QLineEdit* ebSortStyle;
    QLineEdit* ebGroupDataStyle;
    QLineEdit* ebExtension;
    QLineEdit* ebHeaderFile;
    QLineEdit* ebFooterFile;
    QLineEdit* ebProgramFile;
    QLineEdit* ebProgramStyle;
    TTemplatePreview* preview_;
};

// The editor the template list's New, Copy and Edit open: a template editor
// over parent, checking names against store, its preview over what inputs
// gives when it opens.
TTemplateEditor TemplateEditorFor(QWidget* parent, TAppSettings& settings, const TTemplateStore& store,
                                  std::function<TPreviewInputs()> inputs = {});
