// The item picker's model: categories and rows from the registry, option
// enabling, typed pad characters and the item text that Insert builds.

#include "app/core/ItemPicker.h"

#include "app/core/AppSettings.h"
#include "app/core/UserMacros.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "sonotool/macros/MacroDefinitions.h"
#include "support/ScriptedMessages.h"
#include "text/IniFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The rows are deliberately out of order and mix upper and lower case, so that sorting shows. The
// letters give alignment and capitalization as the registry stores them. The percent sign has no
// names at all, and the last row has the same text for both.
std::vector<TPickerItem> SmallRegistry()
{
    return {
        {"FN", "FileName", 40, 'L', 'N', "File name", "File"},
        {"T", "Title", 30, 'L', 'N', "Title", "Tag"},
        {"A", "Artist", 30, 'L', 'N', "artist", "Tag"},
        {"D", "Duration", 8, 'R', 'N', "Duration in seconds", "MPEG"},
        {"X", "Extra", 5, 'C', 'U', "Extra", "tag"},  // same category in other letter case
        {"", "", 1, 'L', 'N', "Percent sign (%)", "Special"},
        {"nnn", "nnn", 1, 'L', 'N', "Character ASCII code (enter decimal value)", "Special"},
    };
}

// A model with the item of the given description selected (category "All").
TItemPickerModel PickerOn(const std::string& description)
{
    TItemPickerModel model(SmallRegistry());
    model.SelectCategory(0);
    EXPECT_EQ(model.Categories()[0], "All");
    const auto& rows = model.Rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const TItemPickerModel::TRow& r) {
        // The text must begin with the description and go on with " [". A longer description that
        // starts with the same words is therefore not taken for it.
        return r.Text.rfind(description + " [", 0) == 0;
    });
    // An ASSERT would not compile here, because it returns without a value and this function has
    // to return a model.
    EXPECT_NE(row, rows.end()) << description;
    // The item is chosen by its row in the category now shown, not by its place in the registry.
    model.SelectItem(static_cast<int>(row - rows.begin()));
    return model;
}

TEST(ItemPickerRows, CategoriesAreDistinctSortedAndIncludeAll)
{
    const TItemPickerModel model(SmallRegistry());
    // "Tag" and "tag" differ in letter case alone and share one entry, which keeps the spelling
    // met first.
    EXPECT_EQ(model.Categories(), (std::vector<std::string>{"All", "File", "MPEG", "Special", "Tag"}));
}

TEST(ItemPickerRows, AllListsEveryItemSortedByText)
{
    TItemPickerModel model(SmallRegistry());
    model.SelectCategory(0);
    std::vector<std::string> texts;
    for (const auto& row : model.Rows())
        texts.push_back(row.Text);
    // Sorting ignores letter case. By byte values "artist" would come last, after "Title", because
    // small letters follow the capitals.
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "artist [Left, 30, No Capitalization]",
                         "Character ASCII code (enter decimal value) [Left, 1, No Capitalization]",
                         "Duration in seconds [Right, 8, No Capitalization]",
                         "Extra [Center, 5, All Upper]",
                         "File name [Left, 40, No Capitalization]",
                         "Percent sign (%) [Left, 1, No Capitalization]",
                         "Title [Left, 30, No Capitalization]",
                     }));
    // Choosing a category selects no item, so a row has to be picked before Insert can work.
    EXPECT_EQ(model.ItemRow(), -1);
}

TEST(ItemPickerRows, CategoryTakesItsItemsByExactText)
{
    TItemPickerModel model(SmallRegistry());
    model.SelectCategory(4);  // "Tag": "tag" is listed under "Tag" but its item is not
    ASSERT_EQ(model.Categories()[4], "Tag");
    // The item "Extra" is in none of the category lists by its own text and is reached through
    // "All".
    ASSERT_EQ(model.Rows().size(), 2u);
    EXPECT_EQ(model.Rows()[0].Text, "artist [Left, 30, No Capitalization]");
    EXPECT_EQ(model.Rows()[1].Text, "Title [Left, 30, No Capitalization]");
}

TEST(ItemPickerRows, LettersWithoutANameShowAsWritten)
{
    EXPECT_EQ(PickerRowText({"M", "Mine", 3, 'T', 'F', "Mine", "Custom"}), "Mine [Trimm, 3, First Capitalized]");
    // Letters without a name are shown themselves, so a registry entry with unusual settings still
    // gets a readable row.
    EXPECT_EQ(PickerRowText({"M", "Mine", 3, 'x', 'q', "Mine", "Custom"}), "Mine [x, 3, q]");
}

// A row's hint gives what the row text leaves out: the names to write.
TEST(ItemPickerRows, TheHintNamesTheItemAndGivesTheWholeDescription)
{
    TPickerItem both{.ShortName = "FN", .LongName = "FileName", .Description = "Mpeg audio file name"};
    TPickerItem shortOnly{.ShortName = "X", .Description = "A user item"};
    TPickerItem field{.Description = "Tag field by name", .NamedField = true};
    // Both names are offered when both exist, otherwise the one there is. The entry for tag fields
    // has no name of its own and shows the pattern to write instead.
    EXPECT_EQ(PickerRowHint(both), "%FN%, or %FileName%\r\nMpeg audio file name");
    EXPECT_EQ(PickerRowHint(shortOnly), "%X%\r\nA user item");
    EXPECT_EQ(PickerRowHint(field), "%Tag:field name%\r\nTag field by name");
    const TItemPickerModel model({both});
    // The rows are there right after construction, before a category has been selected.
    ASSERT_EQ(model.Rows().size(), 1u);
    EXPECT_EQ(model.Rows()[0].Hint, PickerRowHint(both));
}

TEST(ItemPickerRows, ReadsBuiltInAndUserItemsOfTheRegistry)
{
    TMacroDefinitions defs;
    RegisterBuiltInMacros(defs);
    // The text gives no category, and the check further down shows that such a macro is filed
    // under "Custom".
    LoadUserMacros(TBINIFile::FromText("t.ini", "[UserMacro0]\nShortName=MY\nLongName=Mine\nContents=%A%\n"), defs);
    const std::vector<TPickerItem> items = PickerItemsOf(defs);
    // The registry's entries, then the entry of a tag field by name.
    ASSERT_EQ(static_cast<int>(items.size()), defs.Count() + 1);
    EXPECT_EQ(items.front().ShortName, defs.Item(0).ShortName);
    // The tag-field entry is last, so the user's macro, registered after the built-in ones, is the
    // last but one.
    EXPECT_EQ(items[items.size() - 2].LongName, "Mine");
    EXPECT_EQ(items[items.size() - 2].Category, "Custom");
    EXPECT_TRUE(items.back().NamedField);
    EXPECT_EQ(items.back().Category, "Mpeg audio file");
    const TItemPickerModel model(items);
    EXPECT_NE(std::find(model.Categories().begin(), model.Categories().end(), "Custom"), model.Categories().end());
}

TEST(ItemPickerRows, TheFormatItemsAreOfferedWithTheOtherFileItems)
{
    TMacroDefinitions defs;
    RegisterBuiltInMacros(defs);
    TItemPickerModel model(PickerItemsOf(defs));
    const auto& categories = model.Categories();
    const auto file = std::find(categories.begin(), categories.end(), "Mpeg audio file");
    ASSERT_NE(file, categories.end());
    model.SelectCategory(static_cast<int>(file - categories.begin()));
    // The left text is the row with the item's own defaults. The right one is what Insert must
    // build from the options set in the loop, which differ from those defaults in the length.
    const std::pair<const char*, const char*> expected[] = {
        {"Codec ('MP3'/'FLAC'/'AAC'/'Vorbis'/...) [Left, 9, No Capitalization]", "%Codec,R,12%"},
        {"Number of channels [Right, 2, No Capitalization]", "%Channels,R,12%"},
        {"Bits per sample (0 for lossy codecs) [Right, 2, No Capitalization]", "%BitsPerSample,R,12%"},
    };
    for (const auto& [text, item] : expected) {
        const auto& rows = model.Rows();
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.Text == text; });
        ASSERT_NE(row, rows.end()) << text;
        // The distance from the first row is the row number that SelectItem expects.
        model.SelectItem(static_cast<int>(row - rows.begin()));
        model.Type = itLong;
        model.Alignment = iaRight;
        model.Length = "12";
        ASSERT_TRUE(model.Insert());
        EXPECT_EQ(model.InsertedItem(), item);
    }
}

// The tag-field entry takes a typed field name and every option; a name that
// is missing or would end the item is refused with a warning.
TEST(ItemPickerRows, ATagFieldByNameTakesTheTypedName)
{
    TMacroDefinitions defs;
    RegisterBuiltInMacros(defs);
    TItemPickerModel model(PickerItemsOf(defs));
    model.SelectCategory(0);
    const auto& rows = model.Rows();
    const auto row = std::find_if(rows.begin(), rows.end(), [](const auto& r) {
        return r.Text == "Tag field by name (Tag:NAME) [Left, 30, No Capitalization]";
    });
    ASSERT_NE(row, rows.end());
    // The field for the name is closed until the tag-field entry itself is selected. Being in the
    // category that lists it is not enough.
    EXPECT_FALSE(model.FieldNameEnabled());
    model.SelectItem(static_cast<int>(row - rows.begin()));
    EXPECT_TRUE(model.FieldNameEnabled());

    // Blanks around the name are cut off, so " bpm " gives "bpm". Short and long type make no
    // difference, as this entry has no names to choose from. In the last row the commas after T
    // hold the empty places for length, pad character and capitalization before the escape letter.
    const struct {
        const char* name;
        int type;
        int alignment;
        const char* length;
        int escape;
        const char* expected;
    } cases[] = {
        {"REPLAYGAIN_TRACK_GAIN", itLong, iaDefault, "", 0, "%Tag:REPLAYGAIN_TRACK_GAIN%"},
        {" bpm ", itShort, iaRight, "4", 0, "%Tag:bpm,R,4%"},
        {"TPE2", itLong, iaTrim, "", 2, "%Tag:TPE2,T,,,,H%"},
    };
    for (const auto& c : cases) {
        model.FieldName = c.name;
        model.Type = c.type;
        model.Alignment = c.alignment;
        model.Length = c.length;
        model.Escape = c.escape;
        ASSERT_TRUE(model.Insert()) << c.name;
        EXPECT_EQ(model.InsertedItem(), c.expected);
    }
    // The recorder is created after the successful inserts, so the four texts below belong to the
    // four refused names.
    ScriptedMessages messages;
    // A comma would end the name and begin the options, and a percent sign would end the item.
    // Blanks alone count as no name after trimming.
    for (const char* refused : {"", "  ", "A,B", "50%"}) {
        model.FieldName = refused;
        EXPECT_FALSE(model.Insert()) << refused;
    }
    EXPECT_EQ(messages.Texts(), std::vector<std::string>(4, "You must type the tag field's name first!"));
}

TEST(ItemPickerRows, AUserMacroWithoutLongNameIsInsertedByItsShortName)
{
    TItemPickerModel model({{"MY", "", 10, 'L', 'N', "Mine", "Custom"}});
    // Category 0 is "All", so 1 is "Custom", the single category of this registry.
    model.SelectCategory(1);
    model.SelectItem(0);
    // The long form is asked for but does not exist. The short name has to step in, because an
    // empty one would give "%%", the percent sign.
    model.Type = itLong;
    ASSERT_TRUE(model.Insert());
    EXPECT_EQ(model.InsertedItem(), "%MY%");
}

struct InsertCase {
    const char* name;
    // The description of the item in SmallRegistry, which PickerOn uses to find its row.
    const char* item;
    int type;
    int alignment;
    const char* length;
    // An index into the pad choices, not the character. It is passed to SelectPadChar, while the
    // other options are plain members of the model.
    int padChar;
    int capitalization;
    const char* expected;
};

class ItemPickerInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(ItemPickerInsert, BuildsTheItemText)
{
    const InsertCase& c = GetParam();
    TItemPickerModel model = PickerOn(c.item);
    model.Type = c.type;
    model.Alignment = c.alignment;
    model.Length = c.length;
    model.SelectPadChar(c.padChar);
    model.Capitalization = c.capitalization;
    ASSERT_TRUE(model.Insert());
    // The fields stand in a fixed order: name, alignment, length, pad character, capitalization.
    // Empty ones at the end are dropped, but one before a filled field keeps its comma, so right,
    // 8 and upper give "%FN,R,8,,U%". Length and pad character are left out when the alignment
    // does not allow them: trim with "30" and "." gives "%FN,T,,,L%".
    EXPECT_EQ(model.InsertedItem(), c.expected);
}

// Pad choices: 0 "<Default>", 1 "0", 2 "", 3 "-", 4 ".".
INSTANTIATE_TEST_SUITE_P(
    Table, ItemPickerInsert,
    ::testing::Values(
        InsertCase{"AllDefault", "File name", itShort, iaDefault, "", 0, icDefault, "%FN%"},
        InsertCase{"LeftLengthPad", "File name", itShort, iaLeft, "30", 4, icDefault, "%FN,L,30,.%"},
        InsertCase{"RightLengthUpper", "File name", itShort, iaRight, "8", 0, icUpper, "%FN,R,8,,U%"},
        InsertCase{"CenterBlankLength", "File name", itShort, iaCenter, "   ", 4, icCapital, "%FN,C,,,C%"},
        InsertCase{"TrimLower", "File name", itShort, iaTrim, "30", 4, icLower, "%FN,T,,,L%"},
        InsertCase{"DefaultNone", "File name", itShort, iaDefault, "30", 4, icNone, "%FN,,,,N%"},
        InsertCase{"LengthZero", "File name", itShort, iaLeft, "0", 0, icDefault, "%FN,L,0%"},
        InsertCase{"LengthTrimmed", "File name", itShort, iaRight, " 5 ", 1, icDefault, "%FN,R,5,0%"},
        InsertCase{"EmptyPadEntry", "File name", itShort, iaLeft, "12", 2, icNone, "%FN,L,12,,N%"},
        InsertCase{"LongName", "File name", itLong, iaLeft, "12", 3, icDefault, "%FileName,L,12,-%"},
        InsertCase{"PercentSign", "Percent sign (%)", itLong, iaDefault, "", 0, icDefault, "%%"},
        InsertCase{"CharacterCode", "Character ASCII code (enter decimal value)", itShort, iaDefault, "", 0,
                   icDefault, "%nnn%"}),
    [](const ::testing::TestParamInfo<InsertCase>& row) { return row.param.name; });

TEST(ItemPickerInsertion, EscapeIsTheSixthField)
{
    // The escape choices 1 to 5 give the letters N, H, C, Q and U, and 0 writes nothing. The
    // letter needs the commas of the empty fields before it, five in all. A choice outside the
    // range, such as 9, is treated like 0 and adds no commas.
    const struct {
        int alignment;
        const char* length;
        int capitalization;
        int escape;
        const char* expected;
    } rows[] = {
        {iaDefault, "", icDefault, 0, "%FN%"},
        {iaDefault, "", icDefault, 1, "%FN,,,,,N%"},
        {iaDefault, "", icDefault, 2, "%FN,,,,,H%"},
        {iaTrim, "", icDefault, 3, "%FN,T,,,,C%"},
        {iaLeft, "30", icUpper, 4, "%FN,L,30,,U,Q%"},
        {iaRight, "8", icDefault, 5, "%FN,R,8,,,U%"},
        {iaDefault, "", icDefault, 9, "%FN%"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        TItemPickerModel model = PickerOn("File name");
        model.Type = itShort;
        model.Alignment = row.alignment;
        model.Length = row.length;
        model.Capitalization = row.capitalization;
        model.Escape = row.escape;
        ASSERT_TRUE(model.Insert());
        EXPECT_EQ(model.InsertedItem(), row.expected);
    }
    // The percent sign takes no options. With an escape letter added it would no longer be the
    // plain "%%".
    TItemPickerModel percent = PickerOn("Percent sign (%)");
    percent.Escape = 2;
    ASSERT_TRUE(percent.Insert());
    EXPECT_EQ(percent.InsertedItem(), "%%");
}

TEST(ItemPickerInsertion, WithoutASelectedItemWarnsAndInsertsNothing)
{
    ScriptedMessages messages;
    TItemPickerModel model(SmallRegistry());
    // No row has been selected in the new model, so there is nothing to build. The text of the
    // inserted item stays empty, and a caller cannot pick up a stale one.
    EXPECT_FALSE(model.Insert());
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"You must select item first!"});
    EXPECT_EQ(messages.Shown()[0].kind, TMsgKind::Warning);
    EXPECT_TRUE(model.InsertedItem().empty());
}

TEST(ItemPickerEnabling, LengthNeedsAnAlignmentAndPadNeedsALength)
{
    struct Case {
        int alignment;
        const char* length;
        bool lengthEnabled;
        bool padEnabled;
    };
    // The pad character depends on two things, an alignment that uses a length and a length that
    // is not blank. Trim with "30" closes both fields although a number is there. For " 7" the
    // blank in front does no harm.
    for (const Case& c : {Case{iaDefault, "30", false, false}, Case{iaTrim, "30", false, false},
                          Case{iaLeft, "30", true, true}, Case{iaRight, "  ", true, false},
                          Case{iaCenter, "", true, false}, Case{iaCenter, " 7", true, true}}) {
        TItemPickerModel model(SmallRegistry());
        model.Alignment = c.alignment;
        model.Length = c.length;
        EXPECT_EQ(model.LengthEnabled(), c.lengthEnabled) << c.alignment << " '" << c.length << "'";
        EXPECT_EQ(model.PadCharEnabled(), c.padEnabled) << c.alignment << " '" << c.length << "'";
    }
}

TEST(ItemPickerPadCharacters, ATypedCharacterIsAddedKeptAndOfferedNextTime)
{
    TAppSettings settings;
    {
        TItemPickerModel model(SmallRegistry());
        model.Open(settings);
        ASSERT_TRUE(model.TypePadCharacter("$"));
        EXPECT_EQ(model.PadCharacters(), "$");
        EXPECT_EQ(model.PadChoices().back(), "$");
        EXPECT_EQ(model.PadChar(), 10);
        model.Close(settings);
    }
    EXPECT_EQ(settings.PadCharacters, "$");
    TItemPickerModel next(SmallRegistry());
    next.Open(settings);
    EXPECT_EQ(next.PadChoices().size(), 11u);
    EXPECT_EQ(next.PadChar(), 10);
}

TEST(ItemPickerPadCharacters, AKnownCharacterIsSelectedNotAddedAgain)
{
    TItemPickerModel model(SmallRegistry());
    ASSERT_TRUE(model.TypePadCharacter("x"));
    ASSERT_TRUE(model.TypePadCharacter("X"));  // letter case ignored
    ASSERT_TRUE(model.TypePadCharacter("*"));
    EXPECT_EQ(model.PadCharacters(), "x");
    EXPECT_EQ(model.PadChar(), 6);
}

TEST(ItemPickerPadCharacters, CharactersThatWouldBreakTheItemAreRefused)
{
    TItemPickerModel model(SmallRegistry());
    for (const char* text : {"%", ",", " ", "ab"})
        EXPECT_FALSE(model.TypePadCharacter(text)) << text;
    EXPECT_EQ(model.PadCharacters(), "");
    EXPECT_EQ(model.PadChar(), 0);
}

TEST(ItemPickerSettings, EveryChoiceAndRowIsRemembered)
{
    TAppSettings settings;
    {
        TItemPickerModel model(SmallRegistry());
        model.Open(settings);
        model.SelectCategory(4);
        model.SelectItem(1);
        model.Type = itShort;
        model.Alignment = iaRight;
        model.Length = "12";
        model.SelectPadChar(3);
        model.Capitalization = icLower;
        model.Close(settings);
    }
    EXPECT_EQ(settings.ItemCathegory, 4);
    EXPECT_EQ(settings.LastItem, 1);
    TItemPickerModel model(SmallRegistry());
    model.Open(settings);
    EXPECT_EQ(model.Category(), 4);
    EXPECT_EQ(model.ItemRow(), 1);
    EXPECT_EQ(model.Type, itShort);
    EXPECT_EQ(model.Alignment, iaRight);
    EXPECT_EQ(model.Length, "12");
    EXPECT_EQ(model.PadChar(), 3);
    EXPECT_EQ(model.Capitalization, icLower);
    ASSERT_TRUE(model.Insert());
    EXPECT_EQ(model.InsertedItem(), "%T,R,12,-,L%");
}

TEST(ItemPickerSettings, RowsAndChoicesThatDoNotExistFallBack)
{
    TAppSettings settings;
    settings.ItemCathegory = 99;
    settings.LastItem = 50;
    settings.ItemAlignment = -3;
    settings.ItemPadChar = 40;
    settings.ItemLength = "12345";
    TItemPickerModel model(SmallRegistry());
    model.Open(settings);
    EXPECT_EQ(model.Category(), 0);
    EXPECT_EQ(model.ItemRow(), -1);
    EXPECT_EQ(model.Alignment, iaDefault);
    EXPECT_EQ(model.PadChar(), 0);
    EXPECT_EQ(model.Length, "");
}

} // namespace
