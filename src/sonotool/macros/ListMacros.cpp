#include "sonotool/macros/ListMacros.h"

#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/ItemOptions.h"
#include "text/Formatting.h"
#include "text/TextHelpers.h"

#include <cmath>
#include <unordered_map>

namespace {

enum class TListValue {
    No, FileCount, FileCountComma, ArtistCount, GroupNo, GroupFileNo, GroupFileCount,
    GroupFileCountComma, GroupCount, GroupDuration, GroupDurationComma, GroupDurationMinutes,
    GroupDurationMinutesComma, GroupDurationForm, GroupLength, GroupLengthComma, GroupLengthKB,
    GroupLengthKBComma, GroupLengthMB, DurationSum, DurationSumComma, DurationSumMinutes,
    DurationSumMinutesComma, DurationSumForm, LengthSum, LengthSumComma, LengthKBSum,
    LengthKBSumComma, LengthMBSum, OutputDoc, OutputPath, TemplateName, FilePathRelative,
};

struct TListValueRow {
    const char* shortName;
    const char* longName;
    TListValue value;
    int length; // default length in documents; No differs from what the item picker shows
    char align;
};

const TListValueRow ListValueRows[] = {
    {"N", "No", TListValue::No, 4, 'R'},
    {"FC", "FileCount", TListValue::FileCount, 6, 'R'},
    {"FCC", "FileCountComma", TListValue::FileCountComma, 7, 'R'},
    {"AC", "ArtistCount", TListValue::ArtistCount, 6, 'R'},
    {"GN", "GroupNo", TListValue::GroupNo, 6, 'R'},
    {"GFN", "GroupFileNo", TListValue::GroupFileNo, 6, 'R'},
    {"GFC", "GroupFileCount", TListValue::GroupFileCount, 6, 'R'},
    {"GFCC", "GroupFileCountComma", TListValue::GroupFileCountComma, 7, 'R'},
    {"GC", "GroupCount", TListValue::GroupCount, 6, 'R'},
    {"GD", "GroupDuration", TListValue::GroupDuration, 8, 'R'},
    {"GDC", "GroupDurationComma", TListValue::GroupDurationComma, 10, 'R'},
    {"GDM", "GroupDurationMinutes", TListValue::GroupDurationMinutes, 7, 'R'},
    {"GDMC", "GroupDurationMinutesComma", TListValue::GroupDurationMinutesComma, 9, 'R'},
    {"GDF", "GroupDurationForm", TListValue::GroupDurationForm, 8, 'R'},
    {"GL", "GroupLength", TListValue::GroupLength, 12, 'R'},
    {"GLC", "GroupLengthComma", TListValue::GroupLengthComma, 15, 'R'},
    {"GLK", "GroupLengthKB", TListValue::GroupLengthKB, 9, 'R'},
    {"GLKC", "GroupLengthKBComma", TListValue::GroupLengthKBComma, 11, 'R'},
    {"GLM", "GroupLengthMB", TListValue::GroupLengthMB, 9, 'R'},
    {"DS", "DurationSum", TListValue::DurationSum, 8, 'R'},
    {"DSC", "DurationSumComma", TListValue::DurationSumComma, 10, 'R'},
    {"DSM", "DurationSumMinutes", TListValue::DurationSumMinutes, 7, 'R'},
    {"DSMC", "DurationSumMinutesComma", TListValue::DurationSumMinutesComma, 9, 'R'},
    {"DSF", "DurationSumForm", TListValue::DurationSumForm, 8, 'R'},
    {"LS", "LengthSum", TListValue::LengthSum, 12, 'R'},
    {"LSC", "LengthSumComma", TListValue::LengthSumComma, 15, 'R'},
    {"LKS", "LengthKBSum", TListValue::LengthKBSum, 9, 'R'},
    {"LKSC", "LengthKBSumComma", TListValue::LengthKBSumComma, 11, 'R'},
    {"LMS", "LengthMBSum", TListValue::LengthMBSum, 9, 'R'},
    {"OD", "OutputDoc", TListValue::OutputDoc, 40, 'L'},
    {"OP", "OutputPath", TListValue::OutputPath, 40, 'L'},
    {"TN", "TemplateName", TListValue::TemplateName, 40, 'L'},
    {"FPR", "FilePathRelative", TListValue::FilePathRelative, 40, 'L'},
};

const TListValueRow* FindListValue(std::string_view name)
{
    static const auto index = [] {
        std::unordered_map<std::string_view, const TListValueRow*, TNoCaseHash, TNoCaseEqual> rows;
        for (const TListValueRow& row : ListValueRows) {
            rows.emplace(row.shortName, &row);
            rows.emplace(row.longName, &row);
        }
        return rows;
    }();
    const auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
}

const TMPEGAudio& BlankRecord()
{
    static const TMPEGAudio blank;
    return blank;
}

const TMPEGAudio& CurrentRecord(const TListMacroContext& context)
{
    return context.CurrentFile ? *context.CurrentFile : BlankRecord();
}

// Rounds to the nearest whole number, halves to the even neighbour
// (1.5 -> 2, 2.5 -> 2), whatever the floating-point rounding mode.
double RoundHalfEven(double value)
{
    const double nearest = std::round(value); // halves away from zero
    if (std::fabs(value - std::trunc(value)) == 0.5)
        return 2.0 * std::round(value / 2.0);
    return nearest;
}

void AssignWhole(std::string& v, double value)
{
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
    const std::string_view dir = FilePathPart(CurrentRecord(context).Data.FileName.View());
    const std::string_view outDir = FilePathPart(context.OutputDoc);
    return dir.starts_with(outDir) ? dir.substr(outDir.size()) : dir;
}

// The number formats' widths only put blanks in front, which the expansion
// trims, so the widthless FormatFixed serves for all of them.
void AssignListValue(std::string& v, TListValue value, const TListMacroContext& c)
{
    switch (value) {
    case TListValue::No: AssignDecimal(v, c.FileNo); break;
    case TListValue::FileCount: AssignDecimal(v, c.FileCount); break;
    case TListValue::FileCountComma: v.assign(FormatFixed(c.FileCount, 0, true)); break;
    case TListValue::ArtistCount: AssignDecimal(v, c.ArtistCount); break;
    case TListValue::GroupNo: AssignDecimal(v, c.GroupNo); break;
    case TListValue::GroupFileNo: AssignDecimal(v, c.GroupFileNo); break;
    case TListValue::GroupFileCount: AssignDecimal(v, c.GroupFileCount); break;
    case TListValue::GroupFileCountComma: v.assign(FormatFixed(c.GroupFileCount, 0, true)); break;
    case TListValue::GroupCount: AssignDecimal(v, c.GroupCount); break;
    case TListValue::GroupDuration: AssignDecimal(v, c.GroupDuration); break;
    case TListValue::GroupDurationComma: v.assign(FormatFixed(c.GroupDuration, 0, true)); break;
    case TListValue::GroupDurationMinutes: v.assign(FormatFixed(c.GroupDuration / 60.0, 1, true)); break;
    case TListValue::GroupDurationMinutesComma: v.assign(FormatFixed(c.GroupDuration / 60.0, 0, true)); break;
    case TListValue::GroupDurationForm: v.assign(SecondsToHMS(c.GroupDuration)); break;
    case TListValue::GroupLength: v.assign(FormatGeneral(c.GroupLength)); break;
    case TListValue::GroupLengthComma: v.assign(FormatFixed(c.GroupLength, 0, true)); break;
    case TListValue::GroupLengthKB: AssignWhole(v, RoundHalfEven(c.GroupLength / 1024)); break;
    case TListValue::GroupLengthKBComma: v.assign(FormatFixed(c.GroupLength / 1024, 0, true)); break;
    case TListValue::GroupLengthMB: v.assign(FormatFixed(c.GroupLength / 1048576, 1, false)); break;
    case TListValue::DurationSum: AssignDecimal(v, c.DurationSum); break;
    case TListValue::DurationSumComma: v.assign(FormatFixed(c.DurationSum, 0, true)); break;
    case TListValue::DurationSumMinutes: v.assign(FormatFixed(c.DurationSum / 60.0, 1, true)); break;
    case TListValue::DurationSumMinutesComma: v.assign(FormatFixed(c.DurationSum / 60.0, 0, true)); break;
    case TListValue::DurationSumForm: v.assign(SecondsToHMS(c.DurationSum)); break;
    case TListValue::LengthSum: v.assign(FormatGeneral(c.LengthSum)); break;
    case TListValue::LengthSumComma: v.assign(FormatFixed(c.LengthSum, 0, true)); break;
    case TListValue::LengthKBSum: AssignWhole(v, RoundHalfEven(c.LengthSum / 1024)); break;
    case TListValue::LengthKBSumComma: v.assign(FormatFixed(c.LengthSum / 1024, 0, true)); break;
    case TListValue::LengthMBSum: v.assign(FormatFixed(c.LengthSum / 1048576, 1, false)); break;
    case TListValue::OutputDoc: v.assign(FileNamePart(c.OutputDoc)); break;
    case TListValue::OutputPath: v.assign(FilePathPart(c.OutputDoc)); break;
    case TListValue::TemplateName: v.assign(c.TemplateName); break;
    case TListValue::FilePathRelative: v.assign(FilePathRelative(c)); break;
    }
}

// The run-context value of an item that the file-level expansion leaves as
// written: a list- or group-level value, or the name itself.
void AppendListItem(std::string& out, const TItemFields& fields, const TListMacroContext& context)
{
    thread_local std::string value;
    int defaultLength = 0;
    char defaultAlign = 'L';
    if (const TListValueRow* row = FindListValue(TrimSpacesView(fields.Field[0]))) {
        AssignListValue(value, row->value, context);
        defaultLength = row->length;
        defaultAlign = row->align;
    } else {
        // Any other name stands for itself.
        value.assign(fields.Field[0]);
        defaultLength = static_cast<int>(fields.Field[0].size());
    }

    // No capitalisation: list values and names keep their case.
    const TItemShape shape = ReadItemShape(fields, defaultLength, defaultAlign, 'N', TrimSpacesView);
    AppendFitted(out, TrimSpacesView(value), shape.Length, shape.Align, shape.Pad);
}

void AppendRunItem(std::string& out, std::string_view item, const TListMacroContext& context,
                   const TMacroDefinitions& definitions)
{
    // The file-level value wins whenever it differs from the item as written.
    const std::size_t mark = out.size();
    if (definitions.AppendItem(out, item, CurrentRecord(context))
        && std::string_view(out).substr(mark) != item)
        return;
    out.resize(mark);
    AppendListItem(out, SplitItemFields(item.substr(1, item.size() - 2)), context);
}

} // namespace

TListItemForm ListItemForm(std::string_view item)
{
    TListItemForm form;
    if (item.size() < 2)
        return form;
    const TItemFields fields = SplitItemFields(item.substr(1, item.size() - 2));
    if (const TListValueRow* row = FindListValue(TrimSpacesView(fields.Field[0]))) {
        form.Value = static_cast<int>(row - ListValueRows);
        form.Shape = ReadItemShape(fields, row->length, row->align, 'N', TrimSpacesView);
    } else {
        // A name that stands for itself gives the same text in every run.
        AppendListItem(form.Text, fields, TListMacroContext{});
    }
    return form;
}

void AppendListValue(std::string& out, const TListItemForm& form, const TListMacroContext& context)
{
    thread_local std::string value;
    AssignListValue(value, ListValueRows[form.Value].value, context);
    AppendFitted(out, TrimSpacesView(value), form.Shape.Length, form.Shape.Align, form.Shape.Pad);
}

void AppendRunText(std::string& out, std::string_view style, const TListMacroContext& context,
                   const TMacroDefinitions& definitions)
{
    ScanStyle(out, style, [&](std::string_view item) { AppendRunItem(out, item, context, definitions); });
}

std::string ExpandRunText(std::string_view style, const TListMacroContext& context,
                          const TMacroDefinitions& definitions)
{
    return ExpandIntoString([&](std::string& out) { AppendRunText(out, style, context, definitions); });
}

std::string ExpandRunItem(std::string_view item, const TListMacroContext& context,
                          const TMacroDefinitions& definitions)
{
    if (item.size() < 2)
        return std::string(item);
    std::string out;
    AppendRunItem(out, item, context, definitions);
    return out;
}
