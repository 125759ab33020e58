// The run-context expansion: list- and group-level items and how they meet
// file-level items and user macros.

#include "MacroTestRecords.h"

#include "sonotool/macros/ListMacros.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One row of the suites below: set, when present, changes the prepared context before the style is
// expanded.
struct RunCase {
    const char* name;
    std::function<void(TListMacroContext&)> set;
    std::string style;
    std::string expected;
};

std::string PrintCase(const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; }

// Sets up a run in the middle of a list. The counters differ from one another, so an item that
// reads the wrong one shows up, and two of them are large enough to need a thousands separator.
class RunTest : public MacroTest {
protected:
    RunTest() : file(TaggedRecord("C:\\Lists\\mp3\\Abba - SOS.mp3", "Abba", "SOS"))
    {
        file.Data.Duration = 200;
        // The context keeps a pointer to the file member of the same fixture, so both live equally
        // long; a test that puts in its own record must keep it alive while it expands.
        context.CurrentFile = &file;
        // File 3 of 12345 and file 1 of 4321 in its group are not the last ones, which is why the
        // separator items give a comma unless a case moves them to the end.
        context.FileNo = 3;
        context.FileCount = 12345;
        context.ArtistCount = 7;
        context.GroupNo = 2;
        context.GroupFileNo = 1;
        context.GroupFileCount = 4321;
        context.GroupCount = 5;
        context.OutputDoc = "C:\\Lists\\abba.htm";
        context.TemplateName = "Song list";
    }

    std::string Run(std::string_view style) { return ExpandRunText(style, context, defs); }

    TMPEGAudio file;
    TListMacroContext context;
};

class RunValueTest : public RunTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunValueTest, GivesTheExampleText)
{
    // Calling an empty std::function throws, so rows given with {} skip this step and keep the
    // prepared values.
    if (GetParam().set)
        GetParam().set(context);
    EXPECT_EQ(Run(GetParam().style), GetParam().expected);
}

// 3725 seconds are 1 hour, 2 minutes and 5 seconds, or 62.08 minutes, so the clock form, the
// decimal form and the whole minutes all differ.
void GroupDuration3725(TListMacroContext& c) { c.GroupDuration = 3725; }
// The sum is a double, which holds whole numbers exactly up to 2^53, so the fifteen-digit case
// below keeps its last digit.
void LengthSum(TListMacroContext& c, double bytes) { c.LengthSum = bytes; }

// Each counter has its own default width: 4 for N, 6 for FC, and 7 for the comma forms, which
// gives "  4,321" with two blanks. An alignment without a length turns the padding off, while a
// length without an alignment is ignored and the default stays.
INSTANTIATE_TEST_SUITE_P(
    Counters, RunValueTest,
    ::testing::Values(
        RunCase{"NoDefaultLengthIsFour", {}, "%N%", "   3"},
        RunCase{"NoAlignedWithoutLength", {}, "%N,L%", "3"},
        RunCase{"NoPadded", {}, "%No,R,3,0%", "003"},
        RunCase{"Counts", {}, "%FC,T%|%AC,T%|%GN,T%|%GFN,T%|%GFC,T%|%GC,T%", "12345|7|2|1|4321|5"},
        RunCase{"CountDefaults", {}, "%FC%|%GFCC%|%FCC%", " 12345|  4,321| 12,345"},
        RunCase{"LongNamesAnyCase", {}, "%filecount,t%|%GROUPFILENO,T%", "12345|1"},
        RunCase{"CapitalisationIgnored", {}, "%FileCount,,,,U%", " 12345"},
        RunCase{"LengthWithoutAlignIgnored", {}, "%N,,8%", "   3"},
        RunCase{"NegativeLengthNoFitting", {}, "%N,R,-1%", "3"},
        RunCase{"OptionsTrimmedOfBlanks", {}, "% N , R , 3 , 0 %", "003"}),
    PrintCase);

INSTANTIATE_TEST_SUITE_P(
    Sums, RunValueTest,
    ::testing::Values(
        RunCase{"GroupDuration", GroupDuration3725, "%GD%|%GDF%|%GDF,T%|%GDM,T%|%GDMC,T%|%GDC,T%",
                "    3725| 1:02:05|1:02:05|62.1|62|3,725"},
        RunCase{"DurationSum", [](TListMacroContext& c) { c.DurationSum = 360000; },
                "%DS,T%|%DSC,T%|%DSM,T%|%DSMC,T%|%DSF,T%", "360000|360,000|6,000.0|6,000|100:00:00"},
        RunCase{"DurationSumMinutesRoundHalfAwayFromZero", [](TListMacroContext& c) { c.DurationSum = 90; },
                "%DSM,T%|%DSMC,T%", "1.5|2"},
        RunCase{"KBSumRoundsHalfToEvenUp", [](TListMacroContext& c) { LengthSum(c, 1536); }, "%LKS,T%", "2"},
        RunCase{"KBSumRoundsHalfToEvenDown", [](TListMacroContext& c) { LengthSum(c, 2560); },
                "%LKS,T%|%LKSC,T%", "2|3"},
        RunCase{"KBSumRoundsNearest", [](TListMacroContext& c) { LengthSum(c, 3000); }, "%LKS,T%", "3"},
        RunCase{"MBSum", [](TListMacroContext& c) { LengthSum(c, 5000000); }, "%LMS,T%|%LSC,T%|%LS,T%",
                "4.8|5,000,000|5000000"},
        RunCase{"LengthSumDefault", [](TListMacroContext& c) { LengthSum(c, 5000000); }, "%LS%|%LSC%",
                "     5000000|      5,000,000"},
        RunCase{"LargeLengthSumPlainDigits", [](TListMacroContext& c) { LengthSum(c, 123456789012345.0); },
                "%LS,T%|%LKS,T%", "123456789012345|120563270520"},
        RunCase{"GroupLength", [](TListMacroContext& c) { c.GroupLength = 2560; },
                "%GL,T%|%GLC,T%|%GLK,T%|%GLKC,T%|%GLM,T%", "2560|2,560|2|3|0.0"},
        RunCase{"GroupLengthKBGrouping", [](TListMacroContext& c) { c.GroupLength = 5000000; },
                "%GLK,T%|%GLKC,T%|%GLM%", "4883|4,883|      4.8"}),
    PrintCase);

INSTANTIATE_TEST_SUITE_P(
    OutputDocument, RunValueTest,
    ::testing::Values(
        RunCase{"DocumentName", {}, "%OD,T%|%OP,T%|%TN,T%", "abba.htm|C:\\Lists\\|Song list"},
        RunCase{"TemplateNameDefault", {}, "%TN,L,12,.%", "Song list..."},
        RunCase{"RelativeSubFolder", {}, "%FPR,T%", "mp3\\"},
        RunCase{"RelativeSameFolder",
                [](TListMacroContext& c) { c.OutputDoc = "C:\\Lists\\mp3\\abba.htm"; }, "[%FPR,T%]", "[]"},
        RunCase{"RelativeOtherFolder", [](TListMacroContext& c) { c.OutputDoc = "D:\\Music\\list.htm"; },
                "%FPR,T%", "C:\\Lists\\mp3\\"},
        // File names are compared as the file system compares them: letter case counts.
        RunCase{"RelativeCaseCounts", [](TListMacroContext& c) { c.OutputDoc = "c:\\lists\\abba.htm"; },
                "%FPR,T%", "C:\\Lists\\mp3\\"},
        RunCase{"RelativeLinuxPaths",
                [](TListMacroContext& c) { c.OutputDoc = "/home/me/lists/all.htm"; }, "%FPR,T%", "C:\\Lists\\mp3\\"},
        RunCase{"DocumentWithoutFolder", [](TListMacroContext& c) { c.OutputDoc = "list.txt"; },
                "%OD,T%|[%OP,T%]|%FPR,T%", "list.txt|[]|C:\\Lists\\mp3\\"}),
    PrintCase);

// Counts with the word for one or for more; the separators of JSON arrays.
INSTANTIATE_TEST_SUITE_P(
    WordsAndSeparators, RunValueTest,
    ::testing::Values(
        RunCase{"PluralMany", {}, "%FC|song|songs,T% by %AC|artist|artists,T%", "12345 songs by 7 artists"},
        RunCase{"PluralOne", [](TListMacroContext& c) { c.FileCount = 1; c.ArtistCount = 1; },
                "%FC|song|songs,T% by %AC|artist|artists,T%", "1 song by 1 artist"},
        RunCase{"PluralNone", [](TListMacroContext& c) { c.GroupFileCount = 0; }, "%GFC|song|songs,T%", "0 songs"},
        RunCase{"PluralCommaForm", [](TListMacroContext& c) { c.FileCount = 1234; }, "%FCC|song|songs,T%",
                "1,234 songs"},
        RunCase{"PluralFitted", [](TListMacroContext& c) { c.FileCount = 1; }, "[%FC|song|songs,R,8%]", "[  1 song]"},
        RunCase{"PluralOfAnUnknownNameStandsAsWritten", {}, "%Foo|a|b,T%", "Foo|a|b"},
        RunCase{"PluralWithoutBothWordsStandsAsWritten", {}, "%FC|song,T%", "FC|song"},
        RunCase{"SeparatorsInsideTheList", {}, "[%Separator%][%GSEP%]", "[,][,]"},
        RunCase{"SeparatorsAfterTheLast",
                [](TListMacroContext& c) { c.FileNo = c.FileCount; c.GroupFileNo = c.GroupFileCount; },
                "[%SEP%][%GroupSeparator%]", "[][]"},
        RunCase{"GroupSeparatorAtAGroupsEnd", [](TListMacroContext& c) { c.GroupFileNo = c.GroupFileCount; },
                "[%SEP%][%GSEP%]", "[,][]"}),
    PrintCase);

// Here an unknown item gives its bare name, where ExpandText would leave it as written with its
// percent signs. Its default width is the length of the text between the signs, blanks included: "
// Foo " has five characters, so the trimmed name gets two blanks behind it.
INSTANTIATE_TEST_SUITE_P(
    UnknownAndFileItems, RunValueTest,
    ::testing::Values(
        RunCase{"UnknownGivesItsName", {}, "%Foo%", "Foo"},
        RunCase{"UnknownAligned", {}, "%Foo,R,6%", "   Foo"},
        RunCase{"UnknownNotCapitalised", {}, "%Foo,,,,U%", "Foo"},
        RunCase{"UnknownDefaultLengthAsWritten", {}, "[% Foo %]", "[Foo  ]"},
        RunCase{"FileItemsForCurrentFile", {}, "%FN,T% by %A,T% (%D,T%)", "Abba - SOS.mp3 by Abba (200)"},
        RunCase{"FileItemsKeepCapitalisation", {}, "%A,T,,,U%", "ABBA"},
        RunCase{"SpecialItems", {}, "%N,T%%TB%%65%%%%NL%", "3\tA%\r\n"},
        RunCase{"UnclosedItem", {}, "%N,T% and %FC", "3 and <<<ERROR!!! No end of item definition!>>>"}),
    PrintCase);

TEST_F(RunTest, HeaderShowsTheCurrentFile)
{
    // File items and list items mix freely in one style: the name comes from the current file, the
    // count from the context.
    EXPECT_EQ(Run("%FN,T% of %FC,T%"), "Abba - SOS.mp3 of 12345");
}

TEST_F(RunTest, RelativePathOnLinux)
{
    TMPEGAudio song = UntaggedRecord("/home/me/Music/Abba/Waterloo.mp3");
    // The context now points to this local record, which outlives the expansions below.
    context.CurrentFile = &song;
    context.OutputDoc = "/home/me/Music/list.htm";
    // Paths with forward slashes are split in the same way, and the relative folder keeps its
    // closing slash so that a file name can follow it directly.
    EXPECT_EQ(Run("%FPR,T%|%OP,T%|%OD,T%"), "Abba/|/home/me/Music/|list.htm");
    context.OutputDoc = "/home/me/Music/Abba/list.htm";
    EXPECT_EQ(Run("[%FPR,T%]"), "[]");
    // A folder whose name merely begins like the document's folder is not inside it.
    context.OutputDoc = "/home/me/Mus/list.htm";
    // Comparing just the first characters would accept this folder and leave "ic/Abba/" as the
    // path.
    EXPECT_EQ(Run("%FPR,T%"), "/home/me/Music/Abba/");
}

TEST_F(RunTest, MissingCurrentFileIsABlankRecord)
{
    context.CurrentFile = nullptr;
    // A blank record has an empty name and a duration of 0, while the number still comes from the
    // context, which doesn't depend on the file.
    EXPECT_EQ(Run("[%FN,T%][%D,T%][%N,T%]"), "[][0][3]");
}

TEST_F(RunTest, UserMacroHidesListItem)
{
    defs.AddMacro({.ShortName = "N", .Align = 'T', .Category = "Custom", .Kind = mkComposite, .Contents = "mine"});
    // The user macro takes over the short name alone; the long name No still reaches the list item
    // and gives the file number.
    EXPECT_EQ(Run("%N%|%No,T%"), "mine|3");
}

TEST_F(RunTest, ListItemsInsideUserMacroStayAsWritten)
{
    defs.AddMacro({.ShortName = "NT", .LongName = "NumberTitle", .Align = 'T', .Category = "Custom",
                   .Kind = mkComposite, .Contents = "%N%. %T,T%"});
    // The contents of a user macro are expanded at file level, where %N% has no value, and the
    // result is not searched for items again. The title is a file item and is filled in.
    EXPECT_EQ(Run("%NT%"), "%N%. SOS");
}

TEST_F(RunTest, FileValueEqualToItemTextCountsAsUnknown)
{
    // The contents expand to the item's own text, so the item reads as
    // unknown and gives its name.
    defs.AddMacro({.ShortName = "X", .Align = 'T', .Category = "Custom", .Kind = mkComposite, .Contents = "%%X%%"});
    // Each doubled sign in the contents gives one percent sign, so the value is %X%, which can't
    // be told apart from an item that was left unexpanded.
    EXPECT_EQ(Run("%X%"), "X");
}

TEST_F(RunTest, HugeLengthIsBounded)
{
    // The width bound holds for list values and, in the next line, for the names that unknown
    // items give.
    EXPECT_EQ(Run("%N,R,2000000000%").size(), static_cast<std::size_t>(MaxItemWidth));
    EXPECT_EQ(Run("%Foo,L,2000000000,.%").size(), static_cast<std::size_t>(MaxItemWidth));
}

TEST_F(RunTest, ExpandRunItemAndAppendRunText)
{
    EXPECT_EQ(ExpandRunItem("%No,R,3,0%", context, defs), "003");
    EXPECT_EQ(ExpandRunItem("%Foo%", context, defs), "Foo");
    std::string out = "> ";
    // The text is added behind what out already holds, so a longer output can be put together from
    // several styles.
    AppendRunText(out, "%N,T%", context, defs);
    AppendRunText(out, "/%FC,T%", context, defs);
    EXPECT_EQ(out, "> 3/12345");
}

// The registry lists the list items the run-context expansion gives values
// for: every one of them, by either name, and none else.
TEST_F(RunTest, EveryRegisteredListItemHasARunValue)
{
    context.GroupDuration = 3725;
    context.LengthSum = 5e6;
    std::vector<std::string> registered;
    for (int i = 0; i < defs.Count(); ++i) {
        const TMacro& m = defs.Item(i);
        if (m.Kind != mkList)
            continue;
        // The long names are collected in registry order, because the comparison at the end checks
        // the order as well as the members.
        registered.push_back(m.LongName);
        const std::string byShort = ExpandRunItem("%" + m.ShortName + ",T%", context, defs);
        // An item the expansion has no value for reads as unknown and gives its bare name, so a
        // result equal to the name shows a registered item that was left without a value.
        EXPECT_NE(byShort, m.ShortName) << m.ShortName << " gives its name: no value";
        EXPECT_EQ(ExpandRunItem("%" + m.LongName + ",T%", context, defs), byShort) << m.LongName;
    }
    std::vector<std::string> listed;
    for (const TListItem& item : ListItems())
        listed.push_back(item.LongName);
    // Vectors compare element by element, so an item present on one side alone, or listed in
    // another place, makes this fail.
    EXPECT_EQ(registered, listed);
}

TEST_F(RunTest, UsesTheProgramRegistryByDefault)
{
    // Without a registry argument the program's MacroDefinitions resolves
    // names; here it may be empty, so only the expander's own items and the
    // list values are certain.
    EXPECT_EQ(ExpandRunText("%N,T%%65%", context), "3A");
}

} // namespace
