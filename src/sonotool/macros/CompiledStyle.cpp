#include "sonotool/macros/CompiledStyle.h"

#include "sonotool/audio/MPEGAudio.h"

namespace {
const TMPEGAudio& BlankRecord()
{
    static const TMPEGAudio blank;
    return blank;
}
} // namespace

TCompiledStyle TCompiledStyle::ForRecord(std::string_view style, const TMacroDefinitions& definitions)
{
    return TCompiledStyle(style, definitions, false);
}

TCompiledStyle TCompiledStyle::ForRun(std::string_view style, const TMacroDefinitions& definitions)
{
    return TCompiledStyle(style, definitions, true);
}

TCompiledStyle::TCompiledStyle(std::string_view style, const TMacroDefinitions& definitions, bool run)
    : definitions_(&definitions), empty_(style.empty())
{
    // The same scan as every expansion: the text before each item, the item,
    // and at the end the rest (or the error text of an unclosed item).
    std::string pending;
    ScanStyle(pending, style, [&](std::string_view item) {
        AddText(pending);
        pending.clear();
        AddItem(item, run);
    });
    AddText(pending);
}

void TCompiledStyle::AddText(std::string_view text)
{
    if (text.empty())
        return;
    // Text that follows text becomes one segment.
    if (!segments_.empty() && segments_.back().Kind == TSegmentKind::Text
        && segments_.back().Offset + segments_.back().Size == text_.size()) {
        segments_.back().Size += static_cast<std::uint32_t>(text.size());
    } else {
        TSegment segment;
        segment.Offset = static_cast<std::uint32_t>(text_.size());
        segment.Size = static_cast<std::uint32_t>(text.size());
        segments_.push_back(segment);
    }
    text_.append(text);
}

void TCompiledStyle::AddItem(std::string_view item, bool run)
{
    const int index = definitions_->ItemDefinition(item);
    const TMacro* macro = index >= 0 ? &definitions_->Item(index) : nullptr;
    if (macro && (macro->Kind == mkFile || macro->Kind == mkSystem || macro->Kind == mkComposite)) {
        TSegment segment;
        segment.Offset = static_cast<std::uint32_t>(text_.size());
        segment.Size = static_cast<std::uint32_t>(item.size());
        text_.append(item);
        if (macro->Kind == mkComposite) {
            // Composites keep the plain expansion with its guards against
            // self-reference and runaway nesting.
            segment.Kind = TSegmentKind::Item;
        } else {
            segment.Kind = TSegmentKind::Value;
            segment.Evaluator = macro->Evaluator ? &macro->Evaluator : nullptr;
            segment.View = macro->View;
            segment.Shape = ReadItemShape(SplitItemFields(item.substr(1, item.size() - 2)), macro->Length,
                                          macro->Align, macro->Capitalization, TrimValueView);
        }
        if (run) {
            segment.ListForm = static_cast<int>(lists_.size());
            lists_.push_back(ListItemForm(item));
        }
        segments_.push_back(segment);
        return;
    }

    // Every other item gives the same text for every record: the expander's
    // own items, placeholders, and names the file level leaves as written.
    std::string fixed;
    const bool known = definitions_->AppendItem(fixed, item, BlankRecord());
    if (!run) {
        AddText(known ? std::string_view(fixed) : item);
        return;
    }
    if (known && fixed != item) {
        AddText(fixed);
        return;
    }
    TListItemForm form = ListItemForm(item);
    if (form.Value < 0) {
        AddText(form.Text);
        return;
    }
    TSegment segment;
    segment.Kind = TSegmentKind::ListValue;
    segment.ListForm = static_cast<int>(lists_.size());
    lists_.push_back(std::move(form));
    segments_.push_back(segment);
}

bool TCompiledStyle::AppendFileValue(std::string& out, const TSegment& segment, const TMPEGAudio& record)
{
    if (segment.Kind == TSegmentKind::Item)
        return definitions_->AppendItem(out, TextOf(segment), record);
    if (segment.View) {
        // A text of the record, fitted straight from where it lies unless it
        // is to be capitalised.
        const std::string_view text = TrimValueView(segment.View(record));
        if (segment.Shape.Caps == 'N') {
            AppendFitted(out, text, segment.Shape.Length, segment.Shape.Align, segment.Shape.Pad);
            return true;
        }
        value_.assign(text);
        Capitalize(value_.data(), value_.size(), segment.Shape.Caps);
        AppendFitted(out, value_, segment.Shape.Length, segment.Shape.Align, segment.Shape.Pad);
        return true;
    }
    value_.clear();
    if (segment.Evaluator)
        (*segment.Evaluator)(record, value_);
    // Trimmed as a view; capitalising the view in place is capitalising the
    // trimmed value.
    const std::string_view trimmed = TrimValueView(value_);
    if (segment.Shape.Caps != 'N')
        Capitalize(value_.data() + (trimmed.data() - value_.data()), trimmed.size(), segment.Shape.Caps);
    AppendFitted(out, trimmed, segment.Shape.Length, segment.Shape.Align, segment.Shape.Pad);
    return true;
}

void TCompiledStyle::AppendListForm(std::string& out, const TListItemForm& form,
                                    const TListMacroContext& context) const
{
    if (form.Value >= 0)
        AppendListValue(out, form, context);
    else
        out.append(form.Text);
}

void TCompiledStyle::AppendText(std::string& out, const TMPEGAudio& record)
{
    for (const TSegment& segment : segments_) {
        if (segment.Kind == TSegmentKind::Text)
            out.append(TextOf(segment));
        else if (!AppendFileValue(out, segment, record))
            out.append(TextOf(segment));
    }
}

void TCompiledStyle::AppendRunText(std::string& out, const TListMacroContext& context)
{
    const TMPEGAudio& record = context.CurrentFile ? *context.CurrentFile : BlankRecord();
    for (const TSegment& segment : segments_) {
        switch (segment.Kind) {
        case TSegmentKind::Text:
            out.append(TextOf(segment));
            break;
        case TSegmentKind::ListValue:
            AppendListForm(out, lists_[static_cast<std::size_t>(segment.ListForm)], context);
            break;
        case TSegmentKind::Value:
        case TSegmentKind::Item: {
            // The file-level value wins whenever it differs from the item as written.
            const std::size_t mark = out.size();
            const std::string_view item = TextOf(segment);
            const bool known = AppendFileValue(out, segment, record);
            if (segment.ListForm < 0) {
                if (!known)
                    out.append(item);
                break;
            }
            if (known && (out.size() - mark != item.size() || std::string_view(out).substr(mark) != item))
                break;
            out.resize(mark);
            AppendListForm(out, lists_[static_cast<std::size_t>(segment.ListForm)], context);
            break;
        }
        }
    }
}
