/*
 * Keeps a selection flag for each row and one focused row beside the template store, matched by
 * position. Since sorting moves entries, operations that add or edit a template sort the store,
 * rebuild the rows and then find the template again by name or address. They finish with
 * cbTemplatesChange, which recomputes the command states and notifies the GUI. Templates are saved
 * through the settings accessor passed to the constructor.
 */
#include "templates/TemplateListModel.h"

#include "sonotool/Messages.h"
#include "text/TextHelpers.h"

#include <algorithm>

bool DuplicateTemplateName(const TTemplateStore& store, std::string_view name,
                           std::string_view startingName, TTemplateEditMode mode)
{
    // The first match decides. When "List" is edited, "LIST" is accepted as its own name, while
    // the name of another template is refused; in New mode any match is refused.
    for (int i = 0; i < store.Count(); ++i)
        if (SameText(store[i].Name, name))
            return mode == TTemplateEditMode::New || !SameText(name, startingName);
    return false;
}

TTemplateListModel::TTemplateListModel(TBINIFile& ini) : ini_(ini) {}

bool TTemplateListModel::Selected(int row) const
{
    // The flags can be fewer than the store's entries, as after an import has added some but not
    // yet refreshed; rows past the end count as not selected.
    return row >= 0 && static_cast<std::size_t>(row) < selected_.size() && selected_[static_cast<std::size_t>(row)];
}

void TTemplateListModel::SetSelected(int row, bool selected)
{
    if (row < 0 || row >= Count())
        return;
    // Brings the flags up to the row count before indexing. No callback runs, so callers follow
    // with cbTemplatesChange themselves.
    selected_.resize(static_cast<std::size_t>(Count()), false);
    selected_[static_cast<std::size_t>(row)] = selected;
}

int TTemplateListModel::SelectedCount() const
{
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void TTemplateListModel::SetFocusedRow(int row)
{
    focused_ = (row >= 0 && row < Count()) ? row : -1;
}

void TTemplateListModel::SelectAll()
{
    selected_.assign(static_cast<std::size_t>(Count()), true);
    cbTemplatesChange();
}

void TTemplateListModel::RemoveSelection()
{
    selected_.assign(static_cast<std::size_t>(Count()), false);
    cbTemplatesChange();
}

void TTemplateListModel::InvertSelection()
{
    // Resized before the flip, so that rows without a flag count as unselected and become
    // selected.
    selected_.resize(static_cast<std::size_t>(Count()), false);
    selected_.flip();
    cbTemplatesChange();
}

void TTemplateListModel::LoadTemplates()
{
    store_.Clear();
    const int count = ReadTemplateSections(ini_, store_);
    // Each template's own "Selected" goes with it through the sort: the
    // sections need not stand in sorted order (hand-written or merged files).
    std::vector<const TemplateRecord*> chosen;
    // The store was emptied first, so entry n came from section n. Records are remembered by
    // address because the sort changes their positions.
    for (int n = 0; n < count; ++n)
        if (ini_.ReadBool(TemplateSectionName(n), "Selected", false))
            chosen.push_back(&store_[n]);
    SortTemplates();
    RefreshTemplateList();
    // Has to follow RefreshTemplateList, which clears every flag.
    for (const TemplateRecord* record : chosen)
        SetSelected(store_.IndexOf(record), true);
    cbTemplatesChange();
}

void TTemplateListModel::WriteTemplates()
{
    WriteTemplateSections(ini_, store_);
}

bool TTemplateListModel::SaveTemplates()
{
    WriteTemplates();
    return UpdateIniFileOrWarn(ini_);
}

void TTemplateListModel::SaveTemplateSelection()
{
    // The row serves as the section number, so the sections must already have been written from
    // the store in its present order.
    for (int row = 0; row < Count(); ++row)
        if (Selected(row))
            ini_.WriteBool(TemplateSectionName(row), "Selected", true);
}

void TTemplateListModel::SortTemplates()
{
    ::SortTemplates(store_);
}

void TTemplateListModel::RefreshTemplateList()
{
    selected_.assign(static_cast<std::size_t>(Count()), false);
    // Like a multiple-selection list box, a filled list has its focus on the
    // first row until another row gets it; Generate needs a focused row.
    focused_ = Count() > 0 ? 0 : -1;
    // Runs before the command states are recomputed; callers run cbTemplatesChange afterwards.
    if (OnRowsChanged)
        OnRowsChanged();
}

void TTemplateListModel::cbTemplatesChange()
{
    // Starts with everything disabled, which is the result for an empty list.
    TTemplateCommands c;
    if (Count() > 0) {
        int selected = SelectedCount();
        // With one of three rows selected, both SelectAll and RemoveSelection are enabled; with
        // all three selected, SelectAll is not.
        c.Copy = c.Edit = c.Delete = selected > 0;
        c.SelectAll = selected < Count();
        c.RemoveSelection = selected > 0;
        c.InvertSelection = true;
        c.Export = true;
    }
    // Stored before the callback, which reads the new states through Commands().
    commands_ = c;
    if (OnTemplatesChange)
        OnTemplatesChange();
}

void TTemplateListModel::SelectAndFocus(int row)
{
    if (row < 0)
        return;
    // Adds to the selection; the row ends up as the only one selected because callers refresh the
    // list first.
    SetSelected(row, true);
    focused_ = row;
}

void TTemplateListModel::SelectRowNamed(std::string_view name)
{
    for (int row = 0; row < Count(); ++row)
        if (SameText(store_[row].Name, name)) {
            SelectAndFocus(row);
            return;
        }
}

void TTemplateListModel::NewTemplate(const TTemplateEditor& editor)
{
    auto record = std::make_unique<TemplateRecord>();
    if (!editor || !editor(*record, TTemplateEditMode::New))
        return;
    // Taken before the move, which leaves record empty.
    std::string name = record->Name;
    store_.Add(std::move(record));
    // Written with the new template in the last section; LoadTemplates sorts, so section order
    // does not matter.
    SaveTemplates();
    SortTemplates();
    RefreshTemplateList();
    SelectRowNamed(name);
    cbTemplatesChange();
}

void TTemplateListModel::CopyTemplate(const TTemplateEditor& editor)
{
    if (focused_ < 0 || !editor)
        return;
    // The editor works on a separate record, so cancelling leaves the original untouched.
    auto copy = std::make_unique<TemplateRecord>(store_[focused_]);
    copy->LinesAbove.clear();  // the comment explains the original
    if (editor(*copy, TTemplateEditMode::New)) {
        std::string name = copy->Name;
        store_.Add(std::move(copy));
        SortTemplates();
        RefreshTemplateList();
        SelectRowNamed(name);
        SaveTemplates();
    }
    cbTemplatesChange();
}

void TTemplateListModel::EditTemplate(const TTemplateEditor& editor)
{
    if (focused_ < 0 || !editor)
        return;
    // The editor may change the name and the sort may move the entry, so the row is found again by
    // this address.
    TemplateRecord* record = &store_[focused_];
    if (editor(*record, TTemplateEditMode::Edit)) {
        SaveTemplates();
        SortTemplates();
        RefreshTemplateList();
        SelectAndFocus(store_.IndexOf(record));
    }
    cbTemplatesChange();
}

bool TTemplateListModel::DeleteTemplates()
{
    std::string question(DeleteTemplatesQuestion);
    for (int row = 0; row < Count(); ++row)
        if (Selected(row))
            question += "\r\n    " + Template(row).Name;
    if (ShowMessage(TMsgKind::Confirmation, TMsgButtons::YesNo, question) != TMsgAnswer::Yes)
        return false;
    int focus = focused_;
    // Goes from the bottom up so that a removal does not shift rows still to be visited. The store
    // and the flags shrink together to keep their positions matched.
    for (int row = Count() - 1; row >= 0; --row)
        if (Selected(row)) {
            store_.Delete(row);
            selected_.erase(selected_.begin() + row);
        }
    selected_.resize(static_cast<std::size_t>(Count()), false);
    // With five rows and the focus on row 4, deleting two moves it to row 2; deleting all of them
    // gives -1, no focus.
    if (focus >= Count())
        focus = Count() - 1;
    focused_ = focus;
    // RefreshTemplateList is not used here because it would put the focus back on the first row.
    if (OnRowsChanged)
        OnRowsChanged();
    cbTemplatesChange();
    return true;
}
