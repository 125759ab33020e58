/*
 * Follows the values of the setup form from the settings into a TSetupValues and back through
 * ApplySetupValues. That call changes the settings and also the program-wide FormatConventions,
 * from which generated text takes its separators and patterns. The tests therefore look at three
 * places: the stored fields, the conventions, and the text that Document() expands from two
 * macros. Separators are brought into a usable form on the way, while patterns and other texts
 * pass as typed.
 */
#include "app/core/SetupOptions.h"

#include "app/core/AppSettings.h"
#include "sonotool/audio/MPEGAudio.h"
#include "sonotool/macros/BuiltInMacros.h"
#include "text/Formatting.h"

#include <gtest/gtest.h>

namespace {

// Settings whose system conventions are those of a comma locale; the
// program-wide conventions are restored after each test.
class SetupOptions : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Document() needs the built-in macros; the lookup avoids a second registration when
        // another suite of the program has made it.
        if (MacroDefinitions.FindMacro("Artist") < 0)
            RegisterBuiltInMacros();
    }
    void SetUp() override
    {
        // Must come before ApplyFormatOverrides, which changes the conventions; saved later, the
        // changed ones would be restored and leak into other tests.
        saved_ = FormatConventions;
        // These are the reverse of the separators set in the settings, "." and ",", so the text in
        // a document tells whether the override or the system's value was used.
        settings.SystemDecimalSeparator = ",";
        settings.SystemThousandSeparator = ".";
        ApplyFormatOverrides(settings);
    }
    void TearDown() override { FormatConventions = saved_; }

    // What a generated document shows for 90 seconds in minutes and for a
    // file of 1234567 bytes with thousands separators.
    static std::string Document()
    {
        // 90 seconds are 1.5 minutes, which needs one decimal separator, and 1234567 has two
        // places for a thousands separator.
        TMPEGAudio record;
        record.Data.Duration = 90;
        record.Data.FileSize = 1234567;
        return MacroDefinitions.ExpandText("%DM,T% %LC,T%", record);
    }

    TAppSettings settings;

private:
    TFormatConventions saved_;
};

TEST_F(SetupOptions, UnchangedValuesLeaveTheSettingsAsTheyWere)
{
    // A text and a switched-off override are set first, so the comparison also covers values that
    // the test chose itself.
    settings.ReadOptions.DefaultArtist = "Nobody";
    settings.ShortDateFormatOverride = false;
    const TAppSettings before = settings;
    ApplySetupValues(SetupValuesOf(settings), settings);
    EXPECT_EQ(settings, before);
}

struct SeparatorCase {
    const char* name;
    std::string field;
    std::string expected;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class SetupSeparators : public SetupOptions, public testing::WithParamInterface<SeparatorCase> {};

TEST_P(SetupSeparators, EachSeparatorIsTheFieldsFirstCharacterOrABlank)
{
    const SeparatorCase& c = GetParam();
    TSetupValues values = SetupValuesOf(settings);
    // One text goes into all three fields, so that the same rule is checked for each of them.
    values.DecimalSeparator = c.field;
    values.ThousandSeparator = c.field;
    values.TimeSeparator = c.field;
    ApplySetupValues(values, settings);
    EXPECT_EQ(settings.DecimalSeparator, c.expected);
    EXPECT_EQ(settings.ThousandSeparator, c.expected);
    EXPECT_EQ(settings.TimeSeparator, c.expected);
    // The same call must also reach the conventions, not only the stored settings.
    EXPECT_EQ(FormatConventions.TimeSeparator, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Fields, SetupSeparators,
                         testing::Values(SeparatorCase{"Empty", "", " "}, SeparatorCase{"One", ";", ";"},
                                         SeparatorCase{"Longer", "-x", "-"}, SeparatorCase{"Blank", " ", " "},
                                         // typed text is UTF-8: a character is its whole sequence
                                         SeparatorCase{"Apostrophe", "\u2019", "\u2019"},
                                         SeparatorCase{"NoBreakSpaceThenMore", "\u00A0x", "\u00A0"},
                                         // a byte of an old settings file stays one byte
                                         SeparatorCase{"Latin1Byte", "\xA0x", "\xA0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupOptions, TheDecimalOverrideSwitchedOffAndOnChangesTheDocument)
{
    EXPECT_EQ(Document(), "1.5 1,234,567");

    TSetupValues values = SetupValuesOf(settings);
    // Only the switch changes. The thousands override stays on, so the document changes from 1.5
    // to 1,5 and keeps 1,234,567.
    values.DecimalSeparatorOverride = false;
    ApplySetupValues(values, settings);
    EXPECT_EQ(Document(), "1,5 1,234,567") << "the system's comma";
    EXPECT_EQ(settings.DecimalSeparator, ".") << "the override's value stays stored";

    // Read anew from the settings, as when the form is opened again, to show that the value
    // survived while its override was off.
    values = SetupValuesOf(settings);
    EXPECT_EQ(values.DecimalSeparator, ".");
    values.DecimalSeparatorOverride = true;
    ApplySetupValues(values, settings);
    EXPECT_EQ(Document(), "1.5 1,234,567");
}

TEST_F(SetupOptions, ATypedNonAsciiSeparatorReachesTheDocumentWhole)
{
    TSetupValues values = SetupValuesOf(settings);
    // One character but three bytes: taking only the first byte would put broken UTF-8 into the
    // document at both group borders.
    values.ThousandSeparator = "\u2019";
    ApplySetupValues(values, settings);
    EXPECT_EQ(Document(), "1.5 1\u2019234\u2019567");
}

TEST_F(SetupOptions, AnEmptyThousandsFieldGroupsWithBlanks)
{
    TSetupValues values = SetupValuesOf(settings);
    values.ThousandSeparator.clear();
    ApplySetupValues(values, settings);
    EXPECT_EQ(Document(), "1.5 1 234 567");
}

TEST_F(SetupOptions, PatternsAndTextsAreTakenUnchanged)
{
    TSetupValues values = SetupValuesOf(settings);
    // An empty pattern and the blanks around the next one must survive; the rule that turns an
    // empty field into a blank holds for separators only.
    values.ShortDateFormat = "";
    values.LongTimeFormat = " hh:nn x ";
    values.TimeAMString = "vorm.";
    // With the override off, the conventions take the system's text, whatever the form holds for
    // its own.
    values.TimePMStringOverride = false;
    values.ReadOptions.DefaultArtist = "  Nobody ";
    values.ReadOptions.DefaultTitle = "";
    values.TextViewer = "/usr/bin/less";
    values.ShowOutputFile = false;
    values.IgnoreErrors = true;
    values.ShowHints = false;
    values.RememberInputList = false;
    values.ReadOptions.TagSource = TTagSource::ID3v1First;
    ApplySetupValues(values, settings);

    // Compares the whole set at once, which covers the fields that have no check of their own
    // below, such as TextViewer and IgnoreErrors.
    EXPECT_EQ(SetupValuesOf(settings), values);
    EXPECT_EQ(settings.ReadOptions.TagSource, TTagSource::ID3v1First);
    EXPECT_EQ(FormatConventions.ShortDateFormat, "");
    EXPECT_EQ(FormatConventions.LongTimeFormat, " hh:nn x ");
    EXPECT_EQ(FormatConventions.TimeAMString, "vorm.");
    EXPECT_EQ(FormatConventions.TimePMString, settings.SystemTimePMString);
}

TEST_F(SetupOptions, TagSourceChoicesInTheOrderOfTheirValues)
{
    const std::string names[] = {"ID3v1 only", "ID3v2, else ID3v1", "ID3v1, else ID3v2"};
    const TTagSource sources[] = {TTagSource::ID3v1Only, TTagSource::ID3v2First, TTagSource::ID3v1First};
    // The index stands for the row chosen in the list. Names and sources have to stay in the same
    // order, or a user would pick one source and get another.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SetupTagSourceNames[i], names[i]);
        TSetupValues values = SetupValuesOf(settings);
        values.ReadOptions.TagSource = TagSourceOf(i);
        ApplySetupValues(values, settings);
        EXPECT_EQ(settings.ReadOptions.TagSource, sources[i]);
    }
}

// The stored value is found in any case; a name outside the list is added
// last with its own name as text.
TEST_F(SetupOptions, EncodingChoicesKeepTheStoredValue)
{
    struct Case {
        std::string stored;
        std::size_t count;
        int index;
    };
    // Eight choices are built in. "koi8-r" is found as the last of them, at 7; "CP437" is not
    // among them, so the list grows to nine and the added entry has index 8.
    const Case cases[] = {{"", 8, 0}, {"Windows-1252", 8, 1}, {"koi8-r", 8, 7}, {"CP437", 9, 8}};
    for (const Case& c : cases) {
        const std::vector<TSetupEncoding> choices = SetupEncodingChoices(c.stored);
        EXPECT_EQ(choices.size(), c.count) << c.stored;
        EXPECT_EQ(SetupEncodingIndex(choices, c.stored), c.index) << c.stored;
    }
    EXPECT_EQ(SetupEncodingChoices("CP437").back().Shown, "CP437");
    EXPECT_EQ(SetupEncodingChoices("").front().Shown, "As stored (no conversion)");
}

} // namespace
