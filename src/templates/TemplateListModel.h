// The main window's template list without widgets: the template store, one
// row per template in store order (row i is store entry i), the row
// selection, the focused row, the enabled state of the template commands,
// and the New, Copy, Edit and Delete operations. The GUI shows the rows,
// forwards clicks to SetSelected/SetFocusedRow and applies Commands() in
// OnTemplatesChange.
#pragma once

#include "templates/TemplateStore.h"

#include <functional>
#include <string_view>
#include <vector>

enum class TTemplateEditMode { New, Edit };

// Opens the template editor on record; true when the user confirmed, and
// then every field of record has been written from the editor.
using TTemplateEditor = std::function<bool(TemplateRecord& record, TTemplateEditMode mode)>;

// Whether the editor must refuse name: true when a template of store has it
// (letter case ignored), unless mode is Edit and name equals startingName
// (letter case ignored), so an edited template may keep its own name.
bool DuplicateTemplateName(const TTemplateStore& store, std::string_view name,
                           std::string_view startingName, TTemplateEditMode mode);

// Enabled state of the template commands. "&New" and "I&mport" are always
// enabled.
struct TTemplateCommands {
    bool Copy = false;             // "C&opy" button, "&Copy" menu item
    bool Edit = false;             // "&Edit" button and menu item
    bool Delete = false;           // "&Del" button, "&Delete" menu item
    bool SelectAll = false;        // "&Select all"
    bool RemoveSelection = false;  // "&Remove selection"
    bool InvertSelection = false;  // "&Invert selection"
    bool Export = false;           // "E&xport"

    bool operator==(const TTemplateCommands&) const = default;
};

inline constexpr std::string_view DeleteTemplatesQuestion = "Are you sure you want to delete selected templates?";

class TTemplateListModel {
public:
    // The model reads and writes the template sections of ini, which must
    // outlive it.
    explicit TTemplateListModel(TBINIFile& ini);

    TTemplateStore& Store() { return store_; }
    const TTemplateStore& Store() const { return store_; }
    int Count() const { return store_.Count(); }
    const TemplateRecord& Template(int row) const { return store_[row]; }

    // Row selection and focus. These record what the user did; the GUI runs
    // cbTemplatesChange() after a click as the main window does.
    bool Selected(int row) const;
    void SetSelected(int row, bool selected);
    int SelectedCount() const;
    // The focused row; -1 when there is none.
    int FocusedRow() const { return focused_; }
    void SetFocusedRow(int row);
    // The Templates menu's selection commands; each ends with cbTemplatesChange().
    void SelectAll();
    void RemoveSelection();
    void InvertSelection();

    // Fills the store from sections Template0 ... of the settings file, sorts
    // it, refreshes the rows, selects the row of every template whose section
    // has "Selected" true, then cbTemplatesChange(). Called once at start.
    void LoadTemplates();
    // Rewrites every template section from the store and writes the file;
    // a refused write shows IniWriteErrorText once and returns false (the
    // store is unchanged and keeps working).
    bool SaveTemplates();
    // Rewrites every template section in the accessor's memory only; the
    // shutdown writes the file once after all its keys.
    void WriteTemplates();
    // "Selected" = true into "Template" + i for every selected row i, in
    // memory only. Runs at exit right after the template sections.
    void SaveTemplateSelection();
    // Sorts the store by CompareTemplateNames.
    void SortTemplates();
    // Rebuilds the rows from the store: no row selected, the focus on the
    // first row (none when the list is empty); then OnRowsChanged.
    void RefreshTemplateList();
    // Recomputes Commands() from the rows and their selection, then runs
    // OnTemplatesChange (output naming for the focused row and the widgets).
    void cbTemplatesChange();
    const TTemplateCommands& Commands() const { return commands_; }

    // New: a template with the new-template values, edited in new mode; when
    // confirmed it is added, the settings file written, the list sorted and
    // refreshed and the new row selected and focused.
    void NewTemplate(const TTemplateEditor& editor);
    // Copy: a copy of the focused row's template, edited in new mode; when
    // confirmed it is added, sorted, selected and focused, and the file written.
    void CopyTemplate(const TTemplateEditor& editor);
    // Edit: the focused row's template, changed in place by the editor in
    // edit mode; when confirmed the file is written, the list sorted and
    // refreshed, and the edited template's row selected and focused.
    void EditTemplate(const TTemplateEditor& editor);
    // Delete: asks DeleteTemplatesQuestion followed by the selected
    // templates' names, one a line (also when nothing is selected);
    // on Yes removes every selected row with its template, keeps the focused
    // row's number (the last row when it is now past the end) and runs
    // cbTemplatesChange(). The settings file is written by the next
    // SaveTemplates(). Returns whether the user answered Yes.
    bool DeleteTemplates();

    // Run when the rows were rebuilt or removed: the GUI refills its list.
    std::function<void()> OnRowsChanged;
    // Run at the end of cbTemplatesChange(): the GUI applies Commands() and
    // runs output naming for the focused row.
    std::function<void()> OnTemplatesChange;

private:
    // Selects and focuses the first row whose name equals name, letter case ignored.
    void SelectRowNamed(std::string_view name);
    void SelectAndFocus(int row);

    TBINIFile& ini_;
    TTemplateStore store_;
    std::vector<bool> selected_;
    int focused_ = -1;
    TTemplateCommands commands_;
};
