// The setup dialog: the program-wide options that have no other home, the
// substitution texts, the text viewer and the overrides of the system's
// number and date formatting. Only "&OK" puts the edits into the settings.
#pragma once

#include "app/core/SetupOptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
struct TAppSettings;

class TfrmSetup : public QDialog {
    Q_OBJECT
public:
    TfrmSetup(TAppSettings& settings, QWidget* parent = nullptr);
    ~TfrmSetup() override;

    // The controls' present values.
    TSetupValues Values() const;
    // Whether the dialog's own hints show (they follow "Show &hints" at once).
    bool HintsShown() const;

    void btnTextViewerClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void accept() override;

private:
    void FormActivate();
    QCheckBox* AddOverride(class QGridLayout* grid, const char* name, const QString& caption,
                           QLineEdit*& field, const QString& fieldHint, int maxLength);

    TAppSettings& settings_;
    QCheckBox* cbShowOutputFile_ = nullptr;
    QCheckBox* cbIgnoreErrors_ = nullptr;
    QCheckBox* cbShowHints_ = nullptr;
    QCheckBox* cbRememberInputList_ = nullptr;
    QComboBox* cmbTagSource_ = nullptr;
    QComboBox* cmbID3v1Encoding_ = nullptr;
    QCheckBox* cbDecimalSeparator_ = nullptr;
    QCheckBox* cbThousandSeparator_ = nullptr;
    QCheckBox* cbShortDateFormat_ = nullptr;
    QCheckBox* cbLongTimeFormat_ = nullptr;
    QCheckBox* cbTimeSeparator_ = nullptr;
    QCheckBox* cbTimeAMString_ = nullptr;
    QCheckBox* cbTimePMString_ = nullptr;
    QLineEdit* ebDecimalSeparator_ = nullptr;
    QLineEdit* ebThousandSeparator_ = nullptr;
    QLineEdit* ebShortDateFormat_ = nullptr;
    QLineEdit* ebLongTimeFormat_ = nullptr;
    QLineEdit* ebTimeSeparator_ = nullptr;
    QLineEdit* ebTimeAMString_ = nullptr;
    QLineEdit* ebTimePMString_ = nullptr;
    QLineEdit* ebUnknownArtist_ = nullptr;
    QLineEdit* ebUnknownTitle_ = nullptr;
    QLineEdit* ebTextViewer_ = nullptr;
};
