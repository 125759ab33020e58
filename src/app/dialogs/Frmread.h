// The reading window: shown while input entries are read into an audio list.
// Its Cancel button (or Enter, or Escape) only sets a flag that the reading
// callback hands back to the reader.
#pragma once

#include "sonotool/Messages.h"
#include "templates/Progress.h"

#include <QDialog>

#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmMp3Read : public QDialog, public TReadProgress {
    Q_OBJECT
public:
    explicit TfrmMp3Read(QWidget* parent = nullptr);

    void Show() override { show(); }
    void Repaint() override { repaint(); }
    void Close() override { close(); }
    void ClearCancel() override { cancelled_ = false; }
    bool Cancelled() const override { return cancelled_; }
    bool ReadProgress(const std::string& inputItem, const std::string& fileName, int position,
                      int maximum) override;
    void SetEntry(int number, int count) override;

    void btnCancelClick() { cancelled_ = true; }

protected:
    void reject() override { btnCancelClick(); }

private:
    QLabel* Label1;
    QLabel* lblInputFileName;
    QLabel* lblMp3FileName;
    QLabel* lblEntry;  // "File 734 of 1,997"
    QProgressBar* Gauge;
    QPushButton* btnCancel;
    bool cancelled_ = false;
    // Names and gauge change at about the pace the window is repainted:
    // laying the labels out again for every file costs more than reading it.
    // A record is reported twice in a row (by itself, then by its playlist or
    // catalogue); once one report is shown, the next one of the same record
    // is shown too, so that the window shows where the list stands.
    TMessagePace shownPace_{std::chrono::milliseconds(15)};
    std::string shownFile_;
};
