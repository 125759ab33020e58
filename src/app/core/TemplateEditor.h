// The template editor's logic without widgets: which controls its option
// boxes enable, and whether it may close.
#pragma once

#include "templates/TemplateListModel.h"

#include <string>
#include <string_view>

inline constexpr std::string_view MissingTemplateNameText = "You must enter template name.";
inline constexpr std::string_view DuplicateTemplateNameText =
    "Duplicate template name.\r\nYou must enter different template name.";

// The state of the option boxes as ticked.
struct TTemplateOptions {
    bool HeaderAndFooter = false;
    bool SortData = false;
    bool GroupData = false;
    bool RunProgram = false;
};

// What the boxes enable. Grouping needs sorting: without "Sort data" the
// group box is disabled and cleared.
struct TTemplateEnabling {
    bool HeaderAndFooter = false;  // header and footer styles and files
    bool Sort = false;             // sort style, "Sort in descending order", the group box
    bool GroupData = false;        // the group box's tick after the rule
    bool Group = false;            // group header, group footer and group styles
    bool Program = false;          // program file and command parameters

    bool operator==(const TTemplateEnabling&) const = default;
};
TTemplateEnabling TemplateEnabling(const TTemplateOptions& options);

// The reason the editor may not close, or an empty text when it may:
// cancelling always closes; a confirmation needs a name that no template of
// store has (letter case ignored), except that in edit mode the template may
// keep its own starting name.
std::string_view TemplateCloseRefusal(const TTemplateStore& store, bool confirmed, std::string_view name,
                                      std::string_view startingName, TTemplateEditMode mode);
