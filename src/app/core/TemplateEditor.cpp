/*
 * Holds two rules of the editor as plain functions of their arguments, so they keep no state.
 */
#include "app/core/TemplateEditor.h"

TTemplateEnabling TemplateEnabling(const TTemplateOptions& options)
{
    TTemplateEnabling enabling;
    enabling.HeaderAndFooter = options.HeaderAndFooter;
    enabling.Sort = options.SortData;
    // A ticked group box counts only while sorting is ticked; Group follows the result, not the
    // raw tick.
    enabling.GroupData = options.SortData && options.GroupData;
    enabling.Group = enabling.GroupData;
    enabling.Program = options.RunProgram;
    return enabling;
}

std::string_view TemplateCloseRefusal(const TTemplateStore& store, bool confirmed, std::string_view name,
                                      std::string_view startingName, TTemplateEditMode mode)
{
    if (!confirmed)
        return {};
    // The empty name is tested first, so it gets its own message.
    if (name.empty())
        return MissingTemplateNameText;
    if (DuplicateTemplateName(store, name, startingName, mode))
        return DuplicateTemplateNameText;
    return {};
}
