// The generation window: shown while documents are made and while a list is
// exported. Its Cancel button (or Enter, or Escape) only sets a flag that the
// work reads. The gauge and the record's name are asked for once a record;
// they are shown at most about 60 times a second (painting them for every
// record took longer than writing the document).
#pragma once

#include "sonotool/Messages.h"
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
    void Show() override;
    void Hide() override { hide(); }
    void Repaint() override;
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

    // The gauge position and record name asked for, shown by ShowAskedFor.
    void ShowAskedFor();
    int position_ = 0;
    std::string fileText_;
    bool asked_ = false;  // something asked for is not shown yet
    TMessagePace shownPace_{std::chrono::milliseconds(15)};
};
