/*
 * Splits a style into segments once and then replays them for each record. The constructor scans
 * the style and hands the pieces in order to AddText and AddItem, which append to one text buffer.
 * Segments refer to it by offset, so it may move while it grows. AppendText serves styles from
 * ForRecord and AppendRunText those from ForRun, which also collects list forms. Both use the
 * shared expansion_ state, so an object can serve only one expansion at a time.
 */
#include "sonotool/macros/CompiledStyle.h"

#include "sonotool/audio/MPEGAudio.h"

TCompiledStyle TCompiledStyle::ForRecord(std::string_view style, const TMacroDefinitions& definitions)
{
    return TCompiledStyle(style, definitions, false, 'N');
}

TCompiledStyle TCompiledStyle::ForRun(std::string_view style, const TMacroDefinitions& definitions,
                                      char defaultEscape)
{
    return TCompiledStyle(style, definitions, true, defaultEscape);
}

TCompiledStyle::TCompiledStyle(std::string_view style, const TMacroDefinitions& definitions, bool run,
                               char defaultEscape)
    : definitions_(&definitions), empty_(style.empty())
{
    // Set first: the fixed items are expanded here, with it.
    expansion_.DefaultEscape = defaultEscape;
    // The same scan as every expansion: the text before each item, the item,
    // and at the end the rest (or the error text of an unclosed item).
    std::string pending;
    ScanStyle(pending, style, [&](std::string_view item) {
        AddText(pending);
        pending.clear();
        AddItem(item, run);
    });
    // Adds what follows the last item; without this call a style of plain text alone would have no
    // segments.
    AddText(pending);
}

void TCompiledStyle::AddText(std::string_view text)
{
    if (text.empty() || overflow_)
        return;
    // Fixed text alone past the bound: every expansion gives the error text.
    fixedSize_ += text.size();
    if (fixedSize_ > MaxExpansionSize) {
        // Drops everything collected so far for one segment at offset 0. The flag makes later
        // calls add nothing, so the error text remains the whole result.
        overflow_ = true;
        segments_.clear();
        lists_.clear();
        text_.assign(RecursiveItemText);
        TSegment segment;
        segment.Size = static_cast<std::uint32_t>(text_.size());
        segments_.push_back(segment);
        return;
    }
    // Text that follows text becomes one segment.
    if (!segments_.empty() && segments_.back().Kind == TSegmentKind::Text
        && segments_.back().Offset + segments_.back().Size == text_.size()) {
        // Allowed only when the last segment ends where text_ ends: 3 bytes followed by 4 more
        // become one segment of 7.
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
    if (overflow_)
        return;
    const TItemForm form = definitions_->ResolveItem(item);
    if (form.Varies()) {
        TSegment segment;
        segment.Kind = TSegmentKind::Item;
        segment.Offset = static_cast<std::uint32_t>(text_.size());
        segment.Size = static_cast<std::uint32_t>(item.size());
        segment.Form = form;
        text_.append(item);
        if (run) {
            // Taken before the push, so it is the index the new form is about to get.
            segment.ListForm = static_cast<int>(lists_.size());
            lists_.push_back(ListItemForm(item));
        }
        segments_.push_back(segment);
        return;
    }

    // Every other item gives one text for good: the expander's own items,
    // placeholders, and names the file level leaves as written. The record
    // is never read for them.
    std::string fixed;
    // Reset for each item, so that one does not use up the next one's allowance; AddText checks
    // the sum.
    expansion_.Overflow = false;
    expansion_.Left = MaxExpansionSize;
    const bool known = definitions_->AppendForm(fixed, item, form, CurrentRecord({}), expansion_);
    if (!run) {
        AddText(known ? std::string_view(fixed) : item);
        return;
    }
    // A result equal to the item as written counts as unresolved, and the list level gets its
    // turn.
    if (known && fixed != item) {
        AddText(fixed);
        return;
    }
    TListItemForm listForm = ListItemForm(item);
    // Without a list item behind it the form is only text and joins the fixed text.
    if (!listForm.Item) {
        AddText(listForm.Text);
        return;
    }
    TSegment segment;
    segment.Kind = TSegmentKind::ListValue;
    segment.ListForm = static_cast<int>(lists_.size());
    lists_.push_back(std::move(listForm));
    segments_.push_back(segment);
}

void TCompiledStyle::AppendText(std::string& out, const TMPEGAudio& record)
{
    TExpansionBound bound(out, expansion_);
    for (const TSegment& segment : segments_) {
        if (!bound.Next())
            break;
        if (segment.Kind == TSegmentKind::Text)
            out.append(TextOf(segment));
        else
            definitions_->AppendForm(out, TextOf(segment), segment.Form, record, expansion_);
    }
    // Also reached after the break, which leaves only the loop.
    bound.Finish();
}

void TCompiledStyle::AppendRunText(std::string& out, const TListMacroContext& context)
{
    const TMPEGAudio& record = CurrentRecord(context);
    TExpansionBound bound(out, expansion_);
    for (const TSegment& segment : segments_) {
        if (!bound.Next())
            break;
        switch (segment.Kind) {
        case TSegmentKind::Text:
            out.append(TextOf(segment));
            break;
        case TSegmentKind::ListValue:
            AppendListForm(out, lists_[static_cast<std::size_t>(segment.ListForm)], context, expansion_);
            break;
        case TSegmentKind::Item:
            // ForRecord leaves ListForm at -1, which is no valid index, so only styles from ForRun
            // may come here.
            AppendRunForm(out, TextOf(segment), segment.Form, &lists_[static_cast<std::size_t>(segment.ListForm)],
                          record, context, *definitions_, expansion_);
            break;
        }
    }
    bound.Finish();
}
