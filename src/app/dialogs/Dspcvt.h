// The generation window: shown while documents are made and while a list is
// exported. Its Cancel button (or Enter, or Escape) only sets a flag that the
// work reads.
#pragma once

#include "templates/Progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmDisplayCvt : public QDialog, public TConvertProgress {
    Q_OBJECT
public:
    explicit TfrmDisplayCvt(QWidget* parent = nullptr);

    void SetCaption(const std::string& caption) override;
    void SetOutputFile(const std::string& fileName) override;
    void SetMaximum(int maximum) override;
    void SetPosition(int position) override;
    void SetFileText(const std::string& fileName) override;
    void Show() override { show(); }
    void Hide() override { hide(); }
    void Repaint() override { repaint(); }
    void ClearCancel() override { cancelled_ = false; }
    bool Cancelled() const override { return cancelled_; }
    bool SaveProgress(const std::string& fileName, int position) override;

    void btnCancelClick() { cancelled_ = true; }

protected:
    // Escape presses Cancel; the window stays open.
    void reject() override { btnCancelClick(); }

private:
    QLabel* Label2;
    QLabel* lblOutputfileName;
    QProgressBar* Gauge;
    QLabel* lblMp3FileName;
    QPushButton* btnCancel;
    bool cancelled_ = false;
};
