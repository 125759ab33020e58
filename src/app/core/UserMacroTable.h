// The user macro editor's grid without widgets: one row per user macro, one
// column per field, edits checked as they are made and the whole list
// checked before it is accepted.
#pragma once

#include "app/core/UserMacros.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

enum class TUserMacroColumn {
    Group,
    ShortName,
    LongName,
    Align,
    Length,
    PadChar,
    Caps,
    Contents,
    Description,
};
inline constexpr int UserMacroColumnCount = 9;

struct TUserMacroColumnInfo {
    const char* Title;
    int Width;  // pixels
};
// Titles and widths of the columns, in column order.
extern const std::array<TUserMacroColumnInfo, UserMacroColumnCount> UserMacroColumns;

inline constexpr std::string_view EnterShortNameText = "You must enter short name.";
inline constexpr std::string_view BadItemNameText =
    "Item names cannot contain \"%\" or \",\" signs, or begin or end with blanks.";

// What stops the list from being accepted: the text to show and the cell to
// put the focus on. Empty text: nothing.
struct TUserMacroProblem {
    std::string Text;
    int Row = -1;
    TUserMacroColumn Column = TUserMacroColumn::ShortName;
};

class TUserMacroTable {
public:
    explicit TUserMacroTable(std::vector<TUserMacro> macros = {}) : macros_(std::move(macros)) {}

    int RowCount() const { return static_cast<int>(macros_.size()); }
    const std::vector<TUserMacro>& Macros() const { return macros_; }

    // The text a cell shows: the field as it stands (a blank pad character
    // shows as nothing).
    std::string Cell(int row, TUserMacroColumn column) const;
    // Takes a typed text into the field. Align, Caps and Pad Char take the
    // first character (letters of Align and Caps in upper case; an empty
    // text gives the default "L", "N" or a blank); Length takes a decimal
    // integer from 0 to 65535 (empty: 0). False, and the field unchanged,
    // when the text does not fit the field.
    bool SetCell(int row, TUserMacroColumn column, std::string_view text);

    // Inserts a new macro (group empty, align "L", length 0, caps "N") at
    // row, or at the end when row is out of range; returns its row.
    int AddRow(int row = -1);
    void DeleteRow(int row);

    // The first problem of the list: a row without short name, a name that
    // an item cannot be written with, contents with an unmatched "%".
    TUserMacroProblem Check() const;
    // The first macro whose short or long name (in any letter case) is a
    // name of an item of builtIns (the built-in catalogue): the macro would
    // replace that item in every style. The text names both and asks whether
    // to keep the name.
    TUserMacroProblem BuiltInClash(const TMacroDefinitions& builtIns) const;

private:
    std::vector<TUserMacro> macros_;
};
