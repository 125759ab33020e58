/*
 * Turns style text into output for an audio record in two steps: ResolveItem works out a form from
 * an item's text and the registry, and AppendForm turns that form and a record into capitalised,
 * fitted and escaped text. AppendText joins the two while scanning a style, and a composite item
 * leads AppendForm back into AppendText with its contents, one Depth further down. The nested
 * calls must share one TExpansion, which carries the level, the open composites, the value buffers
 * and the bytes left. Names are found through index_, which has to stay in step with macros_.
 * AddFieldsUsedBy walks the same forms without a record to collect tag fields.
 */
#include "sonotool/macros/MacroDefinitions.h"

#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/macros/ItemOptions.h"
#include "text/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <functional>

TMacroDefinitions MacroDefinitions;

namespace {

using TSource = TItemForm::TSource;

// The character item: the name read as a decimal integer modulo 256; a name
// that is no valid 32-bit integer (a point in it, too many digits) and the
// code 0 give the character with code 1.
char CharacterItem(std::string_view name)
{
    std::int32_t code = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), code);
    if (error != std::errc() || end != name.data() + name.size())
        return 1;
    // 300 becomes 44, a comma; 256 becomes 0 and so gives code 1, which keeps a NUL out of the
    // output.
    code %= 256;
    return code == 0 ? char(1) : static_cast<char>(static_cast<unsigned char>(code));
}

// The items the expander recognises by name before it asks the registry;
// Unknown for any other name.
TSource OwnItemOf(std::string_view name)
{
    const TNoCaseEqual same;
    switch (name.size()) {
    case 1:
        if (name[0] == '#')
            return TSource::SoftNewLine;
        break;
    case 2:
        if (same(name, "NL"))
            return TSource::NewLine;
        if (same(name, "TB"))
            return TSource::Tab;
        break;
    case 3:
        if (same(name, "TAB"))
            return TSource::Tab;
        break;
    case 7:
        if (same(name, "NEWLINE"))
            return TSource::NewLine;
        break;
    case 11:
        if (same(name, "SOFTNEWLINE"))
            return TSource::SoftNewLine;
        break;
    default:
        break;
    }
    // front() needs a name that is not empty; ResolveItem returns for an empty one before it calls
    // this.
    const char first = name.front();
    if (((first >= '0' && first <= '9') || first == '.') && IsNumberText(name))
        return TSource::Character;
    return TSource::Unknown;
}

// A placeholder stands for its name in upper case and a note.
constexpr std::string_view PlaceholderNote = "is NoExec Item!";

} // namespace

int TMacroDefinitions::AddMacro(TMacro macro)
{
    const int index = Count();
    if (!macro.Evaluator && macro.View)
        macro.Evaluator = [view = macro.View](const TMPEGAudio& a, std::string& v) { v.assign(view(a)); };
    // Both names are indexed before the move below takes the strings out of macro. Overwriting an
    // entry is what lets a later definition take over a name.
    index_.insert_or_assign(macro.ShortName, index);
    index_.insert_or_assign(macro.LongName, index);
    macros_.push_back(std::move(macro));
    return index;
}

void TMacroDefinitions::RemoveFrom(int count)
{
    if (count < 0 || count >= Count())
        return;
    macros_.resize(static_cast<std::size_t>(count));
    // The index holds one position per name, so an entry taken over by a dropped definition no
    // longer knows the earlier one. Adding the remaining names again in order brings it back.
    // Forms resolved before this call hold positions and must be resolved again.
    index_.clear();
    for (int i = 0; i < count; ++i) {
        index_.insert_or_assign(macros_[static_cast<std::size_t>(i)].ShortName, i);
        index_.insert_or_assign(macros_[static_cast<std::size_t>(i)].LongName, i);
    }
}

int TMacroDefinitions::FindMacro(std::string_view name) const
{
    const auto found = index_.find(name);
    return found == index_.end() ? -1 : found->second;
}

void TMacroDefinitions::Rebind(int index, TMacroEvaluator evaluator, std::int32_t length)
{
    TMacro& macro = macros_.at(static_cast<std::size_t>(index));
    macro.Evaluator = std::move(evaluator);
    // AppendForm prefers View to Evaluator, so a view left here would keep the old value in use.
    macro.View = nullptr;
    macro.Length = length;
}

std::string TMacroDefinitions::ExpandText(std::string_view style, const TMPEGAudio& record) const
{
    TExpansion expansion;
    std::string out;
    AppendText(out, style, record, expansion);
    return out;
}

std::string TMacroDefinitions::ExpandItem(std::string_view item, const TMPEGAudio& record) const
{
    TExpansion expansion;
    std::string out;
    TExpansionBound bound(out, expansion);
    // False comes only from an Unknown form, and the item is then returned as written. An overflow
    // returns true with nothing appended, and Finish puts the error text in.
    if (!AppendForm(out, item, ResolveItem(item), record, expansion))
        out.assign(item);
    bound.Finish();
    return out;
}

void TMacroDefinitions::AppendText(std::string& out, std::string_view style, const TMPEGAudio& record,
                                   TExpansion& expansion) const
{
    // A nested call must not make its own TExpansionBound: the constructor resets Overflow and
    // Left, and the limit of the style around it would be lost. Here out is the value buffer of
    // the composite one level up.
    if (expansion.Depth > 0) {
        ScanStyle(out, style, [&](std::string_view item) {
            if (!AppendForm(out, item, ResolveItem(item), record, expansion))
                out.append(item);
        });
        return;
    }
    TExpansionBound bound(out, expansion);
    ScanStyle(out, style, [&](std::string_view item) {
        // Next sets Left anew from the size of out, so bytes spent in the nested buffers of one
        // item are not charged to the next. Once it returns false, the item is neither expanded
        // nor copied.
        if (bound.Next() && !AppendForm(out, item, ResolveItem(item), record, expansion))
            out.append(item);
    });
    bound.Finish();
}

TItemForm TMacroDefinitions::ResolveItem(std::string_view item) const
{
    TItemForm form;
    if (item.size() < 2)
        return form;
    const TItemFields fields = SplitItemFields(item.substr(1, item.size() - 2));
    const std::string_view name = TrimValueView(fields.Field[0]);
    // Kept as an offset rather than a view, so the form also fits another copy of the same item
    // text. In "%FN,T%" the name starts at 1 and has size 2.
    form.NameStart = static_cast<std::uint32_t>(name.data() - item.data());
    form.NameSize = static_cast<std::uint32_t>(name.size());
    // "%%" ends here, before any shape is read, which is why a Percent form has none.
    if (name.empty()) {
        form.Source = TSource::Percent;
        return form;
    }

    // Defaults of the items the expander knows by itself.
    int defaultLength = 1;
    char defaultAlign = 'L';
    char defaultCaps = 'N';
    char defaultPad = ' ';
    // The order decides who wins: a tag field, then the expander's own items, then the registry. A
    // definition named "NL" is therefore never reached through an item. A bare "Tag:" has no field
    // name and goes on to the other two.
    form.Source = TagFieldNameOf(name).empty() ? OwnItemOf(name) : TSource::TagField;
    switch (form.Source) {
    case TSource::TagField:
        defaultLength = TagFieldLength;
        break;
    case TSource::NewLine:
        defaultLength = 2;
        break;
    case TSource::SoftNewLine:
        defaultLength = 0;
        break;
    case TSource::Unknown: {
        form.Index = FindMacro(name);
        if (form.Index < 0)
            return form;
        const TMacro& macro = macros_[static_cast<std::size_t>(form.Index)];
        switch (macro.Kind) {
        case mkFile:
        case mkSystem:
            form.Source = TSource::Definition;
            break;
        case mkComposite:
            form.Source = TSource::Composite;
            break;
        case mkSpecial:
            // Only placeholders such as "nnn" get here; the special names
            // above are recognised before the registry is asked.
            form.Source = TSource::Placeholder;
            break;
        // A list-level definition looks to the caller like a missing name: Unknown, with no
        // position.
        default:
            form.Index = -1;
            return form;
        }
        // A placeholder is as wide as its own text: "nnn" gives 3 + 15 = 18, enough for "NNNis
        // NoExec Item!".
        defaultLength = form.Source == TSource::Placeholder
            ? static_cast<int>(name.size() + PlaceholderNote.size())
            : macro.Length;
        // A date or time written by conventions with longer values (a
        // 12-hour time with its marker) is not cut by the default length.
        if (macro.ValueWidth)
            defaultLength = std::max(defaultLength, macro.ValueWidth());
        defaultAlign = macro.Align;
        defaultCaps = macro.Capitalization;
        defaultPad = macro.Pad;
        break;
    }
    // Character and Tab keep the default length of 1, the size of their value.
    default:
        break;
    }
    form.Shape = ReadItemShape(fields, defaultLength, defaultAlign, defaultCaps, TrimValueView, defaultPad);
    return form;
}

bool TMacroDefinitions::AppendForm(std::string& out, std::string_view item, const TItemForm& form,
                                   const TMPEGAudio& record, TExpansion& expansion) const
{
    // True means the item is dealt with, so the caller does not copy it as written.
    if (expansion.Overflow)
        return true;
    // Depth 0 means a new top-level item, and the limit on composites counts afresh for each of
    // those.
    if (expansion.Depth == 0)
        expansion.Composites = 0;
    // Each level has its own buffer, because the contents of a composite are gathered in one while
    // the items inside build theirs in the next. The array has MaxMacroNesting + 1 entries, 0 to
    // 16, and the depth check below keeps Depth from passing 16.
    std::string& value = expansion.Values[static_cast<std::size_t>(expansion.Depth)];
    value.clear();
    const std::string_view name = item.substr(form.NameStart, form.NameSize);

    // The value as a view into the record, a fixed text or value.
    std::string_view text;
    switch (form.Source) {
    case TSource::Unknown:
        return false;
    case TSource::Percent:
        // Not taken from Left here; at the top, Next counts it through the size of out.
        out.push_back(ItemDelimiter);
        return true;
    case TSource::Character:
        value.push_back(CharacterItem(name));
        text = value;
        break;
    case TSource::NewLine:
        text = "\r\n";
        break;
    case TSource::SoftNewLine:
        // The text stays empty, which matches the default length of 0.
        break;
    case TSource::Tab:
        text = "\t";
        break;
    case TSource::Placeholder:
        value.assign(UpperCase(name));
        value.append(PlaceholderNote);
        text = value;
        break;
    case TSource::TagField:
        if (record.Fields)
            text = TrimValueView(record.Fields->Value(TagFieldNameOf(name)));
        break;
    case TSource::Definition: {
        const TMacro& macro = macros_[static_cast<std::size_t>(form.Index)];
        if (macro.View) {
            text = TrimValueView(macro.View(record));
        } else {
            if (macro.Evaluator)
                macro.Evaluator(record, value);
            text = TrimValueView(value);
        }
        break;
    }
    case TSource::Composite: {
        TExpansion& e = expansion;
        // Only the first Depth entries of Open are in use; those behind them are left from earlier
        // items. If composite 7 contains itself, the inner item finds 7 at Open[0] and stops
        // there. A composite used twice side by side is allowed, since the first is closed by
        // then.
        const auto openEnd = e.Open.begin() + e.Depth;
        if (e.Depth >= MaxMacroNesting || e.Composites >= MaxCompositeExpansions
            || std::find(e.Open.begin(), openEnd, form.Index) != openEnd) {
            // Left without options, so that a zero default length cannot hide it.
            out.append(RecursiveItemText);
            return true;
        }
        ++e.Composites;
        e.Open[static_cast<std::size_t>(e.Depth)] = form.Index;
        // Closed again even when an evaluator inside throws.
        struct TLevel {
            int& depth;
            explicit TLevel(int& d) : depth(++d) {}
            ~TLevel() { --depth; }
        } level(e.Depth);
        // Depth is already raised, so this takes the nested branch of AppendText. The reference
        // value was bound before that and still means this level's buffer. The level closes at the
        // end of this block, so the escape below sees the composite's own depth again.
        AppendText(value, macros_[static_cast<std::size_t>(form.Index)].Contents, record, e);
        if (e.Overflow)
            return true;
        text = value;
        break;
    }
    }

    if (form.Shape.Caps != 'N') {
        // Capitalised in value, in place when the text lies there already.
        const bool inValue = !text.empty() && std::less_equal<>()(value.data(), text.data())
            && std::less_equal<>()(text.data() + text.size(), value.data() + value.size());
        if (inValue) {
            Capitalize(value.data() + (text.data() - value.data()), text.size(), form.Shape.Caps);
        } else {
            value.assign(text);
            Capitalize(value.data(), value.size(), form.Shape.Caps);
            text = value;
        }
    }
    const std::size_t mark = out.size();
    AppendFitted(out, text, form.Shape.Length, form.Shape.Align, form.Shape.Pad);
    // Values are escaped after fitting, so that widths count what the value
    // shows; characters, new lines and tabs stand for themselves.
    if (form.Source == TSource::Definition || form.Source == TSource::Composite
        || form.Source == TSource::Placeholder || form.Source == TSource::TagField)
        EscapeTail(out, mark, EffectiveEscape(form.Shape, expansion), expansion.Escaped);
    // Counts the bytes after padding and escaping. A value of exactly Left bytes still fits; a
    // longer one is taken back whole, never cut.
    const std::size_t added = out.size() - mark;
    if (added > expansion.Left) {
        out.resize(mark);
        expansion.Overflow = true;
    } else {
        expansion.Left -= added;
    }
    return true;
}

bool CheckItemSyntax(std::string_view style)
{
    // Only the parity is tested: "100%" fails, while "%%" and an item with an unknown name pass.
    return CountChar(style, TMacroDefinitions::ItemDelimiter, true) % 2 == 0;
}

std::string_view TagFieldNameOf(std::string_view itemName)
{
    // The size check also turns away the bare prefix. The result is a view into itemName and lives
    // no longer than that text.
    if (itemName.size() <= TagFieldPrefix.size() || !TNoCaseEqual()(itemName.substr(0, TagFieldPrefix.size()), TagFieldPrefix))
        return {};
    return TrimSpacesView(itemName.substr(TagFieldPrefix.size()));
}

namespace {

void AddFields(std::string_view style, const TMacroDefinitions& definitions, TFieldRequest& request,
               std::vector<int>& open)
{
    std::string ignored;
    ScanStyle(ignored, style, [&](std::string_view item) {
        // ScanStyle needs somewhere to put the plain text; clearing it at each item keeps it from
        // growing with the style.
        ignored.clear();
        const TItemForm form = definitions.ResolveItem(item);
        const std::string_view name = item.substr(form.NameStart, form.NameSize);
        if (form.Source == TSource::TagField) {
            request.Add(TagFieldNameOf(name));
        } else if (form.Source == TSource::Definition) {
            for (const std::string_view field : definitions.Item(form.Index).TagFields)
                request.Add(field);
        } else if (form.Source == TSource::Composite) {
            // The same depth and self-reference tests as in AppendForm, so the recursion ends. The
            // return leaves only this item, and the scan goes on with the next.
            if (static_cast<int>(open.size()) >= MaxMacroNesting
                || std::find(open.begin(), open.end(), form.Index) != open.end())
                return;
            open.push_back(form.Index);
            AddFields(definitions.Item(form.Index).Contents, definitions, request, open);
            // Only composites around the current item stay listed, so one that appears again later
            // is walked again.
            open.pop_back();
        }
    });
}

} // namespace

void AddFieldsUsedBy(std::string_view style, const TMacroDefinitions& definitions, TFieldRequest& request)
{
    std::vector<int> open;
    AddFields(style, definitions, request, open);
}
