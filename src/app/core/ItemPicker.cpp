/*
 * Turns the registry's entries into categories and sorted item rows, and turns the chosen row plus
 * the option choices into one item text between percent signs. Rows carry an index into the item
 * list given at construction, so a selection is resolved from row to item. Open loads the choices
 * from the settings, Insert builds the text from them and Close stores them back. Refilling the
 * rows drops the item selection, which fixes the order of calls: category first, item second.
 */
#include "app/core/ItemPicker.h"

#include "app/core/AppSettings.h"
#include "sonotool/Messages.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "text/TextHelpers.h"

#include <algorithm>

std::vector<TPickerItem> PickerItemsOf(const TMacroDefinitions& registry)
{
    std::vector<TPickerItem> items;
    items.reserve(static_cast<std::size_t>(registry.Count()));
    for (int i = 0; i < registry.Count(); ++i) {
        const TMacro& macro = registry.Item(i);
        // The braces fill TPickerItem in the order of its declaration, so a field moved or
        // inserted there has to be moved or inserted here too. NamedField is left out and stays
        // false for registry entries.
        items.push_back({macro.ShortName, macro.LongName, macro.Length, macro.Align, macro.Capitalization,
                         macro.Description, macro.Category});
    }
    const std::string prefix(TagFieldPrefix);
    items.push_back({prefix, prefix, TagFieldLength, 'L', 'N', "Tag field by name (Tag:NAME)",
                     std::string(FileItemCategory), true});
    return items;
}

namespace {

bool LessNoCase(std::string_view a, std::string_view b) { return CompareTextNoCase(a, b) < 0; }

// User macros may carry letters that have no name here: they are shown as written.
std::string AlignmentName(char align)
{
    switch (align) {
    case 'L': return "Left";
    case 'R': return "Right";
    case 'C': return "Center";
    case 'T': return "Trimm";
    default: return std::string(1, align);
    }
}

std::string CapitalizationName(char capitalization)
{
    switch (capitalization) {
    case 'N':
    case ' ': return "No Capitalization";
    case 'C': return "Capitalized";
    case 'L': return "All Lower";
    case 'U': return "All Upper";
    case 'F': return "First Capitalized";
    default: return std::string(1, capitalization);
    }
}

// An index outside the choices becomes 0, the first choice: with five alignments 4 stays 4, while
// 5 and -1 give 0.
int ValidIndex(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count ? index : 0; }

} // namespace

std::string PickerRowText(const TPickerItem& item)
{
    return item.Description + " [" + AlignmentName(item.Align) + ", " + std::to_string(item.Length) + ", " +
           CapitalizationName(item.Capitalization) + "]";
}

std::string PickerRowHint(const TPickerItem& item)
{
    std::string names = item.NamedField ? "%" + std::string(TagFieldPrefix) + "field name%" : "%" + item.ShortName + "%";
    if (!item.NamedField && !item.LongName.empty())
        names += ", or %" + item.LongName + "%";
    return names + "\r\n" + item.Description;
}

TItemPickerModel::TItemPickerModel(std::vector<TPickerItem> items) : items_(std::move(items))
{
    for (const TPickerItem& item : items_) {
        const bool known = std::any_of(categories_.begin(), categories_.end(),
                                       [&](const std::string& c) { return SameText(c, item.Category); });
        if (!known)
            categories_.push_back(item.Category);
    }
    // "All" is added only when no item brought a category of that name. It also keeps categories_
    // from being empty, which FillRows relies on when it reads the entry at category_.
    if (std::none_of(categories_.begin(), categories_.end(), [](const std::string& c) { return SameText(c, AllCategory); }))
        categories_.emplace_back(AllCategory);
    std::stable_sort(categories_.begin(), categories_.end(), LessNoCase);
    FillRows();
}

void TItemPickerModel::Open(const TAppSettings& settings)
{
    Type = ValidIndex(settings.ItemType, ItemTypeChoices.size());
    Alignment = ValidIndex(settings.ItemAlignment, ItemAlignmentChoices.size());
    // The length field takes up to three digits; anything else reads as nothing typed.
    const std::string length = TrimSpaces(settings.ItemLength);
    // Blanks around the number are gone by now, so " 40 " is kept as "40", while "1000" and "-5"
    // count as nothing typed.
    const bool digits = length.size() <= 3 && std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; });
    Length = digits ? length : std::string();
    Capitalization = ValidIndex(settings.ItemCapitalization, ItemCapitalizationChoices.size());
    padCharacters_.clear();
    // Each stored character passes the same test as a typed one, so repeated and refused
    // characters drop out. The call also moves the pad selection, which is why SelectPadChar
    // follows the loop, once the stored index can be checked against the full list of choices.
    for (char c : settings.PadCharacters)
        TypePadCharacter(std::string_view(&c, 1));
    SelectPadChar(settings.ItemPadChar);
    // The category goes first: it refills the rows and resets the item row to -1, so an item
    // selected before it would be lost.
    SelectCategory(settings.ItemCathegory);
    SelectItem(settings.LastItem);
    Escape = 0;
    inserted_.clear();
}

void TItemPickerModel::Close(TAppSettings& settings) const
{
    settings.ItemType = Type;
    settings.ItemAlignment = Alignment;
    settings.ItemLength = Length;
    settings.ItemPadChar = padChar_;
    settings.PadCharacters = padCharacters_;
    settings.ItemCapitalization = Capitalization;
    settings.LastItem = itemRow_;
    settings.ItemCathegory = category_;
}

void TItemPickerModel::SelectCategory(int row)
{
    category_ = ValidIndex(row, categories_.size());
    FillRows();
}

void TItemPickerModel::FillRows()
{
    rows_.clear();
    itemRow_ = -1;
    const std::string& category = categories_[static_cast<std::size_t>(category_)];
    const bool all = SameText(category, AllCategory);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (all || items_[i].Category == category)
            rows_.push_back({PickerRowText(items_[i]), static_cast<int>(i), PickerRowHint(items_[i])});
    // Rows with equal texts keep the order of the items, and Item still leads to the right entry
    // after the sort has moved a row.
    std::stable_sort(rows_.begin(), rows_.end(), [](const TRow& a, const TRow& b) { return LessNoCase(a.Text, b.Text); });
}

void TItemPickerModel::SelectItem(int row)
{
    itemRow_ = row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? row : -1;
}

std::vector<std::string> TItemPickerModel::PadChoices() const
{
    std::vector<std::string> choices(BasePadChoices.begin(), BasePadChoices.end());
    for (char c : padCharacters_)
        choices.emplace_back(1, c);
    return choices;
}

void TItemPickerModel::SelectPadChar(int index) { padChar_ = ValidIndex(index, BasePadChoices.size() + padCharacters_.size()); }

bool TItemPickerModel::TypePadCharacter(std::string_view text)
{
    const std::vector<std::string> choices = PadChoices();
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (SameText(choices[i], text)) {
            padChar_ = static_cast<int>(i);
            return true;
        }
    if (text.size() != 1 || text[0] == ' ' || text[0] == TMacroDefinitions::ItemDelimiter || text[0] == ',')
        return false;
    padCharacters_ += text[0];
    // The size was taken before the new character was appended, so it is that character's index
    // now: with the ten fixed choices and nothing typed yet, "_" gets 10.
    padChar_ = static_cast<int>(choices.size());
    return true;
}

bool TItemPickerModel::LengthEnabled() const
{
    // With the default or trim alignment a typed length stays in Length, but Insert leaves it out
    // of the item.
    return Alignment == iaLeft || Alignment == iaRight || Alignment == iaCenter;
}

// The pad character follows the length in the item text, so Insert writes it only together with a
// length.
bool TItemPickerModel::PadCharEnabled() const { return LengthEnabled() && !TrimSpaces(Length).empty(); }

bool TItemPickerModel::FieldNameEnabled() const
{
    return itemRow_ >= 0 && items_[static_cast<std::size_t>(rows_[static_cast<std::size_t>(itemRow_)].Item)].NamedField;
}

// The text grows in a fixed order of fields: name, alignment, length, pad character,
// capitalization, escape. Left, 40, "0" and Upper give %FileName,L,40,0,U%. A refused call returns
// before inserted_ is assigned, so the former text stays.
bool TItemPickerModel::Insert()
{
    if (itemRow_ < 0) {
        ShowMessage(TMsgKind::Warning, TMsgButtons::OK, std::string(SelectItemFirstText));
        return false;
    }
    const TPickerItem& item = items_[static_cast<std::size_t>(rows_[static_cast<std::size_t>(itemRow_)].Item)];
    std::string text(1, TMacroDefinitions::ItemDelimiter);
    if (item.NamedField) {
        const std::string name = TrimSpaces(FieldName);
        if (name.empty() || name.find_first_of("%,") != std::string::npos) {
            ShowMessage(TMsgKind::Warning, TMsgButtons::OK, std::string(TypeFieldNameFirstText));
            return false;
        }
        text += item.LongName + name;
    } else {
        // A user macro without a long name is inserted by its short one.
        text += Type == itShort || item.LongName.empty() ? item.ShortName : item.LongName;
    }
    static constexpr std::array<const char*, 5> alignmentFields = {"", ",L", ",R", ",C", ",T"};
    // Alignment serves as an index directly, as Capitalization does below, so whoever sets these
    // fields must keep them within 0 to 4.
    text += alignmentFields[static_cast<std::size_t>(Alignment)];
    const std::string length = TrimSpaces(Length);
    if (LengthEnabled() && !length.empty()) {
        text += "," + length;
        // A default or blank pad writes nothing here; when a later field follows, the comma loops
        // below fill the gap.
        const std::string pad = TrimSpaces(PadChoices()[static_cast<std::size_t>(padChar_)]);
        if (!pad.empty() && pad != DefaultChoice)
            text += "," + pad;
    }
    // With Upper as the only option the result is %FileName,,,,U%. Commas already written count,
    // so after ",L,40" only two more are added.
    if (Capitalization != icDefault) {
        // The letter belongs in the fifth field: four commas after the name.
        while (CountChar(text, ',', true) < 4)
            text += ',';
        static constexpr std::array<char, 5> letters = {' ', 'N', 'U', 'L', 'C'};
        text += letters[static_cast<std::size_t>(Capitalization)];
    }
    // The percent sign (an empty name) takes no options.
    const bool named = text.size() > 1 && text[1] != ',';
    // JSON string as the only option gives %FileName,,,,,J%; after a capitalization letter one
    // more comma is enough, as in %FileName,,,,U,J%.
    if (named && Escape > 0 && static_cast<std::size_t>(Escape) < ItemEscapeChoices.size()) {
        // The escape letter is the sixth field: five commas after the name.
        while (CountChar(text, ',', true) < 5)
            text += ',';
        static constexpr std::array<char, 7> letters = {' ', 'N', 'H', 'C', 'Q', 'U', 'J'};
        text += letters[static_cast<std::size_t>(Escape)];
    }
    text += TMacroDefinitions::ItemDelimiter;
    inserted_ = std::move(text);
    return true;
}
