// The sorting window: fifteen squares in a row that light up from the middle
// outward as the sort advances. It has no Cancel.
#pragma once

#include "templates/Progress.h"

#include <QDialog>

#include <array>

class QFrame;

class TfrmSortProgress : public QDialog, public TSortProgress {
    Q_OBJECT
public:
    static constexpr int SquareCount = 15;
    // Level number of each square, left to right.
    static constexpr std::array<int, SquareCount> Levels{8, 7, 6, 5, 4, 3, 2, 1, 2, 3, 4, 5, 6, 7, 8};

    explicit TfrmSortProgress(QWidget* parent = nullptr);

    void SetMaximum(int maximum) override { maximum_ = maximum; }
    void Reset() override;
    void Show() override { show(); }
    void Close() override { close(); }
    void SortProgress(int position) override;

    int Position() const { return position_; }
    bool SquareLit(int index) const { return lit_.at(static_cast<std::size_t>(index)); }

private:
    void SetLit(int index, bool lit);

    std::array<QFrame*, SquareCount> squares_{};
    std::array<bool, SquareCount> lit_{};
    int maximum_ = 0;
    int position_ = 0;
};
