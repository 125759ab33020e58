/*
 * Shows a sort's progress by turning a position into a level and lighting the squares whose level
 * number lies below it. SetLit changes a square's remembered state and its style sheet together,
 * so SortProgress can compare against lit_ alone. The maximum has to be set before positions are
 * reported, as they are scaled by it.
 */
#include "app/dialogs/Sortprog.h"

#include "app/dialogs/ProgressLook.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int SquareSize = 10;
const char* const DarkStyle = "background-color: rgb(192, 192, 192); border: 1px solid black;";
const char* const LitStyle = "background-color: rgb(0, 255, 0); border: 1px solid black;";

} // namespace

TfrmSortProgress::TfrmSortProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmSortProgress");
    SetUpProgressWindow(*this, "Sorting...");

    auto* strip = new QFrame(this);
    strip->setObjectName("Panel1");
    strip->setFrameShape(QFrame::Panel);
    strip->setFrameShadow(QFrame::Sunken);
    auto* row = new QHBoxLayout(strip);
    row->setSpacing(4);
    for (int i = 0; i < SquareCount; ++i) {
        auto* square = new QFrame(strip);
        square->setObjectName(QString("Shape%1").arg(i + 1));
        square->setProperty("level", Levels[static_cast<std::size_t>(i)]);
        square->setFixedSize(SquareSize, SquareSize);
        row->addWidget(square);
        squares_[static_cast<std::size_t>(i)] = square;
        // Comes after the pointer is stored, since SetLit reaches the square through squares_.
        SetLit(i, false);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(strip);
    CentreOnScreen(*this);
}

void TfrmSortProgress::Reset()
{
    // The maximum stays as it was set.
    position_ = 0;
    for (int i = 0; i < SquareCount; ++i)
        SetLit(i, false);
}

// A sort calls this at every step, thousands of times, while the squares
// change a few times: only a square whose state changes gets its new look,
// and the window is painted only when one did.
void TfrmSortProgress::SortProgress(int position)
{
    position_ = position;
    // Scales the position to eight levels: 100 of 200 gives 4.0, which lights levels 1 to 3, the
    // middle five squares. A maximum of zero counts as level 8, which avoids the division.
    const double level = maximum_ == 0 ? 8.0 : 8.0 * position / maximum_;
    bool changed = false;
    for (int i = 0; i < SquareCount; ++i) {
        const bool lit = Levels[static_cast<std::size_t>(i)] < level;
        if (lit != lit_[static_cast<std::size_t>(i)]) {
            SetLit(i, lit);
            changed = true;
        }
    }
    // repaint() draws at once instead of queuing a paint event, so the change shows even while the
    // sort keeps the event loop from running.
    if (changed)
        repaint();
}

void TfrmSortProgress::SetLit(int index, bool lit)
{
    const auto i = static_cast<std::size_t>(index);
    lit_[i] = lit;
    squares_[i]->setStyleSheet(lit ? LitStyle : DarkStyle);
}
