// Compiled styles: resolved once, expanded for many records, they must give
// byte for byte what the plain file-level and run-context expansions give.

#include "MacroTestRecords.h"

#include "sonotool/macros/CompiledStyle.h"
#include "sonotool/macros/ListMacros.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Each row of style text is expanded twice, through a TCompiledStyle and through the plain
// expansion, and the two strings must match; the plain side is the yardstick, so a row states no
// expected text of its own. The fixture fills defs with awkward definitions and holds three
// records and one run context. Both parameterised tests take every row of the suites below, one at
// file level with ForRecord and AppendText, the other with ForRun and AppendRunText. The separate
// tests at the end check fixed results for rebinding, clock items and Empty.
struct CompiledCase {
    const char* name;
    std::string style;
};

// GoogleTest builds the test's name from this, so a row's name must be unique within its suite and
// hold only letters, digits or underscores.
std::string PrintCase(const ::testing::TestParamInfo<CompiledCase>& info) { return info.param.name; }
// GoogleTest finds this by argument-dependent lookup and shows the style when a row fails, instead
// of the raw bytes of the struct.
void PrintTo(const CompiledCase& c, std::ostream* os) { *os << '"' << c.style << '"'; }

// The built-in catalogue plus definitions that stress the corners: user
// macros (plain, naming themselves, in a loop, hiding a list item, giving
// their own item text back, with defaults no option letter matches) and file
// items whose value may equal the item as written or carry blanks and a zero
// byte.
class CompiledStyleTest : public MacroTest, public ::testing::WithParamInterface<CompiledCase> {
protected:
    // GoogleTest builds a new fixture for each test and row, so the definitions, the records and
    // the counters that a test advances start afresh each time.
    CompiledStyleTest()
    {
        defs.AddMacro({.ShortName = "AT", .LongName = "ArtistTitle", .Length = 50, .Category = "Custom",
                       .Kind = mkComposite, .Contents = "%A,T% - %T,T%"});
        // The name stands between two letters, so every level of self-expansion that was followed
        // would leave one more a and b in the output.
        defs.AddMacro({.ShortName = "SELF", .Category = "Custom", .Kind = mkComposite, .Contents = "a%SELF,L,1%b"});
        defs.AddMacro({.ShortName = "PING", .Length = 10, .Category = "Custom", .Kind = mkComposite,
                       .Contents = "<%PONG,T%>"});
        defs.AddMacro({.ShortName = "PONG", .Length = 10, .Category = "Custom", .Kind = mkComposite,
                       .Contents = "(%PING,T%)"});
        // Inside its own contents GN could mean this macro or the list item it hides; both
        // expansions have to settle that the same way.
        defs.AddMacro({.ShortName = "GN", .Length = 6, .Align = 'R', .Capitalization = 'U', .Category = "Custom",
                       .Kind = mkComposite, .Contents = "group %GN%"});
        // %% stands for one percent sign, so the contents give %Q%, which is exactly the item as a
        // style writes it. A value like this must not be mistaken for an item that was left
        // unexpanded.
        defs.AddMacro({.ShortName = "Q", .Align = 'T', .Category = "Custom", .Kind = mkComposite,
                       .Contents = "%%Q%%"});
        defs.AddMacro({.ShortName = "LISTED", .Category = "Custom", .Kind = mkComposite, .Contents = "[%N%|%FC,T%]"});
        // The defaults count for %ODD%, while %ODD,L,3% replaces the alignment and the width and
        // leaves only the odd capitalisation.
        defs.AddMacro({.ShortName = "ODD", .Length = 12, .Align = 'l', .Capitalization = 'x', .Category = "Custom",
                       .Kind = mkComposite, .Contents = "%T,T%"});
        defs.AddMacro({.ShortName = "ECHO", .Length = 20, .Category = "Test",
                       .Evaluator = [](const TMPEGAudio& r, std::string& v) { v.assign(r.Data.Album.View()); }});
        // A file item carrying a list item's name: the list value shows
        // through only where the file value equals the item as written.
        defs.AddMacro({.ShortName = "FC", .Length = 6, .Align = 'R', .Category = "Test",
                       .Evaluator = [](const TMPEGAudio& r, std::string& v) { v.assign(r.Data.Album.View()); }});
        defs.AddMacro({.ShortName = "RAW", .Length = 8, .Align = 'R', .Capitalization = 'C', .Category = "Test",
                       .Evaluator = [](const TMPEGAudio&, std::string& v) {
                           // The count keeps what follows the zero byte: two blanks, five
                           // characters of "ab cd", the zero, "ef" and two blanks make 12. Without
                           // it the string would end at the zero.
                           v.assign(std::string("  ab cd\0ef  ", 12));
                       }});
        defs.AddMacro({.ShortName = "NOEVAL", .Length = 3, .Align = 'R', .Category = "Test"});
        // Four copies per level of a value at the width bound: BIG2 is a megabyte, BIG7 would be a gigabyte.
        defs.AddMacro({.ShortName = "BIG0", .Category = "Custom", .Kind = mkComposite, .Contents = "%FN,L,65535%"});
        // Each level names the one below four times with T, which takes its full length and no
        // fixed width. BIG2 thus holds 16 copies of 65,535 characters, 1,048,560 in all, and BIG7
        // would hold 16,384 copies, or 1,073,725,440.
        for (int n = 1; n <= 7; ++n) {
            const std::string below = "%BIG" + std::to_string(n - 1) + ",T%";
            defs.AddMacro({.ShortName = "BIG" + std::to_string(n), .Category = "Custom", .Kind = mkComposite,
                           .Contents = below + below + below + below});
        }

        records.push_back(TaggedRecord("/music/Dancing Queen.mp3", "ABBA", "dancing queen (live)"));
        records.back().Data.Duration = 231;
        // ECHO returns the album, so on this record the item %ECHO,T% gets its own text as its
        // value. The Composites and list suites rely on such values being told apart from unknown
        // items.
        records.back().Data.Album = "%ECHO,T%";
        records.push_back(UntaggedRecord("C:\\Lists\\mp3\\Abba - SOS.mp3"));
        records.back().Data.Duration = 4500;
        records.back().Data.FileSize = 5000000;
        records.back().Data.Album = "%FC,T%";
        // Blanks around the artist and an empty title bring trimming and empty values into the
        // rows that use them.
        records.push_back(TaggedRecord("D:\\Music\\x.mp3", "  the who ", ""));
        // This differs from the album of the record before only in letter case, so here %fc,t%
        // equals its value as written and %FC,T% does not.
        records.back().Data.Album = "%fc,t%";
        records.back().Data.Comment = std::string(" a\0b  ", 6);  // a tag text with a zero byte

        context.FileCount = 12345;
        context.ArtistCount = 7;
        context.GroupNo = 2;
        context.GroupFileCount = 4321;
        context.GroupDuration = 3725;
        context.GroupLength = 2560;
        context.DurationSum = 360000;
        context.LengthSum = 5000000;
        context.OutputDoc = "C:\\Lists\\abba.htm";
        context.TemplateName = "Song list";
    }

    // The run test hands out pointers to these elements, so the vector must not grow or shrink
    // while a context points into it.
    std::vector<TMPEGAudio> records;
    // FileNo, GroupFileNo and CurrentFile are left for the run test to set; the other values stay
    // fixed for the whole test.
    TListMacroContext context;
};

// One compiled style serves every record in turn, as in a document.
TEST_P(CompiledStyleTest, FileLevelGivesThePlainExpansion)
{
    // Compiled once, outside the loop, so that anything the style wrongly kept from one record
    // would show up in the text of the next.
    TCompiledStyle compiled = TCompiledStyle::ForRecord(GetParam().style, defs);
    for (const TMPEGAudio& record : records) {
        SCOPED_TRACE(record.FileName());
        // The text already in the string must survive, since AppendText adds to the end; an
        // expansion that assigned or cleared would lose the prefix.
        std::string out = "kept:";
        compiled.AppendText(out, record);
        EXPECT_EQ(out, "kept:" + defs.ExpandText(GetParam().style, record));
    }
}

TEST_P(CompiledStyleTest, RunContextGivesThePlainExpansion)
{
    TCompiledStyle compiled = TCompiledStyle::ForRun(GetParam().style, defs);
    for (const TMPEGAudio& record : records) {
        SCOPED_TRACE(record.FileName());
        context.CurrentFile = &record;
        // Both counters move before each expansion, so a count frozen at compilation or at the
        // first record would differ from the plain expansion, which reads the same context.
        ++context.FileNo;
        ++context.GroupFileNo;
        std::string out = "kept:";
        compiled.AppendRunText(out, context);
        EXPECT_EQ(out, "kept:" + ExpandRunText(GetParam().style, context, defs));
    }
    // The same compiled style is used once more with no current file, after it has served real
    // records, so nothing of the last record may linger. The counters keep their last values.
    context.CurrentFile = nullptr; // the blank record
    std::string out;
    compiled.AppendRunText(out, context);
    EXPECT_EQ(out, ExpandRunText(GetParam().style, context, defs));
}

// In "%A%%T%%D%" the doubled signs close one item and open the next, whereas in "100%% sure" they
// stand for a percent sign. Only reading from the left tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Syntax, CompiledStyleTest,
    ::testing::Values(CompiledCase{"Empty", ""}, CompiledCase{"PlainText", "no items at all"},
                      CompiledCase{"PercentItem", "100%% sure %%%%"},
                      CompiledCase{"UnclosedAlone", "%"},
                      CompiledCase{"UnclosedAfterItems", "<%FN,T%> and %T,T"},
                      CompiledCase{"ItemsBackToBack", "%A%%T%%D%"},
                      CompiledCase{"SixFields", "%FN,L,5,*,U,extra%"},
                      CompiledCase{"BlanksInsideName", "%File Name%|% FN ,t%"}),
    PrintCase);

// Odd widths such as 0, -5, abc and +4 are here to show that both paths read them alike; the rows
// do not fix what the result should be.
INSTANTIATE_TEST_SUITE_P(
    Options, CompiledStyleTest,
    ::testing::Values(CompiledCase{"Alignments", "%FN%|%FN,T%|%FN,L%|%FN,L,7%|%FN,R,7%|%FN,C,21,*%"},
                      CompiledCase{"Lengths", "%D%|%D,L,0%|%D,R,5,0%|%D,,5%|%FN,L,-5%|%FN,L,abc%|%D,R,+4%"},
                      CompiledCase{"BadAlignment", "%FN,X,9%|%D,9%"},
                      CompiledCase{"Capitalisation", "%T,T,,,C%|%T,t,,,f%|%T,T,,,U%|%A,L,12,.,l%|%T,,,,C%"},
                      CompiledCase{"BlanksAroundOptions", "% T , l , 40 , . , u %"},
                      CompiledCase{"HugeLength", "%D,R,2000000000%"},
                      CompiledCase{"TrimmedRawValue", "%RAW%|%RAW,T%|%RAW,C,9,*,U%|%RAW,R,1%"},
                      CompiledCase{"NoEvaluator", "%NOEVAL%|%NOEVAL,T%"},
                      CompiledCase{"TextsOfTheRecord", "%FN%|%FP,T%|%VL%|%T%|%ET,T%|%GT,R,8%|%A,T%|%EA%|%GA,C,40,-%"
                                                       "|%ALB%|%Y,T%|%CMNT%|%G%|%G,T,,,U%|%A,T,,,C%|%FN,L,3%"}),
    PrintCase);

// A number names a character by its code, so %65% is a capital A. The codes that are too large,
// fractional or bare points test where a number stops counting as one.
INSTANTIATE_TEST_SUITE_P(
    ExpanderItems, CompiledStyleTest,
    ::testing::Values(CompiledCase{"Characters", "%65%|%0%|%300%|%1.5%|%99999999999%|%.%|%65,R,3,_%"},
                      CompiledCase{"LineItems", "a%NL%b%nl,L,5,x%c%#%d%SoftNewLine,R,3%e%TAB,R,4,.%f%tb%"},
                      CompiledCase{"Placeholder", "%nnn%|%NNN,L,30,-%"},
                      CompiledCase{"SystemItem", "%PV%|%PV,R,20%"}),
    PrintCase);

// These rows also run at file level, where no run context is passed, so list items are compared
// both with and without the values they draw on.
INSTANTIATE_TEST_SUITE_P(
    UnknownAndListItems, CompiledStyleTest,
    ::testing::Values(CompiledCase{"Unknown", "%Foo%|%Foo,R,6%|%Foo,,,,U%|% Foo ,c,9,#%"},
                      CompiledCase{"Counters", "%N%|%N,L%|%No,R,3,0%|%GN,T%|%GFN%|%GFC,T%|%AC%|%GC%"},
                      CompiledCase{"Sums", "%GDF%|%GDM,T%|%GLK,T%|%GLKC%|%DSF,T%|%LKS,T%|%LMS%|%LSC%"},
                      CompiledCase{"Document", "%OD,T%|%OP,T%|%TN%|%FPR,T%|%FPR%"},
                      CompiledCase{"FileItemNamedLikeListItem", "%FC%|%FC,T%|%fc,t%|%fc,R,9,0%|%FileCount%"},
                      CompiledCase{"FileValueEqualToItem", "%ECHO%|%ECHO,T%"}),
    PrintCase);

// A composite may take its options from the item, as in %at,r,5%, or from its definition, and its
// contents are expanded in turn; the names are written in either letter case.
INSTANTIATE_TEST_SUITE_P(
    Composites, CompiledStyleTest,
    ::testing::Values(CompiledCase{"BuiltIn", "%FPN%|%GAT,T%|%FPN,L,10%|%GAT,C,60,=,U%"},
                      CompiledCase{"UserMacro", "%AT%|%ArtistTitle,T,,,U%|%at,r,5%"},
                      CompiledCase{"NamesItself", "%SELF%|%SELF,T%"},
                      CompiledCase{"Loop", "%PING%|%PONG,T%"},
                      CompiledCase{"HidesListItem", "%GN%|%GN,T%|%GroupNo%"},
                      CompiledCase{"GivesItsOwnItemText", "%Q%|%Q,R,4%"},
                      CompiledCase{"ListItemsInside", "%LISTED%"},
                      CompiledCase{"UnmatchedDefaultLetters", "%ODD%|%ODD,L,3%"}),
    PrintCase);

// Seventeen copies of BIG2 come to 17,825,520 characters, though no single one is past the bound.
// The leading %N% puts a list item before them.
const std::string SeventeenMegabytes = [] {
    std::string style = "%N%";
    for (int i = 0; i < 17; ++i)
        style += "%BIG2,T%";
    return style;
}();

// Unlike BIG2, these items do not depend on the record: 300 characters padded to 65,535 each make
// 19,660,500, a size that is already settled by the style.
const std::string FixedPastTheBound = [] {
    std::string style = "%N%";
    for (int i = 0; i < 300; ++i)
        style += "%65,R,65535%";
    return style;
}();

// The bound is tried on one item, on an item cut to ten characters, on the sum of a style's items
// and on fixed text. The row within the bound, about two megabytes, shows that large styles still
// expand in full.
INSTANTIATE_TEST_SUITE_P(
    SizeBound, CompiledStyleTest,
    ::testing::Values(CompiledCase{"ItemPastTheBound", "a%BIG7%b%N%"},
                      CompiledCase{"CutItemPastTheBound", "%N%%BIG7,L,10%"},
                      CompiledCase{"StylePastTheBound", SeventeenMegabytes},
                      CompiledCase{"StyleWithinTheBound", "%BIG2,T%%N%%BIG2,T%"},
                      CompiledCase{"FixedTextPastTheBound", FixedPastTheBound}),
    PrintCase);

// A definition bound anew gives its new value, never the text it gave before.
TEST_F(MacroTest, ReboundDefinitionLeavesItsTextBehind)
{
    const TMPEGAudio record = TaggedRecord("/music/x.mp3", "ABBA", "SOS");
    // Rebinding comes before compilation. The definition is found by its long name and used below
    // by its short one, and the record's real title, SOS, would show if the earlier binding were
    // still in force.
    defs.Rebind(defs.FindMacro("Title"), [](const TMPEGAudio&, std::string& v) { v.assign("rebound"); }, 30);
    std::string out;
    TCompiledStyle::ForRecord("%T,T%", defs).AppendText(out, record);
    EXPECT_EQ(out, "rebound");
}

// Items of the clock are read anew at each expansion, never kept from the
// compilation as the expander's own items are.
TEST_F(MacroTest, SystemItemsAreEvaluatedAtEveryExpansion)
{
    // Counts the evaluator's calls. The lambda holds a reference to it, so it has to outlive each
    // expansion below.
    int reads = 0;
    defs.AddMacro({.ShortName = "TICK", .Length = 2, .Align = 'R', .Category = "System", .Kind = mkSystem,
                   .Evaluator = [&reads](const TMPEGAudio&, std::string& v) { v = std::to_string(++reads); }});
    const TMPEGAudio record = TaggedRecord("/music/x.mp3", "ABBA", "SOS");
    // Both styles are compiled before the first expansion; since the first value is 1, compiling
    // calls the evaluator not even once.
    TCompiledStyle forRecord = TCompiledStyle::ForRecord("%TICK%%NL,T%", defs);
    TCompiledStyle forRun = TCompiledStyle::ForRun("[%TICK,T%]", defs);
    TListMacroContext context;
    context.CurrentFile = &record;
    std::string out;
    forRecord.AppendText(out, record);
    forRun.AppendRunText(out, context);
    forRecord.AppendText(out, record);
    // The calls give 1, 2 and 3 in order across both styles. %TICK% pads to its default width of 2
    // on the left, hence " 1" and " 3", while T gives the bare 2. A kept value would make the
    // third reading " 1" again.
    EXPECT_EQ(out, " 1\r\n[2] 3\r\n");
}

TEST_F(MacroTest, EmptyMeansAnEmptyStyleNotAnEmptyExpansion)
{
    EXPECT_TRUE(TCompiledStyle::ForRun("", defs).Empty());
    // Empty is asked before anything is expanded, so it can only judge the style: one item is
    // enough to make it false, whatever that item yields.
    EXPECT_FALSE(TCompiledStyle::ForRun("%#%", defs).Empty());
}

} // namespace
