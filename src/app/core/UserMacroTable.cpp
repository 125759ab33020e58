/*
 * A plain vector of macros backs the grid: Cell turns a field into text and SetCell turns typed
 * text back into the field. Of the edits only Length can be refused for its text, so names and
 * contents may be unusable while the user is still typing. Check finds such rows before the list
 * is accepted, and BuiltInClash separately raises a question about names. Both stop at their first
 * finding and give its row and column, or a result with empty text.
 */
#include "app/core/UserMacroTable.h"

#include "text/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <utility>

// A new column needs an entry here, an enumerator at the same place, a higher UserMacroColumnCount
// and a case in both Cell and SetCell. An entry left out still compiles and leaves a null Title.
const std::array<TUserMacroColumnInfo, UserMacroColumnCount> UserMacroColumns{{
    {"Group", 60},
    {"Short Name", 60},
    {"Long Name", 140},
    {"Align", 30},
    {"Length", 40},
    {"Pad Char", 50},
    {"Caps", 30},
    {"Contents", 200},
    {"Description", 200},
}};

namespace {
char UpperLetter(char c)
{
    // Only ASCII letters change, whatever the locale: 'r' becomes 'R', other bytes stay as they
    // are.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Item names are split at commas and end at a percent sign, and the
// expander trims the name before looking it up.
bool UsableItemName(std::string_view name)
{
    if (name.find_first_of("%,") != std::string_view::npos)
        return false;
    // An empty name passes, because the long name is optional; Check tests for an empty short name
    // itself. Blanks inside are fine: "Song Title" passes, " Title" does not.
    return name.empty() || (name.front() != ' ' && name.back() != ' ');
}
} // namespace

std::string TUserMacroTable::Cell(int row, TUserMacroColumn column) const
{
    // A row outside the list throws std::out_of_range, a negative one too, since the cast makes it
    // huge. SetCell returns false for such a row instead.
    const TUserMacro& m = macros_.at(static_cast<std::size_t>(row));
    switch (column) {
    case TUserMacroColumn::Group: return m.Group;
    case TUserMacroColumn::ShortName: return m.ShortName;
    case TUserMacroColumn::LongName: return m.LongName;
    case TUserMacroColumn::Align: return std::string(1, m.Align);
    case TUserMacroColumn::Length: return std::to_string(m.Length);
    // SetCell turns the empty text back into a blank, so the field survives being shown and stored
    // again.
    case TUserMacroColumn::PadChar: return m.PadChar == ' ' ? std::string() : std::string(1, m.PadChar);
    case TUserMacroColumn::Caps: return std::string(1, m.Capitalization);
    case TUserMacroColumn::Contents: return m.Contents;
    case TUserMacroColumn::Description: return m.Description;
    }
    return {};
}

bool TUserMacroTable::SetCell(int row, TUserMacroColumn column, std::string_view text)
{
    if (row < 0 || row >= RowCount())
        return false;
    TUserMacro& m = macros_[static_cast<std::size_t>(row)];
    switch (column) {
    case TUserMacroColumn::Group: m.Group = text; return true;
    case TUserMacroColumn::ShortName: m.ShortName = text; return true;
    case TUserMacroColumn::LongName: m.LongName = text; return true;
    case TUserMacroColumn::Contents: m.Contents = text; return true;
    case TUserMacroColumn::Description: m.Description = text; return true;
    // Only the first character counts, and it is not compared with the option letters: "right"
    // gives 'R', "x" gives 'X'.
    case TUserMacroColumn::Align: m.Align = text.empty() ? 'L' : UpperLetter(text.front()); return true;
    case TUserMacroColumn::Caps: m.Capitalization = text.empty() ? 'N' : UpperLetter(text.front()); return true;
    case TUserMacroColumn::PadChar: m.PadChar = text.empty() ? ' ' : text.front(); return true;
    case TUserMacroColumn::Length: {
        if (text.empty()) {
            m.Length = 0;
            return true;
        }
        int value = 0;
        // Parsing goes into a local value, so a refused text leaves the field alone. The whole
        // text must be used up: "12px" stops at 'p' and fails, as do a leading blank or plus sign
        // and a number too large for int. "-1" parses but fails the range test.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > MaxItemWidth)
            return false;
        m.Length = value;
        return true;
    }
    }
    return false;
}

int TUserMacroTable::AddRow(int row)
{
    // A row equal to RowCount() is valid and appends; the default of -1 ends up there too.
    if (row < 0 || row > RowCount())
        row = RowCount();
    macros_.insert(macros_.begin() + row, TUserMacro{});
    return row;
}

void TUserMacroTable::DeleteRow(int row)
{
    // A row outside the list is ignored, so deleting with no row selected (-1) does nothing.
    if (row >= 0 && row < RowCount())
        macros_.erase(macros_.begin() + row);
}

namespace {
// "%G% (%Genre%): Genre name" for an item.
std::string ItemTitle(const TMacro& item)
{
    std::string title = "%" + item.ShortName + "%";
    if (!item.LongName.empty())
        title += " (%" + item.LongName + "%)";
    if (!item.Description.empty())
        title += ": " + item.Description;
    return title;
}
} // namespace

TUserMacroProblem TUserMacroTable::BuiltInClash(const TMacroDefinitions& builtIns) const
{
    for (int row = 0; row < RowCount(); ++row) {
        const TUserMacro& m = macros_[static_cast<std::size_t>(row)];
        // Pairing each name with its column lets one loop body test both and still report the
        // right cell; the short name goes first.
        for (const auto& [name, column] : {std::pair{&m.ShortName, TUserMacroColumn::ShortName},
                                           std::pair{&m.LongName, TUserMacroColumn::LongName}}) {
            // An empty long name claims no item, so it cannot clash.
            if (name->empty())
                continue;
            for (int i = 0; i < builtIns.Count(); ++i) {
                const TMacro& item = builtIns.Item(i);
                // Each user name is compared with both names of the item, so a long name "g"
                // clashes with an item whose short name is "G". The definitions passed in must not
                // hold the user macros themselves, or each would clash with itself.
                if (SameText(item.ShortName, *name) || (!item.LongName.empty() && SameText(item.LongName, *name)))
                    return {"The user macro \"" + *name + "\" has the name of the built-in item\r\n" +
                                ItemTitle(item) + "\r\nand replaces it in every style and template.\r\n\r\n"
                                "Do you want to keep this name?",
                            row, column};
            }
        }
    }
    return {};
}

TUserMacroProblem TUserMacroTable::Check() const
{
    for (int row = 0; row < RowCount(); ++row) {
        const TUserMacro& m = macros_[static_cast<std::size_t>(row)];
        // This comes first because UsableItemName accepts an empty name.
        if (m.ShortName.empty())
            return {std::string(EnterShortNameText), row, TUserMacroColumn::ShortName};
        if (!UsableItemName(m.ShortName))
            return {std::string(BadItemNameText), row, TUserMacroColumn::ShortName};
        if (!UsableItemName(m.LongName))
            return {std::string(BadItemNameText), row, TUserMacroColumn::LongName};
        if (!CheckItemSyntax(m.Contents))
            return {std::string(ItemSyntaxWarningText), row, TUserMacroColumn::Contents};
    }
    return {};
}
