#include "sonotool/macros/MacroDefinitions.h"

#include "sonotool/macros/ItemOptions.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <array>
#include <charconv>

TMacroDefinitions MacroDefinitions;

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// What an expansion in progress needs to know about itself: which composite
// items are open (to stop a macro that names itself), how many composites the
// current top-level item has expanded, and one value buffer per nesting
// level, reused from item to item so that expanding does not allocate.
struct TExpansionState {
    int depth = 0;
    int composites = 0;
    std::array<int, MaxMacroNesting> open{};
    std::array<std::string, MaxMacroNesting + 1> values;
};

TExpansionState& State()
{
    thread_local TExpansionState state;
    return state;
}

// The character item: the name read as a decimal integer modulo 256; a name
// that is no valid 32-bit integer (a point in it, too many digits) and the
// code 0 give the character with code 1.
char CharacterItem(std::string_view name)
{
    std::int32_t code = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), code);
    if (error != std::errc() || end != name.data() + name.size())
        return 1;
    code %= 256;
    return code == 0 ? char(1) : static_cast<char>(static_cast<unsigned char>(code));
}

// The items the expander recognises by name before it asks the registry.
enum class TOwnItem { None, Character, NewLine, SoftNewLine, Tab };

TOwnItem OwnItemOf(std::string_view name)
{
    const TNoCaseEqual same;
    switch (name.size()) {
    case 1:
        if (name[0] == '#')
            return TOwnItem::SoftNewLine;
        break;
    case 2:
        if (same(name, "NL"))
            return TOwnItem::NewLine;
        if (same(name, "TB"))
            return TOwnItem::Tab;
        break;
    case 3:
        if (same(name, "TAB"))
            return TOwnItem::Tab;
        break;
    case 7:
        if (same(name, "NEWLINE"))
            return TOwnItem::NewLine;
        break;
    case 11:
        if (same(name, "SOFTNEWLINE"))
            return TOwnItem::SoftNewLine;
        break;
    default:
        break;
    }
    const char first = name.front();
    if (((first >= '0' && first <= '9') || first == '.') && IsNumberText(name))
        return TOwnItem::Character;
    return TOwnItem::None;
}

void TrimValueInPlace(std::string& value)
{
    const std::string_view trimmed = TrimValueView(value);
    const std::size_t start = static_cast<std::size_t>(trimmed.data() - value.data());
    value.erase(start + trimmed.size());
    value.erase(0, start);
}

} // namespace

std::size_t TNoCaseHash::operator()(std::string_view text) const
{
    // FNV-1a over the upper-case bytes.
    std::size_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(Upper(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool TNoCaseEqual::operator()(std::string_view a, std::string_view b) const
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    }
    return true;
}

int TMacroDefinitions::AddMacro(std::string shortName, std::string longName, std::int32_t length,
                                char align, char capitalization, std::string description,
                                std::string category, TMacroKind kind, TMacroEvaluator evaluator,
                                std::string contents)
{
    const int index = Count();
    // Later definitions take over a name, so the index always points at the
    // last definition that carries it.
    IndexName(shortName, index);
    IndexName(longName, index);
    macros_.push_back(TMacro{std::move(shortName), std::move(longName), length, align, capitalization,
                             std::move(description), std::move(category), kind, std::move(evaluator),
                             std::move(contents)});
    return index;
}

void TMacroDefinitions::IndexName(std::string_view name, int index)
{
    if ((usedSlots_ + 1) * 2 > slots_.size()) {
        std::vector<TIndexSlot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(64, old.size() * 2), TIndexSlot{});
        usedSlots_ = 0;
        for (TIndexSlot& slot : old) {
            if (slot.Index >= 0)
                IndexName(slot.Key, slot.Index);
        }
    }
    const std::size_t hash = TNoCaseHash()(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        TIndexSlot& slot = slots_[i];
        if (slot.Index < 0) {
            slot = TIndexSlot{UpperCase(name), hash, index};
            ++usedSlots_;
            return;
        }
        if (slot.Hash == hash && slot.Key == UpperCase(name)) {
            slot.Index = index;
            return;
        }
    }
}

int TMacroDefinitions::FindMacro(std::string_view name) const
{
    if (slots_.empty())
        return -1;
    const std::size_t hash = TNoCaseHash()(name);
    const std::size_t mask = slots_.size() - 1;
    const TNoCaseEqual same;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const TIndexSlot& slot = slots_[i];
        if (slot.Index < 0)
            return -1;
        if (slot.Hash == hash && same(slot.Key, name))
            return slot.Index;
    }
}

void TMacroDefinitions::Rebind(int index, TMacroEvaluator evaluator, std::int32_t length)
{
    TMacro& macro = macros_.at(static_cast<std::size_t>(index));
    macro.Evaluator = std::move(evaluator);
    macro.View = nullptr;
    macro.Length = length;
}

void TMacroDefinitions::SetView(int index, TMacroView view)
{
    macros_.at(static_cast<std::size_t>(index)).View = view;
}

void TMacroDefinitions::SetPad(int index, char pad)
{
    macros_.at(static_cast<std::size_t>(index)).Pad = pad;
}

void TMacroDefinitions::RemoveFrom(int count)
{
    if (count < 0 || count >= Count())
        return;
    macros_.resize(static_cast<std::size_t>(count));
    slots_.clear();
    usedSlots_ = 0;
    for (int i = 0; i < count; ++i) {
        IndexName(macros_[static_cast<std::size_t>(i)].ShortName, i);
        IndexName(macros_[static_cast<std::size_t>(i)].LongName, i);
    }
}

std::string TMacroDefinitions::ExpandText(std::string_view style, const TMPEGAudio& record) const
{
    return ExpandIntoString([&](std::string& out) { AppendText(out, style, record); });
}

std::string TMacroDefinitions::ExpandItem(std::string_view item, const TMPEGAudio& record) const
{
    std::string out;
    if (!AppendItem(out, item, record))
        out.assign(item);
    return out;
}

void TMacroDefinitions::AppendText(std::string& out, std::string_view style, const TMPEGAudio& record) const
{
    ScanStyle(out, style, [&](std::string_view item) {
        if (!AppendItem(out, item, record))
            out.append(item);
    });
}

bool TMacroDefinitions::AppendItem(std::string& out, std::string_view item, const TMPEGAudio& record) const
{
    if (item.size() < 2)
        return false;
    TExpansionState& state = State();
    if (state.depth == 0)
        state.composites = 0;
    std::string& value = state.values[static_cast<std::size_t>(state.depth)];
    value.clear();

    const TItemFields fields = SplitItemFields(item.substr(1, item.size() - 2));
    const std::string_view name = TrimValueView(fields.Field[0]);
    if (name.empty()) {
        out.push_back(ItemDelimiter);
        return true;
    }

    // Defaults of the items the expander knows by itself.
    int defaultLength = 1;
    char defaultAlign = 'L';
    char defaultCaps = 'N';
    char defaultPad = ' ';
    switch (OwnItemOf(name)) {
    case TOwnItem::Character:
        value.push_back(CharacterItem(name));
        break;
    case TOwnItem::NewLine:
        value.assign("\r\n");
        defaultLength = 2;
        break;
    case TOwnItem::SoftNewLine:
        defaultLength = 0;
        break;
    case TOwnItem::Tab:
        value.push_back('\t');
        break;
    case TOwnItem::None: {
        const int index = FindMacro(name);
        if (index < 0)
            return false;
        const TMacro& macro = macros_[static_cast<std::size_t>(index)];
        defaultLength = macro.Length;
        defaultAlign = macro.Align;
        defaultCaps = macro.Capitalization;
        defaultPad = macro.Pad;
        switch (macro.Kind) {
        case mkFile:
        case mkSystem:
            if (macro.Evaluator)
                macro.Evaluator(record, value);
            TrimValueInPlace(value);
            break;
        case mkComposite: {
            const auto openEnd = state.open.begin() + state.depth;
            if (state.depth >= MaxMacroNesting || state.composites >= MaxCompositeExpansions
                || std::find(state.open.begin(), openEnd, index) != openEnd) {
                // Left without options, so that a zero default length cannot hide it.
                out.append(RecursiveItemText);
                return true;
            }
            ++state.composites;
            state.open[static_cast<std::size_t>(state.depth)] = index;
            // Closed again even when an evaluator inside throws.
            struct TLevel {
                int& depth;
                explicit TLevel(int& d) : depth(++d) {}
                ~TLevel() { --depth; }
            } level(state.depth);
            AppendText(value, macro.Contents, record);
            break;
        }
        case mkSpecial:
            // Only placeholders such as "nnn" get here; the special names
            // above are handled before the registry is asked.
            value.assign(UpperCase(name));
            value.append("is NoExec Item!");
            defaultLength = static_cast<int>(value.size());
            break;
        default:
            return false;
        }
        break;
    }
    }

    const TItemShape shape = ReadItemShape(fields, defaultLength, defaultAlign, defaultCaps, TrimValueView, defaultPad);
    if (shape.Caps != 'N')
        Capitalize(value.data(), value.size(), shape.Caps);
    AppendFitted(out, value, shape.Length, shape.Align, shape.Pad);
    return true;
}

int TMacroDefinitions::ItemDefinition(std::string_view item) const
{
    if (item.size() < 2)
        return -1;
    const TItemFields fields = SplitItemFields(item.substr(1, item.size() - 2));
    const std::string_view name = TrimValueView(fields.Field[0]);
    if (name.empty() || OwnItemOf(name) != TOwnItem::None)
        return -1;
    return FindMacro(name);
}

bool CheckItemSyntax(std::string_view style)
{
    return CountChar(style, TMacroDefinitions::ItemDelimiter, true) % 2 == 0;
}
