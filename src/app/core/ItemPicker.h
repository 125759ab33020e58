// The item picker's logic without widgets: the categories and item rows taken
// from the item registry, the option choices with their enabling, the pad
// characters the user has typed, and the item text that "&Insert" builds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TAppSettings;
class TMacroDefinitions;

// What the picker needs of one registry entry.
struct TPickerItem {
    std::string ShortName;
    std::string LongName;
    std::int32_t Length = 0;
    char Align = 'L';
    char Capitalization = 'N';
    std::string Description;
    std::string Category;
    // The entry of any tag field by name: its item is "Tag:" and the name typed.
    bool NamedField = false;
};

// The registry's entries in registry order, then the entry of a tag field by
// name: the only place where the picker reads the registry.
std::vector<TPickerItem> PickerItemsOf(const TMacroDefinitions& registry);

inline constexpr std::string_view AllCategory = "All";
inline constexpr std::string_view SelectItemFirstText = "You must select item first!";
inline constexpr std::string_view DefaultChoice = "<Default>";
inline constexpr std::string_view TypeFieldNameFirstText = "You must type the tag field's name first!";
// Field names offered for a tag field by name (any other may be typed).
inline constexpr std::array<std::string_view, 24> TagFieldSuggestions = {
    "ALBUMARTIST",       "ALBUMARTISTSORT",      "ARTISTSORT",         "BPM",
    "COMPOSER",          "CONDUCTOR",            "COPYRIGHT",          "DISCNUMBER",
    "DISCSUBTITLE",      "ENCODEDBY",            "GROUPING",           "ISRC",
    "LABEL",             "LYRICIST",             "MOOD",               "MUSICBRAINZ_ALBUMID",
    "MUSICBRAINZ_ARTISTID", "MUSICBRAINZ_TRACKID", "ORIGINALDATE",     "RELEASECOUNTRY",
    "REPLAYGAIN_ALBUM_GAIN", "REPLAYGAIN_TRACK_GAIN", "SUBTITLE",      "TPE2"};

// The fixed choices, in the order of their settings indexes.
inline constexpr std::array<std::string_view, 2> ItemTypeChoices = {"Long", "Short"};
inline constexpr std::array<std::string_view, 5> ItemAlignmentChoices = {"<Default>", "Left", "Right", "Center",
                                                                         "Trim"};
inline constexpr std::array<std::string_view, 10> BasePadChoices = {"<Default>", "0", "", "-", ".",
                                                                    "+",         "*", "#", ">", "<"};
inline constexpr std::array<std::string_view, 5> ItemCapitalizationChoices = {"<Default>", "None", "Upper", "Lower",
                                                                              "Capital"};
// The escape of the item's value (its sixth field); "<Default>" writes none,
// leaving the value to the template's "Escape values".
inline constexpr std::array<std::string_view, 7> ItemEscapeChoices = {
    "<Default>", "None", "HTML", "CSV field", "Quotes doubled", "URL path", "JSON string"};
enum TItemType { itLong = 0, itShort = 1 };
enum TItemAlignment { iaDefault = 0, iaLeft, iaRight, iaCenter, iaTrim };
enum TItemCapitalization { icDefault = 0, icNone, icUpper, icLower, icCapital };

// "Description [Left, 40, No Capitalization]": the text of an item row.
std::string PickerRowText(const TPickerItem& item);
// The hint of an item row: the names the item is written with ("%FN%, or
// %FileName%") on the first line, the whole description on the second.
std::string PickerRowHint(const TPickerItem& item);

class TItemPickerModel {
public:
    // Categories: every distinct category of items (letter case ignored, the
    // first form met kept) plus "All", sorted with letter case ignored.
    explicit TItemPickerModel(std::vector<TPickerItem> items);

    // Restores the choices, the typed pad characters, the category and item
    // rows from settings (rows that do not exist select category 0 and no
    // item); InsertedItem becomes empty.
    void Open(const TAppSettings& settings);
    // Stores the choices, the pad characters and both rows into settings.
    void Close(TAppSettings& settings) const;

    const std::vector<std::string>& Categories() const { return categories_; }
    int Category() const { return category_; }
    // Selects a category row and refills the item rows; no item is selected.
    void SelectCategory(int row);

    struct TRow {
        std::string Text;
        int Item;  // index into the items given at construction
        std::string Hint;  // PickerRowHint
    };
    // The items of the selected category ("All": every item), sorted by their
    // texts with letter case ignored.
    const std::vector<TRow>& Rows() const { return rows_; }
    int ItemRow() const { return itemRow_; }
    // -1 or a row that does not exist selects none.
    void SelectItem(int row);

    int Type = itLong;
    int Alignment = iaDefault;
    // Up to three digits; blanks count as nothing typed.
    std::string Length = "0";
    int Capitalization = icDefault;
    // An index into ItemEscapeChoices; not remembered between openings, as
    // the escape depends on the document the style is for.
    int Escape = 0;

    // The pad choices: the fixed ones, then each typed character.
    std::vector<std::string> PadChoices() const;
    const std::string& PadCharacters() const { return padCharacters_; }
    int PadChar() const { return padChar_; }
    void SelectPadChar(int index);
    // The user typed text into the pad field: a choice it equals (letter case
    // ignored) is selected; a new character is added to the choices and to
    // PadCharacters and selected. Blanks, "%" and "," would break the item
    // text and are refused. Returns whether the text was taken.
    bool TypePadCharacter(std::string_view text);

    bool LengthEnabled() const;
    bool PadCharEnabled() const;

    // The field name of the tag-field entry; only that entry takes it.
    std::string FieldName;
    bool FieldNameEnabled() const;

    // Builds InsertedItem from the selected item and the choices. Without a
    // selected item it shows SelectItemFirstText, for the tag-field entry
    // without a field name (or one holding "%" or ",", which would end the
    // item) TypeFieldNameFirstText, and returns false.
    bool Insert();
    const std::string& InsertedItem() const { return inserted_; }

private:
    void FillRows();

    std::vector<TPickerItem> items_;
    std::vector<std::string> categories_;
    int category_ = 0;
    std::vector<TRow> rows_;
    int itemRow_ = -1;
    std::string padCharacters_;
    int padChar_ = 0;
    std::string inserted_;
};
