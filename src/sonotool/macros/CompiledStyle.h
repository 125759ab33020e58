// A style resolved once for many records. Scanning a style, looking up its
// item names and reading their options cost more than most values do, and a
// document repeats the same styles for thousands of records; a compiled style
// keeps the resolved forms of its items (and the text of every item whose
// value never changes) and then only evaluates and fits the values, through
// the same functions as the plain expansions (ExpandText, ExpandRunText).
//
// A compiled style points into the registry it was made from: compile anew
// whenever definitions may have been added or rebound (once per sort or per
// document, never kept from one run to the next).
#pragma once

#include "sonotool/macros/ItemOptions.h"
#include "sonotool/macros/ListMacros.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TCompiledStyle {
public:
    TCompiledStyle() = default;

    // For the file-level expansion: AppendText gives what
    // definitions.AppendText gives.
    static TCompiledStyle ForRecord(std::string_view style, const TMacroDefinitions& definitions = MacroDefinitions);
    // For the run-context expansion: AppendRunText gives what ::AppendRunText
    // gives. defaultEscape is the escape letter of every top-level item that
    // gives none of its own (a template's "Escape values").
    static TCompiledStyle ForRun(std::string_view style, const TMacroDefinitions& definitions = MacroDefinitions,
                                 char defaultEscape = 'N');

    // Append the expansion to out. Each is meant for a style compiled by the
    // factory of the same expansion.
    void AppendText(std::string& out, const TMPEGAudio& record);
    void AppendRunText(std::string& out, const TListMacroContext& context);

    // True when compiled from the empty style (which callers skip, while a
    // style that expands to nothing still counts).
    bool Empty() const { return empty_; }

private:
    enum class TSegmentKind : std::uint8_t {
        Text,      // fixed text: literal text, and every item whose value never changes
        Item,      // an item whose value varies: its file-level form
        ListValue, // a list- or group-level value of the run context
    };
    struct TSegment {
        TSegmentKind Kind = TSegmentKind::Text;
        std::uint32_t Offset = 0; // Text: the text; Item: the item as written
        std::uint32_t Size = 0;
        TItemForm Form;           // Item
        // Run-context expansion: the item's list form (the position in
        // lists_), or -1.
        int ListForm = -1;
    };

    TCompiledStyle(std::string_view style, const TMacroDefinitions& definitions, bool run, char defaultEscape);
    void AddText(std::string_view text);
    void AddItem(std::string_view item, bool run);
    std::string_view TextOf(const TSegment& segment) const { return {text_.data() + segment.Offset, segment.Size}; }

    const TMacroDefinitions* definitions_ = nullptr;
    std::vector<TSegment> segments_;
    std::vector<TListItemForm> lists_;
    std::string text_;      // literal texts and items as written, referred to by offset
    TExpansion expansion_;  // reused from record to record
    bool empty_ = true;
    std::size_t fixedSize_ = 0;  // the fixed text so far
    bool overflow_ = false;      // the fixed text alone passed MaxExpansionSize
};
