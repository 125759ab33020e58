// The run-context expansion: the file-level expansion for the run's current
// record, extended by the list- and group-level items (running numbers,
// counts, sums, the output document and the template name).
#pragma once

#include "sonotool/macros/ItemOptions.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <cstdint>
#include <string>
#include <string_view>

// The values of one generation run that list- and group-level items read.
// The run sets and advances them; the expansion only reads them.
struct TListMacroContext {
    // The record whose file-level values are used. Never absent: a null
    // pointer stands for a blank record (a freshly created TMPEGAudio).
    const TMPEGAudio* CurrentFile = nullptr;
    std::int32_t FileNo = 0;         // order number of the current file, from 1
    std::int32_t FileCount = 0;      // files in the list
    std::int32_t ArtistCount = 0;    // artists in the list
    std::int32_t GroupNo = 0;        // order number of the current group, from 1
    std::int32_t GroupFileNo = 0;    // order number of the file within its group, from 1
    std::int32_t GroupFileCount = 0; // files in the current group
    std::int32_t GroupCount = 0;     // groups in the document
    std::int32_t GroupDuration = 0;  // seconds
    double GroupLength = 0;          // bytes
    std::int32_t DurationSum = 0;    // seconds, whole list
    double LengthSum = 0;            // bytes, whole list
    std::string OutputDoc;           // full path of the output document
    std::string TemplateName;
};

// The style with every item replaced: file-level items as ExpandText gives
// them for CurrentFile, list- and group-level items from the context, and any
// other unknown item by its name as written (no capitalisation). An unclosed
// item ends the result with NoEndOfItemText.
std::string ExpandRunText(std::string_view style, const TListMacroContext& context,
                          const TMacroDefinitions& definitions = MacroDefinitions);
// The same, appended to out (lets a caller reuse one buffer for many records).
void AppendRunText(std::string& out, std::string_view style, const TListMacroContext& context,
                   const TMacroDefinitions& definitions = MacroDefinitions);
// The value of one item, given with both delimiters.
std::string ExpandRunItem(std::string_view item, const TListMacroContext& context,
                          const TMacroDefinitions& definitions = MacroDefinitions);

// How the run-context expansion gives an item (with both delimiters) that the
// file-level expansion leaves as written, worked out once for compiled
// styles: a list- or group-level value (Value >= 0) fitted by Shape, or else
// a fixed Text (a name that stands for itself).
struct TListItemForm {
    int Value = -1;
    TItemShape Shape;
    std::string Text;
};
TListItemForm ListItemForm(std::string_view item);
// Appends the fitted value of a form with Value >= 0 for the context.
void AppendListValue(std::string& out, const TListItemForm& form, const TListMacroContext& context);
