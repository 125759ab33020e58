// The run-context expansion: the file-level expansion for the run's current
// record, extended by the list- and group-level items (running numbers,
// counts, sums, the output document and the template name).
#pragma once

#include "sonotool/macros/ItemOptions.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <cstdint>
#include <span>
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

// One list- or group-level item: what the registry holds of it (and the
// item picker and the help show), and how its value is made.
struct TListItem {
    using TAssign = void (*)(std::string& value, const TListMacroContext& context);
    const char* ShortName;
    const char* LongName;
    const char* Category;
    int Length;
    char Align;
    const char* Description;
    TAssign Assign;          // value := the item's value for the context
    int DocumentLength = 0;  // default length in documents when it differs from Length

    int LengthInDocuments() const { return DocumentLength != 0 ? DocumentLength : Length; }
};
// Every list- and group-level item, in the order the registry lists them.
std::span<const TListItem> ListItems();

// The style with every item replaced: file-level items as ExpandText gives
// them for CurrentFile, list- and group-level items from the context, and any
// other unknown item by its name as written (no capitalisation). An unclosed
// item ends the result with NoEndOfItemText.
std::string ExpandRunText(std::string_view style, const TListMacroContext& context,
                          const TMacroDefinitions& definitions = MacroDefinitions);
// The same, appended to out.
void AppendRunText(std::string& out, std::string_view style, const TListMacroContext& context,
                   const TMacroDefinitions& definitions = MacroDefinitions);
void AppendRunText(std::string& out, std::string_view style, const TListMacroContext& context,
                   const TMacroDefinitions& definitions, TExpansion& expansion);
// The value of one item, given with both delimiters.
std::string ExpandRunItem(std::string_view item, const TListMacroContext& context,
                          const TMacroDefinitions& definitions = MacroDefinitions);

// How the run-context expansion gives an item (with both delimiters) that the
// file-level expansion leaves as written: a list- or group-level value
// (Item) fitted by Shape, or else a fixed Text (a name that stands for
// itself).
struct TListItemForm {
    const TListItem* Item = nullptr;
    TItemShape Shape;
    std::string Text;
    // "FC|song|songs": the value followed by a blank and One when it is 1,
    // else Many.
    bool Plural = false;
    std::string One;
    std::string Many;
};
TListItemForm ListItemForm(std::string_view item);
// Appends the form's text for the context.
void AppendListForm(std::string& out, const TListItemForm& form, const TListMacroContext& context,
                    TExpansion& expansion);

// The run-context expansion of one item resolved at the file level: its
// file-level value for record (CurrentRecord(context)) when that differs from
// the item as written, else the text of listForm (worked out here when null).
void AppendRunForm(std::string& out, std::string_view item, const TItemForm& form, const TListItemForm* listForm,
                   const TMPEGAudio& record, const TListMacroContext& context, const TMacroDefinitions& definitions,
                   TExpansion& expansion);

// The record that the run-context expansion reads for the context: the
// current file, or a blank record.
const TMPEGAudio& CurrentRecord(const TListMacroContext& context);
