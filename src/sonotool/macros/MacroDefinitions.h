// The item registry and the file-level expansion of styles.
//
// A style is text in which items stand between two item delimiters, such as
// "%Artist%", "%FN,T%" or "%D,R,5,0%". An item's inner text holds up to six
// comma-separated fields: name, alignment, length, pad character,
// capitalisation and escape. The registry resolves names to definitions; ExpandText
// replaces every item of a style by the value of one audio record.
#pragma once

#include "sonotool/macros/ItemOptions.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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
// a view without a copy. The expansion takes it in place of the Evaluator.
using TMacroView = std::string_view (*)(const TMPEGAudio& record);
// The widest value an item can have under the conventions in force (the date
// and time items): its default length grows to that width.
using TMacroWidth = int (*)();

// One definition of the registry, given to AddMacro with named fields (each
// member has an initialiser, so that any may be left out):
//   defs.AddMacro({.ShortName = "AT", .LongName = "ArtistTitle", .Length = 50,
//                  .Category = "Custom", .Kind = mkComposite, .Contents = "%A,T% - %T,T%"});
struct TMacro {
    std::string ShortName{};
    std::string LongName{};
    std::int32_t Length = 0;
    char Align = 'L';
    char Capitalization = 'N';
    char Pad = ' ';              // pad character of an item that gives none (user macros may set one)
    std::string Description{};
    std::string Category{};
    TMacroKind Kind = mkFile;
    TMacroEvaluator Evaluator{}; // mkFile, mkSystem; made from View when only that is given
    std::string Contents{};      // mkComposite
    TMacroView View = nullptr;   // mkFile, mkSystem
    TMacroWidth ValueWidth = nullptr; // mkFile, mkSystem whose width follows the conventions
    // mkFile: the tag fields beyond the record's own that the value reads
    // (see TagFields.h), which a run then asks the reader for.
    std::span<const std::string_view> TagFields{};
};

// Text that ends an expansion at an item without closing delimiter.
inline constexpr std::string_view NoEndOfItemText = "<<<ERROR!!! No end of item definition!>>>";
// Value of a composite item that names itself (directly or through other
// composites), that lies more than MaxMacroNesting composites deep, or that
// would exceed MaxCompositeExpansions within one item of a style; and the
// whole expansion of a style that would pass MaxExpansionSize.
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
// The bytes one expansion of a style may build, counting every value fitted
// on the way (inside composite items too, so a value nested n deep counts n
// times); the limits above bound count and width only one at a time, and
// nested composites multiply them. The fuzz build sets a smaller bound, so
// that an input stays quick; the bound works the same at any size.
#ifndef TRACKLORE_MAX_EXPANSION_SIZE
#define TRACKLORE_MAX_EXPANSION_SIZE (std::size_t{16} << 20)
#endif
inline constexpr std::size_t MaxExpansionSize = TRACKLORE_MAX_EXPANSION_SIZE;

// What one item (given with both delimiters) stands for at the file level,
// worked out from its text and the registry. Expanding an item is resolving
// it and appending its form; a compiled style keeps the forms of its items.
struct TItemForm {
    enum class TSource : std::uint8_t {
        Unknown,     // no file-level value: no definition, or a list-level one
        Percent,     // the empty name: one item delimiter, never fitted
        Character,   // a decimal code
        NewLine,
        SoftNewLine,
        Tab,
        Placeholder, // a special definition with no value of its own ("nnn")
        Definition,  // a file or system definition: its view or evaluator
        Composite,   // a composite definition: its contents expanded
        TagField,    // "Tag:NAME": the record's field of that name
    };
    TSource Source = TSource::Unknown;
    int Index = -1;               // Definition, Composite: the definition's position
    TItemShape Shape;             // all but Unknown and Percent
    std::uint32_t NameStart = 0;  // the trimmed name, as offset and size in the item
    std::uint32_t NameSize = 0;

    // True when the value depends on the record (or the clock): every other
    // form gives one text for good.
    bool Varies() const
    {
        return Source == TSource::Definition || Source == TSource::Composite || Source == TSource::TagField;
    }
};

// An expansion in progress: which composite items are open (to stop one that
// names itself), how many composites the current top-level item has
// expanded, and one value buffer per nesting level. One state serves any
// number of expansions one after another, reusing its buffers.
struct TExpansion {
    int Depth = 0;
    int Composites = 0;
    std::array<int, MaxMacroNesting> Open{};
    std::array<std::string, MaxMacroNesting + 1> Values;
    std::string ListValue; // the run-context value of a list-level item
    // What the current style expansion may still build, and whether it has
    // passed MaxExpansionSize (every further item is then skipped).
    std::size_t Left = MaxExpansionSize;
    bool Overflow = false;
    // The escape of top-level items that give none of their own (the
    // template's "Escape values"); items inside composites never take it.
    char DefaultEscape = 'N';
    std::string Escaped;   // scratch of the escape
};

// Keeps one top-level expansion of a style into out within MaxExpansionSize:
// Next() before each item, Finish() at the end, which replaces all the
// expansion appended by RecursiveItemText when it passed the bound.
class TExpansionBound {
public:
    TExpansionBound(std::string& out, TExpansion& expansion) : out_(out), expansion_(expansion), start_(out.size())
    {
        expansion_.Overflow = false;
        expansion_.Left = MaxExpansionSize;
    }
    // False once the bound is passed: the item is to be skipped. Otherwise
    // the item may build what the expansion has left.
    bool Next()
    {
        const std::size_t built = out_.size() - start_;
        if (expansion_.Overflow || built > MaxExpansionSize) {
            expansion_.Overflow = true;
            return false;
        }
        expansion_.Left = MaxExpansionSize - built;
        return true;
    }
    void Finish()
    {
        // A buffer that grew large for this expansion is not kept for the next.
        for (std::string& value : expansion_.Values)
            if (value.capacity() > KeptCapacity)
                std::string().swap(value);
        if (Next())
            return;
        out_.resize(start_);
        out_.append(RecursiveItemText);
    }

private:
    static constexpr std::size_t KeptCapacity = std::size_t{1} << 20;
    std::string& out_;
    TExpansion& expansion_;
    std::size_t start_;
};

// The escape an item's value gets: its own, or at the top level the
// expansion's default.
inline char EffectiveEscape(const TItemShape& shape, const TExpansion& expansion)
{
    if (shape.Escape != 0)
        return shape.Escape;
    return expansion.Depth == 0 ? expansion.DefaultEscape : 'N';
}

class TMacroDefinitions {
public:
    static constexpr char ItemDelimiter = '%';

    TMacroDefinitions() = default;
    TMacroDefinitions(const TMacroDefinitions&) = delete;
    TMacroDefinitions& operator=(const TMacroDefinitions&) = delete;

    // Appends a definition and returns its position (from 0). Later
    // definitions take over a name.
    int AddMacro(TMacro macro);
    // The definitions in the order they were added: the order in which the
    // item picker and the help list them.
    int Count() const { return static_cast<int>(macros_.size()); }
    const TMacro& Item(int index) const { return macros_.at(static_cast<std::size_t>(index)); }
    // Position of the last definition whose short or long name equals the name
    // (a-z compared as A-Z, nothing trimmed); -1 when none does.
    int FindMacro(std::string_view name) const;
    // Replaces the evaluator and default length of a definition (the main
    // window binds ProgramVersion this way at start-up).
    void Rebind(int index, TMacroEvaluator evaluator, std::int32_t length);
    // Drops every definition from position count on (the user macros, which
    // are registered last); names they hid become visible again.
    void RemoveFrom(int count);

    // The style with every item replaced by its value for the record; unknown
    // and list-level items stay as written; an unclosed item ends the result
    // with NoEndOfItemText.
    std::string ExpandText(std::string_view style, const TMPEGAudio& record) const;
    // The value of one item, given with both delimiters.
    std::string ExpandItem(std::string_view item, const TMPEGAudio& record) const;
    // ExpandText appended to out, with the buffers of expansion. Inside a
    // composite item (expansion.Depth > 0) the contents are appended as they
    // come; at the top the whole style is bounded by MaxExpansionSize.
    void AppendText(std::string& out, std::string_view style, const TMPEGAudio& record,
                    TExpansion& expansion) const;

    // Expanding one item (with both delimiters) takes two steps: ResolveItem
    // works out what it stands for (once, for a compiled style), AppendForm
    // appends its value for a record.
    TItemForm ResolveItem(std::string_view item) const;
    // Appends the value of the resolved item and returns true, or returns
    // false and appends nothing for an Unknown form. A value that would pass
    // what expansion has Left is not appended: Overflow is set instead.
    bool AppendForm(std::string& out, std::string_view item, const TItemForm& form, const TMPEGAudio& record,
                    TExpansion& expansion) const;

private:
    std::vector<TMacro> macros_;
    // Name (any case) -> position of the last definition that carries it.
    std::unordered_map<std::string, int, TNoCaseHash, TNoCaseEqual> index_;
};

// The prefix of an item that names a tag field ("%Tag:BPM%"), any case, and
// the default length of such an item.
inline constexpr std::string_view TagFieldPrefix = "Tag:";
inline constexpr int TagFieldLength = 30;
// The field name of an item name that begins with TagFieldPrefix ("BPM" for
// "Tag: BPM"); empty for any other name.
std::string_view TagFieldNameOf(std::string_view itemName);

class TFieldRequest;
// Adds to request the tag fields beyond the record's own that the style's
// items read, directly or through composite items: the names of "Tag:"
// items and the fields of the album artist, disc, total and composer items.
void AddFieldsUsedBy(std::string_view style, const TMacroDefinitions& definitions, TFieldRequest& request);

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
