// The item syntax and the file-level expansion.

#include "MacroTestRecords.h"

#include "sonotool/macros/ItemOptions.h"
#include "sonotool/macros/ListMacros.h"
#include "sonotool/macros/MacroDefinitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// 'Dancing Queen.mp3' (17 characters), 231 seconds, tag title
// 'dancing queen (live)', no album.
TMPEGAudio DancingQueen()
{
    // No album is set, and CapsOnEmptyValue relies on that: capitalising the first letter of an
    // empty value has to give an empty text.
    TMPEGAudio audio = TaggedRecord("/music/Dancing Queen.mp3", "ABBA", "dancing queen (live)");
    audio.Data.Duration = 231;
    return audio;
}

// The record is the same for every parameter, so a case consists of just a style and the text it
// must give; the two suites below both feed this one test body.
class ExpandTextTest : public MacroTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(ExpandTextTest, GivesTheExampleText)
{
    EXPECT_EQ(defs.ExpandText(GetParam().style, DancingQueen()), GetParam().expected);
}

// Its 17 characters are the base of the padding sums below: the default field of 40 leaves 23
// blanks, which DefaultLengthPadsFileName adds by hand.
const std::string Name = "Dancing Queen.mp3";

// The fields of an item are name, alignment, length, pad character and capitalisation. A length
// counts only beside a known alignment letter, so "%D,,5%" keeps the default width of 8: five
// blanks and 231. Zero also takes the default, while a negative, malformed or too large length
// turns fitting off. Centring puts the odd pad character on the right: width 20 leaves 3 for a
// 17-character name, one before it and two after.
INSTANTIATE_TEST_SUITE_P(
    ItemOptions, ExpandTextTest,
    ::testing::Values(
        StyleCase{"DefaultLengthPadsFileName", "%FN%", Name + std::string(23, ' ')},
        StyleCase{"TrimGivesValue", "%FN,T%", Name},
        StyleCase{"AlignWithoutLengthDoesNotFit", "%FN,L%", Name},
        StyleCase{"LeftCuts", "%FN,L,7%", "Dancing"},
        StyleCase{"RightCutsKeepingTheLeftPart", "%FN,R,7%", "Dancing"},
        StyleCase{"CentreOddPadGoesRight", "%FN,C,21,*%", "**Dancing Queen.mp3**"},
        StyleCase{"CentreOddPad", "%FN,C,20,*%", "*Dancing Queen.mp3**"},
        StyleCase{"DurationDefaultRight", "%D%", "     231"},
        StyleCase{"LengthZeroTakesDefault", "%D,L,0%", "231     "},
        StyleCase{"PadCharacter", "%D,R,5,0%", "00231"},
        StyleCase{"LengthWithoutAlignIgnored", "%D,,5%", "     231"},
        StyleCase{"UnknownAlignLetterIgnoresLength", "%D,X,5%", "     231"},
        StyleCase{"WholeWordAlignment", "%FN,Left,7%", "Dancing"},
        StyleCase{"LowerCaseAlignment", "%D,r,5,0%", "00231"},
        StyleCase{"NegativeLengthNoFitting", "%FN,L,-5%", Name},
        StyleCase{"LengthNotAnIntegerNoFitting", "%FN,L,7x%", Name},
        StyleCase{"LengthBeyond32BitsNoFitting", "%FN,L,2147483648%", Name},
        StyleCase{"TrimIgnoresLength", "%FN,T,20%", Name},
        StyleCase{"FieldsTrimmed", "% FN , L , 7 %", "Dancing"},
        StyleCase{"PadKeepsCaseAndFirstCharacter", "%D,R,6,xY%", "xxx231"},
        StyleCase{"FieldsAfterTheFifthIgnored", "%FN,L,7,,U,junk%", "DANCING"},
        StyleCase{"CapitalizeWords", "%T,T,,,C%", "Dancing Queen (Live)"},
        StyleCase{"CapitalizeFirst", "%T,T,,,F%", "Dancing queen (live)"},
        StyleCase{"UpperCase", "%T,T,,,U%", "DANCING QUEEN (LIVE)"},
        StyleCase{"LowerCaseLetterForCaps", "%T,T,,,upper%", "DANCING QUEEN (LIVE)"},
        StyleCase{"LowerCase", "%A,T,,,L%", "abba"},
        StyleCase{"UnknownCapsLetterKeepsDefault", "%T,T,,,X%", "dancing queen (live)"},
        StyleCase{"CapsOnEmptyValue", "%ALB,T,,,F%", ""},
        StyleCase{"NamesIgnoreCase", "%title,t%|%TITLE,T%", "dancing queen (live)|dancing queen (live)"}),
    PrintStyleCase);

// A character code is taken modulo 256, and a result of zero becomes 1, so no zero byte enters the
// text: 321 gives 65, the letter A, while 256 gives 1. Wrapping stops at 32 bits: 4294967361 is
// 2^32 + 65, yet it gives 1 and not A. An unclosed item keeps the text before it and replaces
// everything from its percent sign on with the error text.
INSTANTIATE_TEST_SUITE_P(
    SpecialItems, ExpandTextTest,
    ::testing::Values(
        StyleCase{"TwoPercentSigns", "%%", "%"},
        StyleCase{"PercentAfterText", "100%%", "100%"},
        StyleCase{"LiteralItemText", "%%FN%%", "%FN%"},
        StyleCase{"PercentItemIgnoresOptions", "%,L,5%", "%"},
        StyleCase{"BlankNameIsPercent", "% %", "%"},
        StyleCase{"CharacterCode", "%65%", "A"},
        StyleCase{"CarriageReturnLineFeed", "%13%%10%", "\r\n"},
        StyleCase{"CodeZeroGivesOne", "%0%", "\x01"},
        StyleCase{"CodeModulo256", "%256%|%321%", "\x01|A"},
        StyleCase{"PointInCodeGivesOne", "%1.5%", "\x01"},
        StyleCase{"CodeBeyond32BitsGivesOne", "%4294967361%", "\x01"},
        StyleCase{"CharacterWithOptions", "%65,L,3,.%", "A.."},
        StyleCase{"NewLinePadded", "%NL,L,4,-%", "\r\n--"},
        StyleCase{"NewLineLongName", "%newline%", "\r\n"},
        StyleCase{"SoftNewLineShort", "a%#%b", "ab"},
        StyleCase{"SoftNewLineLong", "a%SoftNewLine%b", "ab"},
        StyleCase{"Tab", "%TB%|%Tab%", "\t|\t"},
        StyleCase{"PlaceholderItem", "%nnn%", "NNNis NoExec Item!"},
        StyleCase{"UnknownStaysAsWritten", "%Foo,R,10%", "%Foo,R,10%"},
        StyleCase{"ListItemStaysAsWritten", "%FileCount% %fc,r,3%", "%FileCount% %fc,r,3%"},
        StyleCase{"UnclosedItemEndsExpansion", "abc %FN def", "abc <<<ERROR!!! No end of item definition!>>>"},
        StyleCase{"UnclosedAfterItems", "%D,T% %FN,T", "231 <<<ERROR!!! No end of item definition!>>>"},
        StyleCase{"TextOnly", "no items here", "no items here"},
        StyleCase{"EmptyStyle", "", ""}),
    PrintStyleCase);

TEST_F(MacroTest, ValuesAreNotExpandedAgain)
{
    // Both tags hold the syntax of an item that names the tag itself. A second pass over the
    // result would find items in it again, so the values must go into the output as plain text.
    const TMPEGAudio audio = TaggedRecord("/music/x.mp3", "%A%", "%T%");
    EXPECT_EQ(defs.ExpandText("%T,T% by %A,T%", audio), "%T% by %A%");
}

TEST_F(MacroTest, ValuesAreTrimmedBeforeOptions)
{
    // Tag texts may keep leading blanks and zero bytes; evaluator values are
    // trimmed like TrimValue: cut at the first zero, blanks removed at both ends.
    TMPEGAudio audio = TaggedRecord("/music/x.mp3", "  Abba", "Title");
    // The explicit length of 4 carries the zero byte and the 9 behind it into the view. Built from
    // a plain C string, the view would end at 19 and the cut would go untested.
    audio.Data.Year = std::string_view("19\0" "9", 4);
    // The last item shows the order of the steps: the artist is trimmed to 4 characters first,
    // then padded to 6. Fitted before trimming, its two leading blanks would already fill the
    // width and no asterisk would appear.
    EXPECT_EQ(defs.ExpandText("[%A,T%][%Y,T%][%A,R,6,*%]", audio), "[Abba][19][**Abba]");
}

// The value search reads whole words: every length around the word sizes,
// with a zero byte at every place or none, against the plain rule.
TEST(TrimValueView, CutsAtTheFirstZeroWhateverTheLength)
{
    for (std::size_t length = 0; length <= 20; ++length) {
        // The last round, with zeroAt equal to length, is the case without a zero byte.
        for (std::size_t zeroAt = 0; zeroAt <= length; ++zeroAt) {
            std::string text(length, 'x');
            // Blanks at both ends give the trimming something to remove. At length 1 both writes
            // hit the same character, which makes an all-blank text, and length 0 must be skipped
            // because front and back need a character.
            if (length > 0) {
                text.front() = ' ';
                text.back() = ' ';
            }
            // The zero goes in after the blanks and may replace one of them; at place 0 it leaves
            // an empty value whatever follows.
            if (zeroAt < length)
                text[zeroAt] = '\0';
            // Without a zero byte find returns npos, which min turns into the full length.
            const std::string_view cut = std::string_view(text).substr(0, std::min(text.find('\0'), text.size()));
            // A text of nothing but blanks gives npos here, and the expected value is then an
            // empty view instead of a substr call with a start out of range, which would throw.
            const std::size_t first = cut.find_first_not_of(' ');
            const std::string_view expected =
                first == std::string_view::npos ? std::string_view() : cut.substr(first, cut.find_last_not_of(' ') - first + 1);
            EXPECT_EQ(TrimValueView(text), expected) << "length " << length << ", zero at " << zeroAt;
        }
    }
}

TEST_F(MacroTest, ExpandItemGivesOneValue)
{
    EXPECT_EQ(defs.ExpandItem("%D,R,5,0%", DancingQueen()), "00231");
    // An unknown name returns the whole item, percent signs included, just as ExpandText leaves it
    // in a style.
    EXPECT_EQ(defs.ExpandItem("%Foo%", DancingQueen()), "%Foo%");
    EXPECT_EQ(defs.ExpandItem("%%", DancingQueen()), "%");
}

TEST(CheckItemSyntax, CountsPercentSigns)
{
    // The check is one of parity: one sign fails, while the six in the next line pass. It doesn't
    // look at names, so a passing text may still hold unknown items.
    EXPECT_FALSE(CheckItemSyntax("a %FN"));
    EXPECT_TRUE(CheckItemSyntax("%FN% 50%% %T%"));
    EXPECT_TRUE(CheckItemSyntax(""));
    EXPECT_TRUE(CheckItemSyntax("a %FN and %T")); // two unclosed items pair up
    EXPECT_FALSE(CheckItemSyntax("%"));
}

// ---- the bounds that keep hostile styles from hanging or exhausting memory ----

TEST_F(MacroTest, HugeLengthPadsOnlyUpToTheItemWidthBound)
{
    // Two thousand million still fits a 32-bit integer, so it is accepted as a length and then
    // held to the bound, unlike 2147483648 in the suite above, which turns fitting off.
    const std::string left = defs.ExpandText("%FN,L,2000000000%", DancingQueen());
    ASSERT_EQ(left.size(), static_cast<std::size_t>(MaxItemWidth));
    EXPECT_EQ(left.substr(0, Name.size()), Name);
    const std::string right = defs.ExpandText("%FN,R,2147483647,-%", DancingQueen());
    ASSERT_EQ(right.size(), static_cast<std::size_t>(MaxItemWidth));
    EXPECT_EQ(right.substr(right.size() - Name.size()), Name);
    // The name holds no hyphen, so the first other character marks where the padding ends: at the
    // bound less the 17 characters of the name.
    EXPECT_EQ(right.find_first_not_of('-'), MaxItemWidth - Name.size());
}

TEST_F(MacroTest, WidthBoundNeverCutsALongerValue)
{
    // A composite value longer than the bound is still cut only by an
    // explicit smaller length, and never padded.
    defs.AddMacro({.ShortName = "BIG", .Category = "Custom", .Kind = mkComposite,
                   .Contents = "%D,L,40000,x%%D,L,40000,y%"});
    // Each of the two fields stays below the bound on its own, and together they make 80000
    // characters. Trimming the outer item leaves that length as it is.
    EXPECT_EQ(defs.ExpandText("%BIG,T%", DancingQueen()).size(), 80000u);
    EXPECT_EQ(defs.ExpandText("%BIG,L,70000%", DancingQueen()).size(), 70000u);
    // A length of 100000 asks for padding, but padding ends at the bound, which the value has
    // already passed, so it comes out unchanged.
    EXPECT_EQ(defs.ExpandText("%BIG,L,100000%", DancingQueen()).size(), 80000u);
}

TEST_F(MacroTest, MacroNamingItselfYieldsTheErrorText)
{
    const std::string error(RecursiveItemText);
    // The error text ignores the options of the item that names itself, so
    // its zero default length (and the length 1 here) cannot hide it ...
    defs.AddMacro({.ShortName = "SELF", .Category = "Custom", .Kind = mkComposite, .Contents = "a%SELF,L,1%b"});
    // The inner item meets SELF while SELF is still being expanded, so the error text takes its
    // place between a and b.
    EXPECT_EQ(defs.ExpandText("%SELF,T%", DancingQueen()), "a" + error + "b");
    // ... while the outer item fits its value as usual.
    EXPECT_EQ(defs.ExpandText("%SELF,L,4%", DancingQueen()), "a<<<");
    defs.AddMacro({.ShortName = "DIRECT", .Category = "Custom", .Kind = mkComposite, .Contents = "%DIRECT%"});
    EXPECT_EQ(defs.ExpandText("%DIRECT,T%", DancingQueen()), error);

    // PING names PONG before PONG is defined, so the order in which macros are added must not
    // matter to the expansion.
    defs.AddMacro({.ShortName = "PING", .Length = 10, .Category = "Custom", .Kind = mkComposite,
                   .Contents = "<%PONG,T%>"});
    defs.AddMacro({.ShortName = "PONG", .Length = 10, .Category = "Custom", .Kind = mkComposite,
                   .Contents = "(%PING,T%)"});
    // The loop is found one step later than with SELF: PING opens the angle bracket, PONG opens
    // the round one, and the error text stands where PING comes up again.
    EXPECT_EQ(defs.ExpandText("%PING,T%", DancingQueen()), "<(" + error + ")>");
}

TEST_F(MacroTest, SelfReferenceWithManyCopiesEndsQuickly)
{
    defs.AddMacro({.ShortName = "FORK", .Category = "Custom", .Kind = mkComposite,
                   .Contents = "%FORK,T%%FORK,T%%FORK,T%%FORK,T%%FORK,T%%FORK,T%%FORK,T%%FORK,T%"});
    // Each of the eight copies must stop at its first return to FORK, which gives eight error
    // texts. Were the loop left to the nesting bound alone, the number of items would grow
    // eightfold with every level.
    EXPECT_EQ(defs.ExpandText("%FORK,T%", DancingQueen()).size(), 8 * RecursiveItemText.size());
}

TEST_F(MacroTest, NestingDeeperThanTheBoundYieldsTheErrorText)
{
    // C1 holds C2, C2 holds C3, ... C20 holds text.
    for (int n = 1; n <= 20; ++n) {
        const std::string name = "C" + std::to_string(n);
        const std::string next = n < 20 ? "%C" + std::to_string(n + 1) + ",T%" : "end";
        defs.AddMacro({.ShortName = name, .Category = "Custom", .Kind = mkComposite,
                       .Contents = std::to_string(n) + ":" + next});
    }
    // Each level within the bound writes its number and a colon; the level after the last of them
    // gives the error text in place of its own value.
    std::string expected;
    for (int n = 1; n <= MaxMacroNesting; ++n)
        expected += std::to_string(n) + ":";
    expected += RecursiveItemText;
    EXPECT_EQ(defs.ExpandText("%C1,T%", DancingQueen()), expected);
    // Sixteen levels are fine.
    EXPECT_EQ(defs.ExpandText("%C5,T%", DancingQueen()).substr(0, 5), "5:6:7");
    // C5 to C20 make up those sixteen levels. The error text starts with three angle brackets, so
    // their absence shows that the chain ran through to its end.
    EXPECT_EQ(defs.ExpandText("%C5,T%", DancingQueen()).find("<<<"), std::string::npos);
}

TEST_F(MacroTest, ExponentialCompositesStopAtTheExpansionBudget)
{
    // Ten levels of ten copies each would be 10^10 items.
    for (int n = 0; n < 10; ++n) {
        // The conditional binds tighter than the +=, so each round appends either a whole item or
        // a single x.
        std::string contents;
        for (int copy = 0; copy < 10; ++copy)
            contents += n < 9 ? "%M" + std::to_string(n + 1) + ",T%" : "x";
        defs.AddMacro({.ShortName = "M" + std::to_string(n), .Category = "Custom", .Kind = mkComposite,
                       .Contents = contents});
    }
    const std::string result = defs.ExpandText("%M0,T%", DancingQueen());
    // Just the presence of the error text is checked, not how much text comes before it, so the
    // size of the budget can change without touching this test.
    EXPECT_NE(result.find(RecursiveItemText), std::string::npos);
    // The budget is per item of the style: the next item expands afresh.
    const std::string twice = defs.ExpandText("%M7,T%%M7,T%", DancingQueen());
    // M7 holds ten M8, each with ten M9 of ten characters, so one item gives 1000 and the pair
    // 2000. An error text in the second half would mean that the first item had used up its
    // budget.
    EXPECT_EQ(twice, std::string(2000, 'x'));
}

// P0 is a title padded to the width bound; each further level holds four
// copies of the one below, so P8 would be four gigabytes.
void AddGrowingMacros(TMacroDefinitions& defs)
{
    // The size of level n is 4^n times 65535 characters: P2 is about a megabyte and serves as a
    // building block, while P8 is far past what may be built.
    defs.AddMacro({.ShortName = "P0", .Category = "Custom", .Kind = mkComposite, .Contents = "%T,L,65535%"});
    for (int n = 1; n <= 8; ++n) {
        const std::string below = "%P" + std::to_string(n - 1) + ",T%";
        defs.AddMacro({.ShortName = "P" + std::to_string(n), .Category = "Custom", .Kind = mkComposite,
                       .Contents = below + below + below + below});
    }
}

TEST_F(MacroTest, ExpansionsPastTheSizeBoundGiveTheErrorTextAlone)
{
    AddGrowingMacros(defs);
    const std::string error(RecursiveItemText);
    const std::size_t p2 = 4 * 4 * 65535;  // the size of P2's value
    // The record needs a name of its own because the run context below stores its address, which
    // has to stay valid through the loop.
    const TMPEGAudio record = DancingQueen();
    std::string seventeen;  // seventeen megabytes
    for (int i = 0; i < 17; ++i)
        seventeen += "%P2,T%";
    // A bounded case must give the error text and nothing else, so even the plain a and b around
    // P8 have to disappear.
    struct Case {
        std::string style;
        bool bounded;
    };
    const Case cases[] = {
        {"a%P8%b", true},       // one item nested past the bound
        {"a%P8,L,10%b", true},  // cutting the value does not save building it
        {seventeen, true},      // items within it, the style past it
        {"%P2,T%|%P2,T%", false},
    };
    for (const Case& c : cases) {
        // The long style is cut to its first 20 characters to keep failure messages readable.
        SCOPED_TRACE(c.style.substr(0, 20));
        const std::string text = defs.ExpandText(c.style, record);
        // These styles hold no list items, so the counters can keep their defaults and both kinds
        // of expansion must give the same text.
        TListMacroContext context;
        context.CurrentFile = &record;
        const std::string run = ExpandRunText(c.style, context, defs);
        if (c.bounded) {
            // A plain comparison with the size as its message is used here because EXPECT_EQ would
            // print both texts, which may run to megabytes.
            EXPECT_TRUE(text == error) << text.size();
            EXPECT_TRUE(run == error) << run.size();
        } else {
            // Two values of 1048560 characters and the bar between them make 2097121, which is
            // within the bound.
            EXPECT_EQ(text.size(), 2 * p2 + 1);
            EXPECT_TRUE(run == text);
        }
    }
    // Fixed items alone can pass the bound as well.
    std::string fixed;
    // No macro is involved: each item is the letter A padded to 65535 characters, and 300 of them
    // come to 19660500.
    for (int i = 0; i < 300; ++i)
        fixed += "%65,R,65535%";
    EXPECT_EQ(defs.ExpandText(fixed, DancingQueen()), error);
    // The next expansion starts afresh.
    EXPECT_EQ(defs.ExpandText("%P0,T%", DancingQueen()).size(), 65535u);
    // The bound also holds when a single item is expanded directly, not just for a whole style.
    EXPECT_EQ(defs.ExpandItem("%P8%", DancingQueen()), error);
}

TEST_F(MacroTest, ThrowingEvaluatorLeavesNoNestingBehind)
{
    // The evaluator is reached through WRAP, so the exception leaves from inside a composite,
    // where the nesting has already been counted up.
    defs.AddMacro({.ShortName = "BOOM", .Align = 'T', .Category = "Test",
                   .Evaluator = [](const TMPEGAudio&, std::string&) { throw std::runtime_error("boom"); }});
    defs.AddMacro({.ShortName = "WRAP", .Align = 'T', .Category = "Custom", .Kind = mkComposite,
                   .Contents = "%BOOM%"});
    defs.AddMacro({.ShortName = "ONE", .Align = 'T', .Category = "Custom", .Kind = mkComposite, .Contents = "1"});
    // One round more than the nesting bound: if each throw left a level behind, WRAP would soon
    // give the error text instead of throwing, or ONE would fail below.
    for (int i = 0; i < MaxMacroNesting + 1; ++i)
        EXPECT_THROW(defs.ExpandText("%WRAP%", DancingQueen()), std::runtime_error);
    EXPECT_EQ(defs.ExpandText("%ONE%", DancingQueen()), "1");
}

// ---- the registry ----

TEST_F(MacroTest, FindMacroMatchesEitherNameInAnyCase)
{
    // The result is an index into the registry, or -1 for an unknown name, so it is checked before
    // Item is called with it.
    const int fileName = defs.FindMacro("FileName");
    ASSERT_GE(fileName, 0);
    EXPECT_EQ(defs.Item(fileName).ShortName, "FN");
    EXPECT_EQ(defs.FindMacro("fn"), fileName);
    EXPECT_EQ(defs.FindMacro("FN"), fileName);
    EXPECT_EQ(defs.FindMacro("FILENAME"), fileName);
    // Names must match as a whole and without trimming. The blanks in "% FN %" are removed when
    // the item is parsed, not by this search.
    EXPECT_EQ(defs.FindMacro("File Name"), -1);
    EXPECT_EQ(defs.FindMacro(" FN"), -1);
    EXPECT_EQ(defs.FindMacro("F"), -1);
}

TEST_F(MacroTest, LaterDefinitionHidesEarlierOne)
{
    // The index of the built-in definition is taken first, since the short name leads elsewhere
    // once the user macro is added.
    const int builtIn = defs.FindMacro("FileName");
    // This definition has no long name, so it hides FN alone and FileName still leads to the
    // built-in one.
    const int user = defs.AddMacro({.ShortName = "FN", .Length = 5, .Category = "Custom", .Kind = mkComposite,
                                    .Contents = "user"});
    EXPECT_EQ(user, defs.Count() - 1);
    EXPECT_EQ(defs.FindMacro("fn"), user);
    EXPECT_EQ(defs.FindMacro("FileName"), builtIn);
    EXPECT_EQ(defs.ExpandText("%FN%|%FileName,T%", DancingQueen()), "user |" + Name);

    // A long name can hide another definition's short name.
    const int longT = defs.AddMacro({.ShortName = "XT", .LongName = "t", .Align = 'T', .Category = "Custom",
                                     .Kind = mkComposite, .Contents = "long"});
    // Short and long names share one search that ignores case, so the long name t answers for T,
    // while Title still finds the earlier definition.
    EXPECT_EQ(defs.FindMacro("T"), longT);
    EXPECT_NE(defs.FindMacro("Title"), longT);

    // Of two equal names the one added last wins.
    const int second = defs.AddMacro({.ShortName = "FN", .Length = 5, .Category = "Custom", .Kind = mkComposite,
                                      .Contents = "again"});
    EXPECT_EQ(defs.FindMacro("FN"), second);
}

// A definition given as a view of the record also gets an evaluator of it,
// for whoever asks the definition for its value.
TEST_F(MacroTest, ViewDefinitionGetsAnEvaluator)
{
    // The view points into the record it is given, so it is valid no longer than that record.
    const int index = defs.AddMacro({.ShortName = "VW", .Length = 6, .Align = 'R', .Category = "Test",
                                     .View = [](const TMPEGAudio& a) { return a.Data.Title.View(); }});
    ASSERT_TRUE(defs.Item(index).Evaluator);
    std::string value = "old";
    // The temporary record is gone after this statement. The evaluator therefore has to copy the
    // text into value, and it must replace the old contents rather than append to them.
    defs.Item(index).Evaluator(DancingQueen(), value);
    EXPECT_EQ(value, "dancing queen (live)");
    EXPECT_EQ(defs.ExpandText("%VW,L,7%|%VW,T,,,U%", DancingQueen()), "dancing|DANCING QUEEN (LIVE)");
}

TEST_F(MacroTest, ListItemsAreRegisteredButNotExpanded)
{
    const int fileCount = defs.FindMacro("FileCount");
    ASSERT_GE(fileCount, 0);
    EXPECT_EQ(defs.Item(fileCount).Kind, mkList);
    // The file-level expansion has no run context to take a count from, so it leaves the item as
    // written; ExpandRunText is what gives it a value.
    EXPECT_EQ(defs.ExpandText("%FileCount%", DancingQueen()), "%FileCount%");
}

TEST(MacroRegistry, EmptyRegistryKnowsOnlyTheExpandersOwnItems)
{
    TMacroDefinitions empty;
    const TMPEGAudio audio;
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.FindMacro("FN"), -1);
    // The style splits into five items. FN is unknown here and stays as written, while the line
    // break, the character code, the percent sign and the tab need no registry entry.
    EXPECT_EQ(empty.ExpandText("%FN%%NL%%65%%%%TB%", audio), "%FN%\r\nA%\t");
    EXPECT_EQ(TMacroDefinitions::ItemDelimiter, '%');
}

} // namespace
