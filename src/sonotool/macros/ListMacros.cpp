/*
 * Expands the items of a style for the current record of a run. AppendRunText scans the style and
 * passes its items to AppendRunForm, which tries the file-level definitions first and, if they
 * leave the item as written, takes that text back and calls AppendListForm. What AppendListForm
 * writes is described by a form from ListItemForm: either a row of ListItemTable, whose function
 * makes the value from the context, or a fixed text. A form depends on the item alone, so one form
 * can serve many records. The TExpansion lends its buffers to one item after another.
 */
#include "sonotool/macros/ListMacros.h"

#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/ItemOptions.h"
#include "text/Formatting.h"
#include "text/TextHelpers.h"
#include "text/Utf8.h"

#include <cmath>
#include <unordered_map>

namespace {

// Rounds to the nearest whole number, halves to the even neighbour
// (1.5 -> 2, 2.5 -> 2), whatever the floating-point rounding mode.
double RoundHalfEven(double value)
{
    const double nearest = std::round(value); // halves away from zero
    // Halving first makes the tie disappear: 2.5 becomes 1.25, rounds to 1 and doubles to 2, while
    // 3.5 becomes 1.75, rounds to 2 and doubles to 4. The comparison with 0.5 can be exact because
    // a half has an exact binary form.
    if (std::fabs(value - std::trunc(value)) == 0.5)
        return 2.0 * std::round(value / 2.0);
    return nearest;
}

void AssignWhole(std::string& v, double value)
{
    // A cast from a double outside the range of long long is undefined, and the limit of 1e18
    // stays well inside it. Larger values go through FormatFixed, and so does NaN, for which the
    // comparison is false. The cast drops any fraction, so value must be rounded beforehand, as
    // the table does with RoundHalfEven.
    if (std::fabs(value) < 1e18)
        AssignDecimal(v, static_cast<long long>(value));
    else
        v.assign(FormatFixed(value, 0, false));
}

// The file's folder relative to the output document's folder: the rest of
// the file's folder when it begins with the document's folder (file names
// compared byte for byte, as the file system compares them), else the whole.
std::string_view FilePathRelative(const TListMacroContext& context)
{
    const std::string_view dir = FilePathPart(CurrentRecord(context).FileNameView());
    // With dir /music/rock/ and outDir /music/ the result is rock/. Equal folders give an empty
    // text, and an empty outDir, being a prefix of any text, gives the whole folder.
    const std::string_view outDir = FilePathPart(context.OutputDoc);
    return dir.starts_with(outDir) ? dir.substr(outDir.size()) : dir;
}

// The number formats' widths only put blanks in front, which the expansion
// trims, so the widthless FormatFixed serves for all of them. The order is
// the registry's (and the item picker's); No is 4 wide in documents.
// clang-format off
const TListItem ListItemTable[] = {
    {"FPR", "FilePathRelative", "List data", 40, 'L', "MPEG audio file path relative to output document (without file name)",
     [](std::string& v, const TListMacroContext& c) { v.assign(FilePathRelative(c)); }},
    {"N", "No", "List data", 6, 'R', "Order No of file in list",
     [](std::string& v, const TListMacroContext& c) { AssignDecimal(v, c.FileNo); }, 4},
    {"FC", "FileCount", "List data", 6, 'R', "Total number of files in list",
     [](std::string& v, const TListMacroContext& c) { AssignDecimal(v, c.FileCount); }},
    {"FCC", "FileCountComma", "List data", 7, 'R', "Total number of files in list, thousands comma separated",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.FileCount, 0, true)); }},
    {"GN", "GroupNo", "Group Data", 6, 'R', "Order No of group",
     [](std::string& v, const TListMacroContext& c) { AssignDecimal(v, c.GroupNo); }},
    {"GFN", "GroupFileNo", "Group Data", 6, 'R', "Order No of file in group",
     [](std::string& v, const TListMacroContext& c) { AssignDecimal(v, c.GroupFileNo); }},
    {"GFC", "GroupFileCount", "Group Data", 6, 'R', "Total number of files in group",
     [](std::string& v, const TListMacroContext& c) { AssignDecimal(v, c.GroupFileCount); }},
    {"GFCC", "GroupFileCountComma", "Group Data", 7, 'R', "Total number of files in group, thousands comma separated",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.GroupFileCount, 0, true)); }},
    {"AC", "ArtistCount", "List data", 6, 'R', "Total number of artists in whole list",
     [](std::string& v, const TListMacroContext& c) { AssignDecimal(v, c.ArtistCount); }},
    {"GC", "GroupCount", "List data", 6, 'R', "Total number of groups in whole list",
     [](std::string& v, const TListMacroContext& c) { AssignDecimal(v, c.GroupCount); }},
    {"GD", "GroupDuration", "Group Data", 8, 'R', "Total duration in seconds for group",
     [](std::string& v, const TListMacroContext& c) { AssignDecimal(v, c.GroupDuration); }},
    {"GDC", "GroupDurationComma", "Group Data", 10, 'R', "Total duration in seconds for group, thousands comma separated",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.GroupDuration, 0, true)); }},
    {"GDM", "GroupDurationMinutes", "Group Data", 7, 'R', "Total duration in minutes for group",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.GroupDuration / 60.0, 1, true)); }},
    {"GDMC", "GroupDurationMinutesComma", "Group Data", 9, 'R', "Total duration in minutes for group, thousands comma separated",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.GroupDuration / 60.0, 0, true)); }},
    {"GDF", "GroupDurationForm", "Group Data", 8, 'R', "Total duration for group, formated as HH:MM:SS",
     [](std::string& v, const TListMacroContext& c) { v.assign(SecondsToHMS(c.GroupDuration)); }},
    {"GL", "GroupLength", "Group Data", 12, 'R', "Total length in bytes for group",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatGeneral(c.GroupLength)); }},
    {"GLC", "GroupLengthComma", "Group Data", 15, 'R', "Total length in bytes for group, thousands comma separated",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.GroupLength, 0, true)); }},
    {"GLK", "GroupLengthKB", "Group Data", 9, 'R', "Total length in KB for group",
     [](std::string& v, const TListMacroContext& c) { AssignWhole(v, RoundHalfEven(c.GroupLength / 1024)); }},
    {"GLKC", "GroupLengthKBComma", "Group Data", 11, 'R', "Total length in KB for group, thousands comma separated",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.GroupLength / 1024, 0, true)); }},
    {"GLM", "GroupLengthMB", "Group Data", 9, 'R', "Total length in MB for group",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.GroupLength / 1048576, 1, false)); }},
    {"DS", "DurationSum", "List data", 8, 'R', "Total duration in seconds for whole list",
     [](std::string& v, const TListMacroContext& c) { AssignDecimal(v, c.DurationSum); }},
    {"DSC", "DurationSumComma", "List data", 10, 'R', "Total duration in seconds for whole list,thousands comma separated",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.DurationSum, 0, true)); }},
    {"DSM", "DurationSumMinutes", "List data", 7, 'R', "Total duration in minutes for whole list",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.DurationSum / 60.0, 1, true)); }},
    {"DSMC", "DurationSumMinutesComma", "List data", 9, 'R', "Total duration in minutes for whole list, thousands comma separated",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.DurationSum / 60.0, 0, true)); }},
    {"DSF", "DurationSumForm", "List data", 8, 'R', "Total duration for whole list formated as HH:MM:SS",
     [](std::string& v, const TListMacroContext& c) { v.assign(SecondsToHMS(c.DurationSum)); }},
    {"LS", "LengthSum", "List data", 12, 'R', "Total length in bytes for all files in list",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatGeneral(c.LengthSum)); }},
    {"LSC", "LengthSumComma", "List data", 15, 'R', "Total length in bytes for all files in list, thousands comma separated",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.LengthSum, 0, true)); }},
    {"LKS", "LengthKBSum", "List data", 9, 'R', "Total length in KB for all files in list",
     [](std::string& v, const TListMacroContext& c) { AssignWhole(v, RoundHalfEven(c.LengthSum / 1024)); }},
    {"LKSC", "LengthKBSumComma", "List data", 11, 'R', "Total length in KB for all files in list, thousands comma separated",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.LengthSum / 1024, 0, true)); }},
    {"LMS", "LengthMBSum", "List data", 9, 'R', "Total length in MB for all files in list",
     [](std::string& v, const TListMacroContext& c) { v.assign(FormatFixed(c.LengthSum / 1048576, 1, false)); }},
    {"SEP", "Separator", "List data", 1, 'T', "Comma unless the record is the last of the document (JSON arrays)",
     [](std::string& v, const TListMacroContext& c) { v.assign(c.FileNo < c.FileCount ? "," : ""); }},
    {"GSEP", "GroupSeparator", "Group Data", 1, 'T', "Comma unless the record is the last of its group (JSON arrays)",
     [](std::string& v, const TListMacroContext& c) { v.assign(c.GroupFileNo < c.GroupFileCount ? "," : ""); }},
    {"OD", "OutputDoc", "Output document", 40, 'L', "Output document file name",
     [](std::string& v, const TListMacroContext& c) { v.assign(FileNamePart(c.OutputDoc)); }},
    {"OP", "OutputPath", "Output document", 40, 'L', "Output document path (without filename)",
     [](std::string& v, const TListMacroContext& c) { v.assign(FilePathPart(c.OutputDoc)); }},
    {"TN", "TemplateName", "Output document", 40, 'L', "Template name",
     [](std::string& v, const TListMacroContext& c) { v.assign(c.TemplateName); }},
};
// clang-format on

const TListItem* FindListItem(std::string_view name)
{
    // Built once, at the first lookup, with each row entered under both of its names. The keys are
    // views of the table's string literals, which live as long as the program, so nothing is
    // copied. emplace keeps an existing entry, so if two rows ever shared a name the earlier one
    // would win.
    static const auto index = [] {
        std::unordered_map<std::string_view, const TListItem*, TNoCaseHash, TNoCaseEqual> items;
        for (const TListItem& item : ListItemTable) {
            items.emplace(item.ShortName, &item);
            items.emplace(item.LongName, &item);
        }
        return items;
    }();
    // The name is looked up as given, blanks included, so callers trim it first. Null is an
    // ordinary answer here: ListItemForm goes on to try the plural form and then the fixed text.
    const auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

} // namespace

// The span views the static table itself, so callers may keep it, or pointers to its rows, for as
// long as the program runs.
std::span<const TListItem> ListItems() { return ListItemTable; }

const TMPEGAudio& CurrentRecord(const TListMacroContext& context)
{
    // Static, so that the reference returned for a null CurrentFile stays valid after the call;
    // contexts without a file share this one object.
    static const TMPEGAudio blank;
    return context.CurrentFile ? *context.CurrentFile : blank;
}

TListItemForm ListItemForm(std::string_view item)
{
    TListItemForm form;
    // Without both delimiters there is nothing to read, and size() - 2 below would wrap round. The
    // form returned has no item and an empty text, so it adds nothing to the output.
    if (item.size() < 2)
        return form;
    // The first and last characters are dropped unseen; that they are the delimiters is up to the
    // caller. The fields are views into item, which is why the form keeps its words and text as
    // strings of its own and may outlive the item.
    const TItemFields fields = SplitItemFields(item.substr(1, item.size() - 2));
    const std::string_view name = fields.Field[0];
    form.Item = FindListItem(TrimSpacesView(name));
    // "FC|song|songs": the count, a blank and the word for one or for more.
    if (const std::size_t bar = name.find('|'); !form.Item && bar != std::string_view::npos) {
        // For FC|song|songs the bar is at 2, words is song|songs and second is 4, so One becomes
        // song and Many songs. Only the first two bars split, so a further one stays part of Many,
        // and the words are not trimmed.
        const std::string_view words = name.substr(bar + 1);
        const std::size_t second = words.find('|');
        form.Item = FindListItem(TrimSpacesView(name.substr(0, bar)));
        if (form.Item && second != std::string_view::npos) {
            form.One = words.substr(0, second);
            form.Many = words.substr(second + 1);
            form.Plural = true;
        } else {
            // With a single bar, as in FC|song, the name before it may well have been found.
            // Clearing Item again sends the whole text down the branch for names that stand for
            // themselves, instead of giving a count without its word.
            form.Item = nullptr;
        }
    }
    // No capitalisation: list values and names keep their case.
    if (form.Item) {
        // The defaults come from the item's row. An item N without options is right-aligned over
        // its document length of 4, so file 7 gives three blanks and a 7; N,R,3,0 gives 007.
        form.Shape = ReadItemShape(fields, form.Item->LengthInDocuments(), form.Item->Align, 'N', TrimSpacesView);
    } else {
        // Any other name stands for itself, the same text in every run, as
        // wide as it is written.
        const int width = static_cast<int>(CountTextUnits(name).Count);
        const TItemShape shape = ReadItemShape(fields, width, 'L', 'N', TrimSpacesView);
        AppendFitted(form.Text, TrimSpacesView(name), shape.Length, shape.Align, shape.Pad);
    }
    return form;
}

void AppendListForm(std::string& out, const TListItemForm& form, const TListMacroContext& context,
                    TExpansion& expansion)
{
    if (!form.Item) {
        // This text was already fitted when the form was made, so neither the context nor the
        // buffers are needed.
        out.append(form.Text);
        return;
    }
    // The table's functions assign to the value rather than append to it, so whatever the previous
    // item left in ListValue is gone and needs no clearing.
    form.Item->Assign(expansion.ListValue, context);
    if (form.Plural) {
        // Compares the text and not a number, because the form may name any row of the table. Only
        // a plain 1 takes One; 0 takes Many. The test has to be made before the word is added to
        // the same buffer.
        const bool one = TrimSpacesView(expansion.ListValue) == "1";
        expansion.ListValue.push_back(' ');
        expansion.ListValue.append(one ? form.One : form.Many);
    }
    // Marks where this item starts, so that escaping touches nothing written before it. Fitting
    // comes first and escaping second: the width then counts the value's own characters and a cut
    // cannot split an entity. A&B fitted to 3 stays whole and only then grows to seven characters
    // under letter H.
    const std::size_t mark = out.size();
    AppendFitted(out, TrimSpacesView(expansion.ListValue), form.Shape.Length, form.Shape.Align, form.Shape.Pad);
    EscapeTail(out, mark, EffectiveEscape(form.Shape, expansion), expansion.Escaped);
}

void AppendRunForm(std::string& out, std::string_view item, const TItemForm& form, const TListItemForm* listForm,
                   const TMPEGAudio& record, const TListMacroContext& context, const TMacroDefinitions& definitions,
                   TExpansion& expansion)
{
    // The file-level value wins whenever it differs from the item as written.
    const std::size_t mark = out.size();
    // Only the part after mark is compared, since out already holds the text before the item. A
    // file-level definition therefore takes precedence over a list item of the same name, and a
    // value that happens to equal the item as written counts as no value.
    if (definitions.AppendForm(out, item, form, record, expansion)
        && std::string_view(out).substr(mark) != item)
        return;
    // The failed attempt may have left text behind, at the least the item itself; without the cut
    // it would stand in front of the list value.
    out.resize(mark);
    // A form passed in must come from ListItemForm for this same item, as nothing here checks that
    // they match. Passing one saves splitting the item and looking its name up again for each
    // record.
    if (listForm)
        AppendListForm(out, *listForm, context, expansion);
    else
        AppendListForm(out, ListItemForm(item), context, expansion);
}

void AppendRunText(std::string& out, std::string_view style, const TListMacroContext& context,
                   const TMacroDefinitions& definitions, TExpansion& expansion)
{
    // Fetched once for the whole style, so every item in it reads the same record.
    const TMPEGAudio& record = CurrentRecord(context);
    TExpansionBound bound(out, expansion);
    // The bound is asked before each item. When it refuses, the item adds nothing, but the scan
    // itself runs on, as the callback has no result with which to stop it. Items are resolved
    // again on each call; a caller with one style and many records can resolve them once and use
    // AppendRunForm directly.
    ScanStyle(out, style, [&](std::string_view item) {
        if (bound.Next())
            AppendRunForm(out, item, definitions.ResolveItem(item), nullptr, record, context, definitions, expansion);
    });
    // Comes after the scan, when the last item has been written to out.
    bound.Finish();
}

void AppendRunText(std::string& out, std::string_view style, const TListMacroContext& context,
                   const TMacroDefinitions& definitions)
{
    // These buffers last for this one call. For a run over many records, the overload that takes
    // an expansion lets them keep the size they have grown to.
    TExpansion expansion;
    AppendRunText(out, style, context, definitions, expansion);
}

std::string ExpandRunText(std::string_view style, const TListMacroContext& context,
                          const TMacroDefinitions& definitions)
{
    std::string out;
    AppendRunText(out, style, context, definitions);
    return out;
}

std::string ExpandRunItem(std::string_view item, const TListMacroContext& context,
                          const TMacroDefinitions& definitions)
{
    // Text too short to hold both delimiters comes back unchanged. Left to ListItemForm, it would
    // give an empty text instead.
    if (item.size() < 2)
        return std::string(item);
    TExpansion expansion;
    std::string out;
    // Set up over the same out and expansion that the item is about to use, as in AppendRunText.
    // There is just one item, so Next is not asked; Finish still runs before out is returned.
    TExpansionBound bound(out, expansion);
    AppendRunForm(out, item, definitions.ResolveItem(item), nullptr, CurrentRecord(context), context, definitions,
                  expansion);
    bound.Finish();
    return out;
}
