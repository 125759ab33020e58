/*
 * Keeps the rows of the input list as parallel vectors of names and selection flags, with a lookup
 * of the names beside them for finding duplicates. Whatever adds or removes a row has to change
 * all three together. Selection flags are held as exactly 0 or 1, because the selected rows are
 * counted by comparing with 1.
 */
#include "app/core/InputListModel.h"

#include "sonotool/Messages.h"

#include <algorithm>

std::string AlreadyInListText(std::string_view name)
{
    return "File: \"" + std::string(name) + "\" already in list.\r\nIt will not be appended.";
}

// Names at most five files to keep the message short: seven names give five lines and "... and 2
// more." A single name gets the singular text instead.
std::string SkippedInListText(const std::vector<std::string>& names)
{
    if (names.size() == 1)
        return AlreadyInListText(names.front());
    constexpr std::size_t kNamed = 5;
    std::string text = std::to_string(names.size()) + " files are already in list.\r\nThey will not be appended:";
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i)
        text += "\r\n" + names[i];
    if (names.size() > kNamed)
        text += "\r\n... and " + std::to_string(names.size() - kNamed) + " more.";
    return text;
}

std::vector<TInputEntry> TInputListModel::Entries() const
{
    std::vector<TInputEntry> entries;
    entries.reserve(names_.size());
    for (std::size_t row = 0; row < names_.size(); ++row)
        entries.push_back({names_[row], selected_[row] != 0});
    return entries;
}

bool TInputListModel::Selected(int row) const
{
    return row >= 0 && row < Count() && selected_[static_cast<std::size_t>(row)] != 0;
}

int TInputListModel::SelectedCount() const
{
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), 1));
}

void TInputListModel::SetSelection(std::vector<char> rows)
{
    // Fits the flags to the rows: with three names, {5, 0} becomes {1, 0, 0}, and surplus flags
    // are cut off. OnSelectionChanged is not called here.
    rows.resize(names_.size(), 0);
    for (char& row : rows)
        row = row ? 1 : 0;
    selected_ = std::move(rows);
}

void TInputListModel::SetFocusedRow(int row)
{
    // A row outside the list means no focus, stored as -1.
    focused_ = (row >= 0 && row < Count()) ? row : -1;
}

// Does not look for duplicates; AddFile and AddFiles do that before they call it.
void TInputListModel::AddEntry(std::string name, bool selected)
{
    // Must come before the push_back, which moves the name away.
    present_.insert(name);
    names_.push_back(std::move(name));
    selected_.push_back(selected ? 1 : 0);
}

bool TInputListModel::Contains(std::string_view name) const
{
    return present_.find(std::string(name)) != present_.end();
}

bool TInputListModel::AddFile(std::string name)
{
    if (name.empty())
        return false;
    if (Contains(name)) {
        ShowMessage(TMsgKind::Warning, TMsgButtons::OK, AlreadyInListText(name));
        return false;
    }
    AddEntry(std::move(name));
    return true;
}

std::vector<std::string> TInputListModel::AddFiles(std::vector<std::string> names,
                                                   const std::function<void()>& onAdded)
{
    std::vector<std::string> added;
    std::vector<std::string> skipped;
    for (std::string& name : names) {
        if (name.empty())
            continue;
        if (Contains(name)) {
            skipped.push_back(std::move(name));
            continue;
        }
        // Enters the name into the lookup at once, so a name given twice in the same batch is
        // skipped the second time.
        AddEntry(name);
        added.push_back(std::move(name));
    }
    // Runs before the message, and also when nothing was added, so the caller can show the new
    // rows before the user has to answer.
    if (onAdded)
        onAdded();
    if (!skipped.empty())
        ShowMessage(TMsgKind::Warning, TMsgButtons::OK, SkippedInListText(skipped));
    return added;
}

bool TInputListModel::DeleteSelected()
{
    if (ShowMessage(TMsgKind::Confirmation, TMsgButtons::YesNo, std::string(RemoveInputsQuestion)) != TMsgAnswer::Yes)
        return false;
    // Copied because the flags are reset below, while OnRowsRemoved needs them by the old row
    // numbers.
    const std::vector<char> removed = selected_;
    // One pass that keeps the unselected rows in order.
    std::size_t kept = 0;
    for (std::size_t row = 0; row < names_.size(); ++row) {
        if (removed[row]) {
            // Erasing by iterator takes out one occurrence, not every equal name.
            present_.erase(present_.find(names_[row]));
            continue;
        }
        // With A, B, C and B selected, C moves from row 2 to row 1 and kept ends at 2. The test
        // avoids moving a string onto itself.
        if (kept != row)
            names_[kept] = std::move(names_[row]);
        ++kept;
    }
    names_.resize(kept);
    selected_.assign(kept, 0);
    // The focus keeps its row number, not its entry. Row 4 becomes 2 when three rows are left, and
    // -1 when the list is empty.
    if (focused_ >= Count())
        focused_ = Count() - 1;
    if (OnRowsRemoved)
        OnRowsRemoved(removed);
    return true;
}

void TInputListModel::SelectAll()
{
    selected_.assign(names_.size(), 1);
    if (OnSelectionChanged)
        OnSelectionChanged();
}

void TInputListModel::RemoveSelection()
{
    selected_.assign(names_.size(), 0);
    if (OnSelectionChanged)
        OnSelectionChanged();
}

void TInputListModel::InvertSelection()
{
    for (char& row : selected_)
        row = !row;
    if (OnSelectionChanged)
        OnSelectionChanged();
}

TInputCommands TInputListModel::Commands() const
{
    TInputCommands c;
    const int selected = SelectedCount();
    c.Remove = selected > 0;
    // Off when every row is already selected, as it would change nothing.
    c.SelectAll = Count() > 0 && selected < Count();
    c.Invert = Count() > 0;
    return c;
}
