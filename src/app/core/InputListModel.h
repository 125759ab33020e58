// The main window's input list without widgets: the entry names in list
// order, their selection, the focused entry, the duplicate rule of adding,
// Delete with its focus rule, the selection commands and the enabled state of
// the input-list commands. The GUI shows one row per entry, reports the
// user's clicks through SetSelection and SetFocusedRow, and mirrors the
// model's own changes in OnSelectionChanged and OnRowsRemoved.
#pragma once

#include "app/core/InputList.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Enabled state of the input-list commands; "&Add File", "&Add Dir" and
// "&Add new file" are always enabled.
struct TInputCommands {
    bool Remove = false;     // "Remo&ve", "&Remove selected files", "Re&move Sel", "R&emove selection"
    bool SelectAll = false;  // "Se&lect All", "&Select all"
    bool Invert = false;     // "&Invert", "&Invert selection"

    bool operator==(const TInputCommands&) const = default;
};

inline constexpr std::string_view RemoveInputsQuestion = "Are you sure you want to remove selected files from list?";
// The warning that refuses a name the list holds already.
std::string AlreadyInListText(std::string_view name);
// The one warning for several names refused at once: how many, and the first
// few names (one name gets AlreadyInListText).
std::string SkippedInListText(const std::vector<std::string>& names);

class TInputListModel {
public:
    int Count() const { return static_cast<int>(names_.size()); }
    const std::string& Text(int row) const { return names_[static_cast<std::size_t>(row)]; }
    // Every entry with its selection, in list order (what the settings file keeps).
    std::vector<TInputEntry> Entries() const;

    bool Selected(int row) const;
    int SelectedCount() const;
    // One flag per row, 1 for a selected row.
    const std::vector<char>& Selection() const { return selected_; }
    // Takes rows as the whole selection; missing flags count as not selected.
    // Records what the user did: runs no callback.
    void SetSelection(std::vector<char> rows);
    // The focused row (keyboard caret); -1 when there is none.
    int FocusedRow() const { return focused_; }
    void SetFocusedRow(int row);

    // Appends name as it stands, with no duplicate test (the start-up restore).
    void AddEntry(std::string name, bool selected = false);
    // Appends name unless it is empty or the list holds it already; a name
    // already held is refused with the AlreadyInListText warning. Names
    // compare byte for byte, as the file system compares them. Returns whether
    // the name was appended.
    bool AddFile(std::string name);
    // Appends several names (a folder's files, several chosen or dropped
    // files): names held already, also twice in names, are skipped and named
    // in one warning after the rest are appended; onAdded runs between the
    // two (the window shows the new rows). Returns the names appended.
    std::vector<std::string> AddFiles(std::vector<std::string> names,
                                      const std::function<void()>& onAdded = {});
    bool Contains(std::string_view name) const;

    // Delete: asks RemoveInputsQuestion (also when nothing is selected); on Yes
    // removes every selected row, runs OnRowsRemoved, and keeps the focused
    // row's number (the last row when it is now past the end, none when the
    // list is empty). Returns whether the user answered Yes. Only entries go:
    // no file is touched.
    bool DeleteSelected();
    // The selection commands; each runs OnSelectionChanged. The focus stays.
    void SelectAll();
    void RemoveSelection();
    void InvertSelection();

    // The enabling table's input-list rows, from the count and the selection.
    TInputCommands Commands() const;

    // Run after the model changed the selection itself.
    std::function<void()> OnSelectionChanged;
    // Run after Delete with the rows it removed (1 per removed row, numbered
    // as before the removal); the focused row is already updated.
    std::function<void(const std::vector<char>& removed)> OnRowsRemoved;

private:
    std::vector<std::string> names_;
    std::vector<char> selected_;
    // The names of names_, for the duplicate test of large drops. A multiset:
    // a restored list may hold a name twice.
    std::unordered_multiset<std::string> present_;
    int focused_ = -1;
};
