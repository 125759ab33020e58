// The item registry and the file-level expansion of styles.
//
// A style is text in which items stand between two item delimiters, such as
// "%Artist%", "%FN,T%" or "%D,R,5,0%". An item's inner text holds up to five
// comma-separated fields: name, alignment, length, pad character and
// capitalisation. The registry resolves names to definitions; ExpandText
// replaces every item of a style by the value of one audio record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TMPEGAudio;

// How an item's value is obtained.
using TMacroKind = std::uint8_t;
inline constexpr TMacroKind mkFile = 0;      // Evaluator applied to the record
inline constexpr TMacroKind mkSpecial = 1;   // known to the expander by name
inline constexpr TMacroKind mkSystem = 2;    // Evaluator, record ignored
inline constexpr TMacroKind mkList = 3;      // run-context expansion only
inline constexpr TMacroKind mkComposite = 4; // expansion of Contents

// Computes an item's value into `value`, replacing what it held (so that the
// expander can reuse one buffer and no item allocates). Evaluators of system
// items ignore the record.
using TMacroEvaluator = std::function<void(const TMPEGAudio& record, std::string& value)>;
// The value of an item that is a text the record holds (or a fixed text), as
// a view without a copy: what the item's Evaluator assigns. Expansions made
// for many records take it when present.
using TMacroView = std::string_view (*)(const TMPEGAudio& record);

struct TMacro {
    std::string ShortName;
    std::string LongName;
    std::int32_t Length = 0;
    char Align = 'L';
    char Capitalization = 'N';
    std::string Description;
    std::string Category;
    TMacroKind Kind = mkFile;
    TMacroEvaluator Evaluator;
    std::string Contents;
    TMacroView View = nullptr;
    // Pad character of an item that gives none (user macros may set one).
    char Pad = ' ';
};

// Text that ends an expansion at an item without closing delimiter.
inline constexpr std::string_view NoEndOfItemText = "<<<ERROR!!! No end of item definition!>>>";
// Value of a composite item that names itself (directly or through other
// composites), that lies more than MaxMacroNesting composites deep, or that
// would exceed MaxCompositeExpansions within one item of a style.
inline constexpr std::string_view RecursiveItemText = "<<<ERROR!!! Item refers to itself or nests too deep!>>>";
// Warning shown by the editors when CheckItemSyntax fails.
inline constexpr std::string_view ItemSyntaxWarningText =
    "Syntax error: \"%\" sign missing! Item definition not completed.\r\n"
    "If you want percent sign in output text use two percent signs together (%%)";

// Bounds that keep a hostile style or user macro from hanging the program or
// exhausting memory.
inline constexpr int MaxMacroNesting = 16;           // composite items inside composite items
inline constexpr int MaxCompositeExpansions = 10000; // composite items inside one item of a style
inline constexpr int MaxItemWidth = 65535;           // padding never makes a value longer

// Hash and equality of item names: a-z count as A-Z. Transparent, so that a
// name can be looked up as a view without building a string.
struct TNoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};
struct TNoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

class TMacroDefinitions {
public:
    static constexpr char ItemDelimiter = '%';

    TMacroDefinitions() = default;
    TMacroDefinitions(const TMacroDefinitions&) = delete;
    TMacroDefinitions& operator=(const TMacroDefinitions&) = delete;

    // Appends a definition and returns its position (from 0).
    int AddMacro(std::string shortName, std::string longName, std::int32_t length, char align,
                 char capitalization, std::string description, std::string category,
                 TMacroKind kind, TMacroEvaluator evaluator, std::string contents);
    int Count() const { return static_cast<int>(macros_.size()); }
    const TMacro& Item(int index) const { return macros_.at(static_cast<std::size_t>(index)); }
    // Position of the last definition whose short or long name equals the name
    // (a-z compared as A-Z, nothing trimmed); -1 when none does.
    int FindMacro(std::string_view name) const;
    // Replaces the evaluator and default length of a definition (the main
    // window binds ProgramVersion this way at start-up).
    void Rebind(int index, TMacroEvaluator evaluator, std::int32_t length);
    // Gives a file definition the view form of its evaluator.
    void SetView(int index, TMacroView view);
    // Sets the pad character used when an item of the definition gives none.
    void SetPad(int index, char pad);
    // Removes the definitions from position count on (the user macros, before
    // an edited set replaces them); the names they hid become visible again.
    void RemoveFrom(int count);

    // The style with every item replaced by its value for the record; unknown
    // and list-level items stay as written; an unclosed item ends the result
    // with NoEndOfItemText.
    std::string ExpandText(std::string_view style, const TMPEGAudio& record) const;
    // The value of one item, given with both delimiters.
    std::string ExpandItem(std::string_view item, const TMPEGAudio& record) const;

    // Building blocks of the expansions. AppendItem appends the value of one
    // item (with both delimiters) to out and returns true, or returns false and
    // appends nothing when the item is unknown to the file-level expansion (no
    // definition, or a list-level one).
    bool AppendItem(std::string& out, std::string_view item, const TMPEGAudio& record) const;
    void AppendText(std::string& out, std::string_view style, const TMPEGAudio& record) const;
    // The position of the definition that gives an item (with both
    // delimiters) its value; -1 when the expander gives the value itself (the
    // percent-sign, character, new-line, soft new-line and tab items) or no
    // definition carries the name.
    int ItemDefinition(std::string_view item) const;

private:
    // Name index: open addressing over a power-of-two table, keyed by the
    // upper-case name, holding the position of the last definition that
    // carries the name. Every item of every record asks it, so it avoids the
    // division and the node hops of a general hash map.
    struct TIndexSlot {
        std::string Key; // upper case
        std::size_t Hash = 0;
        int Index = -1;  // -1: free slot
    };
    void IndexName(std::string_view name, int index);

    std::vector<TMacro> macros_;
    std::vector<TIndexSlot> slots_;
    std::size_t usedSlots_ = 0;
};

// The one registry of the program.
extern TMacroDefinitions MacroDefinitions;

// True when the style holds an even number of item delimiters.
bool CheckItemSyntax(std::string_view style);

// Scans a style the way every expansion does: text outside items is copied,
// each item (with both delimiters) goes to onItem, and an unclosed item ends
// the output with NoEndOfItemText.
template <class OnItem>
void ScanStyle(std::string& out, std::string_view style, OnItem&& onItem)
{
    const char* const end = style.data() + style.size();
    const char* pos = style.data();
    while (pos != end) {
        const char* const open = std::find(pos, end, TMacroDefinitions::ItemDelimiter);
        out.append(pos, static_cast<std::size_t>(open - pos));
        if (open == end)
            return;
        const char* const close = std::find(open + 1, end, TMacroDefinitions::ItemDelimiter);
        if (close == end) {
            out.append(NoEndOfItemText);
            return;
        }
        onItem(std::string_view(open, static_cast<std::size_t>(close - open + 1)));
        pos = close + 1;
    }
}
